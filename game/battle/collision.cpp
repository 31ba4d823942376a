// Collision: bodies of the same kind of flight push each other apart, a unit running into
// another on the ground hops over it (a tiger leaps at enemies), and bodies on top of each
// other are jittered apart. Also the melee and ranged reach test of the attack routine.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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
// Bigger bodies push from farther away; with the factor 3 a size-5 unit is 47.5 across.
double body_radius(const Main& m, double size) {
    return size * m.collition_multiply * 2.5 + 10;
}

// The text flags of the collision loop, reduced once per step to something cheap to compare.
enum class Fly : unsigned char { Ground, Flying, Other };
Fly fly_code(const std::string& fly) {
    if (fly.empty()) return Fly::Ground;
    if (text_is(fly, "on")) return Fly::Flying;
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
}  // namespace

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
        const class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on") || !text_is(u.collitionable, "on")) continue;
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
        class8_unit& ui = unit_at(m, slot[bi]);
        const Fly bi_fly = fly[bi];
        // Bodies push only bodies of the same kind of flight ("on", "" or the same other text).
        auto same_fly = [&](int k) {
            if (fly[k] != bi_fly) return false;
            return bi_fly != Fly::Other ||
                   ui.fly == unit_at(m, slot[k]).fly;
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

        const bool tiger = text_is(ui.name, "tiger");
        const bool grounded = ui.yy <= kGroundedY;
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
                const class8_unit& uj = unit_at(m, slot[k]);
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
    if (!unit_slot(idx) || !unit_slot(idx2)) return "";
    const class8_unit& a = unit_at(m, idx);
    const class8_unit& b = unit_at(m, idx2);
    if (a.range > 1) return distancia(a.xx, a.yy, b.xx, b.yy) < a.range * 20 ? "on" : "";
    if (a.range == 1) {
        // Melee reaches a little farther (0.9 of the radii) than bodies push apart (0.6).
        double reach = 2 * 0.8999999999999999 * (body_radius(m, a.size) + body_radius(m, b.size));
        return 2 * std::fabs(b.xx - a.xx) + 2 * std::fabs(b.yy - a.yy) < reach ? "on" : "";
    }
    return "";
}

}  // namespace rf
