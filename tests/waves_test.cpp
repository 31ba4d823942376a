#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "game/battle/battle.h"
#include "tests/army_world.h"

namespace rf::test {
namespace {

struct WaveWorld : ArmyWorld {
    WaveWorld(double cap, double energy) {
        m->unit_max2 = cap;
        m->food2 = energy;
        m->unit_total_2 = 0;
    }
};

TEST(EnemyAdd, RaidsAndFullWavesBySizeOfCapAndEnergy) {
    struct Case {
        double cap;
        double energy;
        std::optional<float> shortfall;  // r of a full wave over a cap above 20
        std::optional<float> coin_toss;  // the draw of a raid between caps 15 and 20
        int arrivals;
        double energy_after;
        bool gift_asked;
    };
    const Case cases[] = {
        {10, 5, {}, {}, 0, 5, true},  // a raid of nobody, but the gift is asked for
        {10, 10, {}, {}, 10, 0, false},
        {10, 7, {}, {}, 0, 7, false},
        {12, 5, {}, {}, 2, 5, true},
        {12, 10, {}, {}, 2, 10, true},
        {12, 12, {}, {}, 12, 0, false},
        {16, 15, {}, 49.9f, 4, 15, true},
        {16, 15, {}, 50.0f, 2, 15, true},
        {20, 20, {}, {}, 20, 0, false},  // at the cap it is the wave, not a raid
        {24, 5, {}, {}, 6, 5, true},
        {24, 10, {}, {}, 6, 10, true},
        {24, 15, {}, {}, 6, 15, true},
        {24, 20, {}, {}, 6, 20, true},
        {24, 24, 0.0f, {}, 24, 0, false},
        {24, 24, 0.5f, {}, 24, 0, false},  // 23 in two groups of 12
        {24, 24, 1.0f, {}, 22, 0, false},
        {24, 24, 2.5f, {}, 20, 0, false},
        {24, 24, 3.0f, {}, 18, 0, false},
        {22, 22, 1.5f, {}, 20, 0, false},  // 19: 10 and 10
    };
    for (const Case& c : cases) {
        WaveWorld w(c.cap, c.energy);
        w.m->poring_gift_ar[0] = 0;
        if (c.shortfall) w.draws.queue(0, 3, {*c.shortfall});
        if (c.coin_toss) w.draws.queue(0, 100, {*c.coin_toss});
        enemy_add(*w.m);
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", energy " << c.energy);
        EXPECT_EQ(w.live(1), c.arrivals);
        EXPECT_EQ(w.live(0), 0);
        EXPECT_EQ(w.m->food2, c.energy_after);
        EXPECT_EQ(w.m->poring_gift_ar[0], c.gift_asked ? 5 : 0);
    }
}

TEST(EnemyAdd, ARaidIsSentOncePerMultipleOfFive) {
    WaveWorld w(24, 15);
    auto arrivals = [&w](double energy, int calls) {
        const int before = w.live(1);
        w.m->food2 = energy;
        for (int i = 0; i < calls; ++i) enemy_add(*w.m);
        return w.live(1) - before;
    };
    EXPECT_EQ(arrivals(15, 200), 6) << "one raid however long the energy stays";
    EXPECT_EQ(w.m->mini_attack, 15);
    EXPECT_EQ(arrivals(16, 5), 0);
    EXPECT_EQ(arrivals(20, 5), 6);
    // An empty meter forgets the last raid, so the next cycle raids at 5 again.
    EXPECT_EQ(arrivals(0, 1), 0);
    EXPECT_EQ(w.m->mini_attack, 0);
    EXPECT_EQ(arrivals(5, 3), 6);
    EXPECT_EQ(arrivals(0, 1), 0);
    EXPECT_EQ(arrivals(15, 1), 6) << "15 again after the meter was empty";
}

TEST(EnemyAdd, WaveUnitsArriveRightOfTheRearByKind) {
    struct Case {
        float card_draw;
        const char* name;
        double closer;
    };
    const Case cases[] = {
        {0, "warrior", 500}, {1, "archer", 0}, {2, "giant", 1000}, {3, "bomber", 0},
        {4, "bomber", 0},  // the closed draw's top end falls to the last card
    };
    for (const Case& c : cases) {
        WaveWorld w(10, 10);
        w.m->screen_pivotx = -700;
        w.draws.queue(0, 4, {c.card_draw, c.card_draw});
        w.draws.queue(200, 400, {210, 390});
        w.draws.queue(0, 200, {10, 190});
        enemy_add(*w.m);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(w.live(1), 10);
        const class8_unit& first = w.unit(1);
        const class8_unit& second = w.unit(2);
        EXPECT_EQ(first.name, c.name);
        EXPECT_EQ(first.team, 1);
        EXPECT_EQ(first.xx, -700 + 2200 + 210 - c.closer);
        EXPECT_EQ(first.yy, 55 + 10);
        EXPECT_EQ(second.xx, -700 + 2200 + 390 - c.closer);
        EXPECT_EQ(second.yy, 55 + 190);
        const double seen = at(w.m->card, first.idx).range_battle;
        EXPECT_EQ(first.range_battle, seen * 20) << "they spot the army from far off";
    }
}

TEST(EnemyAdd, TheTwoGroupsDrawTheirKindsThenEachUnitItsPlace) {
    WaveWorld w(10, 10);
    w.draws.queue(0, 4, {1, 2.5f});  // archers, then giants
    enemy_add(*w.m);
    ASSERT_EQ(w.live(1), 10);
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(w.unit(s).name, "archer") << s;
    for (int s = 6; s <= 10; ++s) EXPECT_EQ(w.unit(s).name, "giant") << s;

    // The order of the draws is part of the replay: both kinds, then per unit its x, its y
    // and the altitude the spawn itself draws.
    using I = std::pair<float, float>;
    std::vector<I> expected = {{0, 4}, {0, 4}};
    for (int n = 0; n < 10; ++n) {
        expected.push_back({200, 400});
        expected.push_back({0, 200});
        expected.push_back({200, 280});
    }
    EXPECT_EQ(w.draws.asked, expected);
}

TEST(EnemyAdd, LiveEnemiesAreCountedOnceBeforeSpawning) {
    struct Case {
        double live;
        double cap;
        double energy;
        int arrivals;
        double energy_after;
    };
    const Case cases[] = {
        {24, 24, 24, 24, 0},  // the count is not looked at again while the wave lands
        {25, 24, 24, 0, 0},   // too crowded: nobody comes, the energy is spent all the same
        {25, 24, 10, 0, 10},  // nor a raid
        {24, 24, 10, 6, 10},
    };
    for (const Case& c : cases) {
        WaveWorld w(c.cap, c.energy);
        w.m->unit_total_2 = c.live;
        enemy_add(*w.m);
        SCOPED_TRACE(testing::Message() << c.live << " live, energy " << c.energy);
        EXPECT_EQ(w.live(1), c.arrivals);
        EXPECT_EQ(w.m->food2, c.energy_after);
    }
}

TEST(EnemyAdd, AFullUnitPoolTakesWhatFitsAndLeavesSlotZeroAlone) {
    WaveWorld w(10, 10);
    for (int i = 0; i < 95; ++i) w.spawn(0, -5000, -255);  // slots 1 to 95
    enemy_add(*w.m);
    EXPECT_EQ(w.live(1), 4);
    const class8_unit& none = w.unit(0);
    EXPECT_EQ(none.o, "");
    EXPECT_EQ(none.team, 0);
    EXPECT_EQ(none.range_battle, 0);
    EXPECT_EQ(w.m->food2, 0);
}

// A wave fills the free slots from the lowest on, the holes among the army included.
TEST(EnemyAdd, AWaveTakesTheLowestFreeSlotsHolesFirst) {
    WaveWorld w(10, 10);
    for (int i = 0; i < 40; ++i) w.spawn(0, -5000, -255);  // slots 1 to 40
    for (int hole : {3, 4, 17, 40}) w.unit(hole).o = "";
    enemy_add(*w.m);
    std::vector<int> enemies;
    for (int i = 0; i < kUnits; ++i)
        if (w.unit(i).o == "on" && w.unit(i).team == 1) enemies.push_back(i);
    EXPECT_EQ(enemies, (std::vector<int>{3, 4, 17, 40, 41, 42, 43, 44, 45, 46}));
}

TEST(EnemyAdd, OutsideABattleNothingComes) {
    WaveWorld w(10, 10);
    w.m->section = "home";
    enemy_add(*w.m);
    enemy_population(*w.m);
    EXPECT_EQ(w.live(1), 0);
    EXPECT_EQ(w.m->food2, 10);
    EXPECT_EQ(w.m->unit_max2, 10);
    EXPECT_TRUE(w.draws.asked.empty());
}

struct PopulationWorld : ArmyWorld {
    void level(double f, double seen) {
        m->enemy_pop_ar[1] = f;
        m->enemy_pop_ar[4] = seen;
    }
    double f() const { return m->enemy_pop_ar[1]; }
    double seen() const { return m->enemy_pop_ar[4]; }
};

TEST(EnemyPopulation, TheCapFollowsTheLevelBeforeItsCreep) {
    struct Case {
        double f;
        double cap;
    };
    const Case cases[] = {{0, 10},   {59.5, 10}, {60, 12},   {119.7, 12}, {120, 14},
                          {300, 20}, {419, 22},  {420, 24}};
    for (const Case& c : cases) {
        PopulationWorld w;
        w.level(c.f, 0);
        w.m->fps = 27;  // the level creeps in this step, after the cap is read
        enemy_population(*w.m);
        EXPECT_EQ(w.m->unit_max2, c.cap) << "level " << c.f;
        EXPECT_DOUBLE_EQ(w.f(), std::min(c.f + 0.5, 420.0)) << "level " << c.f;
    }
}

TEST(EnemyPopulation, TheLevelCreepsEvery27Steps) {
    PopulationWorld w;
    w.level(0, 0);
    for (int step = 1; step <= 270; ++step) {
        w.m->fps = step;
        enemy_population(*w.m);
    }
    EXPECT_EQ(w.f(), 5);
    w.level(419.8, 0);
    w.m->fps = 27 * 40;
    enemy_population(*w.m);
    EXPECT_EQ(w.f(), 420) << "and stops at 420";
}

TEST(EnemyPopulation, RaisingThePlayersCapClosesPartOfTheGapOnce) {
    PopulationWorld w;
    w.level(10, 0);
    w.m->fps = 1;
    enemy_population(*w.m);
    EXPECT_EQ(w.f(), 10);

    w.m->unit_max = 12;  // level 60
    enemy_population(*w.m);
    EXPECT_EQ(w.f(), 30);
    EXPECT_EQ(w.seen(), 60);
    enemy_population(*w.m);
    EXPECT_EQ(w.f(), 30) << "one jump per raise";

    w.m->unit_max = 14;  // level 120
    enemy_population(*w.m);
    EXPECT_DOUBLE_EQ(w.f(), 66);
    EXPECT_EQ(w.m->unit_max2, 10) << "the jump shows in the cap of the next step";
    enemy_population(*w.m);
    EXPECT_EQ(w.m->unit_max2, 12);

    // An enemy already ahead of the player does not fall back.
    w.level(200, 0);
    w.m->unit_max = 12;
    enemy_population(*w.m);
    EXPECT_EQ(w.f(), 200);
    EXPECT_EQ(w.seen(), 60);
}

}  // namespace
}  // namespace rf::test
