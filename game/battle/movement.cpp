// Movement: gravity, landing and damping, walking towards the target, jump impulses, the
// flyers' hover, and the march of the army in formation when no enemy is left.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf {

namespace {
// Heavier units fall faster and lose more of their speed every step.
double damping(double size) {
    return 0.88 - 0.003 * size * size;
}

// A jump's strength grows with the square of the size so big units leave the ground too.
double jump_strength(double size) {
    return size * size * 0.8 + 20;
}

// Flyers bob on a triangle wave from 0 to F and back, F = slot + 20, so neighbours drift apart.
double hover_bob(int slot, double fps) {
    std::int32_t F = slot + 20;
    std::int32_t E = inte(fps);
    std::int32_t G = E / F;
    std::int32_t r = E - G * F;
    return G % 2 == 0 ? r : F - r;
}

double formation_pull(double walking_tick) {
    if (walking_tick < 40) return 0.005;
    if (walking_tick < 80) return 0.01;
    if (walking_tick < 666666600) return 0.02;
    return 0;
}

}  // namespace

void unit_run(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    // Both run first: the jump may hand out impulses that move units in this very step, and the
    // items refresh the speed the walking push uses below.
    skill_jump(m, "run");
    item_plus_run(m, "run");

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on")) continue;
        double xx = u.xx;
        double yy = u.yy;
        double vx = u.vel_x;
        double vy = u.vel_y;
        double size = u.size;
        bool walking = text_is(u.mov, "on");
        bool arrived = false;

        if (walking) {
            double g = coord_to_grado(u.obj_x - xx, u.obj_y - yy);
            double gx = 0;
            double gy = 0;
            grade_to_coord_xy(g, u.speed * 100, gx, gy);
            vx += gx * 0.01 * 0.02;
            vy += gy * 0.01 * 0.02;
        }
        if (u.victim == -1 && walking && distancia(xx, yy, u.obj_x, u.obj_y) < 50) arrived = true;

        // Each unit stands on its own ground line; a landed ground unit is put on the field's.
        double ground = u.center_y + kGroundY;
        if (yy > ground) vy += size * -8 * 0.4;
        if (yy <= ground && vy < 0) {
            vy = 0;
            yy = kGroundY;
        }

        // A fresh impulse becomes a push that decays by 5% a step; landing ends it.
        double P = u.jump2d_ycount;
        if (u.jump2d_y != 0) {
            P = jump_strength(size) * u.jump2d_y;
            u.jump2d_y = 0;
        }
        vy += P * 0.95;
        double C = P * 0.95;
        if (C < 1e-13) C = 0;
        double ycount = C;
        if (C > 0 && vy < 0 && yy <= ground + 20)
            ycount = 0;
        else if (C > 0 && yy <= ground + 80 && vy < -40)
            ycount = 0;

        double Q = u.jump2d_xcount;
        if (u.jump2d_x != 0) {
            Q = jump_strength(size) * u.jump2d_x * 0.5;
            u.jump2d_x = 0;
        }
        double xcount = Q * 0.95;
        vx += xcount;

        if (text_is(u.fly, "on")) {
            double h = u.up + hover_bob(i, m.fps);
            if (yy <= ground + h && vy < 0) {
                vy = 0;
                yy = h + kGroundY;
            }
        }

        double a = damping(size);
        vx = a * vx;
        if (std::fabs(vx) < 1e-13) vx = 0;
        vy = a * vy;
        // A resting unit keeps sinking a tenth, so the landing test snaps it back next step.
        if (std::fabs(vy) < 1e-13) vy = -0.1;

        xx += vx;
        yy += vy;

        u.vel_x = vx;
        u.vel_y = vy;
        u.xx = xx;
        u.yy = yy;
        if (arrived) u.mov = "";
        u.attackc += 1;
        u.patrol -= 1;
        u.jump2d_xcount = xcount;
        u.jump2d_ycount = ycount;
        u.hp_impact = set_hpimpact(m, i);
    }
}

void unit_walking(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    if (m.walking_on == "" && m.unit_total_2 == 0) m.walking_on = "on..";
    if (m.walking_on != "on" && m.walking_on != "on..") return;
    // An enemy ends the march from the next step on; this step's pull still applies.
    if (m.unit_total_2 > 0) m.walking_on = "";

    if (m.walking_on == "on..") {
        for (int i = 1; i < kUnits; ++i) {
            class8_unit& u = unit_at(m, i);
            if (!text_is(u.o, "on") || u.team != 0 || text_is(u.name, "poring")) continue;
            u.mov = "on";
            u.obj_x = 55555555;  // never reached: the army keeps walking right
            u.obj_y = kGroundY;
            u.victim = -1;
            u.action = "";
            u.patrol = 25;
        }
        m.walking_on = "on";
        m.walking_tick = 0;
    }
    m.walking_tick += 1;

    // Archers at the rear, warriors behind the front, tigers at the head, 30 apart from the
    // leftmost unit; the pull firms up as the march goes on.
    double b = formation_pull(m.walking_tick);
    double n = 0;
    for (std::string_view name : {"archer", "warrior", "tiger"}) {
        for (int i = 1; i < kUnits; ++i) {
            class8_unit& u = unit_at(m, i);
            if (!text_is(u.o, "on") || !text_is(u.name, name)) continue;
            u.vel_x += (m.screen_pivotx + n * 30 - u.xx) * b;
            n += 1;
        }
    }
}

}  // namespace rf
