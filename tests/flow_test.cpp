// Game flow through the whole pipeline: the hand-over from the logo screen with the stored
// progress, the home screen's buttons, the start of a run and the way back home.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/core/pools.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/services/storage.h"
#include "tests/test_world.h"

namespace rf {
namespace {

using platform::KeyValueStore;

// Every key of a store as "i:<n>" or "s:<text>", to compare whole stores.
std::map<std::string, std::string> snapshot(KeyValueStore& store) {
    // The prefix keeps an integer 0 and the text "0" apart, so a key stored with the wrong type
    // shows up in a comparison. The map sorts by key, so the order in which entries() lists them
    // does not matter.
    std::map<std::string, std::string> out;
    for (const KeyValueStore::Entry& e : store.entries())
        out[e.key] = e.is_int ? "i:" + std::to_string(e.int_value) : "s:" + e.string_value;
    return out;
}

// Takes turns until fps has reached the step, and none when it is already there or past it. It
// relies on turn() raising fps and would loop without end if a turn left it unchanged.
void run_to(test::TestWorld& w, double step) {
    while (w.m->fps < step) w.turn();
}

// Steps to just before `step`, then presses at (x, y) so that `step` sees the press.
void press_at(test::TestWorld& w, double step, double x, double y) {
    run_to(w, step - 1);
    w.platform.input.down = true;
    w.platform.input.held = true;
    w.platform.input.x = x;
    w.platform.input.y = y;
    // Emptying the audio lists just before the press turn means that heard() afterwards tells of
    // sounds from that one step, not from the steps run_to took.
    w.platform.audio.next_step();
    w.turn();
}

// A negative team counts both sides together; live_units(m, -1) is how the tests ask whether the
// field is empty.
int live_units(const Main& m, int team) {
    int n = 0;
    for (const class8_unit& u : m.unit)
        if (u.o == "on" && (team < 0 || u.team == team)) ++n;
    return n;
}

bool heard(const test::TestWorld& w, int clip) {
    const auto& e = w.platform.audio.effects;
    return std::find(e.begin(), e.end(), clip) != e.end();
}

// m is bound to the world inside w, so w has to stay declared before it: members are initialised
// in order of declaration. A failed assertion in SetUp makes the framework skip the test's body.
struct Flow : ::testing::Test {
    test::TestWorld w;
    Main& m = *w.m;
    void SetUp() override { ASSERT_TRUE(w.started) << w.start_error; }
};

TEST_F(Flow, FirstStartWritesTheFifteenKeysOnTheLastLogoStep) {
    run_to(w, 148);
    EXPECT_TRUE(snapshot(w.platform.store).empty()) << "nothing is loaded before the hand-over";
    EXPECT_EQ(m.section, "logo");
    EXPECT_EQ(m.card[0].o, "");

    // The hand-over belongs to step 149. Stopping at 148 first and then taking a single turn pins
    // it to that step, where running straight to 149 would also accept an earlier one.
    w.turn();
    ASSERT_EQ(m.fps, 149);
    const std::map<std::string, std::string> first_start = {
        {"once", "s:once"},
        {"gold", "i:0"},
        {"score distance", "i:0"},
        {"score kills", "i:0"},
        {"item plus 1", "s:"},
        {"item plus 2", "s:"},
        {"item plus 3", "s:"},
        {"item plus 4", "s:"},
        {"item plus 5", "s:"},
        {"item plus 6", "s:"},
        {"item plus 7", "s:"},
        {"item plus 8", "s:"},
        {"item plus 9", "s:"},
        {"item plus select 1", "i:-1"},
        {"item plus select 2", "i:-1"},
    };
    EXPECT_EQ(snapshot(w.platform.store), first_start);
    EXPECT_EQ(m.section, "home");
    EXPECT_EQ(m.inicio, "");
    EXPECT_EQ(m.gold, 0);
    // In memory each item holds the number of the selection it fills, 1 or 2, or -1 for neither.
    // The store keeps the reverse: under each selection number, the slot chosen.
    for (const class8_item_plus& it : m.item_plus) {
        EXPECT_EQ(it.bought, "");
        EXPECT_EQ(it.select, -1);
    }
    for (const class8_card& c : m.card) EXPECT_EQ(c.o, "on");

    // The hand-over happens once: later steps write nothing.
    run_to(w, 190);
    EXPECT_EQ(snapshot(w.platform.store), first_start);
}

TEST_F(Flow, LaterStartLoadsTheStoreAndChangesNoKey) {
    // The first world runs through its own first start so that the fifteen keys exist; the writes
    // below then replace values and add no key, which the size check on the copy confirms.
    run_to(w, 149);
    // Progress of earlier runs: a purse, items 0 and 3 bought and equipped, best results.
    storage_int_set(m, "gold", 750);
    // The item keys count from 1 and the slots from 0, so "item plus 4" is slot 3. The select keys
    // hold the slot itself, which is why the second selection is stored as 3.
    storage_str_set(m, "item plus 1", "on");
    storage_str_set(m, "item plus 4", "on");
    storage_int_set(m, "item plus select 1", 0);
    storage_int_set(m, "item plus select 2", 3);
    storage_int_set(m, "score distance", 412);
    storage_int_set(m, "score kills", 9);

    test::TestWorld second;
    ASSERT_TRUE(second.started) << second.start_error;
    // Each entry is copied with its own type, since a number written as text would make the
    // snapshots differ and would not be read back as a number.
    for (const KeyValueStore::Entry& e : w.platform.store.entries()) {
        if (e.is_int) second.platform.store.set_int(e.key, e.int_value);
        else second.platform.store.set_string(e.key, e.string_value);
    }
    const auto before = snapshot(second.platform.store);
    ASSERT_EQ(before.size(), 15u);

    run_to(second, 149);
    EXPECT_EQ(snapshot(second.platform.store), before);
    const Main& m2 = *second.m;
    EXPECT_EQ(m2.gold, 750);
    for (int i = 0; i < kItemPlus; ++i) {
        EXPECT_EQ(m2.item_plus[i].bought, i == 0 || i == 3 ? "on" : "") << i;
        // The stored pairing is turned round by loading: "item plus select 1" holding 0 gives slot
        // 0 the value 1, and "item plus select 2" holding 3 gives slot 3 the value 2.
        double select = i == 0 ? 1 : i == 3 ? 2 : -1;
        EXPECT_EQ(m2.item_plus[i].select, select) << i;
    }
}

TEST(Storage, SelectionOutsideThePoolOrMissingIsIgnored) {
    struct Case {
        bool has1;
        std::int32_t s1;
        bool has2;
        std::int32_t s2;
        int slot1, slot2;  // slots expected with select 1 and 2, -1 for none
    };
    // Both ends of the range are tried, along with values just outside it: 9 is taken, 10 and -2
    // are not. The lowest 32-bit number is written as a subtraction because 2147483648 does not
    // fit an int.
    const Case cases[] = {
        {true, 10, true, -2, -1, -1},
        {true, 2147483647, true, -2147483647 - 1, -1, -1},
        {true, 9, true, 12, 9, -1},
        {true, -5, true, 4, -1, 4},
        {false, 0, false, 0, -1, -1},  // a store written only up to its marker
        {true, 2, false, 0, 2, -1},
        {true, 6, true, 6, -1, 6},     // one slot twice: the later stamp wins
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        ASSERT_TRUE(w.started);
        Main& m = *w.m;
        // The marker sends storage_inicio down the path of a later start. Without it the
        // first-start values would be written and the selections under test replaced.
        storage_str_set(m, "once", "once");
        // A key left out reads as 0, which is also a valid slot. The row with neither key expects
        // no selection at all, so loading has to tell a missing key from a stored 0.
        if (c.has1) storage_int_set(m, "item plus select 1", c.s1);
        if (c.has2) storage_int_set(m, "item plus select 2", c.s2);
        storage_inicio(m);
        for (int i = 0; i < kItemPlus; ++i) {
            // An expected slot of -1 never equals i, so such a row asks for -1 in every slot that
            // the other selection does not claim.
            double expected = i == c.slot2 ? 2 : i == c.slot1 ? 1 : -1;
            EXPECT_EQ(m.item_plus[i].select, expected)
                << "stored " << c.s1 << ", " << c.s2 << ": slot " << i;
        }
        // Nothing is re-initialised or repaired when the marker is there.
        EXPECT_EQ(w.platform.store.has("gold"), false);
        // A value that was ignored must still be in the store as it was, for example 10 stays 10;
        // a key that was missing still reads as 0.
        EXPECT_EQ(w.platform.store.get_int("item plus select 1"), c.has1 ? c.s1 : 0);
    }
}

TEST(Storage, PurseIsStoredTruncatedAndSaturated) {
    test::TestWorld w;
    ASSERT_TRUE(w.started);
    Main& m = *w.m;
    // Fractions are cut towards zero, so -3.7 gives -3 and not -4. Values beyond 32 bits stop at
    // the nearest end; converting 1e12 directly would be undefined in C++, so the limit has to be
    // applied before the conversion.
    const std::pair<double, std::int32_t> cases[] = {
        {750.0, 750}, {750.9, 750}, {-3.7, -3}, {0, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
    };
    for (const auto& [in, out] : cases) {
        storage_int_set(m, "gold", in);
        EXPECT_EQ(w.platform.store.get_int("gold"), out) << in;
        EXPECT_EQ(storage_int_get(m, "gold"), out) << in;
    }
    EXPECT_EQ(storage_int_get(m, "no such key"), 0);
    EXPECT_EQ(storage_str_get(m, "no such key"), "");
}

TEST_F(Flow, PlayPressStartsARunOnTheNextStep) {
    // The press and the start of the run are two separate steps: the press only raises the upload
    // flag, and new_game acts on it in the next turn. The section therefore still reads "home"
    // here.
    press_at(w, 200, 0, 100);
    EXPECT_EQ(m.upload, "on") << "ini during the press step, on for the next one";
    EXPECT_EQ(m.section, "home");
    EXPECT_TRUE(heard(w, m.sound.snd_effect_button_fruit)) << "button sound in step 200";
    EXPECT_EQ(live_units(m, -1), 0);

    // These fields are made dirty between the press and the start, so the zeros checked later can
    // only come from the reset. Elements 1 and 5 of enemy_pop_ar lie on either side of where that
    // reset stops.
    m.gold_catch = 33;
    m.score_kills = 4;
    m.food = 7;
    m.screen_x = 900;
    m.tree[5].o = "on";
    m.enemy_pop_ar[1] = 120;
    m.enemy_pop_ar[5] = 8;
    const double gold = m.gold;
    w.platform.audio.next_step();
    w.turn();
    ASSERT_EQ(m.fps, 201);
    EXPECT_EQ(m.section, "play");
    EXPECT_EQ(m.upload, "");
    EXPECT_EQ(live_units(m, -1), 10);
    EXPECT_EQ(live_units(m, 1), 5);
    ASSERT_EQ(w.platform.audio.started.size(), 1u);
    // The track is chosen at random, so the clip number is turned back into its key and either of
    // the two is accepted.
    std::string_view music = m.sound.key_of_clip(w.platform.audio.started[0]);
    EXPECT_TRUE(music == "bg1" || music == "bg2") << music;
    EXPECT_TRUE(w.platform.audio.looping);

    EXPECT_EQ(m.gold_catch, 0);
    EXPECT_EQ(m.score_kills, 0);
    EXPECT_EQ(m.food, 0);
    EXPECT_EQ(m.tree[5].o, "");
    EXPECT_EQ(m.enemy_pop_ar[1], 0);
    EXPECT_EQ(m.enemy_pop_ar[5], 8) << "elements 5 and 6 are kept";
    EXPECT_EQ(m.gold, gold) << "starting a run leaves the purse alone";
    EXPECT_GE(m.bg_random, 0);
    EXPECT_LE(m.bg_random, 3);
    // bg_random is a double; comparing it with its own truncation shows that it is a whole number,
    // so together with the two bounds it is 0, 1, 2 or 3.
    EXPECT_EQ(m.bg_random, static_cast<int>(m.bg_random));

    // A second press, now in the battle, sets up nothing.
    press_at(w, 202, 0, 100);
    EXPECT_EQ(m.upload, "");
    w.turn();
    EXPECT_EQ(m.section, "play");
}

// Everything a finished run leaves behind is reset before the opening units are placed; the
// purse, the overlay and the coin and projectile pools are not touched.
TEST_F(Flow, NewGameResetsTheBattleStateOfTheLastRun) {
    run_to(w, 160);
    // Every value set here differs from what the reset should leave, so a field that new_game
    // forgets fails its check below.
    m.screen_x = 5000;
    m.screen_y = 40;
    m.screen_pivotx = 4700;
    m.food = 9;
    m.food2 = 24;
    m.unit_max = 30;
    m.unit_max2 = 24;
    m.tree_adder = 3;
    m.dificulty = 4;
    m.dificulty_rd = 2;
    m.dificulty_on = "off";
    m.gold_catch = 17;
    m.score_kills = 6;
    m.section_effect = 80;
    m.gold = 250;
    m.menu = "free gold";
    for (double& e : m.enemy_pop_ar) e = 7;
    // Slot 99 is the telling one. Slot 0 is filled again by an opening unit and would be on
    // whether or not the old units had been cleared.
    m.unit[99].o = "on";
    m.unit[0].o = "on";
    m.tree[19].o = "on";
    m.fire[4].o = "on";
    m.coin_play[2].o = "on";
    // The flag is raised by hand and new_game called directly, so no other part of a step can
    // change the fields between the setup and the checks.
    m.upload = "on";
    new_game(m);

    EXPECT_EQ(m.section, "play");
    for (double v : {m.screen_x, m.screen_y, m.screen_pivotx, m.food, m.food2, m.tree_adder,
                     m.dificulty, m.dificulty_rd, m.gold_catch, m.score_kills, m.section_effect})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(m.unit_max, 10);
    EXPECT_EQ(m.unit_max2, 10);
    EXPECT_EQ(m.dificulty_on, "");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at(m.enemy_pop_ar, i), 0) << i;
    EXPECT_EQ(m.enemy_pop_ar[5], 7);
    EXPECT_EQ(m.enemy_pop_ar[6], 7);
    for (const class8_tree& t : m.tree) EXPECT_EQ(t.o, "");
    EXPECT_EQ(m.unit[99].o, "") << "the old units are gone; the opening ten take the low slots";
    EXPECT_EQ(live_units(m, 0), 5);
    EXPECT_EQ(live_units(m, 1), 5);
    EXPECT_EQ(m.gold, 250);
    EXPECT_EQ(m.menu, "free gold");
    EXPECT_EQ(m.fire[4].o, "on");
    EXPECT_EQ(m.coin_play[2].o, "on");
}

TEST_F(Flow, EveryRunChoosesItsTrackAndBackdropAnew) {
    std::map<std::string, int> tracks;
    std::map<double, int> backdrops;
    for (int run = 0; run < 24; ++run) {
        // new_game clears the flag, so it is raised again for each run. From the second round on
        // the section is already "play", which does not stop a new run: the flag alone decides.
        m.upload = "on";
        w.platform.audio.next_step();
        new_game(m);
        ASSERT_EQ(w.platform.audio.started.size(), 1u);
        ++tracks[std::string(m.sound.key_of_clip(w.platform.audio.started[0]))];
        ++backdrops[m.bg_random];
    }
    EXPECT_EQ(tracks.size(), 2u);
    EXPECT_TRUE(tracks.count("bg1") && tracks.count("bg2"));
    // If the four backdrops are equally likely, a given one is absent from 24 runs with a chance
    // of 0.75 to the power 24, about 0.1%. Four distinct keys, each found in 0 to 3, mean that all
    // four came up.
    EXPECT_EQ(backdrops.size(), 4u);
    for (const auto& [b, n] : backdrops) EXPECT_TRUE(b == 0 || b == 1 || b == 2 || b == 3) << b;
}

TEST_F(Flow, ShopPressOpensTheShop) {
    press_at(w, 200, 0, -50);
    // Unlike play, the shop opens within the step of the press and leaves the upload flag alone.
    EXPECT_EQ(m.section, "item");
    EXPECT_EQ(m.upload, "");
    EXPECT_TRUE(heard(w, m.sound.snd_effect_button_fruit));
}

TEST(HomeTaps, OnlyPressesStrictlyInsideAButtonAct) {
    struct Case {
        double x, y;
        const char* section;  // after the step
        const char* upload;
    };
    // The rows stand one unit either side of each edge. Play acts for x from -204 to 204 and y
    // from 58 to 173; the shop for x from -186 to 176 and y from -110 to -25. The point (0, 20)
    // lies in the gap between them.
    const Case cases[] = {
        {0, 100, "home", "on"},    {204, 173, "home", "on"},  {-204, 58, "home", "on"},
        {205, 100, "home", ""},    {-205, 100, "home", ""},   {0, 57, "home", ""},
        {0, 174, "home", ""},      {0, -50, "item", ""},      {176, -25, "item", ""},
        {-186, -110, "item", ""},  {177, -50, "home", ""},    {-187, -50, "home", ""},
        {0, -24, "home", ""},      {0, -111, "home", ""},     {0, 20, "home", ""},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps a raised flag or a changed section from reaching the next
        // one.
        test::TestWorld w;
        ASSERT_TRUE(w.started);
        press_at(w, 160, c.x, c.y);
        EXPECT_EQ(w.m->section, c.section) << c.x << ", " << c.y;
        EXPECT_EQ(w.m->upload, c.upload) << c.x << ", " << c.y;
        // The button sound must be heard exactly when a button acted, so a miss has to be silent
        // as well as without effect.
        bool acted = std::string(c.upload) == "on" || std::string(c.section) == "item";
        EXPECT_EQ(heard(w, w.m->sound.snd_effect_button_fruit), acted) << c.x << ", " << c.y;
    }
}

TEST_F(Flow, ReleaseWithoutPressDoesNothingAndAnOpenWindowDoesNotBlockPlay) {
    run_to(w, 159);
    // Only the release is set, at a point where a press would start a run, so a button that
    // reacted to releases would raise the flag here.
    w.platform.input.up = true;
    w.platform.input.x = 0;
    w.platform.input.y = 100;
    w.turn();
    EXPECT_EQ(m.upload, "");

    m.menu = "free gold";
    m.menu_effect = 0;
    press_at(w, 170, 0, 100);
    EXPECT_EQ(m.upload, "on");
}

TEST_F(Flow, BackKeyOnTheHomeScreenQuits) {
    run_to(w, 180);
    ASSERT_EQ(m.section, "home");
    ASSERT_FALSE(w.platform.app.quit_requested());
    w.platform.input.back = true;
    w.turn();
    EXPECT_TRUE(w.platform.app.quit_requested());
}

TEST_F(Flow, BackKeyOnTheHomeScreenWithAWindowOpenOnlyClosesIt) {
    run_to(w, 180);
    m.menu = "free gold";
    // One key press may do one thing: the window takes it, and the home screen must not see the
    // same press in that step and quit as well.
    w.platform.input.back = true;
    w.turn();
    EXPECT_FALSE(w.platform.app.quit_requested());
    EXPECT_EQ(m.menu, "");
    EXPECT_EQ(m.section, "home");
}

TEST_F(Flow, BackKeyInARunReturnsHomeAndClearsTheBattlefieldThere) {
    press_at(w, 200, 0, 100);
    w.turn();
    ASSERT_EQ(m.section, "play");
    ASSERT_EQ(live_units(m, -1), 10);
    run_to(w, 210);
    m.gold_catch = 12;
    const double gold = m.gold;
    w.platform.input.back = true;
    // A single turn both leaves the run and runs the home screen's first step, so the units are
    // already gone when it ends. If the order within a step changed, section_effect would still be
    // 0 here.
    w.turn();
    EXPECT_FALSE(w.platform.app.quit_requested());
    EXPECT_EQ(m.section, "home");
    EXPECT_EQ(m.section_effect, 1) << "the home screen has run its first step";
    EXPECT_EQ(live_units(m, -1), 0);
    EXPECT_EQ(m.gold, gold) << "the run's coins are not added";
}

// The home screen's own steps, called directly on a world that has just entered it.
struct Home : Flow {
    void SetUp() override {
        Flow::SetUp();
        m.section = "home";
        // menu_home adds one to section_effect on each call, and its clearing belongs to the call
        // that finds it at 0, so this makes the next call the first step after entering.
        m.section_effect = 0;
    }
    // The slot of this step's quad with this frame of "menu test", 0 if none.
    int quad(int frame) const {
        // The search starts at 1 because 0 is the answer for "not found". It returns the lowest
        // matching slot, so quads left from an earlier step must be switched off before a new one
        // is looked up.
        for (int i = 1; i < kPlanes; ++i) {
            const class8_plane& p = m.plane[i];
            if (p.o == "on" && p.name == "menu test" && p.frame == frame) return i;
        }
        return 0;
    }
    bool tween(const char* k) const {
        for (const class8_motion& t : m.motion)
            if (t.o == "on" && t.k == k) return true;
        return false;
    }
};

TEST_F(Home, FirstStepClearsUnitsTreesAndProjectilesButNotCoins) {
    for (int i : {1, 7, 99}) m.unit[i].o = "on";
    for (int i : {0, 19}) m.tree[i].o = "on";
    m.fire[3].o = "on";
    // The first step sets tick to die plus 150: 40 gives 190 for slot 3, and 7 gives 157 for slot
    // 49. Slot 49 is not switched on here, so the stamp does not depend on the projectile being
    // live.
    m.fire[3].die = 40;
    m.fire[3].tick = 2;
    m.fire[49].die = 7;
    m.coin_play[0].o = "on";
    m.poring_gift_ar[0] = 5;
    m.cursor_ar[0] = 12;
    m.cursor_ar[1] = 3;

    menu_home(m);
    EXPECT_EQ(m.section_effect, 1);
    EXPECT_EQ(live_units(m, -1), 0);
    for (const class8_tree& t : m.tree) EXPECT_EQ(t.o, "");
    EXPECT_EQ(m.fire[3].tick, 190);
    EXPECT_EQ(m.fire[49].tick, 157);
    EXPECT_EQ(m.fire[3].o, "on") << "the projectile ends itself at its next move";
    EXPECT_EQ(m.coin_play[0].o, "on");
    EXPECT_EQ(m.poring_gift_ar[0], -1);
    EXPECT_EQ(m.cursor_ar[0], -1);
    EXPECT_EQ(m.cursor_ar[1], 3);

    // Later steps on the home screen leave the battlefield alone.
    m.unit[4].o = "on";
    // section_effect is now 1, so this unit appears after the clearing step and has to survive the
    // second call.
    menu_home(m);
    EXPECT_EQ(m.unit[4].o, "on");
}

TEST_F(Home, DrawsThreeScreenFixedQuadsAndPopsTheButtonsInTurn) {
    menu_home(m);
    for (int frame : {0, 1, 2}) {
        int slot = quad(frame);
        ASSERT_GT(slot, 0) << frame;
        const class8_plane& p = m.plane[slot];
        EXPECT_EQ(p.kind, "menu");
        EXPECT_EQ(p.screen_move, "");
        EXPECT_EQ(p.xx, 0);
        EXPECT_EQ(p.yy, 0);
        EXPECT_EQ(p.w, 100) << "at rest before its tween starts";
        EXPECT_EQ(p.h, 100);
    }
    EXPECT_LT(quad(0), quad(1));
    EXPECT_LT(quad(1), quad(2));

    // The call above was step 1, so step matches section_effect. The play tween has to appear at 3
    // and the shop tween at 6, not a step sooner.
    for (int step = 2; step <= 6; ++step) {
        for (class8_plane& p : m.plane) p.o = "";
        menu_home(m);
        EXPECT_EQ(tween("menu home 1"), step >= 3) << step;
        EXPECT_EQ(tween("menu home 2"), step >= 6) << step;
        if (step > 3) motion_run(m);
    }
    // Both buttons follow their tweens, each about its own anchor.
    for (int n = 0; n < 4; ++n) motion_run(m);
    for (class8_plane& p : m.plane) p.o = "";
    menu_home(m);
    const class8_plane& play = m.plane[quad(1)];
    const class8_plane& shop = m.plane[quad(2)];
    EXPECT_EQ(play.w, busca_motion_scl(m, "x", "menu home 1"));
    EXPECT_EQ(play.h, busca_motion_scl(m, "y", "menu home 1"));
    // The lookup could answer 100 for a tween that has not moved, and the equality above would
    // still hold. This check shows that the button really is being scaled.
    EXPECT_NE(play.w, 100);
    EXPECT_EQ(play.xx, busca_motion_pos(m, "x", "menu home 1", 0, 5));
    EXPECT_EQ(play.yy, busca_motion_pos(m, "y", "menu home 1", 0, -5));
    EXPECT_EQ(shop.w, busca_motion_scl(m, "x", "menu home 2"));
    EXPECT_NE(shop.w, 100);
    EXPECT_EQ(shop.yy, busca_motion_pos(m, "y", "menu home 2", 0, -173));
    EXPECT_EQ(shop.screen_move, "");
}

TEST_F(Home, DoesNothingOutsideTheHomeScreen) {
    for (const char* s : {"logo", "item", "play", ""}) {
        m.section = s;
        m.section_effect = 0;
        m.unit[3].o = "on";
        // On the home screen this press would hit the play button, so an upload flag that stays
        // empty shows that the section is checked before the taps.
        m.mouse_down = "on";
        m.mouse_x = 0;
        m.mouse_y = 100;
        menu_home(m);
        EXPECT_EQ(m.section_effect, 0) << s;
        EXPECT_EQ(m.unit[3].o, "on") << s;
        EXPECT_EQ(m.upload, "") << s;
        EXPECT_EQ(quad(0), 0) << s;
    }
}

TEST_F(Flow, NewGameAndHandOverWaitForTheirFlags) {
    // The hand-over needs both the flag and the step count. Here the step is late enough but the
    // flag is missing; below the flag is set but step 15 is too early.
    m.fps = 200;
    m.inicio = "";
    upload_game(m);
    EXPECT_EQ(m.section, "");
    EXPECT_TRUE(snapshot(w.platform.store).empty());

    m.fps = 15;
    m.inicio = "on";
    upload_game(m);
    EXPECT_EQ(m.section, "");
    EXPECT_EQ(m.card[0].o, "");

    // Only "on" starts a run. "ini" in particular must not, since it is what the press step sets
    // before the flag becomes "on" for the next step.
    for (const char* flag : {"", "ini", "off"}) {
        m.upload = flag;
        new_game(m);
        EXPECT_EQ(m.section, "") << flag;
        EXPECT_EQ(live_units(m, -1), 0) << flag;
    }
}

}  // namespace
}  // namespace rf
