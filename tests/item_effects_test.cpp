/*
 * Checks how item_plus_run turns equipped items into unit stats and a skill cost. Each test builds
 * a fresh battle, marks items through their select field, calls the routine with a word and reads
 * the results back. With "run", the player's units are set from their card templates plus the
 * bonuses of equipped items, so earlier values don't matter.
 */
#include <gtest/gtest.h>

#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2;

// Three units of the player's side and one enemy tiger, the same card as the friendly one, so a
// bonus that leaks across sides shows up.
struct ItemWorld : BattleWorld {
    ItemWorld() {
        warrior = spawn(kWarrior, 0, -255);
        archer = spawn(kArcher, 0, -255);
        tiger = spawn(kTiger, 0, -255);
        enemy_tiger = spawn(kTiger, 900, -255, 1);
    }
    void equip(int item) { at(m->item_plus, item).select = 1; }
    // None of these numbers matches the value a run would write, so a field that the run skips is
    // noticed. The enemy is altered too, to prove that it keeps the altered values.
    void tamper() {
        for (int s : {warrior, archer, tiger, enemy_tiger}) {
            unit(s).speed = 1;
            unit(s).range = 2;
            unit(s).range_battle = 3;
            unit(s).bono_attack = 9;
        }
    }
    int warrior, archer, tiger, enemy_tiger;
};

TEST(ItemPlusRun, RestoresTemplateValuesWithNothingEquipped) {
    ItemWorld w;
    for (int step = 0; step < 3; ++step) {
        // Altered again before each run, so every pass has to restore the values, not just the
        // first.
        w.tamper();
        item_plus_run(*w.m, "run");
        for (int s : {w.warrior, w.archer, w.tiger}) {
            const class8_card& t = at(w.m->card, w.unit(s).idx);
            EXPECT_EQ(w.unit(s).speed, busca_speed(t.speed, t.size));
            EXPECT_EQ(w.unit(s).range, t.range);
            EXPECT_EQ(w.unit(s).range_battle, t.range_battle);
            EXPECT_EQ(w.unit(s).bono_attack, t.bono_attack);
        }
        EXPECT_EQ(w.unit(w.enemy_tiger).speed, 1) << "enemies are never touched";
        EXPECT_EQ(w.unit(w.enemy_tiger).bono_attack, 9);
        EXPECT_EQ(w.m->boton_skill[6].cost, 7);
    }
}

// The stats are not altered between runs: a bonus applied to the previous result would give 55 *
// 1.3 * 1.3 = 92.95 for the archer's range in the second step, not 71.5.
TEST(ItemPlusRun, BonusesNeverAccumulate) {
    ItemWorld w;
    for (int item : {1, 2, 3, 4}) w.equip(item);
    for (int step = 0; step < 5; ++step) {
        item_plus_run(*w.m, "run");
        EXPECT_DOUBLE_EQ(w.unit(w.tiger).speed, busca_speed(77, 8) * 1.3);
        EXPECT_EQ(w.unit(w.warrior).bono_attack, 3);
        EXPECT_DOUBLE_EQ(w.unit(w.archer).range, 55 * 1.3);
        EXPECT_DOUBLE_EQ(w.unit(w.archer).range_battle, 65 * 1.3);
        EXPECT_EQ(w.m->boton_skill[6].cost, 4);
        // Each item affects its own type only.
        EXPECT_DOUBLE_EQ(w.unit(w.warrior).speed, busca_speed(56, 5));
        EXPECT_EQ(w.unit(w.tiger).bono_attack, 2);
        EXPECT_EQ(w.unit(w.tiger).range, 1);
        EXPECT_DOUBLE_EQ(w.unit(w.enemy_tiger).speed, busca_speed(77, 8));
    }
}

TEST(ItemPlusRun, UnequippingGivesTheTemplateBack) {
    ItemWorld w;
    w.equip(4);
    w.equip(1);
    item_plus_run(*w.m, "run");
    ASSERT_DOUBLE_EQ(w.unit(w.archer).range, 55 * 1.3);
    // -1 is the unequipped mark; 0 would still count as equipped. The stats change only at the
    // next run.
    w.m->item_plus[4].select = -1;
    w.m->item_plus[1].select = -1;
    item_plus_run(*w.m, "run");
    EXPECT_EQ(w.unit(w.archer).range, 55);
    EXPECT_EQ(w.unit(w.archer).range_battle, 65);
    EXPECT_EQ(w.m->boton_skill[6].cost, 7);
}

TEST(ItemPlusRun, EachItemAloneAndAnyOtherSelectCountsAsEquipped) {
    struct Case {
        int item;
        double select;
        double cost, tiger_speed, warrior_bonus, archer_range;
    };
    const double tiger = busca_speed(77, 8);
    // Item 0 has no effect on these four values even when selected. Selects of 0 and -2 give the
    // same bonus as 1.
    const Case cases[] = {
        {0, 0, 7, tiger, 2, 55},         {1, 0, 4, tiger, 2, 55},
        {2, 1, 7, tiger * 1.3, 2, 55},   {3, 0, 7, tiger, 3, 55},
        {4, 1, 7, tiger, 2, 55 * 1.3},   {4, -2, 7, tiger, 2, 55 * 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " select " << c.select);
        ItemWorld w;
        at(w.m->item_plus, c.item).select = c.select;
        item_plus_run(*w.m, "run");
        EXPECT_EQ(w.m->boton_skill[6].cost, c.cost);
        EXPECT_EQ(w.unit(w.tiger).speed, c.tiger_speed);
        EXPECT_EQ(w.unit(w.warrior).bono_attack, c.warrior_bonus);
        EXPECT_EQ(w.unit(w.archer).range, c.archer_range);
        EXPECT_EQ(w.unit(w.enemy_tiger).speed, tiger) << "enemies keep their template speed";
    }
}

TEST(ItemPlusRun, OtherWordsChangeNothing) {
    ItemWorld w;
    w.equip(1);
    w.tamper();
    // Item 1 is equipped, so a run would write 4, and without it 7; 2 survives only if nothing is
    // written.
    w.m->boton_skill[6].cost = 2;
    item_plus_run(*w.m, "stop");
    EXPECT_EQ(w.unit(w.tiger).speed, 1);
    EXPECT_EQ(w.unit(w.archer).range, 2);
    EXPECT_EQ(w.m->boton_skill[6].cost, 2);
}

}  // namespace
}  // namespace rf::test
