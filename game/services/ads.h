#pragma once
// The advertising script: configures the ad network once at start, keeps the interstitial it
// last reported ready and shows it when the result screen or the free-coin offer asks through
// showad_on; counts down the two intervals between such asks on every step. Its settings
// (add_on, APP_ID, zoneIds) come from the scene, never from the code. The network's handlers,
// run between steps, write the loaded advert, and on an expiry close the open overlay and pay
// 500 coins into the purse and the store. It draws and plays nothing itself: the network does.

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

    // Scene settings. The identifiers belong to the publisher's account: they are supplied
    // with the scene and are empty until then.
    std::string add_on = "on";
    std::string APP_ID;
    std::vector<std::string> zoneIds;
    platform::AdRef _ad = 0;  // the interstitial last reported ready, kept after it is shown

    // Shared with the screens that ask for an advert.
    std::string showad_on = "";
    std::string showre_on = "";
    std::int32_t time_ads = 0;
    std::int32_t time_rew = 0;

private:
    // Element 0 of zoneIds is the zone of every request; with none set the network is asked
    // for its default zone, the empty name, and decides for itself.
    const std::string& zone() const;

    Main& m_;
};

}  // namespace rf
