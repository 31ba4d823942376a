#pragma once
// The advertising script: configures the ad network once, keeps one loaded interstitial and
// shows it when the result screen or the free-coin offer asks.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rf {

struct Main;

struct ads_cs {
    explicit ads_cs(Main& m) : m_(m) {}

    void start();
    void ConfigureAdNetwork();
    void RequestVideo();
    void ShowAd();
    void ads_run() { ShowAd(); }

    // Scene settings.
    std::string add_on = "on";
    std::string APP_ID;
    std::vector<std::string> zoneIds;
    platform::AdRef _ad = 0;

    // Shared with the screens that ask for an advert.
    std::string showad_on = "";
    std::string showre_on = "";
    std::int32_t time_ads = 0;
    std::int32_t time_rew = 0;

private:
    Main& m_;
};

}  // namespace rf
