#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "game/army/army.h"
#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/world.h"
#include "game/menus/menus.h"

namespace rf {

namespace {
// Flag and name tests of the per-unit loops; with a literal word they compile to a length
// check and a few byte compares instead of a library call.
inline bool is(const std::string& s, std::string_view w) {
    return s.size() == w.size() &&
           std::char_traits<char>::compare(s.data(), w.data(), w.size()) == 0;
}

// Bigger bodies push from farther away; with the factor 3 a size-5 unit is 47.5 across.
double body_radius(const Main& m, double size) {
    return size * m.collition_multiply * 2.5 + 10;
}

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

// The text flags of the collision loop, reduced once per step to something cheap to compare.
enum class Fly : unsigned char { Ground, Flying, Other };
Fly fly_code(const std::string& fly) {
    if (fly.empty()) return Fly::Ground;
    if (is(fly, "on")) return Fly::Flying;
    return Fly::Other;
}

// Whether two reals truncate to the same whole number; the common small case in one
// instruction each, anything else through the saturating truncation.
bool same_whole_part(double g, double l) {
    const bool small = (std::fabs(g) < 2e9) & (std::fabs(l) < 2e9);  // one test, not two
    if (small) [[likely]]
        return static_cast<std::int32_t>(g) == static_cast<std::int32_t>(l);
    return inte(g) == inte(l);
}

bool is_unit_slot(int idx) {
    return idx >= 0 && idx < kUnits;
}
}  // namespace

void unit_run(Main& m) {
    if (m.section != "play") return;
    // Both run first: the jump may hand out impulses that move units in this very step, and the
    // items refresh the speed the walking push uses below.
    skill_jump(m, "run");
    item_plus_run(m, "run");

    for (int i = 1; i < kUnits; ++i) {
        class8_unit& u = m.unit[static_cast<std::size_t>(i)];
        if (!is(u.o, "on")) continue;
        double xx = u.xx;
        double yy = u.yy;
        double vx = u.vel_x;
        double vy = u.vel_y;
        double size = u.size;
        bool walking = is(u.mov, "on");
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

        // Each unit stands on its own ground line; a landed ground unit is put at -255.
        double ground = u.center_y - 255;
        if (yy > ground) vy += size * -8 * 0.4;
        if (yy <= ground && vy < 0) {
            vy = 0;
            yy = -255;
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

        if (is(u.fly, "on")) {
            double h = u.up + hover_bob(i, m.fps);
            if (yy <= ground + h && vy < 0) {
                vy = 0;
                yy = h - 255;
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
    if (m.section != "play") return;
    if (m.walking_on == "" && m.unit_total_2 == 0) m.walking_on = "on..";
    if (m.walking_on != "on" && m.walking_on != "on..") return;
    // An enemy ends the march from the next step on; this step's pull still applies.
    if (m.unit_total_2 > 0) m.walking_on = "";

    if (m.walking_on == "on..") {
        for (int i = 1; i < kUnits; ++i) {
            class8_unit& u = m.unit[static_cast<std::size_t>(i)];
            if (!is(u.o, "on") || u.team != 0 || is(u.name, "poring")) continue;
            u.mov = "on";
            u.obj_x = 55555555;  // never reached: the army keeps walking right
            u.obj_y = -255;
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
            class8_unit& u = m.unit[static_cast<std::size_t>(i)];
            if (!is(u.o, "on") || !is(u.name, name)) continue;
            u.vel_x += (m.screen_pivotx + n * 30 - u.xx) * b;
            n += 1;
        }
    }
}

void unit_collision(Main& m) {
    // Positions do not change here, so each unit's push comes from the same picture of the
    // field whatever the visiting order; the picture is taken once, in slot order.
    int slot[kUnits];
    Fly fly[kUnits];
    double pos_x[kUnits];
    double pos_y[kUnits];
    double radius[kUnits];
    int count = 0;
    double widest = 0;
    bool finite = true;
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& u = m.unit[static_cast<std::size_t>(i)];
        if (!is(u.o, "on") || !is(u.collitionable, "on")) continue;
        slot[count] = i;
        fly[count] = fly_code(u.fly);
        pos_x[count] = u.xx;
        pos_y[count] = u.yy;
        radius[count] = body_radius(m, u.size);
        widest = std::max(widest, radius[count]);
        finite = finite && std::isfinite(u.xx) && std::isfinite(u.yy) &&
                 std::isfinite(radius[count]);
        ++count;
    }
    if (count < 2) return;
    // Commonly every body has the same kind of flight ("" or "on"), so that only a unit itself
    // is not its own neighbour.
    bool one_kind = fly[0] != Fly::Other;
    for (int k = 1; k < count; ++k) one_kind = one_kind && fly[k] == fly[0];

    // Only bodies within reach along x can touch: s >= |g| = |2 dx + 0.05| and touching needs
    // s < L = (r_i + r_j) 1.2. With the bodies sorted by x each unit looks at its neighbours
    // alone, and visits them in slot order as a full pass would.
    struct ByX {
        double xx;
        int index;
    };
    ByX by_x[kUnits];
    for (int k = 0; k < count; ++k) by_x[k] = ByX{pos_x[k], k};
    if (finite) {
        std::sort(by_x, by_x + count, [](const ByX& a, const ByX& b) { return a.xx < b.xx; });
    }
    static_assert(kUnits <= 128, "the neighbour mask holds 128 bodies");

    const bool hop_step = max2(m.fps, 3) == 0;
    // Per neighbour of one unit, in slot order: first every push is worked out from copies of
    // the neighbours' bodies (a plain loop over arrays, without branches), then the pushes, hops
    // and jitters are applied in order, each seeing the velocity the ones before it left.
    int cand[kUnits];
    double near_x[kUnits];
    double near_y[kUnits];
    double near_r[kUnits];
    double push_x[kUnits];
    double push_y[kUnits];
    double sum[kUnits];
    double limit[kUnits];
    double side[kUnits];
    double gap_x[kUnits];
    double gap_y[kUnits];
    double smaller[kUnits];
    double may_jitter[kUnits];
    for (int bi = 0; bi < count; ++bi) {
        class8_unit& ui = m.unit[static_cast<std::size_t>(slot[bi])];
        const Fly bi_fly = fly[bi];
        // Bodies push only bodies of the same kind of flight ("on", "" or the same other text).
        auto same_fly = [&](int k) {
            if (fly[k] != bi_fly) return false;
            return bi_fly != Fly::Other ||
                   ui.fly == m.unit[static_cast<std::size_t>(slot[k])].fly;
        };

        bool everyone = !finite;
        std::uint64_t near[2] = {0, 0};
        if (finite) {
            const double reach = (radius[bi] + widest) * 0.6 + 1;
            const ByX* end = by_x + count;
            const ByX* lo = std::lower_bound(static_cast<const ByX*>(by_x), end, pos_x[bi] - reach,
                                             [](const ByX& e, double x) { return e.xx < x; });
            const ByX* hi = std::upper_bound(lo, end, pos_x[bi] + reach,
                                             [](double x, const ByX& e) { return x < e.xx; });
            if (hi - lo == count) {
                everyone = true;
            } else {
                for (const ByX* e = lo; e != hi; ++e)
                    near[e->index >> 6] |= std::uint64_t{1} << (e->index & 63);
            }
        }

        // The neighbours' bodies side by side: everyone's as they are (the unit itself and
        // bodies of another kind of flight are passed over below), or the few near ones.
        int n = 0;
        const double* cx = pos_x;
        const double* cy = pos_y;
        const double* cr = radius;
        if (everyone) {
            // A unit lost at a non-finite position, or a crowd all within reach: compare
            // everyone with everyone.
            n = count;
        } else {
            near[bi >> 6] &= ~(std::uint64_t{1} << (bi & 63));
            for (int word = 0; word < 2; ++word) {
                for (std::uint64_t bits = near[word]; bits != 0; bits &= bits - 1) {
                    const int k = word * 64 + std::countr_zero(bits);
                    if (!same_fly(k)) continue;
                    cand[n] = k;
                    near_x[n] = pos_x[k];
                    near_y[n] = pos_y[k];
                    near_r[n] = radius[k];
                    ++n;
                }
            }
            cx = near_x;
            cy = near_y;
            cr = near_r;
        }

        const double bx = pos_x[bi];
        const double by = pos_y[bi];
        const double br = radius[bi];
        // Two passes: the offsets first, then the shares. Each pair needs one division only
        // (by the smaller offset), and with the smaller offset in memory the compiler keeps it
        // at one instead of working out both shares.
        for (int c = 0; c < n; ++c) {
            const double g = 2 * (cx[c] - bx) + 0.05;
            const double l = 2 * (cy[c] - by) + 0.05;
            const double ag = std::fabs(g);
            const double al = std::fabs(l);
            gap_x[c] = g;
            gap_y[c] = l;
            sum[c] = ag + al;
            smaller[c] = ag <= al ? ag : al;
            limit[c] = (br + cr[c]) * 0.6 * 2;
            // Small offsets with the same whole part differ by less than 2 (-0.9 and 0.9 both
            // truncate to 0); anything else cannot jitter, so most pairs skip the truncation.
            const bool close = std::fabs(g - l) <= 2;
            const bool large = !((ag < 2e9) & (al < 2e9));
            may_jitter[c] = (close | large) ? 1.0 : 0.0;
        }
        for (int c = 0; c < n; ++c) {
            const double g = gap_x[c];
            const double l = gap_y[c];
            const double ag = std::fabs(g);
            const double al = std::fabs(l);
            // The push splits between the axes by the offset; the larger axis takes it whole.
            // (When either offset is not a number neither share is used.)
            const double share = 100 * smaller[c] / sum[c];
            const double px = ag <= al ? share : 100.0;
            const double py = ag > al ? share : 100.0;
            const double uu = g < 0 ? -1.0 : 1.0;
            const double w = l < 0 ? -1.0 : 1.0;
            push_x[c] = px * 0.01 * 1.2000000000000002 * uu;
            push_y[c] = w * py * 0.01 * 1.2000000000000002;
            side[c] = uu;
        }
        // The unit itself never touches itself: its entry fails the contact test.
        const bool check_each = everyone && !one_kind;
        if (everyone) {
            sum[bi] = std::numeric_limits<double>::infinity();
            limit[bi] = -std::numeric_limits<double>::infinity();
        }

        const bool tiger = is(ui.name, "tiger");
        const bool grounded = ui.yy <= -205;
        double vx = ui.vel_x;
        double vy = ui.vel_y;
        for (int c = 0; c < n; ++c) {
            if (check_each && !same_fly(c)) continue;
            if (sum[c] >= limit[c]) continue;
            vx -= push_x[c];
            vy -= push_y[c];
            // A unit running into another on the ground hops over it; a tiger leaps at
            // enemies instead. (A velocity that is not a number fails the speed test.)
            const double uu = side[c];
            if (hop_step && grounded && sum[c] < 0.9 * limit[c] && (vx < 0 ? -1 : 1) == uu &&
                std::fabs(vx) > 6 && std::fabs(vy) < 20) {
                const int k = everyone ? c : cand[c];
                const class8_unit& uj = m.unit[static_cast<std::size_t>(slot[k])];
                if (!tiger || uj.team == 0) {
                    ui.jump2d_y = 0.5;
                    vx += 20 * uu;
                } else if (uj.team == 1) {
                    ui.jump2d_y = 0.6;
                    ui.jump2d_x = 0.3 * uu;
                }
            }
            // Bodies on top of each other would be pushed alike forever; a jitter parts them.
            if (may_jitter[c] != 0 && same_whole_part(gap_x[c], gap_y[c])) {
                vx += range(m, -0.5, 0.5);
                vy += range(m, -0.5, 0.5);
            }
        }
        ui.vel_x = vx;
        ui.vel_y = vy;
    }
}

std::string_view busca_collision(const Main& m, int idx, int idx2) {
    if (!is_unit_slot(idx) || !is_unit_slot(idx2)) return "";
    const class8_unit& a = m.unit[static_cast<std::size_t>(idx)];
    const class8_unit& b = m.unit[static_cast<std::size_t>(idx2)];
    if (a.range > 1) return distancia(a.xx, a.yy, b.xx, b.yy) < a.range * 20 ? "on" : "";
    if (a.range == 1) {
        // Melee reaches a little farther (0.9 of the radii) than bodies push apart (0.6).
        double reach = 2 * 0.8999999999999999 * (body_radius(m, a.size) + body_radius(m, b.size));
        return 2 * std::fabs(b.xx - a.xx) + 2 * std::fabs(b.yy - a.yy) < reach ? "on" : "";
    }
    return "";
}

}  // namespace rf
