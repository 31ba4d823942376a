// The step pipeline: the order of its routines by what a step shows and does, pointer
// sampling, end-of-step bookkeeping, the start signal and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/world.h"
#include "game/menus/menus.h"
#include "game/step/pipeline.h"
#include "tests/battle_world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

// ---- The order of the routines in a step, seen by what it does ---------------------------

// A battle three hundred steps in: the opening armies march, drawn with the real catalogue.
struct Marching : ::testing::Test {
    test::TestWorld w;
    Main& m = *w.m;
    void SetUp() override {
        ASSERT_TRUE(w.started) << w.start_error;
        for (int i = 0; i < 199; ++i) w.turn();
        w.platform.input.x = 0;
        w.platform.input.y = 100;
        w.platform.input.down = w.platform.input.up = true;  // the play button
        for (int i = 0; i < 100; ++i) w.turn();
        ASSERT_EQ(m.section, "play");
    }
    // The battle goes on with no unit but the ones a test places.
    void only_these_units() {
        for (class8_unit& u : m.unit) u.o = "";
        m.walking_on = "";
    }
    int spawn(int tmpl, double x, double team) {
        unit_add2(m, x, kGroundY, tmpl);
        m.unit[m.ireturning].team = team;
        return m.ireturning;
    }
    // The quads of the display list in slot order.
    std::vector<const class8_plane*> quads() const {
        std::vector<const class8_plane*> out;
        for (const class8_plane& p : m.plane)
            if (p.o == "on") out.push_back(&p);
        return out;
    }
};

// The display list is emptied first, then every routine adds its quads, then they are drawn:
// after a step the scene shows exactly that step's quads, stacked as they were added: the
// backdrop under the ground under the trees, the skill bar, the energy meter with its counter,
// the coins, the units, their bars, the settings button, the score, and on top the marker of a
// tap. Coins are dropped and a tap is made on the way, so that every kind shows.
TEST_F(Marching, AStepShowsWhatItDrewStackedInTheOrderItDrewIt) {
    const std::string kOrder = "BGTSEKUHPRC";
    std::string seen;
    for (int step = 0; step < 40; ++step) {
        if (step == 5) coin_add(m, m.screen_x + 200, 0, 4);
        if (step == 10) {
            w.platform.input.x = 300;
            w.platform.input.down = w.platform.input.up = true;
        }
        w.turn();
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(m.fps)));
        const std::vector<const class8_plane*> list = quads();
        ASSERT_FALSE(list.empty());
        int last_sprite = -1;
        std::string groups;  // one letter per run of quads of one kind
        for (const class8_plane* p : list) {
            if (p->kind == "text") {
                // Labels stack on their own canvas, over every sprite.
                EXPECT_TRUE(w.platform.scene.label(p->TXT).enabled)
                    << p->name << " is listed but not shown";
            } else {
                const platform::SpriteObject& go = w.platform.scene.sprite(p->GO);
                EXPECT_TRUE(go.active) << p->name << " is listed but not shown";
                EXPECT_GT(go.sorting_order, last_sprite) << p->name;
                last_sprite = go.sorting_order;
            }
            const bool past_units = groups.find('P') != std::string::npos;
            const char g = p->name.rfind("bg", 0) == 0 && p->name.size() == 4 ? 'B'
                           : p->name == "item3"                              ? 'G'
                           : p->name.rfind("bg tree", 0) == 0                ? 'T'
                           : p->name == "skill1" || p->name == "skill bar"   ? 'S'
                           : p->name == "energy" || p->name == "item1"       ? 'E'
                           : p->name == "window"                             ? 'E'  // its counter
                           : p->name == "coin" && !past_units                ? 'K'
                           : p->name.rfind("unit ", 0) == 0                  ? 'U'
                           : p->name == "bar"                                ? 'H'
                           : p->name == "UI config"                          ? 'P'
                           : p->name == "coin" || p->name == "window lft"    ? 'R'
                           : p->name == "cursor"                             ? 'C'
                                                                             : '?';
            if (groups.empty() || groups.back() != g) groups += g;
        }
        // Each kind in one run, the runs in drawing order.
        std::size_t at = 0;
        for (char g : groups) {
            const std::size_t k = kOrder.find(g, at);
            EXPECT_NE(k, std::string::npos) << groups;
            if (k == std::string::npos) break;
            at = k + 1;
        }
        for (char g : groups)
            if (seen.find(g) == std::string::npos) seen += g;
        // A slot left from an earlier step shows nothing.
        int shown = 0;
        for (const class8_plane& p : m.plane) {
            if (!p.upload.empty()) continue;
            shown += p.kind == "text" ? w.platform.scene.label(p.TXT).enabled
                                      : w.platform.scene.sprite(p.GO).active;
        }
        EXPECT_EQ(shown, static_cast<int>(list.size())) << "a quad of an earlier step shows";
    }
    std::sort(seen.begin(), seen.end());
    std::string all = kOrder;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(seen, all) << "not every kind of quad was drawn";
}

// The units are drawn where this step's walk has taken them, not where the last one left them.
TEST_F(Marching, UnitsAreDrawnWhereTheStepHasMovedThem) {
    std::vector<double> before;
    for (const class8_unit& u : m.unit)
        if (u.o == "on") before.push_back(u.xx);
    w.turn();
    std::vector<double> at, drawn;
    for (const class8_unit& u : m.unit)
        if (u.o == "on") at.push_back(u.xx);
    for (const class8_plane* p : quads())
        if (p->name.rfind("unit ", 0) == 0) drawn.push_back(p->xx);
    ASSERT_EQ(at.size(), before.size());
    EXPECT_NE(at, before) << "nobody moved: the check below would prove nothing";
    std::sort(at.begin(), at.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, at);
}

// The back key is handled before the menus run: the battle is left, the home screen counts its
// first step at once and is drawn in that step, and no battlefield is drawn any more.
TEST_F(Marching, TheBackKeyHandsTheStepToTheHomeScreenAtOnce) {
    w.platform.input.back = true;
    w.turn();
    EXPECT_EQ(m.section, "home");
    EXPECT_EQ(m.section_effect, 1);
    std::string names;
    for (const class8_plane* p : quads()) names += p->name + ",";
    EXPECT_EQ(names.find("item3"), std::string::npos) << names;
    EXPECT_EQ(names.find("unit "), std::string::npos) << names;
    EXPECT_NE(names.find("menu test"), std::string::npos) << names;
}

// A tap reaches the units in its own step: they are sent, those already there stop at once,
// and the marker falls from the tap's step on.
TEST_F(Marching, ATapOrderIsCarriedOutInTheStepOfTheTap) {
    only_these_units();
    const int near = spawn(0, m.screen_x + 100, 0);
    const int far = spawn(0, m.screen_x - 400, 0);
    spawn(0, m.screen_x + 6000, 1);  // an enemy out of everybody's reach
    w.platform.input.x = 100 * m.zoom;  // on the near warrior
    w.platform.input.y = 0;
    w.platform.input.down = w.platform.input.up = true;
    const double far_x = m.unit[far].xx;
    w.turn();
    EXPECT_EQ(m.unit[near].mov, "") << "already at the point: it stops in the same step";
    EXPECT_EQ(m.unit[near].patrol, 24);
    EXPECT_EQ(m.unit[far].mov, "on");
    EXPECT_GT(m.unit[far].xx, far_x) << "it set off in the same step";
    int cursors = 0;
    for (const class8_plane* p : quads()) cursors += p->name == "cursor";
    EXPECT_EQ(cursors, 1) << "the marker shows from the tap's step";
}

// A blow that takes the last hit points takes the victim off the field in the same step: the
// kill counts and its coin falls. It is drawn once more, in its last pose and with the bar of
// the damage trailing behind, since the dead leave only after the units are drawn; the next
// step shows it no more. (The attacker, unhurt, shows no bar.)
TEST_F(Marching, ALethalBlowTakesTheVictimOffTheFieldInItsStep) {
    only_these_units();
    while (static_cast<long>(m.fps + 1) % 5 == 0) w.turn();  // not a step that picks targets
    const int a = spawn(0, m.screen_x, 0);
    const int v = spawn(0, m.screen_x + 50, 1);
    m.unit[a].action = "atk";
    m.unit[a].victim = v;
    m.unit[a].attackc = m.unit[a].attacks;
    m.unit[v].hp = 1;
    m.unit[v].coin = 3;
    const double kills = m.score_kills;
    auto drawn = [&] {
        int units = 0, bars = 0;
        for (const class8_plane* p : quads()) {
            units += p->name.rfind("unit ", 0) == 0;
            bars += p->name == "bar";
        }
        return std::pair{units, bars};
    };
    w.turn();
    EXPECT_EQ(m.unit[v].o, "");
    EXPECT_EQ(m.score_kills, kills + 1);
    int coins = 0;
    for (const class8_coin_play& c : m.coin_play) coins += c.o == "on";
    EXPECT_GT(coins, 0);
    EXPECT_EQ(drawn(), (std::pair{2, 3})) << "two units, the victim's bar of three quads";
    w.turn();
    EXPECT_EQ(drawn(), (std::pair{1, 0}));
}

TEST(Pipeline, PointerPositionRoundsHalfToEven) {
    test::TestWorld w;
    struct Case {
        double in, out;
    };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0}, {-1.5, -2}, {3.49, 3},
                          {-3.51, -4}, {100.5, 100}};
    for (const Case& c : cases) {
        w.platform.input.x = c.in;
        w.platform.input.y = -c.in;
        mouse_run(*w.m);
        EXPECT_EQ(w.m->mouse_x, c.out) << c.in;
        EXPECT_EQ(w.m->mouse_y, -c.out) << c.in;
    }
}

TEST(Pipeline, APressBetweenStepsReachesExactlyOneStep) {
    test::TestWorld w;
    Main& m = *w.m;
    // Down in one frame, up in the next, both before the step: the step sees both.
    w.platform.input.down = true;
    w.platform.input.held = true;
    mouse_run(m);
    w.platform.input.next_frame();
    w.platform.input.up = true;
    mouse_run(m);
    EXPECT_EQ(m.mouse_down, "on");
    EXPECT_EQ(m.mouse_up, "on");
    EXPECT_EQ(m.mouse_hold, "on");
    w.platform.input.next_frame();
    // A frame with nothing new does not clear what the step has not seen yet.
    mouse_run(m);
    EXPECT_EQ(m.mouse_down, "on");
    // The step clears the flags, so a second step in the same frame sees none.
    fixed_step_callback(m);
    EXPECT_EQ(m.mouse_down, "");
    EXPECT_EQ(m.mouse_up, "");
    EXPECT_EQ(m.mouse_hold, "");
    EXPECT_EQ(m.mouse_on_button, "");
    EXPECT_EQ(m.layer_count, 0);
}

TEST(Pipeline, TheCallbackThatStepsFollowsUpdatefix) {
    test::TestWorld w;
    Main& m = *w.m;
    ASSERT_EQ(m.updatefix, "on");
    frame_callback(m);
    EXPECT_EQ(m.fps, 0);
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 1);
    m.updatefix = "";
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 1);
    frame_callback(m);
    EXPECT_EQ(m.fps, 2);
    m.updatefix = "off";
    frame_callback(m);
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 2);
}

TEST(Pipeline, StartSignalLastsOneWholeStep) {
    test::TestWorld w;
    Main& m = *w.m;
    m.upload = "ini";
    process_run(m);
    EXPECT_EQ(m.upload, "on");
    process_run(m);
    EXPECT_EQ(m.upload, "");
    process_run(m);
    EXPECT_EQ(m.upload, "");
}

TEST(Pipeline, TheEndOfAStepClearsItsOneStepState) {
    test::TestWorld w;
    Main& m = *w.m;
    ASSERT_NE(m.txt, platform::kNull);
    // What routines of a step leave behind: a taken release, drawn slots, a debug text.
    m.mouse_on_button = "on";
    m.mouse_down = "on";
    m.mouse_up = "on";
    m.mouse_hold = "on";
    w.platform.scene.label(m.txt).text = "debug";
    const double fps = m.fps;
    process_run(m);
    EXPECT_EQ(m.fps, fps + 1);
    EXPECT_EQ(m.mouse_on_button, "");
    EXPECT_EQ(m.mouse_down, "");
    EXPECT_EQ(m.mouse_up, "");
    EXPECT_EQ(m.mouse_hold, "");
    EXPECT_EQ(m.layer_count, 0) << "the logo step drew slots, yet the counter starts again at 0";
    EXPECT_EQ(w.platform.scene.label(m.txt).text, "");
}

TEST(Pipeline, BackKeyDecisions) {
    struct Case {
        const char* menu;
        const char* section;
        bool quits;
        const char* section_after;
    };
    const Case cases[] = {
        {"", "logo", true, "logo"},       {"", "portrait", true, "portrait"},
        {"", "home", true, "home"},       {"", "item", false, "home"},
        {"", "play", false, "home"},      {"gold", "home", false, "home"},
        {"gold", "play", false, "play"},  {"", "other", false, "other"},
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        Main& m = *w.m;
        m.menu = c.menu;
        m.section = c.section;
        m.section_effect = 9;
        m.menu_effect = 9;
        onBackKeyDown(m);
        SCOPED_TRACE(std::string(c.menu) + "/" + c.section);
        EXPECT_EQ(w.platform.app.quit_requested(), c.quits);
        EXPECT_EQ(m.section, c.section_after);
        EXPECT_EQ(m.menu, "");
        bool returned_home = std::string(c.section) != c.section_after;
        EXPECT_EQ(m.section_effect, returned_home ? 0 : 9);
        EXPECT_EQ(m.menu_effect, returned_home ? 0 : 9);
    }
}

}  // namespace
}  // namespace rf
