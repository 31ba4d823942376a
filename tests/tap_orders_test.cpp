/*
 * Checks how unit_click turns a released tap into marching orders and a marker on the field, and
 * how unit_action picks each unit's animation state. Every test builds fresh worlds, writes the
 * inputs straight into the world and its spawned units, calls the function by hand and reads the
 * same fields back. Flags are strings, with "on" for set and empty for clear. No loop runs in
 * between, so one call stands for one step.
 */
#include <gtest/gtest.h>

#include "game/battle/battle.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kPoring = 7;

// Starts with every flag set so that the next unit_click accepts the tap; a test then spoils just
// the condition it is about. The release stays set between calls, so each further call counts as
// another tap.
struct TapWorld : BattleWorld {
    TapWorld() {
        m->walking_on = "";
        m->mouse_up = "on";
        m->mouse_x = 100;
        m->mouse_y = 40;
    }
};

TEST(UnitClick, SendsEveryPlayerUnitToTheTappedX) {
    TapWorld w;
    w.m->zoom = 0.5;
    w.m->screen_x = 40;
    int warrior = w.spawn(kWarrior, 0, -255);
    int poring = w.spawn(kPoring, 0, -255);
    int enemy = w.spawn(kArcher, 900, -255, 1);
    for (int s : {warrior, poring, enemy}) {
        // Every unit starts with a target, an attack and an odd patrol value, so a field the order
        // fails to reset shows up. The enemy aims at the warrior, which tells an untouched victim
        // from the cleared -1.
        w.unit(s).victim = enemy == s ? warrior : enemy;
        w.unit(s).action = "atk";
        w.unit(s).patrol = -3;
    }
    unit_click(*w.m);
    for (int s : {warrior, poring}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(w.unit(s).mov, "on");
        // The tap is divided by the zoom and then shifted by the scroll: 100 / 0.5 + 40 = 240.
        EXPECT_EQ(w.unit(s).obj_x, 40 + 200);
        EXPECT_EQ(w.unit(s).obj_y, -255) << "the tap's y does not matter";
        EXPECT_EQ(w.unit(s).victim, -1);
        EXPECT_EQ(w.unit(s).action, "");
        EXPECT_EQ(w.unit(s).patrol, 25);
    }
    EXPECT_EQ(w.unit(enemy).mov, "");
    EXPECT_EQ(w.unit(enemy).victim, warrior);
    EXPECT_EQ(w.m->click_effec, 14);
    // The marker leaves the scroll out, so it sits at 100 / 0.5 = 200 while the units head for
    // 240.
    EXPECT_EQ(w.m->click_effect_x, 200);
    EXPECT_EQ(w.m->click_effect_y, 80 + 375 - 120);

    // A second tap replaces the target and restarts the patrol.
    w.unit(warrior).patrol = 10;
    w.m->mouse_x = -50;
    w.m->zoom = 1;
    unit_click(*w.m);
    EXPECT_EQ(w.unit(warrior).obj_x, -10);
    EXPECT_EQ(w.unit(warrior).patrol, 25);
}

TEST(UnitClick, IgnoredWhenAButtonTookItDuringTheMarchOrWithoutARelease) {
    struct Case {
        const char* why;
        const char* section;
        const char* mouse_up;
        const char* on_button;
        const char* walking_on;
    };
    // Each row breaks one condition of an accepted tap and keeps the others. The "on.." row shows
    // that a march flag other than plain "on" blocks the tap too.
    const Case cases[] = {
        {"button", "play", "on", "on", ""},
        {"march", "play", "on", "", "on"},
        {"march start", "play", "on", "", "on.."},
        {"no release", "play", "", "", ""},
        {"home", "home", "on", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TapWorld w;
        w.m->section = c.section;
        w.m->mouse_up = c.mouse_up;
        w.m->mouse_on_button = c.on_button;
        w.m->walking_on = c.walking_on;
        int s = w.spawn(kWarrior, 0, -255);
        w.unit(s).patrol = 3;
        unit_click(*w.m);
        EXPECT_EQ(w.unit(s).mov, "");
        EXPECT_EQ(w.unit(s).patrol, 3);
        EXPECT_EQ(w.m->click_effec, 0);
    }
}

TEST(UnitClick, MarkerCountsDownEveryStepAndNeedsAUnitToStart) {
    TapWorld w;  // no unit on the field
    w.m->click_effec = 3;
    unit_click(*w.m);
    EXPECT_EQ(w.m->click_effec, 2);
    EXPECT_EQ(w.m->click_effect_x, 0);
    // Without a release the count goes 2, 1, 0 and then stays at 0, which the third call checks.
    w.m->mouse_up = "";
    unit_click(*w.m);
    unit_click(*w.m);
    unit_click(*w.m);
    EXPECT_EQ(w.m->click_effec, 0);
}

TEST(UnitAction, StateFromAttackCounterWalkingFlagAndHeight) {
    struct Case {
        const char* action;
        double attackc;
        const char* mov;
        double yy;
        const char* expected;
    };
    // The rows fix the precedence: an attack holds through count 24 whatever else is set, then
    // height wins over walking, and walking over standing. A unit exactly at -205 still counts as
    // grounded, while -204.9 is a jump.
    const Case cases[] = {
        {"atk", 24, "", -255, "atk"}, {"atk", 24, "on", 100, "atk"},   {"atk", 25, "", -255, "pos"},
        {"atk", 25, "", 100, "jmp"},  {"", 0, "on", -255, "mov"},      {"", 0, "", -255.1, "pos"},
        {"pos", 0, "", -205, "pos"},  {"mov", 0, "on", -204.9, "jmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.action << " " << c.attackc << " " << c.mov << " " << c.yy);
        BattleWorld w;
        int s = w.spawn(kWarrior, 0, c.yy);  // ground line at -205
        w.unit(s).action = c.action;
        w.unit(s).attackc = c.attackc;
        w.unit(s).mov = c.mov;
        unit_action(*w.m);
        EXPECT_EQ(w.unit(s).action, c.expected);
    }
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    w.m->section = "home";
    unit_action(*w.m);
    EXPECT_EQ(w.unit(s).action, "") << "outside a battle the state is kept";
}

TEST(UnitAction, FlyersAreInTheAirWhenNotAttacking) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, 300);
    w.unit(s).fly = "on";
    // Movement runs before the state is read, so twenty steps would reveal a flyer sinking to the
    // ground line.
    for (int step = 0; step < 20; ++step) {
        unit_run(*w.m);
        unit_action(*w.m);
        EXPECT_EQ(w.unit(s).action, "jmp");
    }
}

}  // namespace
}  // namespace rf::test
