#include "game/services/ads.h"

#include "game/core/world.h"
#include "game/menus/storage.h"

namespace rf {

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
        if (!zoneIds.empty()) m_.pf.ads->request_interstitial(zoneIds[0], nullptr);
        m_.menu = "";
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
    // Without a zone there is nothing to ask for; the network would refuse it anyway.
    if (!zoneIds.empty()) m_.pf.ads->request_interstitial(zoneIds[0], &options);
    showre_on = "";
}

void ads_cs::ShowAd() {
    if (add_on == "on" && showad_on == "on") {
        if (_ad != 0) {
            RequestVideo();
            m_.pf.ads->show(_ad);
        } else {
            m_.pf.log->line("null ad");
        }
        showad_on = "";
    }
    time_ads = time_ads - 1;
    time_rew = time_rew - 1;
}

}  // namespace rf
