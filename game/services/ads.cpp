// The advertising script's turn and the ad network's three handlers. Configures the network and
// asks for the first interstitial at start; serves a show request of the result screen or the
// free-coin offer; counts both intervals down. Writes the loaded advert and, on an expiry, the
// overlay, the purse and the stored "gold"; logs "OnRequestInterstitial", "OnExpiring" and
// "null ad". Draws and plays nothing.
#include "game/services/ads.h"

#include <cstdint>

#include "game/core/text.h"
#include "game/core/world.h"
#include "game/services/storage.h"

namespace rf {

const std::string& ads_cs::zone() const {
    static const std::string kDefaultZone;
    return zoneIds.empty() ? kDefaultZone : zoneIds[0];
}

void ads_cs::start() {
    if (add_on == "on") {
        ConfigureAdNetwork();
        RequestVideo();
    }
}

void ads_cs::ConfigureAdNetwork() {
    platform::AdHandlers handlers;
    handlers.ready = [this](platform::AdRef ad) {
        _ad = ad;
        m_.pf.log->line("OnRequestInterstitial");
    };
    handlers.expiring = [this](platform::AdRef) {
        m_.pf.log->line("OnExpiring");
        m_.pf.ads->request_interstitial(zone(), nullptr);
        set_text(m_.menu, "");
        m_.gold = m_.gold + 500;
        storage_int_set(m_, "gold", m_.gold);
    };
    handlers.reward = [](const std::string&, bool, const std::string&, int) {};
    m_.pf.ads->configure(APP_ID, zoneIds, std::move(handlers));
}

void ads_cs::RequestVideo() {
    if (add_on != "on") return;
    platform::AdOptions options;
    options.popup_before = true;
    options.popup_after = true;
    m_.pf.ads->request_interstitial(zone(), &options);
    set_text(showre_on, "");
}

void ads_cs::ShowAd() {
    if (add_on == "on" && showad_on == "on") {
        if (_ad != 0) {
            RequestVideo();
            m_.pf.ads->show(_ad);
        } else {
            m_.pf.log->line("null ad");
        }
        set_text(showad_on, "");
    }
    // The counters stop at their floor instead of wrapping round after a year and a half.
    if (time_ads > INT32_MIN) time_ads = time_ads - 1;
    if (time_rew > INT32_MIN) time_rew = time_rew - 1;
}

}  // namespace rf
