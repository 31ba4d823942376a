// Target choice and blows. Every fifth step each unit that is free to fight picks the nearest
// enemy in reach and walks at it; when its attack counter reaches its period, a melee unit
// strikes at once and a ranged unit launches a projectile that strikes when it arrives.
#include "game/army/army.h"
#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/world.h"

namespace rf {

namespace {

constexpr int kChoiceInterval = 5;
// A giant this close to an enemy archer leaps at it instead of walking.
constexpr double kGiantLeapReach = 500;
constexpr double kGroundedLine = -205;

bool unit_slot(std::int32_t idx) { return idx >= 0 && idx < kUnits; }

class8_unit& unit_at(Main& m, int idx) { return m.unit[static_cast<std::size_t>(idx)]; }

double distance_between(const class8_unit& a, const class8_unit& b) {
    return distancia(a.xx, a.yy, b.xx, b.yy);
}

bool enemy_target(const class8_unit& i, const class8_unit& j) {
    return j.o == "on" && j.attackable == "on" && j.team != i.team;
}

}  // namespace

void unit_attack(Main& m) {
    if (m.section != "play" || max2(m.fps, kChoiceInterval) != 0) return;

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& a = unit_at(m, i);
        if (a.o != "on") continue;
        // A unit sent walking by a tap or the march ignores enemies until its patrol runs out.
        if (!(a.mov == "" || a.victim != -1 || a.patrol < 0)) continue;
        double reach = a.range_battle * 20;
        int e = -1;

        if (a.range == 1) {
            double best = reach;
            for (int j = 1; j < kUnits; ++j) {
                class8_unit& v = unit_at(m, j);
                if (!enemy_target(a, v)) continue;
                const double d = distance_between(a, v);
                if (d < best && v.fly == "") {  // melee never reaches a flyer
                    best = d;
                    e = j;
                }
                if (a.name == "giant" && a.yy <= kGroundedLine && d < kGiantLeapReach &&
                    v.name == "archer") {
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
                if (!enemy_target(a, v)) continue;
                const double d = distance_between(a, v);
                if (d < reach && v.hp_projection > 0) {
                    reach = d;
                    e = j;
                }
            }
            // Reserve the shot's damage so the next archer picks another target.
            if (e != -1) {
                class8_unit& v = unit_at(m, e);
                v.hp_projection -= v.name == "warrior" ? 2 * a.attack : a.attack;
            }
        }

        const std::int32_t kept = a.victim;
        if (kept != -1 && unit_slot(kept) && unit_at(m, kept).o == "on") {
            const double d = distance_between(a, unit_at(m, kept));
            if (d <= reach)
                e = kept;
            else
                a.victim = -1;
        }

        if (e != -1) {
            const class8_unit& v = unit_at(m, e);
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

void unit_damage(Main& m) {
    if (m.section != "play") return;

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& a = unit_at(m, i);
        if (a.o != "on" || a.action != "atk" || a.victim == -1) continue;
        const std::int32_t v = a.victim;
        if (!unit_slot(v)) continue;
        const double c = a.attackc;
        if (c < a.attacks) continue;

        if (a.range > 1) {
            const class8_unit& target = unit_at(m, v);
            if (a.name == "archer")
                fire_add2(m, "arrow1", a.xx, a.yy + a.center_y, target.xx,
                          target.yy + a.center_y, i, v, {});
            if (a.name == "bomber")
                fire_add2(m, "bomb", a.xx, a.yy + a.center_y, target.xx, target.yy + a.center_y,
                          i, v, {0, 5555, 7});
            a.attackc = 0;
        } else if (a.range == 1) {
            set_hp(m, busca_bono_atk(m, i, v), v);
            a.attackc = 0;
            unit_at(m, v).blood = 0.3;
            if (a.name == "warrior" || a.name == "tiger") {
                const double r = range(m, 0, 100);
                m.sound.play_sound(r < 50 ? "9" : "2");
            }
            if (a.name == "giant") m.sound.play_sound("9");
        }
    }
}

}  // namespace rf
