// The unit catalogue and unit spawning: templates, the copy into a unit, the fields a reused
// slot keeps, a full pool, the opening armies and the speed and size rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

// A started world with the catalogue built, as after the hand-over from the logo screen.
struct Spawning : ::testing::Test {
    // Must stay ahead of m: members are initialised in declaration order, and m binds to the Main
    // reached through w.
    test::TestWorld w;
    Main& m = *w.m;
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // half-started world. The catalogue is built afterwards, while inicio still has its
        // starting value "on"; with "", "off" or "ini" the call would fill nothing.
        ASSERT_TRUE(w.started) << w.start_error;
        card_upload(m);
    }
};

// One expected catalogue entry, with slot as the index into m.card. Fields that have the same
// value in all six templates, such as bono_hp 1 or coin 0, are left out here and checked as
// constants in the test.
struct TemplateRow {
    int slot;
    const char* name;
    const char* kind2;
    const char* sprite;
    const char* attackable;
    const char* bono_kind;
    double bono_attack, size, speed, attack, attacks, hp, range, range_battle, up, center_y;
};

// The initialisers are positional, so a column has to move together with its field in TemplateRow.
// Strings are compared exactly, including the spelling "cavarly", which has to agree between
// kind2, bono_kind and the sprite nick.
const TemplateRow kTemplates[] = {
    {0, "warrior", "warrior", "unit warrior", "on", "cavarly", 2, 5, 56, 26, 30, 80, 1, 50, 0, 50},
    {1, "archer", "archer", "unit archer", "on", "warrior", 2, 4, 56, 15, 30, 80, 55, 65, 0, 50},
    {2, "tiger", "cavarly", "unit cavarly", "on", "archer", 2, 8, 77, 22, 35, 140, 1, 50, 0, 60},
    {3, "giant", "cavarly", "unit giant", "on", "archer", 4, 12, 28, 12, 30, 300, 1, 50, 0, 80},
    {5, "bomber", "archer", "unit bomber", "on", "", 4, 5, 56, 35, 180, 40, 55, 59, 0, 30},
    {7, "poring", "cavarly", "unit user", "", "", 4, 5, 56, 30, 30, 80, 1, 50, 200, 30},
};

// Slots are looked up by number rather than searched by name, so a template moved to another slot
// fails here even if its values are unchanged. SCOPED_TRACE puts the template's name on each
// failure.
TEST_F(Spawning, CatalogueHoldsTheSixTemplatesAsTabled) {
    for (const TemplateRow& r : kTemplates) {
        const class8_card& c = m.card[r.slot];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(c.o, "on");
        EXPECT_EQ(c.kind, "troop");
        EXPECT_EQ(c.name, r.name);
        EXPECT_EQ(c.kind2, r.kind2);
        EXPECT_EQ(c.sprite, r.sprite);
        EXPECT_EQ(c.fly, "");
        EXPECT_EQ(c.attackable, r.attackable);
        EXPECT_EQ(c.collitionable, r.attackable);  // the poring is neither, the others both
        EXPECT_EQ(c.bono_kind, r.bono_kind);
        EXPECT_EQ(c.bono_attack, r.bono_attack);
        EXPECT_EQ(c.bono_hp, 1);
        EXPECT_EQ(c.size, r.size);
        EXPECT_EQ(c.speed, r.speed);
        EXPECT_EQ(c.attack, r.attack);
        EXPECT_EQ(c.attacks, r.attacks);
        EXPECT_EQ(c.attackc, 0);
        EXPECT_EQ(c.hp, r.hp);
        EXPECT_EQ(c.range, r.range);
        EXPECT_EQ(c.range_battle, r.range_battle);
        EXPECT_EQ(c.up, r.up);
        EXPECT_EQ(c.coin, 0);
        EXPECT_EQ(c.center_x, 0);
        EXPECT_EQ(c.center_y, r.center_y);
        EXPECT_EQ(c.die, 55555555);
    }
}

TEST_F(Spawning, CatalogueFillsEverySlotAndNamesTheSpares) {
    // Being "on" does not mean that a slot is one of the six tabled templates: the spares are "on"
    // too, and a few of them are told apart here by name.
    for (int i = 0; i < kCards; ++i) EXPECT_EQ(m.card[i].o, "on") << "slot " << i;
    const std::map<int, std::string> named = {{4, "pikero"}, {6, "dragon"},  {8, "rino"},
                                              {9, "golem"},  {13, "poring fire"}, {15, "estrella"}};
    for (const auto& [slot, name] : named) EXPECT_EQ(m.card[slot].name, name);
    EXPECT_EQ(m.card[6].fly, "on");
    EXPECT_EQ(m.card[6].sprite, "unit dragon");
}

// Uses plain TEST instead of the fixture, whose SetUp would already have filled the catalogue. One
// world serves all three flags, so cards filled by mistake under one flag also show up as failures
// under the next.
TEST(Catalogue, IsLeftAloneOnceTheLoadingIsNoLongerDue) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    for (const char* flag : {"", "off", "ini"}) {
        w.m->inicio = flag;
        card_upload(*w.m);
        for (int i = 0; i < kCards; ++i) {
            EXPECT_EQ(w.m->card[i].o, "") << "inicio '" << flag << "' slot " << i;
            EXPECT_EQ(w.m->card[i].name, "");
        }
    }
}

TEST(Speed, FactorBySizeClass) {
    // Index s - 1 holds the factor for size class s: class 5 reads factors[4], so a base speed of
    // 10 becomes 16.9.
    const double factors[] = {1, 1.11, 1.22, 1.4, 1.69, 2.1, 2.6, 3.2, 3.9, 5, 6.4, 8.4};
    for (int s = 1; s <= 12; ++s) EXPECT_DOUBLE_EQ(busca_speed(10, s), 10 * factors[s - 1]) << s;
    // Sizes outside 1 to 12 and fractional ones such as 4.5 give -1. The second check, with base
    // speed 0, shows that -1 is a fixed marker and not a product, which would be 0.
    for (double s : {0.0, 13.0, -1.0, 4.5}) {
        EXPECT_EQ(busca_speed(56, s), -1) << s;
        EXPECT_EQ(busca_speed(0, s), -1) << s;
    }
}

// Ties three steps together: the template's base speed and size class, the factor applied while
// spawning, and the sizes busca_size looks up for the finished unit.
TEST_F(Spawning, SpeedAndSizeOfEachSpawnedType) {
    struct Case {
        int idx;
        double speed, size, bar;
    };
    // Speeds are written as base times factor: the tiger has base 77 and size class 8, so it moves
    // at 77 * 3.2 = 246.4. The size column is the result of busca_size, not the size class from
    // the template.
    const Case cases[] = {
        {0, 56 * 1.69, 200, 5}, {1, 56 * 1.4, 200, 5},  {2, 77 * 3.2, 250, 30},
        {3, 28 * 8.4, 300, 40}, {5, 56 * 1.69, 200, 5}, {7, 56 * 1.69, 200, 5},
    };
    for (const Case& c : cases) {
        unit_add2(m, 0, 0, c.idx);
        // unit_add2 reports its slot through m.ireturning, which the next spawn overwrites, so it
        // is copied at once. Zero would mean that no slot was free.
        int slot = m.ireturning;
        ASSERT_GT(slot, 0);
        EXPECT_DOUBLE_EQ(m.unit[slot].speed, c.speed) << m.unit[slot].name;
        EXPECT_EQ(busca_size(m, "size", slot), c.size) << m.unit[slot].name;
        EXPECT_EQ(busca_size(m, "bar", slot), c.bar) << m.unit[slot].name;
        // Keys other than the known ones give 0 rather than an error, so a mistyped key shows up
        // as a zero size.
        EXPECT_EQ(busca_size(m, "width", slot), 0);
        EXPECT_EQ(busca_size(m, "", slot), 0);
    }
}

TEST_F(Spawning, NewUnitIsMadeFromItsTemplate) {
    // An arbitrary step number that no template contains, so finding it in victim_id below proves
    // that the stamp comes from m.fps.
    m.fps = 321;
    unit_add2(m, 140, -30, 2);
    ASSERT_EQ(m.ireturning, 1) << "the first free slot from 1";
    const class8_unit& u = m.unit[1];
    EXPECT_EQ(u.o, "on");
    EXPECT_EQ(u.xx, 140);
    EXPECT_EQ(u.yy, -30);
    EXPECT_EQ(u.team, 0);
    EXPECT_EQ(u.name, "tiger");
    EXPECT_EQ(u.kind2, "cavarly");
    EXPECT_EQ(u.sprite, "unit cavarly");
    EXPECT_EQ(u.idx, 2);
    // All four hit point fields start from the template's single hp value, so a new unit is at
    // full health with no damage pending.
    EXPECT_EQ(u.hp, 140);
    EXPECT_EQ(u.hp_impact, 140);
    EXPECT_EQ(u.hp_max, 140);
    EXPECT_EQ(u.hp_projection, 140);
    EXPECT_EQ(u.attack, 22);
    EXPECT_EQ(u.attacks, 35);
    EXPECT_EQ(u.attackc, 0);
    EXPECT_EQ(u.center_y, 60);
    EXPECT_EQ(u.bono_kind, "archer");
    EXPECT_EQ(u.bono_attack, 2);
    EXPECT_EQ(u.die, 55555555);
    EXPECT_EQ(u.victim, -1);
    EXPECT_EQ(u.victim_id, 321);
    EXPECT_EQ(u.action, "");
    EXPECT_EQ(u.mov, "");
    EXPECT_EQ(m.unit[0].o, "") << "slot 0 is never handed out";

    // Two units of the same step share the spawn stamp; the next slot is taken.
    unit_add2(m, 0, 0, 0);
    EXPECT_EQ(m.ireturning, 2);
    EXPECT_EQ(m.unit[2].victim_id, 321);
}

TEST_F(Spawning, AltitudeIsAWholeNumberFrom200To280WhateverTheTemplate) {
    // Sixty rounds sample the random altitude, alternating two templates whose own up values are
    // 200 and 0. Both must land in the same range, which shows that the spawn overrides the
    // template.
    for (int n = 0; n < 60; ++n) {
        int idx = n % 2 == 0 ? 7 : 0;  // the poring's template says 200, the warrior's 0
        unit_add2(m, 0, 0, idx);
        ASSERT_GT(m.ireturning, 0);
        double up = m.unit[m.ireturning].up;
        EXPECT_GE(up, 200);
        EXPECT_LE(up, 280);
        EXPECT_EQ(up, std::floor(up));
        // Frees the slot again, so the rounds reuse it instead of using up the pool.
        m.unit[m.ireturning].o = "";
    }
}

TEST_F(Spawning, ReusedSlotKeepsThePreviousOccupantsOrdersAndResetsTheRest) {
    unit_add2(m, 0, 0, 1);
    ASSERT_EQ(m.ireturning, 1);
    // The reference stays on slot 1 through both spawns: it first sets up the archer's leftovers
    // and later reads what the warrior inherited.
    class8_unit& u = m.unit[1];
    // A marching archer that was hit, flashed, chased, jumped and then died.
    u.obj_x = 900;
    u.obj_y = -255;
    u.patrol = 17;
    u.grade = 33;
    u.skill_ivar1 = 4;
    u.skill_ivar2 = 6;
    u.spark = 2;
    u.mov = "on";
    u.vel_x = 3;
    u.vel_y = -4;
    u.frame = 12;
    u.action = "atk";
    u.action_cnt = 5;
    u.victim = 9;
    u.blood = 0.3;
    u.skill_execute = "jump";
    u.tinta_furia = 1;
    u.tinta_heal = 0.5;
    u.jump2d_x = 8;
    u.jump2d_y = 9;
    u.jump2d_xcount = 1.5;
    u.jump2d_ycount = 2.5;
    u.coin_effect = 40;
    u.team = 1;
    u.hp = -3;
    u.attackc = 20;
    // Clearing o is all it takes to free a slot; the other fields stay as they are until the next
    // spawn writes them.
    u.o = "";

    m.fps = 77;
    unit_add2(m, 5, 6, 0);
    ASSERT_EQ(m.ireturning, 1);
    // These seven fields survive the reuse. Code that needs fresh values for a new unit has to set
    // them after the spawn.
    EXPECT_EQ(u.obj_x, 900);
    EXPECT_EQ(u.obj_y, -255);
    EXPECT_EQ(u.patrol, 17);
    EXPECT_EQ(u.grade, 33);
    EXPECT_EQ(u.skill_ivar1, 4);
    EXPECT_EQ(u.skill_ivar2, 6);
    EXPECT_EQ(u.spark, 2);

    // From here on the old values must be gone, either reset to a fixed start or replaced from the
    // warrior's template, such as hp going from -3 to 80.
    EXPECT_EQ(u.mov, "");
    EXPECT_EQ(u.vel_x, 0);
    EXPECT_EQ(u.vel_y, 0);
    EXPECT_EQ(u.frame, 0);
    EXPECT_EQ(u.action, "");
    EXPECT_EQ(u.action_cnt, 0);
    EXPECT_EQ(u.victim, -1);
    EXPECT_EQ(u.victim_id, 77);
    EXPECT_EQ(u.blood, 0);
    EXPECT_EQ(u.skill_execute, "");
    EXPECT_EQ(u.tinta_furia, 0);
    EXPECT_EQ(u.tinta_heal, 0);
    EXPECT_EQ(u.jump2d_x, 0);
    EXPECT_EQ(u.jump2d_y, 0);
    EXPECT_EQ(u.jump2d_xcount, 0);
    EXPECT_EQ(u.jump2d_ycount, 0);
    EXPECT_EQ(u.coin_effect, 0);
    EXPECT_EQ(u.team, 0);
    EXPECT_EQ(u.name, "warrior");
    EXPECT_EQ(u.hp, 80);
    EXPECT_EQ(u.attackc, 0);
}

TEST_F(Spawning, FullPoolRefusesAndLeavesEveryUnitAlone) {
    // Fills slots 1 to kUnits - 1 in order. Each xx equals its slot number, which lets the later
    // check spot a unit that was moved or overwritten.
    for (int i = 1; i < kUnits; ++i) {
        unit_add2(m, i, 0, 0);
        ASSERT_EQ(m.ireturning, i);
    }
    // A new stamp for the refused spawn: any live unit showing 999 afterwards would have been
    // touched by it.
    m.fps = 999;
    unit_add2(m, 5, 5, 3);
    EXPECT_EQ(m.ireturning, 0);
    // The caller's patch of the refused spawn lands on slot 0, which never lives.
    m.unit[m.ireturning].team = 1;
    EXPECT_EQ(m.unit[0].o, "");
    for (int i = 1; i < kUnits; ++i) {
        EXPECT_EQ(m.unit[i].name, "warrior") << i;
        EXPECT_EQ(m.unit[i].xx, i) << i;
        EXPECT_EQ(m.unit[i].team, 0) << i;
        EXPECT_NE(m.unit[i].victim_id, 999) << i;
    }

    // A freed slot in the middle is the one handed out next.
    m.unit[42].o = "";
    unit_add2(m, 1, 1, 3);
    EXPECT_EQ(m.ireturning, 42);
    EXPECT_EQ(m.unit[42].name, "giant");
}

TEST_F(Spawning, NoTemplateOrAnIndexOutsideTheCatalogueCopiesNothing) {
    unit_add2(m, 0, 0, 3);
    ASSERT_EQ(m.ireturning, 1);
    // Differs from the giant's 300, so the check on hp_max can tell the slot's leftover hp from a
    // fresh template copy.
    m.unit[1].hp = 123;
    m.unit[1].o = "";
    // Covers both sides of the valid range, with kCards as the first index past the end. The spawn
    // still takes slot 1, but name and idx stay the giant's.
    for (int idx : {-1, -7, kCards, 1000}) {
        unit_add2(m, 0, 0, idx);
        ASSERT_EQ(m.ireturning, 1) << idx;
        EXPECT_EQ(m.unit[1].name, "giant") << idx;
        EXPECT_EQ(m.unit[1].idx, 3) << idx;
        EXPECT_EQ(m.unit[1].hp_max, 123) << idx;  // the previous occupant's hit points
        m.unit[1].o = "";
    }
}

TEST_F(Spawning, OpeningArmiesPairTheTemplatesAndStartAboveTheGround) {
    // The player's type decides which enemy type it may meet.
    const std::map<std::string, std::vector<std::string>> pairs = {
        {"warrior", {"giant", "archer"}}, {"archer", {"warrior"}}, {"tiger", {"archer"}}};
    std::map<std::string, int> seen;
    for (int run = 0; run < 24; ++run) {
        // Empties the pool so that the ten units land in slots 1 to 10 again: the player's five
        // first, then the enemy's five.
        for (class8_unit& u : m.unit) u.o = "";
        unit_upload(m);
        int team0 = 0, team1 = 0;
        std::string player, enemy;
        for (int i = 1; i <= 10; ++i) {
            const class8_unit& u = m.unit[i];
            ASSERT_EQ(u.o, "on") << i;
            // The bounds are the drawn range shifted by 55: y is drawn from 0 to 200, giving 55 to
            // 255, and the player's x from -400 to -200, giving -345 to -145.
            EXPECT_GE(u.yy, 55);
            EXPECT_LE(u.yy, 255);
            if (i <= 5) {
                EXPECT_EQ(u.team, 0);
                EXPECT_GE(u.xx, -345);
                EXPECT_LE(u.xx, -145);
                // The first unit of a side sets the type that its other four must share.
                if (player.empty()) player = u.name;
                EXPECT_EQ(u.name, player);
                ++team0;
            } else {
                EXPECT_EQ(u.team, 1);
                EXPECT_GE(u.xx, 655);
                EXPECT_LE(u.xx, 1255);
                if (enemy.empty()) enemy = u.name;
                EXPECT_EQ(u.name, enemy);
                ++team1;
            }
        }
        EXPECT_EQ(m.unit[11].o, "");
        EXPECT_EQ(team0, 5);
        EXPECT_EQ(team1, 5);
        ASSERT_TRUE(pairs.count(player)) << player;
        const auto& allowed = pairs.at(player);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), enemy), allowed.end())
            << player << " against " << enemy;
        ++seen[player];
    }
    EXPECT_EQ(seen.size(), 3u) << "all three player types come up";
}

// Hands out a given value for the first draw and the middle of the range afterwards, and
// records the range of every draw.
class RecordingRandom final : public platform::Random {
  public:
    explicit RecordingRandom(float first) : first(first) {}
    float range(float lo, float hi) override {
        // Recorded before the return, so a size of 1 identifies the first draw.
        ranges.emplace_back(lo, hi);
        return ranges.size() == 1 ? first : (lo + hi) / 2;
    }
    float first;
    std::vector<std::pair<float, float>> ranges;
};

TEST_F(Spawning, OpeningArmiesByTheDrawAndTheOrderOfTheDraws) {
    struct Case {
        float draw;
        const char* player;
        const char* enemy;
    };
    // The whole part of the draw picks the player's type, so 0.99 still means warrior. A draw of
    // exactly 3, the top of the range, is the case that pairs the warrior with the archer.
    for (Case c : {Case{0, "warrior", "giant"}, Case{0.99f, "warrior", "giant"},
                   Case{1, "archer", "warrior"}, Case{2, "tiger", "archer"},
                   Case{2.99f, "tiger", "archer"}, Case{3, "warrior", "archer"}}) {
        SCOPED_TRACE(c.draw);
        for (class8_unit& u : m.unit) u.o = "";
        RecordingRandom random(c.draw);
        // random lives for one pass of the loop, so the world's own generator is kept here and put
        // back before the pass ends.
        platform::Random* const seeded = m.pf.random;
        m.pf.random = &random;
        unit_upload(m);
        // The type draw, then per unit its x, its y and (in the spawn) its altitude.
        ASSERT_EQ(random.ranges.size(), 1u + 10 * 3);
        EXPECT_EQ(random.ranges[0], std::make_pair(0.0f, 3.0f));
        for (int n = 0; n < 10; ++n) {
            // Skips the type draw, then counts three draws per unit: n = 5, the first enemy,
            // starts at index 16.
            const std::size_t k = 1 + static_cast<std::size_t>(n) * 3;
            EXPECT_EQ(random.ranges[k], n < 5 ? std::make_pair(-400.0f, -200.0f)
                                              : std::make_pair(600.0f, 1200.0f))
                << n;
            EXPECT_EQ(random.ranges[k + 1], std::make_pair(0.0f, 200.0f)) << n;
            EXPECT_EQ(random.ranges[k + 2], std::make_pair(200.0f, 280.0f)) << n;
        }
        for (int i = 1; i <= 10; ++i) {
            const class8_unit& u = m.unit[i];
            EXPECT_EQ(u.name, i <= 5 ? c.player : c.enemy) << i;
            EXPECT_EQ(u.team, i <= 5 ? 0 : 1) << i;
            // Draws after the first return the middle of their range, so positions are exact: -300
            // + 55 = -245 for the player, 900 + 55 = 955 for the enemy, and an altitude of 240.
            EXPECT_EQ(u.xx, (i <= 5 ? -300 : 900) + 55) << i;
            EXPECT_EQ(u.yy, 100 + 55) << i;
            EXPECT_EQ(u.up, 240) << i;
        }
        m.pf.random = seeded;
    }
}

}  // namespace
}  // namespace rf
