#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

namespace {
constexpr int kPopulationButton = 6;

bool equipped(const Main& m, int item) {
    return at(m.item_plus, item).select != -1;
}

const class8_card* template_of(const Main& m, const class8_unit& u) {
    if (!in_pool(m.card, u.idx)) return nullptr;
    return &at(m.card, u.idx);
}
}  // namespace

// Every step first puts the player's units back on their template values and only then adds
// the bonuses of the equipped items, so a bonus never compounds from one step to the next.
void item_plus_run(Main& m, std::string_view kF) {
    if (kF != "run") return;
    class8_boton_skill& population = m.boton_skill[kPopulationButton];
    population.cost = 7;
    for (class8_unit& u : m.unit) {
        if (!text_is(u.o, "on") || u.team != 0) continue;
        const class8_card* t = template_of(m, u);
        if (t == nullptr) continue;
        u.range = t->range;
        u.range_battle = t->range_battle;
        u.speed = busca_speed(t->speed, t->size);
        u.bono_attack = t->bono_attack;
    }
    if (equipped(m, 1)) population.cost = 4;
    bool faster_tigers = equipped(m, 2);
    bool stronger_warriors = equipped(m, 3);
    bool longer_range = equipped(m, 4);
    if (!faster_tigers && !stronger_warriors && !longer_range) return;
    for (class8_unit& u : m.unit) {
        if (!text_is(u.o, "on") || u.team != 0) continue;
        if (faster_tigers && text_is(u.name, "tiger")) u.speed = u.speed * 1.3;
        if (stronger_warriors && text_is(u.name, "warrior")) u.bono_attack = 3;
        if (longer_range && text_is(u.name, "archer")) u.range = u.range * 1.3;
        if (longer_range && text_is(u.name, "archer")) u.range_battle = u.range_battle * 1.3;
    }
}

}  // namespace rf
