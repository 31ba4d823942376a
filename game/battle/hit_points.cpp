#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

// Every source of damage comes through here; a negative amount heals and nothing caps it.
void set_hp(Main& m, double atk, int idx) {
    if (!unit_slot(idx)) return;  // a slot outside the pool hits nobody
    class8_unit& u = unit_at(m, idx);
    u.hp = u.hp - atk;
}

double busca_bono_atk(const Main& m, int atker, int vic) {
    if (!unit_slot(atker) || !unit_slot(vic)) return 0;
    const class8_unit& a = unit_at(m, atker);
    const class8_unit& v = unit_at(m, vic);
    // Classes are compared as texts; every live unit has a class, so an attacker without a
    // bonus class matches only a record that never held a unit.
    if (text_is(a.bono_kind, v.kind2)) return a.attack * a.bono_attack;
    return a.attack;
}

// The trailing level closes a tenth of its gap each step, and never lags behind a heal.
double set_hpimpact(const Main& m, int idx) {
    if (!unit_slot(idx)) return 0;
    const class8_unit& u = unit_at(m, idx);
    double h = u.hp;
    double p = u.hp_impact;
    if (p < h + 0.01) return h;
    return h + (p - h) * 0.9;
}

}  // namespace rf
