// Collision: the pushes, the hop rule and the neighbour search held to a plain pass over every
// pair, and the reach test of the attack routine.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "platform/random.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kPoring = 7;

TEST(UnitCollision, OverlappingUnitsArePushedTowardsNegativeXAndY) {
    BattleWorld w;
    int a = w.spawn(kWarrior, 10, -255);
    int b = w.spawn(kWarrior, 10, -255);
    // A jitter of 0 leaves the bare push, so the speeds can be worked out exactly.
    FixedRandom zero(0.0f);
    w.m->pf.random = &zero;
    unit_collision(*w.m);
    // g = l = 0.05: shares 50 and 100, u = w = 1
    for (int s : {a, b}) {
        // Both units move the same way, not apart: the 0.05 added to each offset makes it positive
        // seen from either side. The x share is 100 x 0.05 / 0.1 = 50 and y gets the full 100,
        // hence -0.6 and -1.2.
        EXPECT_DOUBLE_EQ(w.unit(s).vel_x, -50 * 0.01 * 1.2000000000000002);
        EXPECT_DOUBLE_EQ(w.unit(s).vel_y, -100 * 0.01 * 1.2000000000000002);
    }
    EXPECT_EQ(zero.calls, 4) << "each of the two gets a jitter in x and in y";

    FixedRandom quarter(0.25f);
    w.m->pf.random = &quarter;
    // Only a starts again from rest. The speed b still has does not matter, because a push depends
    // on positions.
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
        // The offsets are 60.05 in x and 0.05 in y. The smaller one gets a share of about 0.08 out
        // of 100, so vel_y stays near 0.001. Their whole parts, 60 and 0, differ, and that is why
        // no jitter is drawn.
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
        // Seen from c the offset is -114 + 0.05. With the 0.05 of y the sum comes to 114, the
        // limit itself, and contact needs less than that.
        int c = w.spawn(kWarrior, 56.9 + 57, -255);
        unit_collision(*w.m);
        EXPECT_NE(w.unit(a).vel_x, 0);
        EXPECT_NE(w.unit(b).vel_x, 0);
        EXPECT_DOUBLE_EQ(w.unit(c).vel_x, 0);
    }
    {
        // The four share one spot, so distance cannot be what keeps them apart. Flying, the
        // template or a free slot has to rule out each pair.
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
    // A warrior hops over either team. A tiger does so over team 0, but at team 1 it leaps higher,
    // with jump2d_x and without the extra 20 of speed. With fps at 4 or 5, not a multiple of 3,
    // nothing happens.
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
        // The push takes 1.2 off first, and the remaining 8.8 is still above the 6 that a hop asks
        // for.
        w.unit(i).vel_x = 10;  // running at j
        unit_collision(*w.m);
        EXPECT_DOUBLE_EQ(w.unit(i).jump2d_y, c.jump2d_y);
        EXPECT_DOUBLE_EQ(w.unit(i).jump2d_x, c.jump2d_x);
        EXPECT_DOUBLE_EQ(w.unit(i).vel_x, 10 - 1.2000000000000002 + c.extra_vx);
        EXPECT_EQ(w.unit(j).jump2d_y, 0) << "j stands still and does not hop";
    }
    // Running away from the other unit, too slowly, or up in the air: no hop.
    for (double vx : {-10.0, 5.0}) {
        // At -10 the unit moves away from its neighbour. At 5 the push leaves 3.8, which is too
        // slow.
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
    // At y -200 the unit is above the limit of -205, though its speed and fps would allow the hop.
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
    // Reads come from this copy and writes go to the world, so a unit handled later does not see
    // speeds already changed in this pass.
    const auto before = m.unit;
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& a = before[static_cast<std::size_t>(i)];
        if (a.o != "on" || a.collitionable != "on") continue;
        class8_unit& out = unit_at(m, i);
        // The speed builds up over the neighbours in slot order, and the hop test below sees what
        // earlier ones have added. Another order can therefore give another result.
        double vx = a.vel_x, vy = a.vel_y;
        for (int j = 1; j < kUnits; ++j) {
            const class8_unit& b = before[static_cast<std::size_t>(j)];
            // The fly texts are compared as they are, so two flyers meet only if their texts are
            // equal: "high" passes through "low".
            if (j == i || b.o != "on" || b.collitionable != "on" || b.fly != a.fly) continue;
            double L = (radius(a) + radius(b)) * 0.6 * 2;
            // The added 0.05 keeps s above zero for two units on the same spot, where the shares
            // below would otherwise divide by zero.
            double g = 2 * (b.xx - a.xx) + 0.05, l = 2 * (b.yy - a.yy) + 0.05;
            double s = std::fabs(g) + std::fabs(l);
            // Written as a skip on s >= L, which is false for NaN. A unit with a position that is
            // not a number is thus in contact with each unit of its kind, and the neighbour search
            // has to reproduce that.
            if (s >= L) continue;
            // The larger offset takes the full 100 and the smaller its share of the sum: 60 in x
            // and 20 in y give 100 and 25. With NaN both comparisons fail, so both shares are 100
            // and the speeds stay finite.
            double px = std::fabs(g) <= std::fabs(l) ? 100 * std::fabs(g) / s : 100;
            double py = std::fabs(g) > std::fabs(l) ? 100 * std::fabs(l) / s : 100;
            double u = g < 0 ? -1 : 1, w = l < 0 ? -1 : 1;
            vx -= px * 0.01 * 1.2000000000000002 * u;
            vy -= w * py * 0.01 * 1.2000000000000002;
            // Asks for a unit low enough, well inside contact, running at the neighbour and not
            // moving fast up or down, on a step whose number is a multiple of 3. The speeds
            // already include this neighbour's push.
            if (a.yy <= -205 && s < 0.9 * L && signo(vx) == u && std::fabs(vx) > 6 &&
                std::fabs(vy) < 20 && max2(m.fps, 3) == 0) {
                // The jump goes straight into the world, so with several neighbours the last one
                // that matches decides it. The extra 20 of speed, in contrast, adds up.
                if (a.name != "tiger" || b.team == 0) {
                    out.jump2d_y = 0.5;
                    vx += 20 * u;
                } else if (b.team == 1) {
                    out.jump2d_y = 0.6;
                    out.jump2d_x = 0.3 * u;
                }
            }
            // Equal whole parts of both offsets call for a jitter. Two numbers are drawn, x before
            // y, and the routine must draw in the same order or the seeded streams drift apart for
            // the remaining pairs.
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
    for (int round = 0; round < 44; ++round) {
        // Two worlds receive the same units: one goes through the routine, the other through the
        // plain pass.
        BattleWorld a, b;
        const int templates[] = {kWarrior, kArcher, kTiger, kGiant, kPoring};
        // Crowds from a heap to a spread-out line, with flyers, both teams and fast units; then
        // a crowd with a unit lost at a position that is not a number, one with flights of
        // their own, and one with bodies so big that offsets in contact no longer fit 32 bits.
        double spread = round < 40 ? 5 + round * 15 : 300;
        // The crowd grows from 60 to 99 units, and 99 is as many as the slots from 1 upwards can
        // take.
        for (int k = 0; k < 60 + round % 40; ++k) {
            // The cast cuts off the fraction, and 4.99 as upper bound keeps the index between 0
            // and 4.
            int tmpl = templates[static_cast<int>(layout.range(0, 4.99f))];
            double x = layout.range(0, 1) * spread * (round >= 42 ? 1e7 : 1);
            double y = -255.1 + (layout.range(0, 1) < 0.3f ? layout.range(0, 200) : 0);
            if (round >= 42) y = layout.range(0, 1) * spread * 1e7;
            double team = layout.range(0, 1) < 0.5f ? 0 : 1;
            for (BattleWorld* w : {&a, &b}) {
                int s = w->spawn(tmpl, x, y, team);
                // Speeds of -9, 0 and 9 in turn. The moving ones start above the 6 of the hop
                // rule, so that branch is reached too.
                w->unit(s).vel_x = (k % 3 - 1) * 9.0;
                if (k % 11 == 0) w->unit(s).fly = "on";
                // Frees the slot after spawning, which leaves gaps or reused slots in the pool.
                if (k % 17 == 0) w->unit(s).o = "";
                if (round == 40 && k == 5) w->unit(s).xx = std::nan("");
                if (round == 41 && k % 4 == 0) w->unit(s).fly = k % 8 == 0 ? "high" : "low";
                // With the positions stretched by 1e7, doubled offsets reach 2 x 300 x 1e7 = 6e9,
                // beyond the 2.1e9 of a signed 32-bit number. The huge bodies keep such distant
                // pairs in contact.
                if (round >= 42 && k % 2 == 0) w->unit(s).size = 4e8;
            }
        }
        // A multiple of 3 in each round, so the step number does not rule out hops.
        for (BattleWorld* w : {&a, &b}) w->m->fps = 3 * round;
        // Two generators with one seed: the worlds see equal jitters as long as both passes draw
        // equally often and in the same order.
        platform::SeededRandom ra(round), rb(round);
        a.m->pf.random = &ra;
        b.m->pf.random = &rb;
        unit_collision(*a.m);
        collision_by_every_pair(*b.m);
        for (int s = 1; s < kUnits; ++s) {
            SCOPED_TRACE(testing::Message() << "round " << round << " slot " << s);
            // Compared exactly, without tolerance. Adding the same pushes in another order could
            // already differ in the last bit and fail here.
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
    // The other unit is placed relative to the one that asks. For the archer the straight distance
    // counts: 600 and 800 make 1000 and are in reach, while 700 and 900 make about 1140 and are
    // not.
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
    // The reach of a unit depends on its range value. At 0.5 neither rule applies, so even a unit
    // on the same spot is out of reach.
    w.unit(archer).range = 0.5;  // neither melee nor ranged
    EXPECT_EQ(busca_collision(*w.m, archer, other), "");
    // Slot numbers outside the pool, 100 and -1, give the empty answer on either side of the
    // question.
    EXPECT_EQ(busca_collision(*w.m, warrior, 100), "");
    EXPECT_EQ(busca_collision(*w.m, -1, warrior), "");
}

}  // namespace
}  // namespace rf::test
