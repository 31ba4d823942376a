/*
 * Checks what unit_sprite and unit_bar put into the pool of quads for units on the field: frame,
 * mirroring, place, size, flash colour and hit point bars. Each test sets unit fields directly,
 * clears the pool, runs one or both drawing functions and reads the quads back in slot order. The
 * flash is read one stage further on, from the scene sprite that a quad's GO refers to. Drawing
 * also changes the units, since it stores their frame and fades their tints, so repeated draws are
 * not neutral.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/pools.h"
#include "game/battle/battle.h"
#include "game/display/display.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kPoring = 7;

// The quads added in this step, in slot order.
std::vector<const class8_plane*> quads(const Main& m) {
    // The pointers lead into the world's own pool, so they are good only while that world lives,
    // and a later draw changes what they show. Tests therefore collect them again after each draw.
    // Slot 0 is skipped.
    std::vector<const class8_plane*> out;
    for (int i = 1; i < kPlanes; ++i)
        if (at(m.plane, i).o == "on")
            out.push_back(&at(m.plane, i));
    return out;
}

// Both helpers clear the pool first, so the quads found belong to that one call. For the same
// reason draw() followed by bars() would lose the bodies.
struct DrawWorld : BattleWorld {
    void draw() {
        plane_clear(*m);
        unit_sprite(*m);
    }
    void bars() {
        plane_clear(*m);
        unit_bar(*m);
    }
};

TEST(UnitSprite, FrameFollowsTheAnimationState) {
    struct Case {
        const char* action;
        double fps;
        double attackc;
        std::int32_t frame;
    };
    // The rows pin the ends of each cycle. Standing fits two steps per frame over frames 0 to 6:
    // 13 / 2 gives 6, and 14 wraps to 0. Walking takes one step per frame from 8 to 20, and
    // jumping two per frame from 20 to 25. Attacks follow attackc instead of fps, from 30 up to 36
    // at count 24.
    const Case cases[] = {
        {"pos", 0, 0, 0},   {"pos", 13, 0, 6},  {"pos", 14, 0, 0},  {"pos", 29, 0, 0},
        {"mov", 0, 0, 8},   {"mov", 12, 0, 20}, {"mov", 13, 0, 8},  {"jmp", 11, 0, 25},
        {"jmp", 12, 0, 20}, {"atk", 5, 0, 30},  {"atk", 5, 24, 36}, {"atk", 5, 4, 31},
    };
    for (const Case& c : cases) {
        DrawWorld w;
        int s = w.spawn(kWarrior, 0, -255);
        w.unit(s).action = c.action;
        w.unit(s).attackc = c.attackc;
        w.m->fps = c.fps;
        w.draw();
        EXPECT_EQ(w.unit(s).frame, c.frame) << c.action << " at fps " << c.fps;
        ASSERT_EQ(quads(*w.m).size(), 1u);
        EXPECT_EQ(quads(*w.m)[0]->frame, c.frame);
    }
    // A state without frames keeps the last one.
    DrawWorld w;
    // The action is left as spawned, which matches none of the animated states.
    int s = w.spawn(kWarrior, 0, -255);
    w.unit(s).frame = 17;
    w.draw();
    EXPECT_EQ(w.unit(s).frame, 17);
}

TEST(UnitSprite, MirroredOnlyWhenMovingLeft) {
    // The smallest leftward speed already mirrors, while negative zero does not, because -0.0 < 0
    // is false.
    for (double vx : {-0.001, 0.0, -0.0, 3.0}) {
        DrawWorld w;
        int s = w.spawn(kWarrior, 0, -255);
        w.unit(s).action = "pos";
        w.unit(s).vel_x = vx;
        w.draw();
        EXPECT_EQ(quads(*w.m)[0]->flip, vx < 0) << vx;
    }
}

TEST(UnitSprite, PlacedAndScaledByType) {
    DrawWorld w;
    int giant = w.spawn(kGiant, 10, -255);
    int tiger = w.spawn(kTiger, 20, -255);
    int archer = w.spawn(kArcher, 30, -255);
    int poring = w.spawn(kPoring, 40, -100);
    // All four move left, so the missing flip on the poring comes from its type and not from its
    // speed.
    for (int s : {giant, tiger, archer, poring}) {
        w.unit(s).action = "pos";
        w.unit(s).vel_x = -1;
    }
    w.m->fps = 37;
    w.draw();
    auto q = quads(*w.m);
    ASSERT_EQ(q.size(), 4u);
    struct Expect {
        const char* nick;
        double x, y, size;
    };
    // The rows follow the spawning order, which is also the slot order. Each body is lifted above
    // the unit's yy by an amount that depends on its type, from 30 for the poring to 80 for the
    // giant.
    const Expect expect[] = {{"unit giant", 10, -255 + 80, 300},
                             {"unit cavarly", 20, -255 + 60, 250},
                             {"unit archer", 30, -255 + 50, 200},
                             {"poring", 40, -100 + 30, 150}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(expect[k].nick);
        EXPECT_EQ(q[k]->name, expect[k].nick);
        EXPECT_EQ(q[k]->xx, expect[k].x);
        EXPECT_EQ(q[k]->yy, expect[k].y);
        EXPECT_EQ(q[k]->w, expect[k].size);
        EXPECT_EQ(q[k]->h, expect[k].size);
    }
    EXPECT_EQ(q[3]->frame, 1) << "porings run through their own ten frames";
    EXPECT_FALSE(q[3]->flip) << "porings are never mirrored";
    EXPECT_TRUE(q[2]->flip);
}

TEST(UnitSprite, FlashFadesAndClipsAtFullStrength) {
    DrawWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    u.action = "pos";
    u.tinta_furia = 3;  // clipped to 1 before fading
    w.draw();
    const platform::SpriteObject& go = w.platform.scene.sprite(quads(*w.m)[0]->GO);
    EXPECT_DOUBLE_EQ(u.tinta_furia, 0.97);
    // The strength uses the tint after this draw's fade: 3 is clipped to 1, loses 0.03, and 0.97 *
    // 0.66 gives about 0.64.
    EXPECT_FLOAT_EQ(go.flash_amount, static_cast<float>(0.97 * 0.66));
    EXPECT_NEAR(go.flash_color.r, 1, 0.002);
    EXPECT_NEAR(go.flash_color.g, 0.2, 0.002);
    EXPECT_NEAR(go.flash_color.b, 0.8, 0.002);
    EXPECT_EQ(go.flash_color.a, 1);

    // Equal fury and healing blend the two colours half and half.
    u.tinta_furia = 0.53;
    u.tinta_heal = 0.53;
    w.draw();
    const platform::SpriteObject& mixed = w.platform.scene.sprite(quads(*w.m)[0]->GO);
    EXPECT_NEAR(mixed.flash_color.r, 0.8, 0.002);
    EXPECT_NEAR(mixed.flash_color.g, 0.5, 0.002);
    EXPECT_NEAR(mixed.flash_color.b, 0.5, 0.002);

    u.tinta_furia = 1;
    u.tinta_heal = 1;
    int steps = 0;
    // The limit of 100 ends the loop if a tint stops fading. At 0.03 per draw, 33 draws leave 0.01
    // of a full tint and the 34th uses it up.
    while ((u.tinta_furia > 0 || u.tinta_heal > 0) && steps < 100) {
        w.draw();
        ++steps;
    }
    EXPECT_LE(steps, 34);
    w.draw();
    EXPECT_EQ(w.platform.scene.sprite(quads(*w.m)[0]->GO).flash_amount, 0);
}

TEST(UnitBar, ShownWhileDamageTrailsOrAPlayerUnitIsHurt) {
    struct Case {
        double team;
        double hp, hp_impact;
        bool bar;
    };
    // An enemy shows a bar only while the trailing value is above its hit points, and not once
    // that value is below 0 as well. A player unit needs no trailing damage: the warrior's limit
    // lies between 71.9 and 72.1, which fits nine tenths of 80, and its bar stays even at -10.
    const Case cases[] = {
        {1, 80, 80, false},     {1, 30, 80, true},     {1, 72, 73, true},   {0, 80, 80, false},
        {0, 72.1, 72.1, false}, {0, 71.9, 71.9, true}, {1, -10, -5, false}, {0, -10, -10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "team " << c.team << " hp " << c.hp << " trailing " << c.hp_impact);
        DrawWorld w;
        int s = w.spawn(kWarrior, 100, -255, c.team);
        w.unit(s).hp = c.hp;
        w.unit(s).hp_impact = c.hp_impact;
        w.bars();
        EXPECT_EQ(quads(*w.m).size(), c.bar ? 3u : 0u);
    }
}

TEST(UnitBar, LayersAreScaledToTheTemplatesHitPoints) {
    DrawWorld w;
    int tiger = w.spawn(kTiger, 100, -255, 1);  // 140 hit points in the template
    w.unit(tiger).hp = -20;
    // The trailing level is 70 of 140, half of the full width of 100, so layer 1 is 50 wide. Being
    // above 0, it also keeps the bar up although the hit points are at -20.
    w.unit(tiger).hp_impact = 70;
    w.bars();
    auto q = quads(*w.m);
    ASSERT_EQ(q.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(q[k]->name, "bar");
        EXPECT_EQ(q[k]->frame, static_cast<std::int32_t>(k));
        EXPECT_EQ(q[k]->xx, 70);
        EXPECT_EQ(q[k]->yy, -255 + 105 + 30);
        EXPECT_EQ(q[k]->h, 150);
    }
    EXPECT_EQ(q[0]->w, 100);
    EXPECT_EQ(q[0]->center_x, 0.5);
    EXPECT_DOUBLE_EQ(q[1]->w, 50);
    EXPECT_EQ(q[1]->center_x, 0);
    EXPECT_EQ(q[2]->w, 0) << "hit points below 0 draw an empty level";
    EXPECT_EQ(q[2]->center_x, 0);
}

TEST(UnitBar, AtMostFifteenBarsInTheLowestSlots) {
    DrawWorld w;
    for (int k = 0; k < 20; ++k) {
        int s = w.spawn(kWarrior, k * 100, -255, 1);
        w.unit(s).hp = 50;
    }
    // With unit 3 left out, the fifteen bars reach slot 16, and the hurt units in slots 17 to 20
    // get none.
    w.unit(3).hp = 80;  // not hurt: no bar, and it does not count
    w.bars();
    auto q = quads(*w.m);
    ASSERT_EQ(q.size(), 45u);
    std::vector<double> xs;
    // Each bar has three quads, so every third one stands for a unit. Adding 30 undoes the bar's
    // shift to the left and gives the unit's own xx, which differs for each unit here.
    for (std::size_t k = 0; k < q.size(); k += 3) xs.push_back(q[k]->xx + 30);
    std::vector<double> expected;
    for (int s = 1; s <= 16; ++s)
        if (s != 3) expected.push_back(w.unit(s).xx);
    EXPECT_EQ(xs, expected);
}

TEST(UnitBar, BarsComeAfterAllBodies) {
    DrawWorld w;
    for (int k = 0; k < 3; ++k) {
        int s = w.spawn(kWarrior, k * 100, -255, 1);
        w.unit(s).hp = 10;
        w.unit(s).action = "pos";
    }
    // The pool is cleared once for both calls, as the bodies must still be there when the bars are
    // added. Three bodies and three bars of three layers make 12 quads.
    plane_clear(*w.m);
    unit_sprite(*w.m);
    unit_bar(*w.m);
    auto q = quads(*w.m);
    ASSERT_EQ(q.size(), 12u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(q[k]->name, "unit warrior");
    for (std::size_t k = 3; k < 12; ++k) EXPECT_EQ(q[k]->name, "bar");
}

}  // namespace
}  // namespace rf::test
