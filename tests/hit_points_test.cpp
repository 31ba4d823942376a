#include <gtest/gtest.h>

#include "game/battle/battle.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2, kGiant = 3, kBomber = 5, kPoring = 7;

TEST(BuscaBonoAtk, ClassBonusByAttackerAndVictim) {
    struct Case {
        int atker, vic;
        double damage;
    };
    const Case cases[] = {
        {kWarrior, kTiger, 52},  {kWarrior, kGiant, 52},   {kWarrior, kPoring, 52},
        {kWarrior, kArcher, 26}, {kWarrior, kWarrior, 26}, {kGiant, kArcher, 48},
        {kGiant, kBomber, 48},   {kGiant, kWarrior, 12},   {kArcher, kWarrior, 30},
        {kTiger, kArcher, 44},   {kBomber, kArcher, 35},   {kBomber, kTiger, 35},
    };
    for (const Case& c : cases) {
        BattleWorld w;
        int a = w.spawn(c.atker, 0, -255);
        int v = w.spawn(c.vic, 0, -255, 1);
        EXPECT_DOUBLE_EQ(busca_bono_atk(*w.m, a, v), c.damage)
            << w.unit(a).name << " on " << w.unit(v).name;
    }
}

TEST(BuscaBonoAtk, ClassesAreComparedAsTexts) {
    BattleWorld w;
    int bomber = w.spawn(kBomber, 0, -255);
    int warrior = w.spawn(kWarrior, 0, -255);
    // Against live units an empty bonus class never matches: every unit has a class.
    EXPECT_DOUBLE_EQ(busca_bono_atk(*w.m, bomber, warrior), 35);
    // Slot 50 never held a unit: its class is still the empty text, which the bomber's empty
    // bonus class equals.
    EXPECT_DOUBLE_EQ(busca_bono_atk(*w.m, bomber, 50), 35 * 4);
    EXPECT_DOUBLE_EQ(busca_bono_atk(*w.m, warrior, 50), 26);
    // A slot outside the pool deals nothing rather than reading past its end.
    EXPECT_EQ(busca_bono_atk(*w.m, bomber, 100), 0);
}

TEST(SetHp, TakesAwayAndHealsWithoutLimits) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    double projection = w.unit(s).hp_projection;
    set_hp(*w.m, 26, s);
    EXPECT_EQ(w.unit(s).hp, 54);
    set_hp(*w.m, 60, s);
    EXPECT_EQ(w.unit(s).hp, -6);
    set_hp(*w.m, -200, s);
    EXPECT_EQ(w.unit(s).hp, 194) << "healing is not capped here";
    EXPECT_EQ(w.unit(s).hp_projection, projection);
    // Slots outside the pool are ignored rather than written past its end.
    set_hp(*w.m, 5, 100);
    set_hp(*w.m, 5, -1);
    EXPECT_EQ(w.unit(s).hp, 194);
}

TEST(SetHpImpact, TrailsDamageAndSnapsToItWithinAHundredth) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    ASSERT_EQ(u.hp_impact, 80);
    set_hp(*w.m, 26, s);
    // The movement routine stores the trailing level once a step.
    unit_run(*w.m);
    EXPECT_DOUBLE_EQ(u.hp_impact, 77.4);
    unit_run(*w.m);
    EXPECT_DOUBLE_EQ(u.hp_impact, 54 + 26 * 0.9 * 0.9);
    for (int step = 3; step <= 75; ++step) {
        unit_run(*w.m);
        ASSERT_GT(u.hp_impact, 54) << "step " << step;
    }
    EXPECT_LT(u.hp_impact - 54, 0.01);
    unit_run(*w.m);
    EXPECT_EQ(u.hp_impact, 54) << "exactly 54 in the 76th step";
}

TEST(SetHpImpact, HealingAboveTheTrailingLevelShowsAtOnce) {
    BattleWorld w;
    int s = w.spawn(kWarrior, 0, -255);
    class8_unit& u = w.unit(s);
    u.hp = 40;
    u.hp_impact = 50;
    EXPECT_DOUBLE_EQ(set_hpimpact(*w.m, s), 49);
    EXPECT_EQ(u.hp_impact, 50) << "set_hpimpact only computes";
    set_hp(*w.m, -30, s);
    unit_run(*w.m);
    EXPECT_EQ(u.hp_impact, 70);
}

}  // namespace
}  // namespace rf::test
