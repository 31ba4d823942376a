// The advertising script over a network a test drives: the start-up request, serving a show
// request, "null ad", the expiry's 500 coins and closed overlay, the reward that changes
// nothing, and advertising switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/world.h"
#include "game/services/storage.h"
#include "tests/test_world.h"

namespace rf {
namespace {

using platform::AdEvent;

// The world is built with false because each test starts the scene itself, after putting the
// settings it needs in place. m and net are references into w, so w has to stay declared ahead of
// them.
struct Ads : ::testing::Test {
    test::TestWorld w{false};
    Main& m = *w.m;
    platform::HeadlessAds& net = w.platform.ads;

    // The scene's settings first, then the scene starts as it would.
    void start(const std::string& add_on = "on") {
        // These must be set before start_scene, which acts on them at once: with "off" it neither
        // configures the network nor requests an advert. A failed ASSERT here leaves only this
        // helper, and the calling test goes on.
        m.ads.add_on = add_on;
        m.ads.APP_ID = "app0123456789abcdefgh";
        m.ads.zoneIds = {"vz0123456789abcdefgh", "vzsecond"};
        std::string error;
        ASSERT_TRUE(start_scene(m, error)) << error;
        storage_inicio(m);
    }
    // Reports and delivers in one go, so a test can check the effects on its next line without
    // running a turn.
    void report(AdEvent e) {
        net.report(e);
        net.deliver_events();
    }
    const std::vector<std::string>& log() const { return w.platform.log.lines; }
};

TEST_F(Ads, StartConfiguresTheNetworkAndAsksForTheFirstInterstitialWithPopups) {
    start();
    EXPECT_TRUE(net.configured);
    EXPECT_EQ(net.app_id, "app0123456789abcdefgh");
    EXPECT_EQ(net.zone_ids, m.ads.zoneIds);
    EXPECT_EQ(net.requests, 1);
    EXPECT_EQ(net.last_zone, "vz0123456789abcdefgh") << "element 0 is the zone of every request";
    EXPECT_TRUE(net.last_with_options);
    // A request alone loads nothing: the reference stays 0 until Ready hands over advert 1.
    EXPECT_EQ(m.ads._ad, 0);
    report(AdEvent::Ready);
    EXPECT_EQ(m.ads._ad, 1);
    EXPECT_EQ(log(), std::vector<std::string>{"OnRequestInterstitial"});
}

// start() is not used because it would fill zoneIds. add_on keeps its default here, so this also
// relies on that default letting adverts run.
TEST_F(Ads, WithoutZonesTheNetworksOwnDefaultZoneIsAskedFor) {
    m.ads.zoneIds.clear();
    std::string error;
    ASSERT_TRUE(start_scene(m, error)) << error;
    EXPECT_EQ(net.requests, 1);
    EXPECT_EQ(net.last_zone, "");
}

TEST_F(Ads, AShowRequestShowsTheLoadedAdvertAfterAskingForTheNext) {
    start();
    report(AdEvent::Ready);
    m.ads.showad_on = "on";
    m.ads.ShowAd();
    EXPECT_EQ(net.shown, std::vector<platform::AdRef>{1});
    // One request from the start and one from this show. The second has had no Ready yet, so _ad
    // still names the advert just shown.
    EXPECT_EQ(net.requests, 2);
    EXPECT_EQ(m.ads.showad_on, "");
    EXPECT_EQ(m.ads._ad, 1) << "kept after it was shown";
    // No turn has run, so the step from 0 to -1 comes from ShowAd itself, which counts down as
    // well as serving the request.
    EXPECT_EQ(m.ads.time_ads, -1);
    EXPECT_EQ(m.ads.time_rew, -1);
}

TEST_F(Ads, WithNothingReadyAShowRequestLogsNullAdAndIsDropped) {
    start();
    m.ads.showad_on = "on";
    m.ads.time_ads = 23100;  // as the result screen left it
    m.ads.ShowAd();
    EXPECT_EQ(log(), std::vector<std::string>{"null ad"});
    EXPECT_EQ(m.ads.showad_on, "");
    EXPECT_TRUE(net.shown.empty());
    EXPECT_EQ(net.requests, 1) << "no new request without a show";
    EXPECT_EQ(m.ads.time_ads, 23099) << "the countdown stays reset";
}

TEST_F(Ads, AnExpiryPays500AndClosesTheOverlayWhereverThePlayerIs) {
    struct Case {
        const char* section;
        const char* menu;
    };
    // The cases share one world and the purse carries over, so four expiries add 2000 in all. The
    // third has no overlay open and must still pay.
    const Case cases[] = {{"home", "free gold"}, {"item", "buy item 3"}, {"play", ""},
                          {"play", "free gold"}};
    start();
    report(AdEvent::Ready);
    double purse = m.gold;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.menu);
        m.section = c.section;
        m.menu = c.menu;
        // Empties the recorded lines, so that the check below sees only what this expiry logged.
        w.platform.log.next_step();
        const int requests = net.requests;
        report(AdEvent::Expire);
        purse += 500;
        EXPECT_EQ(m.gold, purse);
        EXPECT_EQ(w.platform.store.get_int("gold"), purse);
        EXPECT_EQ(m.menu, "");
        EXPECT_EQ(m.section, c.section) << "the section stays";
        EXPECT_EQ(log(), std::vector<std::string>{"OnExpiring"});
        EXPECT_EQ(net.requests, requests + 1);
        EXPECT_FALSE(net.last_with_options) << "the replacement comes without popups";
    }
}

TEST_F(Ads, TheRewardEventChangesNothing) {
    start();
    // Set in memory only. The stored gold still being 0 at the end shows that the event saves
    // nothing either.
    m.gold = 70;
    m.menu = "free gold";
    report(AdEvent::Reward);
    EXPECT_EQ(m.gold, 70);
    EXPECT_EQ(m.menu, "free gold");
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(w.platform.store.get_int("gold"), 0);
}

TEST_F(Ads, WithAdvertsOffOnlyTheCountdownsChange) {
    start("off");
    EXPECT_FALSE(net.configured);
    EXPECT_EQ(net.requests, 0);
    report(AdEvent::Ready);
    report(AdEvent::Expire);
    EXPECT_EQ(m.ads._ad, 0);
    EXPECT_EQ(m.gold, 0);
    m.ads.showad_on = "on";
    for (int i = 0; i < 3; ++i) w.turn();
    EXPECT_EQ(m.ads.showad_on, "on") << "the request stays pending, never served";
    EXPECT_EQ(m.ads.time_ads, -3);
    EXPECT_EQ(m.ads.time_rew, -3);
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(net.shown.empty());
    m.ads.RequestVideo();
    EXPECT_EQ(net.requests, 0);
}

TEST_F(Ads, TheCountdownsFallOncePerStepAndStopAtTheirFloor) {
    start();
    for (int i = 0; i < 5; ++i) w.turn();
    EXPECT_EQ(m.ads.time_ads, -5);
    EXPECT_EQ(m.ads.time_rew, -5);
    // The lowest 32-bit value: one less would not fit, so the countdown has to hold here.
    m.ads.time_ads = INT32_MIN;
    m.ads.ShowAd();
    EXPECT_EQ(m.ads.time_ads, INT32_MIN);
}

}  // namespace
}  // namespace rf
