/*
 * Runs coin_add, coin_run and cursor_run directly on a battle world, without the full step
 * pipeline, and compares the pools and the display list with numbers worked out by hand. A coin
 * goes from coin_add, which gives it its burst, through repeated coin_run calls that move, draw,
 * pick up or expire it. Because the pipeline is bypassed, a test that counts quads has to call
 * plane_clear before each run, and the cursor test counts the tap's timer down itself. The last
 * tests cover the sparkle over a marked unit and the marker that falls where the player tapped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/display/display.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0;

// Adds counters to the battle world and a way to place a coin exactly, since coin_add gives its
// coins random speeds.
struct CoinWorld : BattleWorld {
    int live_coins() {
        int n = 0;
        for (const class8_coin_play& c : m->coin_play) n += c.o == "on";
        return n;
    }
    // A coin resting where a test wants it, not moving by itself.
    class8_coin_play& coin_at(int slot, double x, double y, double tick) {
        // Writes straight into the slot, whether it was free or not. The tick is given so that a
        // coin can start at any age without being stepped there.
        class8_coin_play& c = at(m->coin_play, slot);
        c.o = "on";
        c.xx = x;
        c.yy = y;
        c.vel_x = 0;
        c.vel_y = 0;
        c.tick = tick;
        return c;
    }
    std::vector<std::string> sounds() {
        // Turns the clip handles the audio recorder holds back into sound keys, in the order they
        // are held.
        std::vector<std::string> keys;
        for (int clip : platform.audio.effects) keys.emplace_back(m->sound.key_of_clip(clip));
        return keys;
    }
    int quads_named(std::string_view nick) {
        int n = 0;
        // Counts live quads alone, because a freed slot may still carry its old name.
        for (const class8_plane& p : m->plane) n += p.o == "on" && p.name == nick;
        return n;
    }
};

TEST(CoinAdd, OneCoinForEveryWholeNumberBelowTheCount) {
    struct Case {
        double ttl;
        int coins;
    };
    // The count behaves like a loop i = 0, 1, 2 while i < ttl: 2.5 gives three coins, 3 also
    // three, and 0.1 one. NaN compares false with everything, so it gives none.
    for (Case c : {Case{2.5, 3}, Case{3, 3}, Case{1, 1}, Case{0.1, 1}, Case{0, 0}, Case{-2, 0},
                   Case{NAN, 0}}) {
        CoinWorld w;
        coin_add(*w.m, 40, -205, c.ttl);
        EXPECT_EQ(w.live_coins(), c.coins) << c.ttl;
        for (int i = 0; i < c.coins; ++i) EXPECT_EQ(w.m->coin_play[i].o, "on") << "from slot 0";
    }
}

TEST(CoinAdd, BurstsUpwardWithinTwentyFiveDegrees) {
    CoinWorld w;
    // Fifty coins fill the pool, which makes the sixth burst below a test of the full case.
    coin_add(*w.m, 40, -205, 50);
    ASSERT_EQ(w.live_coins(), 50);
    for (const class8_coin_play& c : w.m->coin_play) {
        EXPECT_EQ(c.xx, 40);
        EXPECT_EQ(c.yy, -205);
        EXPECT_EQ(c.tick, 0);
        // A speed of 80 turned by at most 25 degrees has a sideways part of at most about 33.8.
        // The upward part without the lift follows from it by Pythagoras, which is how the random
        // lift is recovered below.
        EXPECT_LE(std::fabs(c.vel_x), 80 * std::sin(25 * M_PI / 180) + 1e-6);
        // 80 cos(theta) + a lift of 20 to 40.
        const double lift = c.vel_y - std::sqrt(80 * 80 - c.vel_x * c.vel_x);
        EXPECT_GE(lift, 20 - 1e-4);
        EXPECT_LE(lift, 40 + 1e-4);
    }
    coin_add(*w.m, 0, 0, 5);  // a full pool takes no more, quietly
    EXPECT_EQ(w.live_coins(), 50);
    // The refused burst started at 0, so a first coin still at 40 was not overwritten.
    EXPECT_EQ(w.m->coin_play[0].xx, 40);
}

TEST(CoinRun, PickedUpOnlyAfter15StepsAndAtOrBelowTheBounceLine) {
    struct Case {
        double tick, y;
        bool picked;
    };
    // Both limits are tried from either side: a tick of 15 is too early and 16 is enough; -205 is
    // low enough and -204.9 is not. The last row lies deep below the line but is new, so both
    // conditions are needed together.
    for (Case c : {Case{15, -205, false}, Case{16, -205, true}, Case{16, -204.9, false},
                   Case{200, -255, true}, Case{0, -255, false}}) {
        CoinWorld w;
        w.spawn(kWarrior, 0, -255);
        w.coin_at(0, 10, c.y, c.tick);
        coin_run(*w.m);
        EXPECT_EQ(w.m->coin_play[0].o, c.picked ? "" : "on") << c.tick << " at " << c.y;
        EXPECT_EQ(w.m->gold_catch, c.picked ? 1 : 0);
    }
}

TEST(CoinRun, EveryPlayerUnitInReachCountsWithOneSound) {
    struct Case {
        bool double_coin;
        double gold;
    };
    for (Case c : {Case{false, 3}, Case{true, 6}}) {
        CoinWorld w;
        // The battle world starts with every item's select at -1, so 0 in the first item is what
        // switches the doubling on: three units then earn 6 instead of 3.
        if (c.double_coin) w.m->item_plus[0].select = 0;
        // Three player units in reach, one of them in the last slot; an enemy and a far friend.
        w.spawn(kWarrior, 0, -255);
        // With the coin at x 10 the three friends are 10, 50 and 60 away and the far one 290. The
        // enemy stands just 10 away, so its being left out is due to its team and not to its
        // distance.
        w.spawn(kWarrior, 60, -255);
        // Filled in by hand, because spawn does not let the caller choose the slot. It shows that
        // the scan runs to the end of the pool.
        class8_unit& last = w.m->unit[99];
        last.o = "on";
        last.team = 0;
        last.xx = -50;
        last.yy = -255;
        w.spawn(kWarrior, 20, -255, 1);
        w.spawn(kWarrior, 300, -255);
        w.coin_at(0, 10, -215, 20);
        // The recorder moves on to a new step just before the call, so the single sound expected
        // belongs to coin_run and not to the set-up.
        w.platform.audio.next_step();
        coin_run(*w.m);
        EXPECT_EQ(w.m->gold_catch, c.gold);
        auto heard = w.sounds();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_TRUE(heard[0] == "dialogin_jelly" || heard[0] == "dialogout_jelly") << heard[0];
    }
}

TEST(CoinRun, EnemiesDoNotPickUpAndNothingMovesOutsideABattle) {
    CoinWorld w;
    w.spawn(kWarrior, 0, -255, 1);
    w.coin_at(0, 10, -215, 20);
    coin_run(*w.m);
    EXPECT_EQ(w.m->coin_play[0].o, "on");
    w.m->section = "home";
    // The first run found the coin below the bounce line and gave it an upward speed of 45. In a
    // battle the next step would lift it, so an unchanged height shows that coin_run did nothing.
    const double y = w.m->coin_play[0].yy;
    coin_run(*w.m);
    EXPECT_EQ(w.m->coin_play[0].yy, y);
    EXPECT_EQ(w.m->gold_catch, 0);
}

TEST(CoinRun, ExpiresOnTheStepItsTickIs301AndIsDrawnThatStep) {
    CoinWorld w;
    coin_add(*w.m, 0, -205, 1);
    // The coin enters these 301 runs with ticks 0 to 300 and survives them all. The run after the
    // loop meets tick 301.
    for (int step = 0; step <= 300; ++step) {
        plane_clear(*w.m);
        coin_run(*w.m);
        ASSERT_EQ(w.m->coin_play[0].o, "on") << "tick " << step;
        ASSERT_EQ(w.quads_named("coin"), 1);
    }
    plane_clear(*w.m);
    coin_run(*w.m);
    EXPECT_EQ(w.m->coin_play[0].o, "");
    EXPECT_EQ(w.quads_named("coin"), 1) << "drawn one last time";
    plane_clear(*w.m);
    coin_run(*w.m);
    EXPECT_EQ(w.quads_named("coin"), 0);
}

// A coin is drawn where it moves to this step, 60 % of its frame, in the frame all coins share.
TEST(CoinRun, DrawnAtItsNewPositionInTheSharedSpinFrame) {
    struct Case {
        double fps;
        int frame;
    };
    // The expected frames fit floor(0.3 * fps) modulo 10: 33 gives 9.9 and frame 9, 34 gives 10.2
    // and wraps to 0, and 1027 gives 308.1 and frame 8.
    for (Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{33, 9}, Case{34, 0}, Case{1000, 0},
                   Case{1027, 8}}) {
        CoinWorld w;
        w.m->fps = c.fps;
        // Two slots with the same fps have to show the same frame. Starting at x 100 and 107 with
        // speed 3, they are drawn at 103 and 110.
        for (int slot : {0, 7}) {
            class8_coin_play& coin = w.coin_at(slot, 100 + slot, -100, 5);
            coin.vel_x = 3;
            coin.vel_y = -4;
        }
        plane_clear(*w.m);
        coin_run(*w.m);
        int seen = 0;
        for (const class8_plane& p : w.m->plane) {
            if (p.o != "on" || p.name != "coin") continue;
            ++seen;
            EXPECT_EQ(p.kind, "basic");
            EXPECT_EQ(p.frame, c.frame) << "fps " << c.fps;
            EXPECT_EQ(p.w, 60);
            EXPECT_EQ(p.h, 60);
            EXPECT_EQ(p.yy, -104);
            EXPECT_TRUE(p.xx == 103 || p.xx == 110) << p.xx;
        }
        EXPECT_EQ(seen, 2);
    }
}

TEST(CoinRun, BouncesOnTheLineAndHeadsForItsSpotBesideTheLeftmostUnit) {
    CoinWorld w;
    // Sets the leftmost unit's position directly. Slot 3 then heads for -400 + 3 * 20 = -340.
    w.m->screen_pivotx = -400;
    class8_coin_play& c = w.coin_at(3, 200, -210, 60);
    c.vel_x = 2;
    c.vel_y = -8;
    coin_run(*w.m);
    EXPECT_EQ(c.vel_y, 45) << "below the bounce line it jumps again";
    // Its spot is 20 per slot from the leftmost unit: -340, to its left.
    EXPECT_DOUBLE_EQ(c.vel_x, (2 + 0.001 * (-340 - 200) - 1) * 0.9);
    // The position moves by the speed the coin had on entry, 2 and -8; the new speeds take effect
    // in the next step.
    EXPECT_EQ(c.xx, 202);
    EXPECT_EQ(c.yy, -218);
    coin_run(*w.m);  // still below the line at the start of this step
    EXPECT_EQ(c.yy, -173);
    EXPECT_EQ(c.vel_y, 45);
    coin_run(*w.m);
    // The coin began this step at -173, above the line, so it loses 3 and then a tenth: 42 * 0.9 =
    // 37.8.
    EXPECT_DOUBLE_EQ(c.vel_y, (45 - 3) * 0.9) << "above the line it falls";
}

TEST(CoinRun, MarkedUnitSparklesThirteenTimes) {
    CoinWorld w;
    int s = w.spawn(kWarrior, 100, -255, 1);
    // The counter falls by one a step and a sparkle comes at multiples of 16. Below 220 these are
    // 208, 192 and so on down to 16, which makes 13; reaching 0 adds none.
    w.unit(s).coin_effect = 220;
    std::vector<double> when;
    for (int step = 0; step < 240; ++step) {
        const double before = w.unit(s).coin_effect;
        // Nothing here ages the fire records, so a rise in their number during one call means that
        // the call added a sparkle.
        const int records = [&] {
            int n = 0;
            for (const class8_fire& f : w.m->fire) n += f.o == "on";
            return n;
        }();
        coin_run(*w.m);
        int after = 0;
        for (const class8_fire& f : w.m->fire) after += f.o == "on";
        if (after > records) when.push_back(before);
    }
    EXPECT_EQ(when.size(), 13u);
    EXPECT_EQ(when.front(), 208);
    EXPECT_EQ(when.back(), 16);
    EXPECT_EQ(w.unit(s).coin_effect, 0);
    const class8_fire& heal = w.m->fire[1];
    EXPECT_EQ(heal.kind, "heal");
    EXPECT_EQ(heal.xx, 100);
    EXPECT_EQ(heal.yy, -205);
    EXPECT_EQ(heal.die, 20);
}

TEST(CursorRun, MarkerFallsToItsRestAndShowsFor138Steps) {
    CoinWorld w;
    w.m->screen_x = 50;
    w.m->click_effec = 14;
    w.m->click_effect_x = 100;
    int shown = 0;
    double last_y = 1e9;
    for (int step = 0; step < 200; ++step) {
        plane_clear(*w.m);
        // The tap's world x is fixed at the first step as 50 + 100 = 150. Moving the camera while
        // click_effec is still above zero would shift the marker if it were worked out anew.
        if (step == 1) w.m->screen_x = 500;  // the camera moves on; the marker stays put
        cursor_run(*w.m);
        if (w.m->click_effec > 0) w.m->click_effec -= 1;
        if (w.quads_named("cursor") == 1) {
            ++shown;
            EXPECT_LE(w.m->cursor_ar[2], last_y);
            last_y = w.m->cursor_ar[2];
            EXPECT_EQ(w.m->cursor_ar[1], 150) << "the tap's world x";
        }
        if (step == 0) {
            // The first step starts at 200 and covers 15 % of the way to -255, which gives 131.75.
            EXPECT_DOUBLE_EQ(w.m->cursor_ar[2], 200 + (-255 - 200) * 0.15);
        }
    }
    // The marker's timer stands at 136.5 after the first step and drops by one a step to -0.5, so
    // it shows for 1 + 137 = 138 steps.
    EXPECT_EQ(shown, 138);
    EXPECT_EQ(w.m->cursor_ar[2], -155);
    EXPECT_EQ(w.m->cursor_ar[0], -0.5);
}

TEST(CursorRun, ANewTapRestartsTheMarkerWithOneFreshTween) {
    CoinWorld w;
    w.m->click_effec = 14;
    w.m->click_effect_x = 0;
    cursor_run(*w.m);
    // Lets the first marker and its tween run for ten steps, so a tween that was merely kept would
    // no longer hold its starting value.
    for (int i = 0; i < 10; ++i) {
        w.m->click_effec = 0;
        cursor_run(*w.m);
        motion_run(*w.m);  // the first tween moves on from its start
    }
    w.m->click_effec = 14;
    w.m->click_effect_x = -300;
    cursor_run(*w.m);
    EXPECT_EQ(w.m->cursor_ar[0], 136.5);
    EXPECT_EQ(w.m->cursor_ar[1], -300);
    // One tween means that the old one was replaced and not joined by a second with the same key.
    int tweens = 0;
    for (const class8_motion& t : w.m->motion) {
        if (t.o == "on" && t.k == "cursor") {
            ++tweens;
            EXPECT_EQ(t.motion_y, 888) << "started afresh";
        }
    }
    EXPECT_EQ(tweens, 1);
}

}  // namespace
}  // namespace rf::test
