/*
 * Reads the settings file only when a path is given, and writes to `ads` last, so a failed read
 * leaves `ads` as it was.
 */
#include "app/ad_setup.h"

#include "game/services/ads.h"
#include "platform/ads/ad_settings.h"

namespace rf::app {

bool setup_ads(const Options& options, ads_cs& ads, std::string& error) {
    platform::AdSettings settings;
    if (!options.ads_config.empty() &&
        !platform::read_ad_settings(options.ads_config, settings, error))
        return false;
    ads.add_on = options.ads_on ? "on" : "off";
    ads.APP_ID = settings.app_id;
    ads.zoneIds = settings.zone_ids;
    return true;
}

}  // namespace rf::app
