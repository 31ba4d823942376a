// Our own house adverts: when a request turns ready, that nothing ever expires by itself, the
// card's stages with and without popups, the input it takes from the game, and the settings
// file of the advertising account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/ads/house_ads.h"
#include "platform/headless/headless.h"

namespace rf::platform {
namespace {

using Stage = HouseAds::Stage;

// What the network reported, in order.
struct Heard {
    // Holds the reports as text, in the order the callbacks ran, so one comparison checks kind,
    // number and sequence together.
    std::vector<std::string> events;
    // The callbacks capture this, so the Heard must stay where it is for as long as the network
    // may still deliver to it.
    AdHandlers handlers() {
        AdHandlers h;
        h.ready = [this](AdRef a) { events.push_back("ready " + std::to_string(a)); };
        h.expiring = [this](AdRef a) { events.push_back("expiring " + std::to_string(a)); };
        // Keeps the zone and drops the other three arguments, so no test here checks their values.
        h.reward = [this](const std::string& zone, bool, const std::string&, int) {
            events.push_back("reward " + zone);
        };
        return h;
    }
};

AdOptions popups(bool before, bool after) {
    AdOptions o;
    o.popup_before = before;
    o.popup_after = after;
    return o;
}

// A whole click at the button's own coordinates. The results are ignored, so it can also be aimed
// at a button the current stage does not offer.
void tap(HouseAds& ads, const AdButton& b) {
    ads.press(b.x, b.y);
    ads.release();
}

TEST(HouseAds, ARequestIsReadyAFewSecondsLaterAndNothingEverExpires) {
    HouseAds ads;
    Heard heard;
    ads.configure("", {}, heard.handlers());
    AdOptions o = popups(true, true);
    ads.request_interstitial("zone", &o);
    // Stops 0.1 seconds short of ripening; the 0.2 added below carries the total 0.1 past it.
    ads.advance(HouseAds::kReadySeconds - 0.1);
    ads.deliver_events();
    EXPECT_TRUE(heard.events.empty());
    ads.advance(0.2);
    EXPECT_TRUE(heard.events.empty()) << "reports wait for the loop to deliver them";
    ads.deliver_events();
    EXPECT_EQ(heard.events, std::vector<std::string>{"ready 1"});
    // 100000 steps of 0.02 make 2000 seconds of waiting with the advert loaded and never shown.
    for (int i = 0; i < 100000; ++i) ads.advance(0.02);
    ads.deliver_events();
    EXPECT_EQ(heard.events.size(), 1u) << "no expiry, no reward, no second advert unasked";

    // A second request before the first has ripened keeps the first one's clock.
    ads.request_interstitial("zone", nullptr);
    // At delivery 3.5 seconds have passed since the first of these requests but 1.5 since the
    // second. The check tells the two clocks apart as long as kReadySeconds lies between those
    // values.
    ads.advance(2);
    ads.request_interstitial("zone", nullptr);
    ads.advance(1.5);
    ads.deliver_events();
    EXPECT_EQ(heard.events.back(), "ready 2");
}

// Without configure a request is not even counted, and neither waiting nor a reported Ready
// produces an advert that show could put up.
TEST(HouseAds, AnUnconfiguredNetworkServesNothing) {
    HouseAds ads;
    ads.request_interstitial("zone", nullptr);
    ads.advance(60);
    ads.report(AdEvent::Ready);
    ads.deliver_events();
    ads.show(1);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(ads.requests(), 0);
}

TEST(HouseAds, TheCardGoesThroughItsPopupsCountdownAndCloseButton) {
    struct Case {
        bool before, after;
        std::vector<Stage> stages;  // after show, continue, the early close, the countdown,
                                    // close, OK
    };
    // The before flag decides the first entry and the after flag the fifth. A tap that does not
    // fit the stage repeats the previous entry: with both flags false, Continue leaves Playing and
    // OK leaves Closed.
    const Case cases[] = {
        {true, true,
         {Stage::PopupBefore, Stage::Playing, Stage::Playing, Stage::Playing, Stage::PopupAfter,
          Stage::Closed}},
        {false, true,
         {Stage::Playing, Stage::Playing, Stage::Playing, Stage::Playing, Stage::PopupAfter,
          Stage::Closed}},
        {true, false,
         {Stage::PopupBefore, Stage::Playing, Stage::Playing, Stage::Playing, Stage::Closed,
          Stage::Closed}},
        {false, false,
         {Stage::Playing, Stage::Playing, Stage::Playing, Stage::Playing, Stage::Closed,
          Stage::Closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " after " << c.after);
        HouseAds ads;
        Heard heard;
        ads.configure("", {}, heard.handlers());
        AdOptions o = popups(c.before, c.after);
        ads.request_interstitial("", &o);
        // Exactly kReadySeconds is enough. The advert can be shown although deliver_events has not
        // run yet: delivery tells the listener, while loading happens as time advances.
        ads.advance(HouseAds::kReadySeconds);
        ads.show(1);
        std::vector<Stage> seen{ads.stage()};
        tap(ads, HouseAds::kContinueButton);
        seen.push_back(ads.stage());
        // No time has been advanced since the card came up, so the full countdown still stands,
        // whether or not a popup came first.
        EXPECT_EQ(ads.seconds_left(), 5);
        tap(ads, HouseAds::kCloseButton);  // not before the countdown has run
        seen.push_back(ads.stage());
        // Half a second remains and is shown as 1, so the display rounds up and does not reach 0
        // while closing is still refused.
        ads.advance(HouseAds::kCountdownSeconds - 0.5);
        EXPECT_EQ(ads.seconds_left(), 1);
        EXPECT_FALSE(ads.can_close());
        ads.advance(0.5);
        EXPECT_TRUE(ads.can_close());
        seen.push_back(ads.stage());
        tap(ads, HouseAds::kCloseButton);
        seen.push_back(ads.stage());
        tap(ads, HouseAds::kOkButton);
        seen.push_back(ads.stage());
        EXPECT_EQ(seen, c.stages);
        EXPECT_EQ(ads.shown(), 1);
        ads.deliver_events();
        // The report queued before the show arrives now, and it is alone: playing to the end and
        // closing earn no reward by themselves.
        EXPECT_EQ(heard.events, std::vector<std::string>{"ready 1"});
    }
}

TEST(HouseAds, AnAdvertPlaysOnceAndOnlyTheLoadedOneShows) {
    HouseAds ads;
    // Empty handlers will do, since reports wait for deliver_events and this test never calls it.
    ads.configure("", {}, {});
    ads.request_interstitial("", nullptr);
    ads.advance(HouseAds::kReadySeconds);
    ads.show(2);
    EXPECT_FALSE(ads.showing()) << "an advert the network never made";
    ads.show(1);
    ASSERT_TRUE(ads.showing());
    ads.show(1);  // while it shows
    ads.advance(HouseAds::kCountdownSeconds);
    // With the countdown over, the back key closes the card as the close button would; a request
    // without options has no popup after it.
    ads.back();
    EXPECT_FALSE(ads.showing());
    ads.show(1);
    EXPECT_FALSE(ads.showing()) << "a used advert does not play again";
    // Four calls to show count as one: the unknown number, the repeat during play and the used
    // advert add nothing.
    EXPECT_EQ(ads.shown(), 1);
}

// The bool from press, release and back says whether the card took the input, and so whether the
// game must go without it.
TEST(HouseAds, TheCardTakesThePointerAndTheBackKeyWhileItIsUp) {
    HouseAds ads;
    ads.configure("", {}, {});
    EXPECT_FALSE(ads.press(0, 0)) << "nothing is taken while no card shows";
    EXPECT_FALSE(ads.release());
    EXPECT_FALSE(ads.back());

    AdOptions o = popups(true, true);
    ads.request_interstitial("", &o);
    ads.advance(HouseAds::kReadySeconds);
    ads.show(1);
    EXPECT_TRUE(ads.back()) << "the popup before is declined";
    EXPECT_EQ(ads.stage(), Stage::Closed) << "nothing to thank for";

    // Declining used up advert 1, so a new request is needed and its advert is number 2.
    ads.request_interstitial("", &o);
    ads.advance(HouseAds::kReadySeconds);
    ads.show(2);
    tap(ads, HouseAds::kContinueButton);
    EXPECT_TRUE(ads.press(-300, 0)) << "a press anywhere on the card";
    EXPECT_TRUE(ads.back());
    EXPECT_EQ(ads.stage(), Stage::Playing) << "the back key waits for the countdown too";
    ads.advance(HouseAds::kCountdownSeconds);
    EXPECT_TRUE(ads.back());
    EXPECT_EQ(ads.stage(), Stage::PopupAfter);

    // A frame of a script's input: the press that closes the card and its release are the
    // card's; the game sees neither.
    HeadlessInput in;
    // Press and release fall in the same frame. Both must be hidden even though the card closes
    // during this very call, or the game would see a release with no press.
    in.down = in.up = true;
    in.x = HouseAds::kOkButton.x;
    in.y = HouseAds::kOkButton.y;
    ads.filter(in);
    EXPECT_FALSE(in.down);
    EXPECT_FALSE(in.up);
    EXPECT_EQ(ads.stage(), Stage::Closed);
    in.down = in.held = true;
    in.back = true;
    ads.filter(in);
    EXPECT_TRUE(in.down && in.held && in.back) << "with the card gone the game has it all";
}

TEST(HouseAds, AScriptedNetworkWaitsForTheScriptsReports) {
    // Passing false turns off ripening by time: 600 seconds bring nothing, and adverts come from
    // report alone.
    HouseAds ads(false);
    Heard heard;
    ads.configure("", {}, heard.handlers());
    AdOptions o = popups(true, false);
    ads.request_interstitial("vz1", &o);
    ads.advance(600);
    ads.deliver_events();
    EXPECT_TRUE(heard.events.empty());
    ads.report(AdEvent::Ready);
    // Reports queue up and arrive in the order made. The reward names the zone of the request, the
    // other two the advert's number.
    ads.report(AdEvent::Reward);
    ads.report(AdEvent::Expire);
    ads.deliver_events();
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"ready 1", "reward vz1", "expiring 1"}));
    ads.show(1);
    EXPECT_FALSE(ads.showing()) << "an expired advert no longer shows";
    ads.report(AdEvent::Ready);  // no request pending: a plain advert
    ads.deliver_events();
    ads.show(2);
    // The first request's options do not carry over; with its popup before, the stage would be
    // PopupBefore.
    EXPECT_EQ(ads.stage(), Stage::Playing);
}

TEST(AdSettings, ReadsTheAccountAndRefusesBadLinesByNumber) {
    struct Case {
        const char* text;
        bool ok;
        std::string app_id;
        std::vector<std::string> zones;
        const char* error;  // part of the message
    };
    // Rows worth noting: blank lines count towards the line number, spaces around the equals sign
    // and a carriage return are dropped, an empty zone list is accepted but an empty item within
    // one is not, and names are case-sensitive.
    const Case cases[] = {
        {"", true, "", {}, ""},
        {"# nothing here\n\n", true, "", {}, ""},
        {"APP_ID = app0123456789abcdefgh\nzoneIds = vz01, vz02 \n", true,
         "app0123456789abcdefgh", {"vz01", "vz02"}, ""},
        {"zoneIds=vz01   # the only zone\r\nAPP_ID=a.b-c_d", true, "a.b-c_d", {"vz01"}, ""},
        {"zoneIds =\n", true, "", {}, ""},
        {"APP_ID\n", false, "", {}, "s.cfg:1: expected NAME = VALUE"},
        {"\nAPP_ID = two words\n", false, "", {}, "s.cfg:2: APP_ID must be"},
        {"APP_ID = \"quoted\"", false, "", {}, "s.cfg:1: APP_ID must be"},
        {"APP_ID =\n", false, "", {}, "s.cfg:1: APP_ID must be"},
        {"zoneIds = vz01,,vz02", false, "", {}, "s.cfg:1: each of zoneIds"},
        {"APP_ID = a\nAPP_ID = b\n", false, "", {}, "s.cfg:2: APP_ID is given twice"},
        {"app_id = a\n", false, "", {}, "s.cfg:1: unknown setting 'app_id'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdSettings s;
        // A marker for both outcomes: a good file replaces it even when it sets no APP_ID, where
        // the expected value is empty.
        s.app_id = "untouched";
        std::string error;
        EXPECT_EQ(parse_ad_settings(c.text, "s.cfg", s, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(s.app_id, c.app_id);
            EXPECT_EQ(s.zone_ids, c.zones);
        } else {
            // Looks for a part of the message, so its wording after the quoted piece may change
            // freely.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(s.app_id, "untouched") << "a bad file changes nothing";
        }
    }
    // A file that cannot be read fails like a bad one, with its path in the message.
    AdSettings s;
    std::string error;
    EXPECT_FALSE(read_ad_settings("/nonexistent/ads.cfg", s, error));
    EXPECT_NE(error.find("/nonexistent/ads.cfg"), std::string::npos);
}

}  // namespace
}  // namespace rf::platform
