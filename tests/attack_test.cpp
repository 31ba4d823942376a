/*
 * Puts a few units in a battle world, runs the unit routines on it and checks the fields they
 * leave behind. The routines share their state through Main: unit_attack picks a victim and sets
 * the action to "atk", unit_damage turns that state into a blow or a projectile once attackc
 * reaches the unit's period, and unit_die clears the fallen out of their slots and out of other
 * units' victim fields. Target choice depends on the step in m->fps, so a test sets the step
 * before it calls. The choice is also held against a plain reference pass on random layouts, with
 * two worlds built alike and compared slot by slot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

// The template numbers handed to spawn. Warrior, tiger and giant are treated as melee here, archer
// and bomber launch projectiles, and the dragon flies.
constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kBomber = 5, kDragon = 6;

// A test that needs a second choice moves fps on to 15, the next step on which unit_attack does
// its work.
struct AttackWorld : BattleWorld {
    AttackWorld() { m->fps = 10; }  // target choice runs on multiples of 5

    // Turns the clips played so far back into their sound keys, in the order they were recorded,
    // so that a test can compare names instead of clip numbers.
    std::vector<std::string> sounds() {
        std::vector<std::string> keys;
        for (int clip : platform.audio.effects) keys.emplace_back(m->sound.key_of_clip(clip));
        return keys;
    }
};

// The archers choose one after the other within a single call, and the second must already see
// what the first has reserved. That is why one call is enough to split them over two targets.
TEST(UnitAttack, TwoArchersShareOutTheProjectedHitPoints) {
    AttackWorld w;
    int first = w.spawn(kArcher, 0, -255);
    int second = w.spawn(kArcher, 10, -255);
    int nearest = w.spawn(kWarrior, 300, -255, 1);
    int next = w.spawn(kWarrior, 400, -255, 1);
    // 15 a shot, doubled for a warrior: one arrow uses up a projection of 30.
    w.unit(nearest).hp_projection = 30;
    // Enough to stay above zero after one arrow: 80 - 2 x 15 = 50. The nearest drops from 30 to 0
    // and so stops being a valid target for the second archer.
    w.unit(next).hp_projection = 80;
    unit_attack(*w.m);
    EXPECT_EQ(w.unit(first).victim, nearest);
    EXPECT_EQ(w.unit(nearest).hp_projection, 0);
    EXPECT_EQ(w.unit(second).victim, next) << "the nearest is already spoken for";
    EXPECT_EQ(w.unit(next).hp_projection, 50);
    for (int s : {first, second}) {
        EXPECT_EQ(w.unit(s).action, "atk") << "within shooting distance";
        EXPECT_EQ(w.unit(s).mov, "");
    }
}

// The doubling belongs to warriors alone, so a tiger loses 15 from its projection and not 30.
TEST(UnitAttack, ReservesSingleDamageAgainstOtherTypes) {
    AttackWorld w;
    int archer = w.spawn(kArcher, 0, -255);
    int tiger = w.spawn(kTiger, 300, -255, 1);
    const double before = w.unit(tiger).hp_projection;
    unit_attack(*w.m);
    EXPECT_EQ(w.unit(archer).victim, tiger);
    EXPECT_EQ(w.unit(tiger).hp_projection, before - 15);
}

TEST(UnitAttack, MeleeNeverPicksFlyersRangedDoes) {
    struct Case {
        int attacker;
        bool finds;
    };
    for (Case c : {Case{kWarrior, false}, Case{kTiger, false}, Case{kArcher, true}}) {
        AttackWorld w;
        int a = w.spawn(c.attacker, 0, -255);
        // About 324 away from the attacker (200 across, 255 up), well inside the warrior's reach
        // of 1000, so it is flying and not distance that rules the dragon out for him.
        int dragon = w.spawn(kDragon, 200, 0, 1);
        // The melee cases mean something only if the dragon really flies; on the ground it would
        // be an ordinary target.
        ASSERT_EQ(w.unit(dragon).fly, "on");
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(a).victim, c.finds ? dragon : -1) << w.unit(a).name;
    }
}

TEST(UnitAttack, MeleeWalksToTheNearestEnemyAndStrikesOnlyInContact) {
    AttackWorld w;
    int warrior = w.spawn(kWarrior, 0, -255);
    int far = w.spawn(kWarrior, 600, -255, 1);
    int near = w.spawn(kWarrior, 400, -255, 1);
    w.spawn(kWarrior, 100, -255, 0);  // a friend nearer still
    unit_attack(*w.m);
    const class8_unit& u = w.unit(warrior);
    EXPECT_EQ(u.victim, near);
    EXPECT_EQ(u.mov, "on");
    EXPECT_EQ(u.obj_x, 400);
    EXPECT_EQ(u.obj_y, -255);
    EXPECT_NE(u.action, "atk");
    (void)far;

    // Now 40 away from the victim at 400. The warrior still has mov "on" from the first call, yet
    // he may choose again because he holds a victim; contact then clears mov and sets the attack
    // state.
    w.unit(warrior).xx = 360;  // contact
    w.m->fps = 15;
    unit_attack(*w.m);
    EXPECT_EQ(w.unit(warrior).action, "atk");
    EXPECT_EQ(w.unit(warrior).mov, "");
}

// The leap overrides the nearest-enemy rule: the giant takes the archer as victim although a
// warrior stands closer, and skill_ivar1 receives the archer's slot.
TEST(UnitAttack, GiantOnTheGroundLeapsAtAnArcherWithin500) {
    struct Case {
        double giant_y;
        double archer_x;
        bool leaps;
    };
    // Each failing case breaks one condition. At 700 the archer is too far; with the giant at -100
    // the archer is only about 476 away, so it is the height, above -205, that prevents the leap.
    for (Case c : {Case{-255, 450, true}, Case{-255, 700, false}, Case{-100, 450, false}}) {
        AttackWorld w;
        int giant = w.spawn(kGiant, 0, c.giant_y);
        int warrior = w.spawn(kWarrior, 200, -255, 1);  // nearer than the archer
        int archer = w.spawn(kArcher, c.archer_x, -255, 1);
        unit_attack(*w.m);
        const class8_unit& g = w.unit(giant);
        SCOPED_TRACE(c.archer_x);
        if (c.leaps) {
            EXPECT_EQ(g.skill_execute, "jump");
            EXPECT_EQ(g.skill_ivar1, archer);
            EXPECT_EQ(g.victim, archer);
        } else {
            EXPECT_EQ(g.skill_execute, "");
            EXPECT_EQ(g.victim, warrior);
        }
    }
}

// For a melee unit the nearer enemy at 500 does not shorten the reach, so a victim at 800 is kept.
// Ranged units behave differently, as the next test shows.
TEST(UnitAttack, KeepsItsVictimInReachAndDropsItBeyond) {
    AttackWorld w;
    int warrior = w.spawn(kWarrior, 0, -255);
    int old_victim = w.spawn(kWarrior, 800, -255, 1);
    int nearer = w.spawn(kWarrior, 500, -255, 1);
    w.unit(warrior).victim = old_victim;
    unit_attack(*w.m);
    EXPECT_EQ(w.unit(warrior).victim, old_victim) << "within reach 1000 the old victim wins";

    // 1200 is past the reach of 1000, so the old victim is let go and the nearest enemy found in
    // the same call takes its place.
    w.unit(old_victim).xx = 1200;
    w.m->fps = 15;
    unit_attack(*w.m);
    EXPECT_EQ(w.unit(warrior).victim, nearer) << "beyond reach it is dropped";
}

TEST(UnitAttack, RangedKeepsItsVictimOnlyWhileNoValidTargetIsNearer) {
    {
        // A nearer enemy becomes the reach: the old victim beyond it is dropped.
        AttackWorld w;
        int archer = w.spawn(kArcher, 0, -255);
        int old_victim = w.spawn(kTiger, 800, -255, 1);
        int nearer = w.spawn(kTiger, 500, -255, 1);
        w.unit(archer).victim = old_victim;
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(archer).victim, nearer);
        // A tiger starts with a projection of 140. Only the target found by the search pays the
        // 15; the dropped victim keeps its full 140.
        EXPECT_EQ(w.unit(nearer).hp_projection, 140 - 15);
        EXPECT_EQ(w.unit(old_victim).hp_projection, 140);
    }
    {
        // The old victim is already spoken for, so the nearest valid target lies behind it: the
        // old victim wins, and the reserved damage stays with the other target.
        AttackWorld w;
        int archer = w.spawn(kArcher, 0, -255);
        int old_victim = w.spawn(kTiger, 500, -255, 1);
        int farther = w.spawn(kTiger, 800, -255, 1);
        w.unit(old_victim).hp_projection = 0;
        w.unit(archer).victim = old_victim;
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(archer).victim, old_victim);
        EXPECT_EQ(w.unit(archer).obj_x, 500);
        // The reservation is made before the old victim is looked at, so these 15 points stay
        // deducted from a target the archer does not attack in the end.
        EXPECT_EQ(w.unit(farther).hp_projection, 140 - 15);
        EXPECT_EQ(w.unit(old_victim).hp_projection, 0);
        EXPECT_EQ(w.unit(archer).action, "atk") << "within 1100";
    }
    {
        // No valid target at all: the reach stays the detection radius (65 x 20 = 1300).
        AttackWorld w;
        int archer = w.spawn(kArcher, 0, -255);
        int old_victim = w.spawn(kTiger, 1250, -255, 1);
        // A projection of zero or less hides a unit from the search but does not stop an archer
        // who already holds it as victim.
        w.unit(old_victim).hp_projection = -5;
        w.unit(archer).victim = old_victim;
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(archer).victim, old_victim);
        EXPECT_EQ(w.unit(archer).mov, "on") << "beyond shooting distance it walks closer";
        // One past the 1300 radius. The old victim is dropped and cannot be found again with its
        // projection at -5, so the archer ends up with no victim.
        w.unit(old_victim).xx = 1301;
        w.m->fps = 15;
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(archer).victim, -1);
    }
}

TEST(UnitAttack, RunsOnlyOnEveryFifthStepAndNotWhileSentWalking) {
    struct Case {
        double fps;
        std::string mov;
        double patrol;
        bool chooses;
    };
    // The last two cases differ only in patrol. A walking unit without a victim is left alone at
    // patrol 5, but a negative patrol lets it choose while it walks.
    for (const Case& c : {Case{10, "", 0, true}, Case{11, "", 0, false}, Case{14, "", 0, false},
                          Case{10, "on", 5, false}, Case{10, "on", -1, true}}) {
        AttackWorld w;
        w.m->fps = c.fps;
        int a = w.spawn(kWarrior, 0, -255);
        int enemy = w.spawn(kWarrior, 300, -255, 1);
        w.unit(a).mov = c.mov;
        w.unit(a).patrol = c.patrol;
        unit_attack(*w.m);
        EXPECT_EQ(w.unit(a).victim, c.chooses ? enemy : -1)
            << "fps " << c.fps << " mov '" << c.mov << "' patrol " << c.patrol;
    }
}

// Target choice written as the plain passes over every pair, to hold the routine's lists and
// shortcuts to it.
void attack_by_every_pair(Main& m) {
    // The pass goes on only where max2 gives 0, which the tests take to be the multiples of 5: 10
    // and 15 choose, 11 and 14 do not.
    if (m.section != "play" || max2(m.fps, 5) != 0) return;
    // Ascending slot order is part of the result: a ranged unit lowers its target's projection,
    // and units in later slots choose by the lowered value. Slot 0 is not used.
    for (int i = 1; i < kUnits; ++i) {
        class8_unit& a = unit_at(m, i);
        if (a.o != "on" || !(a.mov == "" || a.victim != -1 || a.patrol < 0)) continue;
        double reach = a.range_battle * 20;
        int e = -1;
        if (a.range == 1) {
            // Melee narrows a copy and leaves reach alone, because reach is needed below at full
            // length to judge the old victim. A range of 0 enters neither search, so such a unit
            // finds no new target.
            double best = reach;
            for (int j = 1; j < kUnits; ++j) {
                const class8_unit& v = unit_at(m, j);
                if (v.o != "on" || v.attackable != "on" || v.team == a.team) continue;
                double d = distancia(a.xx, a.yy, v.xx, v.yy);
                // The strict comparison lets the lowest slot win when two enemies are equally far
                // away.
                if (d < best && v.fly == "") {
                    best = d;
                    e = j;
                }
                // Tested for each enemy whether or not it is the nearest so far. The first archer
                // that fits ends the search, so a lower slot beats a closer archer.
                if (a.name == "giant" && a.yy <= -205 && d < 500 && v.name == "archer") {
                    a.skill_execute = "jump";
                    a.skill_ivar1 = j;
                    e = j;
                    break;
                }
            }
        }
        if (a.range > 1) {
            for (int j = 1; j < kUnits; ++j) {
                const class8_unit& v = unit_at(m, j);
                if (v.o != "on" || v.attackable != "on" || v.team == a.team) continue;
                double d = distancia(a.xx, a.yy, v.xx, v.yy);
                // Here reach itself shrinks to the nearest valid target, so an old victim farther
                // away than that is dropped below.
                if (d < reach && v.hp_projection > 0) {
                    reach = d;
                    e = j;
                }
            }
            if (e != -1) {
                class8_unit& v = unit_at(m, e);
                // Reserves the damage of the coming shot, before it is known whether the old
                // victim will be preferred. The projection may go below zero: 10 left minus 15
                // gives -5.
                v.hp_projection -= v.name == "warrior" ? 2 * a.attack : a.attack;
            }
        }
        if (a.victim != -1 && unit_at(m, a.victim).o == "on") {
            const class8_unit& v = unit_at(m, a.victim);
            // The old victim is judged by distance alone, not by attackable, fly, team or
            // projection. A tie with the new target goes to the old victim.
            if (distancia(a.xx, a.yy, v.xx, v.yy) <= reach)
                e = a.victim;
            else
                a.victim = -1;
        }
        if (e != -1) {
            const class8_unit& v = unit_at(m, e);
            // The chase is set up first and undone on contact, so a striking unit has obj_x and
            // obj_y on its victim but mov empty.
            a.mov = "on";
            a.obj_x = v.xx;
            a.obj_y = v.yy;
            a.victim = e;
            if (busca_collision(m, i, e) == "on") {
                a.mov = "";
                a.action = "atk";
            }
        }
    }
}

TEST(UnitAttack, SameChoicesAsAPassOverEveryPair) {
    // A fixed seed repeats the same layouts on each run, so a failing round and slot can be
    // reproduced.
    platform::SeededRandom layout(11);
    auto draw = [&layout](float lo, float hi) { return static_cast<double>(layout.range(lo, hi)); };
    const int templates[] = {kWarrior, kArcher, kTiger, kGiant, kBomber, kDragon};
    int leaps = 0, strikes = 0, chases = 0;
    for (int round = 0; round < 60; ++round) {
        AttackWorld a, b;
        // Area and crowd grow together, from 10 units within 200 to 69 units within 3740, so that
        // both crowded contact and targets out of reach occur.
        const double spread = 200 + round * 60;
        const int units = 10 + round;
        for (int k = 0; k < units; ++k) {
            // The upper bound of 5.99 cuts down to 5 at most, the last index of the six templates.
            const int tmpl = templates[static_cast<int>(draw(0, 5.99f))];
            const double x = draw(0, 1) * spread;
            // About seven in ten stand on the ground, low enough for a giant's leap; the rest are
            // spread in height.
            const double y = draw(0, 1) < 0.7 ? -255.1 : draw(-255, 100);
            // Now and then a third side, so that the routine cannot lean on two teams.
            const double team = round % 7 == 6 && k % 9 == 0 ? 2 : (draw(0, 1) < 0.5 ? 0 : 1);
            const double projection = draw(0, 1) < 0.2 ? 0 : draw(1, 300);
            const bool walking = draw(0, 1) < 0.3;
            const double patrol = draw(-5, 25);
            // The slot may belong to the unit itself, a friend or a unit switched off below, so
            // odd victims are compared too.
            const double victim = draw(0, 1) < 0.3 ? std::floor(draw(1, units)) : -1;
            // The values are drawn once, outside this loop, so both worlds receive identical
            // units. A draw inside it would make the worlds differ.
            for (AttackWorld* w : {&a, &b}) {
                int s = w->spawn(tmpl, x, y, team);
                class8_unit& u = w->unit(s);
                u.hp_projection = projection;
                u.mov = walking ? "on" : "";
                u.patrol = patrol;
                u.victim = static_cast<std::int32_t>(victim);
                if (k % 13 == 5) u.attackable = "";
                if (k % 17 == 3) u.o = "";
                if (k % 23 == 7) u.range_battle *= 20;  // a wave's far-sighted enemy
            }
        }
        for (AttackWorld* w : {&a, &b}) w->m->fps = 5 * round;
        unit_attack(*a.m);
        attack_by_every_pair(*b.m);
        // Slots that are off are compared as well; they are left out only of the counts further
        // down.
        for (int s = 1; s < kUnits; ++s) {
            SCOPED_TRACE(testing::Message() << "round " << round << " slot " << s);
            const class8_unit& x = a.unit(s);
            const class8_unit& y = b.unit(s);
            ASSERT_EQ(x.victim, y.victim);
            ASSERT_EQ(x.mov, y.mov);
            ASSERT_EQ(x.obj_x, y.obj_x);
            ASSERT_EQ(x.obj_y, y.obj_y);
            ASSERT_EQ(x.action, y.action);
            ASSERT_EQ(x.skill_execute, y.skill_execute);
            ASSERT_EQ(x.skill_ivar1, y.skill_ivar1);
            ASSERT_EQ(x.hp_projection, y.hp_projection);
            if (x.o != "on") continue;
            leaps += x.skill_execute == "jump";
            strikes += x.action == "atk";
            chases += x.mov == "on" && x.victim != -1;
        }
    }
    // The layouts reach every branch of the choice.
    EXPECT_GT(leaps, 10);
    EXPECT_GT(strikes, 100);
    EXPECT_GT(chases, 100);
}

TEST(UnitDamage, MeleeBlowLandsAtItsPeriodWithItsSound) {
    struct Case {
        int attacker;
        float draw;
        const char* sound;
    };
    // The warrior's sound follows the draw: 10 gives "9" and 60 gives "2". The giant plays "9"
    // even at 80, because he makes no draw at all, which the count of calls confirms.
    for (Case c : {Case{kWarrior, 10, "9"}, Case{kWarrior, 60, "2"}, Case{kTiger, 49.9f, "9"},
                   Case{kGiant, 80, "9"}}) {
        AttackWorld w;
        FixedRandom fixed(c.draw);
        w.m->pf.random = &fixed;
        int a = w.spawn(c.attacker, 0, -255);
        int v = w.spawn(kArcher, 50, -255, 1);
        class8_unit& u = w.unit(a);
        u.action = "atk";
        u.victim = v;
        u.attackc = u.attacks - 1;
        const double hp = w.unit(v).hp;
        unit_damage(*w.m);
        EXPECT_EQ(w.unit(v).hp, hp) << "one step short of the period";

        // Set anew so that the second call does not depend on what the first one left in the
        // counter.
        u.attackc = u.attacks;
        // Counting starts here, so that draws made while spawning or in the first call are not
        // taken for those of the blow.
        const int draws = fixed.calls;
        unit_damage(*w.m);
        SCOPED_TRACE(u.name);
        EXPECT_EQ(w.unit(v).hp, hp - busca_bono_atk(*w.m, a, v));
        EXPECT_EQ(u.attackc, 0);
        EXPECT_EQ(w.unit(v).blood, 0.3);
        EXPECT_EQ(w.sounds(), std::vector<std::string>{c.sound});
        EXPECT_EQ(fixed.calls - draws, c.attacker == kGiant ? 0 : 1);
    }
}

// The steps in which a warrior's blows land on an enemy standing in contact, with the unit
// routines from movement to the animation state run in their order from step 1 on.
std::vector<int> blow_steps(double period, int steps) {
    BattleWorld w;
    int a = w.spawn(kWarrior, 0, -255);
    int v = w.spawn(kWarrior, 60, -255, 1);
    w.unit(a).attacks = period;
    w.unit(v).range = 0;  // the enemy chooses no target: it stands and takes it
    // Far more than the blows can take away, so the enemy outlives the whole run.
    w.unit(v).hp = 1e9;
    std::vector<int> landed;
    for (int step = 1; step <= steps; ++step) {
        w.m->fps = step;
        const double hp = w.unit(v).hp;
        // The order matters: unit_damage needs the attack state that unit_attack sets, and
        // unit_action may drop it at the end of the step.
        unit_run(*w.m);
        unit_attack(*w.m);
        unit_damage(*w.m);
        unit_action(*w.m);
        if (w.unit(v).hp != hp) landed.push_back(step);
    }
    return landed;
}

TEST(UnitDamage, BlowsLandOnChoiceStepsOrAtOnceWithAShortPeriod) {
    // From 25 on the attack state is dropped every step and set again only on multiples of 5.
    EXPECT_EQ(blow_steps(30, 100), (std::vector<int>{30, 60, 90}));
    // The period of 32 runs out between two choice steps, so the blow waits for 35. Counting on
    // from there gives 67, which waits for 70; the next would fall past step 100.
    EXPECT_EQ(blow_steps(32, 100), (std::vector<int>{35, 70}));
    // A period under 25 lands while the unit is still in the attack state.
    EXPECT_EQ(blow_steps(12, 40), (std::vector<int>{12, 24, 36}));
}

TEST(UnitDamage, ArcherAndBomberLaunchTheirProjectiles) {
    struct Case {
        int attacker;
        const char* kind;
        double born;
        double speed;
    };
    for (Case c : {Case{kArcher, "arrow1", 7, 16}, Case{kBomber, "bomb", 0, 7}}) {
        AttackWorld w;
        int a = w.spawn(c.attacker, 0, -255);
        int v = w.spawn(kWarrior, 500, -255, 1);
        class8_unit& u = w.unit(a);
        u.action = "atk";
        u.victim = v;
        u.attackc = u.attacks;
        const double hp = w.unit(v).hp;
        unit_damage(*w.m);
        EXPECT_EQ(u.attackc, 0);
        EXPECT_EQ(w.unit(v).hp, hp) << "the damage comes on arrival";
        // The world is fresh, so the first projectile launched sits in slot 1.
        const class8_fire& f = w.m->fire[1];
        ASSERT_EQ(f.o, "on") << c.kind;
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.xx, 0);
        EXPECT_EQ(f.yy, -255 + u.center_y);
        EXPECT_EQ(f.obj_x, 500);
        EXPECT_EQ(f.obj_y, -255 + u.center_y) << "aimed at the shooter's own height";
        EXPECT_EQ(f.born, c.born);
        // The shot flies level to the right, so its whole speed is in vel_x: 16 for the arrow, 7
        // for the bomb.
        EXPECT_NEAR(f.vel_x, c.speed, 1e-6);
        EXPECT_EQ(f.damage, busca_bono_atk(*w.m, a, v));
        EXPECT_EQ(f.victim, v);
        EXPECT_EQ(f.victim_id, w.unit(v).victim_id);
    }
}

// First a victim without the attack state, then the attack state without a victim. In both cases
// the counter must stay at 100 as well as the hit points.
TEST(UnitDamage, NothingWithoutAVictimOrOutsideTheAttackState) {
    AttackWorld w;
    int a = w.spawn(kWarrior, 0, -255);
    int v = w.spawn(kArcher, 50, -255, 1);
    class8_unit& u = w.unit(a);
    u.attackc = 100;
    u.victim = v;
    u.action = "mov";
    const double hp = w.unit(v).hp;
    unit_damage(*w.m);
    u.action = "atk";
    u.victim = -1;
    unit_damage(*w.m);
    EXPECT_EQ(w.unit(v).hp, hp);
    EXPECT_EQ(u.attackc, 100);
}

TEST(UnitDie, DiesAtZeroHitPointsOrLifetime) {
    struct Case {
        double hp, die;
        bool dies;
    };
    // Lifetime is judged before it is counted down: with 1 left the unit lives through this call
    // and ends at 0, while with 0 it dies and ends at -1. Hit points of 0.001 are still enough to
    // live.
    for (Case c : {Case{0, 100, true}, Case{-5, 100, true}, Case{0.001, 100, false},
                   Case{50, 0, true}, Case{50, 1, false}}) {
        AttackWorld w;
        int s = w.spawn(kWarrior, 0, -255);
        w.unit(s).hp = c.hp;
        w.unit(s).die = c.die;
        unit_die(*w.m);
        EXPECT_EQ(w.unit(s).o, c.dies ? "" : "on") << "hp " << c.hp << " die " << c.die;
        EXPECT_EQ(w.unit(s).die, c.die - 1) << "the lifetime counts down, also on the last turn";
    }
}

// One holder of the dying unit sits in a slot before it and one after it, so both directions are
// covered. The bystander shows that victims who still live are kept.
TEST(UnitDie, TheDeadAreNobodysVictimAnyMore) {
    AttackWorld w;
    int before = w.spawn(kWarrior, 0, -255);
    int dying = w.spawn(kWarrior, 100, -255, 1);
    int after = w.spawn(kArcher, 200, -255);
    int other_target = w.spawn(kWarrior, 300, -255, 1);
    int bystander = w.spawn(kArcher, 50, -255);
    w.unit(before).victim = dying;
    w.unit(after).victim = dying;
    w.unit(bystander).victim = other_target;
    w.unit(dying).hp = 0;
    unit_die(*w.m);
    EXPECT_EQ(w.unit(before).victim, -1);
    EXPECT_EQ(w.unit(after).victim, -1);
    EXPECT_EQ(w.unit(bystander).victim, other_target);
}

TEST(UnitDie, CountsOnlyEnemyKillsAndDropsTheirCoins) {
    // One coin for every whole number below the unit's coin value, 50 above where it fell.
    struct Case {
        // A coin value of 2 gives two coins (0 and 1 lie below it), 2.5 gives three (0, 1 and 2)
        // and 0 gives none. The player's own dead, team 0, drop coins too but add no kill.
        double team, coin;
        int coins;
        double kills;
    };
    for (Case c : {Case{1, 2, 2, 1}, Case{1, 2.5, 3, 1}, Case{1, 0, 0, 1}, Case{0, 2.5, 3, 0},
                   Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "team " << c.team << " coin " << c.coin);
        AttackWorld w;
        int dying = w.spawn(kWarrior, 100, -255, c.team);
        w.spawn(kWarrior, 200, -255, 1 - c.team);  // a survivor of the other side
        w.unit(dying).hp = -1;
        w.unit(dying).coin = c.coin;
        unit_die(*w.m);
        EXPECT_EQ(w.m->score_kills, c.kills);
        int coins = 0;
        for (const class8_coin_play& coin : w.m->coin_play) {
            if (coin.o != "on") continue;
            ++coins;
            EXPECT_EQ(coin.xx, 100);
            EXPECT_EQ(coin.yy, -255 + 50);
        }
        EXPECT_EQ(coins, c.coins);
    }
}

}  // namespace
}  // namespace rf::test
