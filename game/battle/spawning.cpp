// Spawning: units made from catalogue templates, the opening armies of a battle, and the
// speed and size rules by unit type.

#include <cmath>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

void unit_add2(Main& m, double x, double y, int idx) { unit_add2_from(m, 1, x, y, idx); }

void unit_add2_from(Main& m, int first, double x, double y, int idx) {
    m.ireturning = 0;
    int slot = 0;
    for (int i = first < 1 ? 1 : first; i < kUnits; ++i) {
        if (unit_at(m, i).o.empty()) {
            slot = i;
            break;
        }
    }
    if (slot == 0) return;

    // obj_x, obj_y, grade, skill_ivar1, skill_ivar2, spark and patrol are not reset: a unit
    // spawned into a freed slot carries on with what the last occupant left there.
    class8_unit& u = unit_at(m, slot);
    set_text(u.o, "on");
    u.xx = x;
    u.yy = y;
    u.vel_x = 0;
    u.vel_y = 0;
    set_text(u.mov, "");
    u.team = 0;
    u.frame = 0;
    set_text(u.action, "");
    u.action_cnt = 0;
    u.victim = -1;
    u.victim_id = m.fps;
    u.blood = 0;
    set_text(u.skill_execute, "");
    u.tinta_furia = 0;
    u.tinta_heal = 0;

    m.ireturning = slot;
    unit_kind(m, idx);

    u.hp_max = u.hp;
    u.hp_projection = u.hp;
    u.jump2d_x = 0;
    u.jump2d_y = 0;
    u.jump2d_xcount = 0;
    u.jump2d_ycount = 0;
    // Every unit flies at its own altitude, whatever its template says.
    u.up = std::floor(range(m, 200, 280));
    u.coin_effect = 0;
    m.ireturning = slot;
}

void unit_kind(Main& m, int idx) {
    // -1 means "no template"; any other index outside the catalogue is refused the same way
    // rather than read past its end.
    if (!in_pool(m.card, idx)) return;
    const class8_card& t = at(m.card, idx);
    class8_unit& u = unit_at(m, m.ireturning);
    set_text(u.kind, t.kind);
    set_text(u.kind2, t.kind2);
    set_text(u.name, t.name);
    set_text(u.sprite, t.sprite);
    u.attack = t.attack;
    u.attacks = t.attacks;
    u.attackc = 0;
    u.hp = t.hp;
    u.hp_impact = t.hp;
    set_text(u.attackable, t.attackable);
    set_text(u.collitionable, t.collitionable);
    u.size = t.size;
    u.speed = busca_speed(t.speed, t.size);
    u.range = t.range;
    u.range_battle = t.range_battle;
    u.coin = t.coin;
    set_text(u.fly, t.fly);
    u.idx = idx;
    u.up = t.up;
    u.die = t.die;
    u.center_x = t.center_x;
    u.center_y = t.center_y;
    set_text(u.bono_kind, t.bono_kind);
    u.bono_attack = t.bono_attack;
    u.bono_hp = t.bono_hp;
}

void unit_upload(Main& m) {
    int a = static_cast<int>(std::floor(range(m, 0, 3)));
    int player = 0;
    int enemy = 1;  // a = 3 comes out only when the draw is exactly 3
    if (a == 0) {
        player = 0;
        enemy = 3;
    } else if (a == 1) {
        player = 1;
        enemy = 0;
    } else if (a == 2) {
        player = 2;
        enemy = 1;
    }
    for (int n = 0; n < 5; ++n) {
        double r1 = range(m, -400, -200);
        double r2 = range(m, 0, 200);
        unit_add2(m, r1 + 55, r2 + 55, player);
    }
    for (int n = 0; n < 5; ++n) {
        double r1 = range(m, 600, 1200);
        double r2 = range(m, 0, 200);
        unit_add2(m, r1 + 55, r2 + 55, enemy);
        unit_at(m, m.ireturning).team = 1;
    }
}

double busca_speed(double spd, double siz) {
    // Larger units are damped harder while they walk; the factor makes up for it.
    static constexpr double kFactor[13] = {0,   1,   1.11, 1.22, 1.4, 1.69, 2.1,
                                           2.6, 3.2, 3.9,  5,    6.4, 8.4};
    for (int s = 1; s <= 12; ++s)
        if (siz == s) return spd * kFactor[s];
    return -1;
}

double busca_size(const Main& m, std::string_view k, int idx) {
    static const std::string kNobody;
    const std::string& name = unit_slot(idx) ? unit_at(m, idx).name : kNobody;
    if (k == "size") {
        if (text_is(name, "giant")) return 300;
        if (text_is(name, "tiger")) return 250;
        return 200;
    }
    if (k == "bar") {
        if (text_is(name, "giant")) return 40;
        if (text_is(name, "tiger")) return 30;
        return 5;
    }
    return 0;
}

}  // namespace rf
