#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/army/army.h"
#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kBomber = 5, kPoring = 7;

TEST(UnitRun, FallsUnderGravityAndLandsOnItsOwnGroundLine) {
    // Gravity grows with size and damping shrinks with it; each type's ground line sits
    // center_y above the resting height, and the first step that starts on or below it puts
    // the unit at -255 (a fast fall may first take it below -255 for a step).
    struct Case {
        int tmpl;
        double gravity, damping, ground;
    };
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
        EXPECT_DOUBLE_EQ(u.vel_y, c.damping * -c.gravity);
        EXPECT_DOUBLE_EQ(u.yy, 155 + c.damping * -c.gravity);

        int landing_step = -1;
        double previous = u.yy;
        for (int step = 2; step < 40 && landing_step < 0; ++step) {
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
        for (int step = 0; step < 5; ++step) {
            unit_run(*w.m);
            EXPECT_DOUBLE_EQ(u.yy, -255.1);
            EXPECT_DOUBLE_EQ(u.vel_y, -0.1);
        }
    }
}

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
        u.obj_x = 55555555;
        u.obj_y = -255;
        double before = 0;
        for (int step = 0; step < 150; ++step) {
            before = u.xx;
            unit_run(*w.m);
        }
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
        double d = std::hypot(u.obj_x - u.xx, u.obj_y - u.yy);
        unit_run(*w.m);
        stopped = u.mov == "";
        EXPECT_EQ(stopped, d < 50) << "distance " << d << " at the start of step " << step;
    }
    EXPECT_TRUE(stopped);

    // With a victim the unit walks on through its target point.
    BattleWorld v;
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
    EXPECT_DOUBLE_EQ(u.jump2d_xcount, -7.6);
    EXPECT_DOUBLE_EQ(u.vel_x, 0.805 * -7.6);
    EXPECT_DOUBLE_EQ(u.xx, 0.805 * -7.6);
    double v = u.vel_x;
    unit_run(*w.m);
    EXPECT_DOUBLE_EQ(u.jump2d_xcount, -7.6 * 0.95);
    EXPECT_DOUBLE_EQ(u.vel_x, 0.805 * (v - 7.6 * 0.95));
}

// The hover height of a flyer over the steps, with the flyer held below it so it snaps up.
std::vector<double> hover_heights(int slot, int steps) {
    BattleWorld w;
    class8_unit& u = w.unit(slot);
    u = class8_unit{};
    u.o = "on";
    u.fly = "on";
    u.size = 5;
    u.up = 200;
    u.victim = -1;
    std::vector<double> bob;
    for (int step = 0; step < steps; ++step) {
        w.m->fps = step;
        u.yy = -100;  // above the ground line, below the lowest hover height
        u.vel_y = -1;
        unit_run(*w.m);
        bob.push_back(u.yy + 0.1 + 255 - u.up);
    }
    return bob;
}

TEST(UnitRun, FlyersBobWithAPeriodThatDependsOnTheSlot) {
    struct Case {
        int slot;
        int period;
    };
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
        w.m->screen_pivotx = w.unit(player).xx;
        unit_run(*w.m);
        unit_walking(*w.m);
    }
    EXPECT_EQ(w.unit(player).mov, "on");
    EXPECT_GT(w.unit(player).xx, 1000);

    // An enemy turns the march off; that step's formation pull still applies.
    w.m->unit_total_2 = 1;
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
    int tiger = w.spawn(kTiger, 100, -255);
    int warrior = w.spawn(kWarrior, 200, -255);
    int archer = w.spawn(kArcher, 300, -255);
    int enemy_archer = w.spawn(kArcher, 400, -255, 1);
    w.m->screen_pivotx = 50;
    struct Case {
        double tick_before;
        double b;
    };
    for (Case c : {Case{0, 0.005}, Case{38, 0.005}, Case{39, 0.01}, Case{79, 0.02},
                   Case{666666598, 0.02}, Case{666666599, 0}}) {
        SCOPED_TRACE(c.tick_before);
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

TEST(UnitCollision, OverlappingUnitsArePushedTowardsNegativeXAndY) {
    BattleWorld w;
    int a = w.spawn(kWarrior, 10, -255);
    int b = w.spawn(kWarrior, 10, -255);
    FixedRandom zero(0.0f);
    w.m->pf.random = &zero;
    unit_collision(*w.m);
    // g = l = 0.05: shares 50 and 100, u = w = 1
    for (int s : {a, b}) {
        EXPECT_DOUBLE_EQ(w.unit(s).vel_x, -50 * 0.01 * 1.2000000000000002);
        EXPECT_DOUBLE_EQ(w.unit(s).vel_y, -100 * 0.01 * 1.2000000000000002);
    }
    EXPECT_EQ(zero.calls, 4) << "each of the two gets a jitter in x and in y";

    FixedRandom quarter(0.25f);
    w.m->pf.random = &quarter;
    w.unit(a).vel_x = w.unit(a).vel_y = 0;
    unit_collision(*w.m);
    EXPECT_DOUBLE_EQ(w.unit(a).vel_x, -0.6 + 0.25);
    EXPECT_DOUBLE_EQ(w.unit(a).vel_y, -1.2 + 0.25);
}

TEST(UnitCollision, PushesApartOnlyBodiesOfTheSameKindInReach) {
    FixedRandom zero(0.0f);
    {
        // Side by side: the larger x offset takes the whole push, no jitter.
        BattleWorld w;
        int a = w.spawn(kWarrior, 0, -255);
        int b = w.spawn(kWarrior, 30, -255);
        w.m->pf.random = &zero;
        unit_collision(*w.m);
        EXPECT_DOUBLE_EQ(w.unit(a).vel_x, -1.2000000000000002);
        EXPECT_DOUBLE_EQ(w.unit(b).vel_x, 1.2000000000000002);
        EXPECT_LT(std::fabs(w.unit(a).vel_y), 0.01);
        EXPECT_EQ(zero.calls, 0);
    }
    {
        // L = 95 x 1.2 = 114 for two warriors: 2 x 56.9 + 0.05 still touches, 57 does not.
        BattleWorld w;
        int a = w.spawn(kWarrior, 0, -255);
        int b = w.spawn(kWarrior, 56.9, -255);
        int c = w.spawn(kWarrior, 56.9 + 57, -255);
        unit_collision(*w.m);
        EXPECT_NE(w.unit(a).vel_x, 0);
        EXPECT_NE(w.unit(b).vel_x, 0);
        EXPECT_DOUBLE_EQ(w.unit(c).vel_x, 0);
    }
    {
        BattleWorld w;
        int ground = w.spawn(kWarrior, 0, -255);
        int flyer = w.spawn(kWarrior, 0, -255);
        w.unit(flyer).fly = "on";
        int poring = w.spawn(kPoring, 0, -255);
        int other = w.spawn(kWarrior, 0, -255);
        w.unit(other).o = "";  // a free slot takes no part
        unit_collision(*w.m);
        for (int s : {ground, flyer, poring, other}) {
            EXPECT_EQ(w.unit(s).vel_x, 0) << "slot " << s;
            EXPECT_EQ(w.unit(s).vel_y, 0) << "slot " << s;
        }
    }
}

TEST(UnitCollision, HopRule) {
    struct Case {
        int tmpl;
        double team_j;
        double fps;
        double jump2d_y, jump2d_x;
        double extra_vx;  // added on top of the push
    };
    const Case cases[] = {
        {kWarrior, 1, 3, 0.5, 0, 20}, {kWarrior, 0, 6, 0.5, 0, 20}, {kTiger, 0, 3, 0.5, 0, 20},
        {kTiger, 1, 3, 0.6, 0.3, 0},  {kTiger, 1, 4, 0, 0, 0},      {kWarrior, 1, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "template " << c.tmpl << " team " << c.team_j << " fps " << c.fps);
        BattleWorld w;
        w.m->fps = c.fps;
        int i = w.spawn(c.tmpl, 0, -255);
        int j = w.spawn(kWarrior, 10, -255, c.team_j);
        w.unit(i).vel_x = 10;  // running at j
        unit_collision(*w.m);
        EXPECT_DOUBLE_EQ(w.unit(i).jump2d_y, c.jump2d_y);
        EXPECT_DOUBLE_EQ(w.unit(i).jump2d_x, c.jump2d_x);
        EXPECT_DOUBLE_EQ(w.unit(i).vel_x, 10 - 1.2000000000000002 + c.extra_vx);
        EXPECT_EQ(w.unit(j).jump2d_y, 0) << "j stands still and does not hop";
    }
    // Running away from the other unit, too slowly, or up in the air: no hop.
    for (double vx : {-10.0, 5.0}) {
        BattleWorld w;
        w.m->fps = 3;
        int i = w.spawn(kWarrior, 0, -255);
        w.spawn(kWarrior, 10, -255, 1);
        w.unit(i).vel_x = vx;
        unit_collision(*w.m);
        EXPECT_EQ(w.unit(i).jump2d_y, 0) << vx;
    }
    BattleWorld w;
    w.m->fps = 3;
    int i = w.spawn(kWarrior, 0, -200);
    w.spawn(kWarrior, 10, -200, 1);
    w.unit(i).vel_x = 10;
    unit_collision(*w.m);
    EXPECT_EQ(w.unit(i).jump2d_y, 0);
}

// The collision rule written as the plain pass over every pair, to hold the routine's
// neighbour search to it.
void collision_by_every_pair(Main& m) {
    auto radius = [&m](const class8_unit& u) { return u.size * m.collition_multiply * 2.5 + 10; };
    const auto before = m.unit;
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& a = before[static_cast<std::size_t>(i)];
        if (a.o != "on" || a.collitionable != "on") continue;
        class8_unit& out = m.unit[static_cast<std::size_t>(i)];
        double vx = a.vel_x, vy = a.vel_y;
        for (int j = 1; j < kUnits; ++j) {
            const class8_unit& b = before[static_cast<std::size_t>(j)];
            if (j == i || b.o != "on" || b.collitionable != "on" || b.fly != a.fly) continue;
            double L = (radius(a) + radius(b)) * 0.6 * 2;
            double g = 2 * (b.xx - a.xx) + 0.05, l = 2 * (b.yy - a.yy) + 0.05;
            double s = std::fabs(g) + std::fabs(l);
            if (s >= L) continue;
            double px = std::fabs(g) <= std::fabs(l) ? 100 * std::fabs(g) / s : 100;
            double py = std::fabs(g) > std::fabs(l) ? 100 * std::fabs(l) / s : 100;
            double u = g < 0 ? -1 : 1, w = l < 0 ? -1 : 1;
            vx -= px * 0.01 * 1.2000000000000002 * u;
            vy -= w * py * 0.01 * 1.2000000000000002;
            if (a.yy <= -205 && s < 0.9 * L && signo(vx) == u && std::fabs(vx) > 6 &&
                std::fabs(vy) < 20 && max2(m.fps, 3) == 0) {
                if (a.name != "tiger" || b.team == 0) {
                    out.jump2d_y = 0.5;
                    vx += 20 * u;
                } else if (b.team == 1) {
                    out.jump2d_y = 0.6;
                    out.jump2d_x = 0.3 * u;
                }
            }
            if (inte(g) == inte(l)) {
                vx += range(m, -0.5, 0.5);
                vy += range(m, -0.5, 0.5);
            }
        }
        out.vel_x = vx;
        out.vel_y = vy;
    }
}

TEST(UnitCollision, SameResultAsAPassOverEveryPair) {
    platform::SeededRandom layout(7);
    for (int round = 0; round < 40; ++round) {
        BattleWorld a, b;
        const int templates[] = {kWarrior, kArcher, kTiger, kGiant, kPoring};
        // Crowds from a heap to a spread-out line, with flyers, both teams and fast units.
        double spread = 5 + round * 15;
        for (int k = 0; k < 60 + round; ++k) {
            int tmpl = templates[static_cast<int>(layout.range(0, 4.99f))];
            double x = layout.range(0, 1) * spread;
            double y = -255.1 + (layout.range(0, 1) < 0.3f ? layout.range(0, 200) : 0);
            double team = layout.range(0, 1) < 0.5f ? 0 : 1;
            for (BattleWorld* w : {&a, &b}) {
                int s = w->spawn(tmpl, x, y, team);
                w->unit(s).vel_x = (k % 3 - 1) * 9.0;
                if (k % 11 == 0) w->unit(s).fly = "on";
                if (k % 17 == 0) w->unit(s).o = "";
            }
        }
        for (BattleWorld* w : {&a, &b}) w->m->fps = 3 * round;
        platform::SeededRandom ra(round), rb(round);
        a.m->pf.random = &ra;
        b.m->pf.random = &rb;
        unit_collision(*a.m);
        collision_by_every_pair(*b.m);
        for (int s = 1; s < kUnits; ++s) {
            SCOPED_TRACE(testing::Message() << "round " << round << " slot " << s);
            ASSERT_EQ(a.unit(s).vel_x, b.unit(s).vel_x);
            ASSERT_EQ(a.unit(s).vel_y, b.unit(s).vel_y);
            ASSERT_EQ(a.unit(s).jump2d_x, b.unit(s).jump2d_x);
            ASSERT_EQ(a.unit(s).jump2d_y, b.unit(s).jump2d_y);
        }
    }
}

TEST(BuscaCollision, MeleeContactAndRangedReach) {
    BattleWorld w;
    int warrior = w.spawn(kWarrior, 0, -255);
    int archer = w.spawn(kArcher, 0, -255);
    int other = w.spawn(kWarrior, 0, -255);
    struct Case {
        int from;
        double dx, dy;
        std::string_view expected;
    };
    // Two warriors: 2|dx| + 2|dy| < 1.8 x 95 = 171; warrior and archer: 1.8 x 92.5 = 166.5.
    const Case cases[] = {
        {warrior, 85, 0, "on"}, {warrior, 86, 0, ""},    {warrior, 40, 45, "on"},
        {warrior, 40, 46, ""},  {warrior, -85, 0, "on"}, {archer, 1099, 0, "on"},
        {archer, 0, -1100, ""}, {archer, 700, 900, ""},  {archer, 600, 800, "on"},
    };
    for (const Case& c : cases) {
        w.unit(other).xx = w.unit(c.from).xx + c.dx;
        w.unit(other).yy = w.unit(c.from).yy + c.dy;
        EXPECT_EQ(busca_collision(*w.m, c.from, other), c.expected)
            << "from " << c.from << " at " << c.dx << ", " << c.dy;
    }
    w.unit(other).xx = 0;
    w.unit(other).yy = -255;
    EXPECT_EQ(busca_collision(*w.m, other, archer), "on");
    EXPECT_EQ(busca_collision(*w.m, archer, other), "on");
    w.unit(archer).range = 0.5;  // neither melee nor ranged
    EXPECT_EQ(busca_collision(*w.m, archer, other), "");
    EXPECT_EQ(busca_collision(*w.m, warrior, 100), "");
    EXPECT_EQ(busca_collision(*w.m, -1, warrior), "");
}

TEST(SkillJump, LeapsOnlyBeyondThreeHundred) {
    struct Case {
        double dx;
        bool leaps;
        double jump2d_x;
    };
    for (Case c : {Case{300, false, 0}, Case{-300, false, 0}, Case{301, true, 0.4},
                   Case{-301, true, -0.4}, Case{900, true, 0.4}}) {
        SCOPED_TRACE(c.dx);
        BattleWorld w;
        int giant = w.spawn(kGiant, 0, -255);
        int target = w.spawn(kArcher, c.dx, -255, 1);
        class8_unit& u = w.unit(giant);
        u.skill_execute = "jump";
        u.skill_ivar1 = target;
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
    w.unit(giant).skill_ivar1 = -1;
    skill_jump(*w.m, "run");
    EXPECT_EQ(w.unit(giant).skill_execute, "jump");
}

}  // namespace
}  // namespace rf::test
