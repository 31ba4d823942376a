// The unit catalogue: the templates every unit is made from, built once when the game leaves
// the logo screen.

#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/core/world.h"

namespace rf {

namespace {

// The values of one template as the catalogue copies them into its slot.
struct CardValues {
    const char* kind = "troop";
    const char* kind2 = "warrior";
    // Battle code picks behaviour by this text: only "archer" launches an arrow, only "bomber" a
    // bomb, and "giant" leaps at archers, so renaming a row changes how its unit fights.
    const char* name = "";
    const char* sprite = "";
    // Empty means on the ground. Melee target choice skips units with any other text here, while
    // ranged choice ignores it.
    const char* fly = "";
    double up = 0;
    double die = 55555555;  // no lifetime limit
    double center_y = 50;
    // Only "on" puts a unit in the target list that unit_attack gathers, so with "" it can still
    // fight but is not picked.
    const char* attackable = "on";
    const char* collitionable = "on";
    double size = 5;
    double speed = 56;
    double coin = 0;
    double attack = 20;
    // Steps between blows, so a lower number strikes faster. Fury halves the template's value, 30
    // to 15, and the heal button's pass copies it back into units every step.
    double attacks = 30;
    double hp = 80;
    // Exactly 1 is melee, striking at once; anything above 1 is ranged. A value below 1 matches
    // neither branch, in target choice or in blows.
    double range = 1;
    // Target reach in twentieths of a distance unit: 50 gives 50 * 20 = 1000. Waves multiply their
    // newcomers' copy by 20 more.
    double range_battle = 50;
    const char* bono_kind = "";
    double bono_attack = 1;
};

// Rows are filled by position, so values must follow the field order of CardValues; two swapped
// numbers would still compile.
struct CardRow {
    int slot;
    CardValues v;
};

// Slots 0, 1, 2, 3, 5 and 7 are the templates the game spawns; the others are spare
// templates that nothing spawns or reads.
constexpr CardRow kCardRows[] = {
    {0, {"troop", "warrior", "warrior", "unit warrior", "", 0, 55555555, 50, "on", "on", 5, 56,
         0, 26, 30, 80, 1, 50, "cavarly", 2}},
    {1, {"troop", "archer", "archer", "unit archer", "", 0, 55555555, 50, "on", "on", 4, 56, 0,
         15, 30, 80, 55, 65, "warrior", 2}},
    {2, {"troop", "cavarly", "tiger", "unit cavarly", "", 0, 55555555, 60, "on", "on", 8, 77, 0,
         22, 35, 140, 1, 50, "archer", 2}},
    {3, {"troop", "cavarly", "giant", "unit giant", "", 0, 55555555, 80, "on", "on", 12, 28, 0,
         12, 30, 300, 1, 50, "archer", 4}},
    {4, {"troop", "warrior", "pikero", "unit warrior", "", 0, 55555555, 50, "on", "on", 5, 56, 0,
         20, 30, 90, 1, 50, "cavarly", 3}},
    {5, {"troop", "archer", "bomber", "unit bomber", "", 0, 55555555, 30, "on", "on", 5, 56, 0,
         35, 180, 40, 55, 59, "", 4}},
    {6, {"troop", "archer", "dragon", "unit dragon", "on", 250, 55555555, 60, "on", "on", 8, 77,
         0, 30, 60, 200, 30, 60, "warrior", 2}},
    {7, {"troop", "cavarly", "poring", "unit user", "", 200, 55555555, 30, "", "", 5, 56, 0, 30,
         30, 80, 1, 50, "", 4}},
    {8, {"troop", "cavarly", "rino", "unit cavarly", "", 0, 55555555, 60, "on", "on", 9, 60, 0,
         28, 40, 220, 1, 50, "archer", 2}},
    {9, {"troop", "warrior", "golem", "unit giant", "", 0, 55555555, 80, "on", "on", 12, 24, 0,
         18, 40, 400, 1, 50, "cavarly", 2}},
    {10, {"troop", "warrior", "enemy1", "unit warrior", "", 0, 55555555, 50, "on", "on", 5, 56,
          0, 20, 30, 70, 1, 50, "", 1}},
    {11, {"troop", "archer", "enemy2", "unit archer", "", 0, 55555555, 50, "on", "on", 4, 56, 0,
          12, 30, 60, 50, 60, "", 1}},
    {12, {"troop", "cavarly", "enemy3", "unit cavarly", "", 0, 55555555, 60, "on", "on", 8, 77,
          0, 20, 35, 120, 1, 50, "", 1}},
    {13, {"troop", "cavarly", "poring fire", "unit user", "", 200, 55555555, 30, "", "", 5, 56,
          0, 40, 30, 80, 1, 50, "", 4}},
    {14, {"troop", "warrior", "enemy4", "unit giant", "", 0, 55555555, 80, "on", "on", 10, 30, 0,
          25, 35, 250, 1, 50, "", 1}},
    {15, {"troop", "archer", "estrella", "unit user", "on", 220, 55555555, 30, "", "", 3, 60, 0,
          10, 30, 50, 40, 60, "", 1}},
    {16, {"troop", "archer", "healer", "healer", "", 0, 55555555, 50, "on", "on", 4, 56, 0, 5,
          40, 70, 30, 60, "", 1}},
    {17, {"troop", "cavarly", "rock dragon", "rock dragon", "on", 260, 55555555, 60, "on", "on",
          9, 70, 0, 32, 50, 240, 25, 60, "warrior", 2}},
    {18, {"troop", "archer", "tower1", "tower1", "", 0, 55555555, 80, "on", "on", 12, 0, 0, 20,
          45, 500, 60, 70, "", 1}},
    {19, {"troop", "warrior", "mini golem", "mini golem", "", 0, 55555555, 50, "on", "on", 6, 40,
          0, 16, 35, 160, 1, 50, "cavarly", 2}},
    {20, {"troop", "cavarly", "rocky dragon", "rocky dragon", "on", 240, 55555555, 60, "on", "on",
          8, 72, 0, 28, 45, 200, 25, 60, "archer", 2}},
};

// The values of slot i; the slots beyond the named ones get a plain reserve template.
CardValues fll(int i) {
    // The search goes by slot number, not position, so rows may stand in any order; of two with
    // the same slot the first wins.
    for (const CardRow& r : kCardRows)
        if (r.slot == i) return r.v;
    // Keeps the member defaults, a grounded melee troop with 80 hit points, and replaces only the
    // name and sprite.
    CardValues v;
    v.name = "reserve";
    v.sprite = "unit warrior";
    return v;
}

}  // namespace

void card_upload(Main& m) {
    // Every call while the flag is "on" rewrites all templates, undoing any change made to them in
    // between.
    if (m.inicio != "on") return;
    for (int i = 0; i < kCards; ++i) {
        const CardValues v = fll(i);
        class8_card& c = at(m.card, i);
        // Reserve slots are switched on too, so every index below kCards holds a complete
        // template.
        c.o = "on";
        c.kind = v.kind;
        c.kind2 = v.kind2;
        c.name = v.name;
        c.sprite = v.sprite;
        c.fly = v.fly;
        c.up = v.up;
        c.die = v.die;
        c.center_x = 0;
        c.center_y = v.center_y;
        c.attackable = v.attackable;
        c.collitionable = v.collitionable;
        c.size = v.size;
        c.speed = v.speed;
        c.coin = v.coin;
        c.attack = v.attack;
        c.attacks = v.attacks;
        c.hp = v.hp;
        c.range = v.range;
        c.range_battle = v.range_battle;
        c.bono_kind = v.bono_kind;
        c.bono_attack = v.bono_attack;
        // Like center_x, the same for every template, so it has no column in the table.
        c.bono_hp = 1;
    }
}

}  // namespace rf
