/*
 * Steps unit_run, unit_walking and skill_jump by hand on a BattleWorld and compares the units'
 * fields with worked figures. Within a unit_run step, a one-time impulse (jump2d_x, jump2d_y)
 * becomes a decaying push (jump2d_xcount, jump2d_ycount) that feeds the velocity, which is damped
 * and then moves the unit. unit_walking sets march targets and adds a formation pull to the
 * velocity, so its effect on position shows once unit_run follows. skill_jump carries out an order
 * written in the unit's skill fields, and unit_run carries out such an order too. The routines
 * share the world's unit pool, so tests set up state by writing straight into its slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

// Template numbers for BattleWorld::spawn. They have to match the order of the game's unit
// templates, and the gaps are templates these tests don't use.
constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kBomber = 5, kPoring = 7;

TEST(UnitRun, FallsUnderGravityAndLandsOnItsOwnGroundLine) {
    // Gravity grows with size and damping shrinks with it; each type's ground line sits
    // center_y above the resting height, and the first step that starts on or below it puts
    // the unit at -255 (a fast fall may first take it below -255 for a step).
    struct Case {
        int tmpl;
        double gravity, damping, ground;
    };
    // The figures fit gravity = 3.2 x size and damping = 0.88 - 0.003 x size squared: a warrior of
    // size 5 gets 16 and 0.88 - 0.075 = 0.805. A change to a template's size or center_y has to be
    // carried into this table.
    const Case cases[] = {
        {kWarrior, 16, 0.805, -205}, {kArcher, 12.8, 0.832, -205}, {kTiger, 25.6, 0.688, -195},
        {kGiant, 38.4, 0.448, -175}, {kBomber, 16, 0.805, -225},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        int s = w.spawn(c.tmpl, 0, 155);
        class8_unit& u = w.unit(s);
        SCOPED_TRACE(u.name);
        ASSERT_EQ(u.center_y - 255, c.ground);
        unit_run(*w.m);
        // Gravity is added before damping, and the position then moves by the new velocity. For
        // the warrior that is 0.805 x -16 = -12.88, which takes it from 155 to 142.12 in the first
        // step.
        EXPECT_DOUBLE_EQ(u.vel_y, c.damping * -c.gravity);
        EXPECT_DOUBLE_EQ(u.yy, 155 + c.damping * -c.gravity);

        int landing_step = -1;
        double previous = u.yy;
        for (int step = 2; step < 40 && landing_step < 0; ++step) {
            // Read before the step, because landing is decided by the height at which a step
            // starts, not the height it reaches.
            bool at_ground_line = u.yy <= c.ground;
            unit_run(*w.m);
            if (at_ground_line) {
                landing_step = step;
            } else {
                EXPECT_LT(u.yy, previous) << "still falling in step " << step;
            }
            previous = u.yy;
        }
        ASSERT_GT(landing_step, 0) << "never reached its ground line";
        // Snapped to -255, then the resting tenth below it.
        EXPECT_DOUBLE_EQ(u.yy, -255.1);
        EXPECT_DOUBLE_EQ(u.vel_y, -0.1);
        // Resting has to be a fixed point: if the tenth were added to the last height instead of
        // to -255, the unit would sink a little with each step.
        for (int step = 0; step < 5; ++step) {
            unit_run(*w.m);
            EXPECT_DOUBLE_EQ(u.yy, -255.1);
            EXPECT_DOUBLE_EQ(u.vel_y, -0.1);
        }
    }
}

// attackc is checked along with the height, so that the counters are shown to stand still as well
// as the movement.
TEST(UnitRun, DoesNothingOutsideABattle) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, 155);
    w.m->section = "home";
    unit_run(*w.m);
    EXPECT_EQ(w.unit(s).yy, 155);
    EXPECT_EQ(w.unit(s).attackc, 0);
}

TEST(UnitRun, SteadyWalkingPaceByType) {
    struct Case {
        int tmpl;
        double pace;
    };
    for (Case c :
         {Case{kWarrior, 7.8}, Case{kArcher, 7.8}, Case{kTiger, 10.9}, Case{kGiant, 3.8}}) {
        BattleWorld w;
        int s = w.spawn(c.tmpl, 0, -255);
        class8_unit& u = w.unit(s);
        u.mov = "on";
        // So far off that the stop near a target can't cut the walk short; unit_walking hands out
        // the same number as its march target.
        u.obj_x = 55555555;
        u.obj_y = -255;
        double before = 0;
        // The start-up error shrinks by the damping factor each step. Even for the archer, the
        // least damped at 0.832, 150 steps leave about 1e-12 of it.
        for (int step = 0; step < 150; ++step) {
            before = u.xx;
            unit_run(*w.m);
        }
        // A step computes v = a * (v + push), which settles at a * push / (1 - a). With size 5, a
        // is 0.805 and a / (1 - a) about 4.13, so the warrior's pace of 7.8 comes from a push of
        // about 1.9.
        double a = 0.88 - 0.003 * u.size * u.size;
        double push = u.speed * 0.02;
        SCOPED_TRACE(u.name);
        EXPECT_NEAR(u.xx - before, a * push / (1 - a), 1e-3);
        EXPECT_NEAR(u.xx - before, c.pace, 0.05);
        EXPECT_NEAR(u.yy, -255, 0.2) << "walking keeps the unit on the ground";
    }
}

TEST(UnitRun, StopsWithinFiftyOfItsTargetOnlyWithoutAVictim) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    u.mov = "on";
    u.obj_x = 300;
    u.obj_y = -255;
    bool stopped = false;
    for (int step = 0; step < 100 && !stopped; ++step) {
        // Measured before the step, since unit_run compares the distance at its start: the step
        // that brings the unit inside fifty still leaves mov on, and the next one clears it.
        double d = std::hypot(u.obj_x - u.xx, u.obj_y - u.yy);
        unit_run(*w.m);
        stopped = u.mov == "";
        EXPECT_EQ(stopped, d < 50) << "distance " << d << " at the start of step " << step;
    }
    EXPECT_TRUE(stopped);

    // With a victim the unit walks on through its target point.
    BattleWorld v;
    // It starts 20 short of its target, so without a victim the very first step would clear mov.
    int t = v.spawn(kWarrior, 280, -255);
    v.unit(t).mov = "on";
    v.unit(t).obj_x = 300;
    v.unit(t).obj_y = -255;
    v.unit(t).victim = 5;
    for (int step = 0; step < 10; ++step) unit_run(*v.m);
    EXPECT_EQ(v.unit(t).mov, "on");
}

TEST(UnitRun, DampingFloorsAndBookkeeping) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    // 1e-13 x 0.805 is 8.05e-14. That the position stays exactly 0 shows the velocity is zeroed
    // before it is added.
    u.vel_x = 1e-13;  // damped below the floor: stops dead
    u.attackc = 4;
    u.patrol = 25;
    unit_run(*w.m);
    EXPECT_EQ(u.vel_x, 0);
    EXPECT_EQ(u.xx, 0);
    EXPECT_EQ(u.attackc, 5);
    EXPECT_EQ(u.patrol, 24);
}

TEST(UnitRun, VerticalImpulseBecomesADecayingPushThatLandingEnds) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    u.jump2d_y = 0.5;  // size 5: strength 40, push 20
    unit_run(*w.m);
    EXPECT_EQ(u.jump2d_y, 0);
    EXPECT_DOUBLE_EQ(u.jump2d_ycount, 19);
    // The push has already decayed once, from 20 to 19, when it enters the velocity. There is no
    // gravity term because the step starts on the ground.
    EXPECT_DOUBLE_EQ(u.vel_y, 0.805 * 19);
    unit_run(*w.m);
    EXPECT_DOUBLE_EQ(u.jump2d_ycount, 19 * 0.95);

    bool airborne = false;
    for (int step = 0; step < 200; ++step) {
        unit_run(*w.m);
        airborne = airborne || u.yy > -150;  // it peaks about 170 above the ground
    }
    EXPECT_TRUE(airborne);
    EXPECT_EQ(u.jump2d_ycount, 0) << "the push ends when the unit comes down";
    EXPECT_DOUBLE_EQ(u.yy, -255.1);

    // A push that decays below 1e-13 is dropped.
    u.jump2d_ycount = 1e-13;
    // The decay comes first here too: 1e-13 x 0.95 is 9.5e-14, below the floor.
    unit_run(*w.m);
    EXPECT_EQ(u.jump2d_ycount, 0);
}

TEST(UnitRun, HorizontalImpulseBecomesADecayingPush) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    u.jump2d_x = -0.4;  // strength 40 x -0.4 x 0.5 = -8
    unit_run(*w.m);
    EXPECT_EQ(u.jump2d_x, 0);
    // The push of -8 decays by 0.95 to -7.6 before use, giving a velocity of 0.805 x -7.6 =
    // -6.118.
    EXPECT_DOUBLE_EQ(u.jump2d_xcount, -7.6);
    EXPECT_DOUBLE_EQ(u.vel_x, 0.805 * -7.6);
    EXPECT_DOUBLE_EQ(u.xx, 0.805 * -7.6);
    // Kept because the old velocity carries over: the next one is 0.805 x (-6.118 - 7.22), about
    // -10.74, so the unit is still gaining speed while the push decays.
    double v = u.vel_x;
    unit_run(*w.m);
    EXPECT_DOUBLE_EQ(u.jump2d_xcount, -7.6 * 0.95);
    EXPECT_DOUBLE_EQ(u.vel_x, 0.805 * (v - 7.6 * 0.95));
}

// The hover height of a flyer over the steps, with the flyer held below it so it snaps up.
std::vector<double> hover_heights(int slot, int steps) {
    BattleWorld w;
    class8_unit& u = w.unit(slot);
    // The slot is filled directly instead of through spawn, because the bob depends on the slot
    // number and the caller has to choose it.
    u = class8_unit{};
    u.o = "on";
    u.fly = "on";
    u.size = 5;
    u.up = 200;
    u.victim = -1;
    std::vector<double> bob;
    for (int step = 0; step < steps; ++step) {
        // The frame counter drives the bob, so starting it at 0 makes index k of the result the
        // phase k.
        w.m->fps = step;
        u.yy = -100;  // above the ground line, below the lowest hover height
        u.vel_y = -1;
        unit_run(*w.m);
        // Undoes the resting tenth, the ground height and the flying height, leaving the bob
        // alone: a height of -55.1 with up at 200 gives 0.
        bob.push_back(u.yy + 0.1 + 255 - u.up);
    }
    return bob;
}

TEST(UnitRun, FlyersBobWithAPeriodThatDependsOnTheSlot) {
    struct Case {
        int slot;
        int period;
    };
    // Both periods fit 40 + 2 x slot, and the bob's height is half the period: 21 for slot 1 and
    // 30 for slot 10.
    for (Case c : {Case{1, 42}, Case{10, 60}}) {
        SCOPED_TRACE(c.slot);
        std::vector<double> bob = hover_heights(c.slot, 3 * c.period);
        double lo = 1e9, hi = -1e9;
        for (std::size_t k = 0; k < bob.size(); ++k) {
            lo = std::min(lo, bob[k]);
            hi = std::max(hi, bob[k]);
            if (k + c.period < bob.size()) {
                EXPECT_NEAR(bob[k + c.period], bob[k], 1e-9);
            }
        }
        EXPECT_NEAR(lo, 0, 1e-9);
        EXPECT_NEAR(hi, c.period / 2, 1e-9);
        // Half a period on the bob is at its top, so the period is not any shorter.
        EXPECT_NEAR(bob[static_cast<std::size_t>(c.period / 2)], c.period / 2, 1e-9);
        EXPECT_NEAR(bob[0], 0, 1e-9);
    }
}

TEST(UnitWalking, StartsTheMarchWhenNoEnemyIsCounted) {
    BattleWorld w;
    int player = w.spawn(kWarrior, 0, -255);
    int enemy = w.spawn(kWarrior, 500, -255, 1);
    int poring = w.spawn(kPoring, 0, -255);
    // Set by hand although an enemy stands in the pool: the march goes by this count and not by a
    // search for enemies.
    w.m->unit_total_2 = 0;
    unit_walking(*w.m);
    EXPECT_EQ(w.m->walking_on, "on");
    EXPECT_EQ(w.m->walking_tick, 1);
    EXPECT_EQ(w.unit(player).mov, "on");
    EXPECT_EQ(w.unit(player).obj_x, 55555555);
    EXPECT_EQ(w.unit(player).obj_y, -255);
    EXPECT_EQ(w.unit(player).patrol, 25);
    EXPECT_EQ(w.unit(enemy).mov, "");
    EXPECT_EQ(w.unit(poring).mov, "");

    // March targets are never reached: the army walks on. The formation is counted from the
    // leftmost unit, here the marching warrior itself.
    w.unit(enemy).o = "";
    w.unit(poring).o = "";
    for (int step = 0; step < 300; ++step) {
        // Moving the pivot along with the warrior keeps the formation pull small; a pivot left at
        // the start would drag it back harder the further it walked.
        w.m->screen_pivotx = w.unit(player).xx;
        unit_run(*w.m);
        unit_walking(*w.m);
    }
    EXPECT_EQ(w.unit(player).mov, "on");
    EXPECT_GT(w.unit(player).xx, 1000);

    // An enemy turns the march off; that step's formation pull still applies.
    w.m->unit_total_2 = 1;
    // With the pivot at 0 and the warrior beyond 1000 the pull is plainly not zero, so the one
    // last pull can be told from none.
    w.m->screen_pivotx = 0;
    double v = w.unit(player).vel_x;
    unit_walking(*w.m);
    EXPECT_EQ(w.m->walking_on, "");
    EXPECT_NE(w.unit(player).vel_x, v);
    v = w.unit(player).vel_x;
    unit_walking(*w.m);
    EXPECT_EQ(w.unit(player).vel_x, v);
}

TEST(UnitWalking, FormationPullsArchersWarriorsAndTigersInThatOrder) {
    BattleWorld w;
    // Spawned in the reverse of the formation's order, so the places tested below come from the
    // type and not from the slot or the starting position.
    int tiger = w.spawn(kTiger, 100, -255);
    int warrior = w.spawn(kWarrior, 200, -255);
    int archer = w.spawn(kArcher, 300, -255);
    int enemy_archer = w.spawn(kArcher, 400, -255, 1);
    w.m->screen_pivotx = 50;
    struct Case {
        double tick_before;
        double b;
    };
    // The pull is (pivot + place - x) * b, with places 30 apart that both sides share. At b =
    // 0.005 the archer gets (50 - 300) * 0.005 = -1.25 and the tiger (50 + 90 - 100) * 0.005 =
    // 0.2. The ticks stand on both sides of the changes in b, as at 38 and 39.
    for (Case c : {Case{0, 0.005}, Case{38, 0.005}, Case{39, 0.01}, Case{79, 0.02},
                   Case{666666598, 0.02}, Case{666666599, 0}}) {
        SCOPED_TRACE(c.tick_before);
        // The pull is added to the velocity, so what the case before left behind would spoil the
        // sums.
        for (int s : {tiger, warrior, archer, enemy_archer}) w.unit(s).vel_x = 0;
        w.m->walking_on = "on";
        w.m->walking_tick = c.tick_before;
        unit_walking(*w.m);
        EXPECT_EQ(w.m->walking_tick, c.tick_before + 1);
        EXPECT_DOUBLE_EQ(w.unit(archer).vel_x, (50 + 0 - 300) * c.b);
        EXPECT_DOUBLE_EQ(w.unit(enemy_archer).vel_x, (50 + 30 - 400) * c.b);
        EXPECT_DOUBLE_EQ(w.unit(warrior).vel_x, (50 + 60 - 200) * c.b);
        EXPECT_DOUBLE_EQ(w.unit(tiger).vel_x, (50 + 90 - 100) * c.b);
    }
}

TEST(SkillJump, LeapsOnlyBeyondThreeHundred) {
    struct Case {
        double dx;
        bool leaps;
        double jump2d_x;
    };
    // Exactly 300 doesn't leap, and the order then stays in place. The impulse has a fixed size
    // and takes only its sign from the direction: 301 and 900 both give 0.4.
    for (Case c : {Case{300, false, 0}, Case{-300, false, 0}, Case{301, true, 0.4},
                   Case{-301, true, -0.4}, Case{900, true, 0.4}}) {
        SCOPED_TRACE(c.dx);
        BattleWorld w;
        int giant = w.spawn(kGiant, 0, -255);
        int target = w.spawn(kArcher, c.dx, -255, 1);
        class8_unit& u = w.unit(giant);
        u.skill_execute = "jump";
        u.skill_ivar1 = target;
        // Victim and action are set beforehand so that the leap can be seen to drop them; a
        // leaping giant is sent walking instead of attacking.
        u.victim = target;
        u.action = "atk";
        skill_jump(*w.m, "run");
        EXPECT_EQ(u.skill_execute, c.leaps ? "" : "jump");
        EXPECT_DOUBLE_EQ(u.jump2d_x, c.jump2d_x);
        EXPECT_DOUBLE_EQ(u.jump2d_y, c.leaps ? 0.6 : 0);
        EXPECT_EQ(u.victim, c.leaps ? -1 : target);
        EXPECT_EQ(u.mov, c.leaps ? "on" : "");
        EXPECT_EQ(u.action, c.leaps ? "" : "atk");
    }
}

TEST(SkillJump, OtherWordsDoNothingAndTheLeapStartsInTheSameStep) {
    BattleWorld w;
    int giant = w.spawn(kGiant, 0, -255);
    int target = w.spawn(kArcher, 400, -255, 1);
    w.unit(giant).skill_execute = "jump";
    w.unit(giant).skill_ivar1 = target;
    skill_jump(*w.m, "stop");
    EXPECT_EQ(w.unit(giant).skill_execute, "jump");
    EXPECT_EQ(w.unit(giant).jump2d_y, 0);

    // unit_run carries the order out and turns the impulse into motion at once.
    unit_run(*w.m);
    EXPECT_EQ(w.unit(giant).skill_execute, "");
    EXPECT_EQ(w.unit(giant).jump2d_y, 0);
    EXPECT_GT(w.unit(giant).vel_y, 0);
    EXPECT_GT(w.unit(giant).vel_x, 0);

    // An order whose target slot lies outside the pool stays pending and harms nothing.
    w.unit(giant).skill_execute = "jump";
    // -1 is also the number for no victim, so an order can carry it, and it must not be used as an
    // index into the pool.
    w.unit(giant).skill_ivar1 = -1;
    skill_jump(*w.m, "run");
    EXPECT_EQ(w.unit(giant).skill_execute, "jump");
}

}  // namespace
}  // namespace rf::test
