// Target choice and blows. Every fifth step each unit that is free to fight picks the nearest
// enemy in reach and walks at it; when its attack counter reaches its period, a melee unit
// strikes at once and a ranged unit launches a projectile that strikes when it arrives.
#include <cmath>
#include <string>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

namespace {

constexpr int kChoiceInterval = 5;
// A giant this close to an enemy archer leaps at it instead of walking.
constexpr double kGiantLeapReach = 500;
double distance_between(const class8_unit& a, const class8_unit& b) {
    return distancia(a.xx, a.yy, b.xx, b.yy);
}

// What target choice reads of a unit that can be attacked. None of it changes while targets
// are chosen, so it is gathered once per choice step, in slot order.
struct Target {
    int slot;
    double team;
    double xx;
    double yy;
    bool ground;  // fly is "": melee can reach it
    bool archer;
};

// False only when a distance whose square is q is certainly not below bound, so that the
// square root can be skipped; the margin is far wider than the rounding of either side.
inline bool may_be_below(double q, double bound) {
    return !(q > bound * bound * 1.000000001);
}

}  // namespace

void unit_attack(Main& m) {
    if (!text_is(m.section, sections::play) || max2(m.fps, kChoiceInterval) != 0) return;

    Target targets[kUnits];
    int count = 0;
    // The same targets split by team, for when every team is 0 or 1: then the enemies of a
    // unit are exactly the other list, still in slot order.
    Target by_team[2][kUnits];
    int team_count[2] = {0, 0};
    bool two_teams = true;
    for (int j = 1; j < kUnits; ++j) {
        const class8_unit& v = unit_at(m, j);
        if (!text_is(v.o, "on") || !text_is(v.attackable, "on")) continue;
        const Target t{j, v.team, v.xx, v.yy, v.fly.empty(), text_is(v.name, "archer")};
        targets[count++] = t;
        if (v.team == 0 || v.team == 1) {
            const int side = v.team == 0 ? 0 : 1;
            by_team[side][team_count[side]++] = t;
        } else {
            two_teams = false;
        }
    }

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& a = unit_at(m, i);
        if (!text_is(a.o, "on")) continue;
        // A unit sent walking by a tap or the march ignores enemies until its patrol runs out.
        if (!(a.mov.empty() || a.victim != -1 || a.patrol < 0)) continue;
        double reach = a.range_battle * 20;
        int e = -1;
        const double ax = a.xx;
        const double ay = a.yy;
        // The candidates: the other team's list, or everyone (the team test below decides).
        const Target* list = targets;
        int listed = count;
        if (two_teams && (a.team == 0 || a.team == 1)) {
            const int other = a.team == 0 ? 1 : 0;
            list = by_team[other];
            listed = team_count[other];
        }

        if (a.range == 1) {
            double best = reach;
            const bool leaper = text_is(a.name, "giant") && ay <= kGroundedY;
            for (int k = 0; k < listed; ++k) {
                const Target& v = list[k];
                if (!(v.team != a.team)) continue;
                const double dx = ax - v.xx;
                const double dy = ay - v.yy;
                const double q = dx * dx + dy * dy;
                const bool leap_at = leaper && v.archer;
                if (!(v.ground && may_be_below(q, best)) &&
                    !(leap_at && may_be_below(q, kGiantLeapReach)))
                    continue;
                const double d = std::sqrt(q);
                if (d < best && v.ground) {  // melee never reaches a flyer
                    best = d;
                    e = v.slot;
                }
                if (leap_at && d < kGiantLeapReach) {
                    a.skill_execute = "jump";
                    a.skill_ivar1 = v.slot;
                    e = v.slot;
                    break;
                }
            }
        }

        if (a.range > 1) {
            for (int k = 0; k < listed; ++k) {
                const Target& v = list[k];
                if (!(v.team != a.team)) continue;
                const double dx = ax - v.xx;
                const double dy = ay - v.yy;
                const double q = dx * dx + dy * dy;
                if (!may_be_below(q, reach)) continue;
                const double d = std::sqrt(q);
                if (d < reach && unit_at(m, v.slot).hp_projection > 0) {
                    reach = d;
                    e = v.slot;
                }
            }
            // Reserve the shot's damage so the next archer picks another target.
            if (e != -1) {
                class8_unit& v = unit_at(m, e);
                v.hp_projection -= text_is(v.name, "warrior") ? 2 * a.attack : a.attack;
            }
        }

        const std::int32_t kept = a.victim;
        if (kept != -1 && unit_slot(kept) && text_is(unit_at(m, kept).o, "on")) {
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
    if (!text_is(m.section, sections::play)) return;

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& a = unit_at(m, i);
        if (!text_is(a.o, "on") || !text_is(a.action, "atk") || a.victim == -1) continue;
        const std::int32_t v = a.victim;
        if (!unit_slot(v)) continue;
        const double c = a.attackc;
        if (c < a.attacks) continue;

        if (a.range > 1) {
            const class8_unit& target = unit_at(m, v);
            if (text_is(a.name, "archer"))
                fire_add2(m, "arrow1", a.xx, a.yy + a.center_y, target.xx,
                          target.yy + a.center_y, i, v, {});
            if (text_is(a.name, "bomber"))
                fire_add2(m, "bomb", a.xx, a.yy + a.center_y, target.xx, target.yy + a.center_y,
                          i, v, {0, 5555, 7});
            a.attackc = 0;
        } else if (a.range == 1) {
            set_hp(m, busca_bono_atk(m, i, v), v);
            a.attackc = 0;
            unit_at(m, v).blood = 0.3;
            if (text_is(a.name, "warrior") || text_is(a.name, "tiger")) {
                const double r = range(m, 0, 100);
                m.sound.play_sound(r < 50 ? snd::hit_b : snd::hit_a);
            }
            if (text_is(a.name, "giant")) m.sound.play_sound(snd::hit_b);
        }
    }
}

}  // namespace rf
