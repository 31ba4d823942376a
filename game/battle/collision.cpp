// Collision: bodies of the same kind of flight push each other apart, a unit running into
// another on the ground hops over it (a tiger leaps at enemies), and bodies on top of each
// other are jittered apart. Also the melee and ranged reach test of the attack routine.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The bits of a real as a whole number and back (the browser's library has no std::bit_cast).
inline std::uint64_t bits_of(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
inline double real_of(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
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

// Small offsets with the same whole part differ by less than 2 (-0.9 and 0.9 both truncate to
// 0); anything else cannot jitter, so most pairs skip the truncation.
bool may_jitter(double g, double l) {
    const bool close = std::fabs(g - l) <= 2;
    const bool large = !((std::fabs(g) < 2e9) & (std::fabs(l) < 2e9));
    return close | large;
}

// The unit being pushed, with what every push on it needs.
struct Pushed {
    class8_unit& u;
    double x, y, r;  // its body
    bool tiger;
    bool may_hop;  // a hop step, and on the ground
    double vx, vy;
};

// The bodies of the step, in slot order.
struct Bodies {
    const int* slot;
    const double* x;
    const double* y;
    const double* r;
};

// A unit running into another on the ground hops over it; a tiger leaps at enemies instead.
// (A velocity that is not a number fails the speed test.)
inline bool hops(double uu, double vx, double vy) {
    return (vx < 0 ? -1 : 1) == uu && std::fabs(vx) > 6 && std::fabs(vy) < 20;
}

// The hop itself; returns the velocity along x after it.
[[gnu::noinline]] double hop(Main& m, const Pushed& p, int slot, double uu, double vx) {
    const class8_unit& uj = unit_at(m, slot);
    if (!p.tiger || uj.team == 0) {
        p.u.jump2d_y = 0.5;
        return vx + 20 * uu;
    }
    if (uj.team == 1) {
        p.u.jump2d_y = 0.6;
        p.u.jump2d_x = 0.3 * uu;
    }
    return vx;
}

// Bodies on top of each other would be pushed alike forever; a jitter parts them.
inline void jitter(Main& m, double& vx, double& vy) {
    vx += range(m, -0.5, 0.5);
    vy += range(m, -0.5, 0.5);
}

// The push of body k on a unit it touches, with the hop and jitter rules seeing the velocity
// the pushes before it left.
inline void push_one(Main& m, Pushed& p, const Bodies& b, int k) {
    const double g = 2 * (b.x[k] - p.x) + 0.05;
    const double l = 2 * (b.y[k] - p.y) + 0.05;
    const double ag = std::fabs(g);
    const double al = std::fabs(l);
    const double sum = ag + al;
    const double limit = (p.r + b.r[k]) * 0.6 * 2;
    // The push splits between the axes by the offset; the larger axis takes it whole.
    // (When either offset is not a number neither share is used.)
    const double share = 100 * (ag <= al ? ag : al) / sum;
    const double px = ag <= al ? share : 100.0;
    const double py = ag > al ? share : 100.0;
    const double uu = g < 0 ? -1.0 : 1.0;
    const double w = l < 0 ? -1.0 : 1.0;
    double vx = p.vx - px * 0.01 * 1.2000000000000002 * uu;
    double vy = p.vy - w * py * 0.01 * 1.2000000000000002;
    if (p.may_hop && sum < 0.9 * limit && hops(uu, vx, vy)) vx = hop(m, p, b.slot[k], uu, vx);
    if (may_jitter(g, l) && same_whole_part(g, l)) jitter(m, vx, vy);
    p.vx = vx;
    p.vy = vy;
}

// Reals side by side (two, or four where the machine has the wider registers), and their
// masks (all bits set where a test holds). The compiler's vector types keep every operation
// the plain IEEE one of each lane, on any machine and at any width.
template <int L>
struct LaneTypes;
template <>
struct LaneTypes<2> {
    using Real = double __attribute__((vector_size(16)));
    using Mask = std::int64_t __attribute__((vector_size(16)));
    using Whole = std::int32_t __attribute__((vector_size(8)));
};
template <>
struct LaneTypes<4> {
    using Real = double __attribute__((vector_size(32)));
    using Mask = std::int64_t __attribute__((vector_size(32)));
    using Whole = std::int32_t __attribute__((vector_size(16)));
};

#if defined(__GNUC__) && !defined(__clang__)
// The four-lane helpers are inlined into the kernel's four-lane build only, never called.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <int L>
struct Lanes {
    using Real = typename LaneTypes<L>::Real;
    using Mask = typename LaneTypes<L>::Mask;
    using Whole = typename LaneTypes<L>::Whole;

    [[gnu::always_inline]] static Real load(const double* p) {
        Real v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void store(double* p, Real v) { std::memcpy(p, &v, sizeof v); }
    [[gnu::always_inline]] static Mask bits(Real v) { return reinterpret_cast<Mask>(v); }
    [[gnu::always_inline]] static Real reals(Mask v) { return reinterpret_cast<Real>(v); }
    [[gnu::always_inline]] static Real splat(double v) {
        Real r;
        for (int i = 0; i < L; ++i) r[i] = v;
        return r;
    }
};

// The widest lane count the kernel uses, and so the padding its arrays need after n entries.
constexpr int kMostLanes = 4;

// A body that may touch, as a mask of all bits; one that may not is 0.
const double kMay = real_of(~std::uint64_t{0});

// The same for n bodies side by side, at (cx, cy) with radii cr, whose slot-order indices are
// k[]: those that touch the unit (and may: may_touch[c] is kMay) push it, in order. The pushes
// and tests of all of them come first, L at a time without branches; a body that does not
// touch pushes by +0, which leaves any velocity exactly as it was. Only the few pushes that
// may hop or jitter branch off. Offsets of 2e9 and more (with kSmallWorld false) go through
// the general test. The arrays hold kMostLanes - 1 entries more than n (the last group's
// spare lanes), with may_touch 0 there.
//
// Exact rewritings of push_one's products: the axis that does not take the share takes
// 100 * 0.01 * 1.2 whole; a push's sign (times 1 or -1) gives the same bits in whatever order
// it comes, since rounding is symmetric about 0; and g < 0 ? -1 : 1 is the sign bit of g
// on 1, as g = 2 dx + 0.05 is never -0 and here never not a number.
template <int L, bool kMayHop, bool kSmallWorld>
[[gnu::always_inline]] inline void push_side_by_side(Main& m, Pushed& p, const Bodies& b,
                                                     const int* k, int n, const double* cx,
                                                     const double* cy, const double* cr,
                                                     const double* may_touch) {
    using V = Lanes<L>;
    using Real = typename V::Real;
    using Mask = typename V::Mask;
    using Whole = typename V::Whole;
    constexpr double kWhole = 100 * 0.01 * 1.2000000000000002;
    const Mask sign = V::bits(V::splat(-0.0));
    const Mask one = V::bits(V::splat(1.0));
    const Mask whole = V::bits(V::splat(kWhole));
    const Real bx = V::splat(p.x);
    const Real by = V::splat(p.y);
    const Real br = V::splat(p.r);
    double push_x[kUnits + kMostLanes];
    double push_y[kUnits + kMostLanes];
    double side[kUnits + kMostLanes];
    double deep[kUnits + kMostLanes];
    double odd[kUnits + kMostLanes];
    for (int c = 0; c < n; c += L) {
        const Real g = (V::load(cx + c) - bx) * 2 + 0.05;
        const Real l = (V::load(cy + c) - by) * 2 + 0.05;
        const Real ag = V::reals(V::bits(g) & ~sign);
        const Real al = V::reals(V::bits(l) & ~sign);
        const Real sum = ag + al;
        const Real limit = (br + V::load(cr + c)) * 0.6 * 2;
        const Mask touch = (sum < limit) & V::bits(V::load(may_touch + c));
        const Real smaller = al < ag ? al : ag;
        const Real share = 100 * smaller / sum * 0.01 * 1.2000000000000002;
        const Mask x_shares = ag <= al;
        const Mask swap = (V::bits(share) ^ whole) & x_shares;
        const Real px = V::reals(whole ^ swap);
        const Real py = V::reals(V::bits(share) ^ swap);
        const Real uu = V::reals((V::bits(g) & sign) | one);
        const Real w = V::reals((V::bits(l) & sign) | one);
        V::store(push_x + c, V::reals(V::bits(px * uu) & touch));
        V::store(push_y + c, V::reals(V::bits(py * w) & touch));
        if constexpr (kMayHop) {
            V::store(side + c, uu);
            V::store(deep + c, V::reals((sum < 0.9 * limit) & touch));
        }
        if constexpr (kSmallWorld) {
            // Bodies in contact have small offsets: the jitter test itself, L at a time
            // (the lanes that do not touch are truncated as 0).
            const Mask close = V::reals(V::bits(g - l) & ~sign) <= 2;
            const Real gs = V::reals(V::bits(g) & touch);
            const Real ls = V::reals(V::bits(l) & touch);
            // Whole parts compared as reals again, so that the test is a mask of 64 bits.
            const Real tg = __builtin_convertvector(__builtin_convertvector(gs, Whole), Real);
            const Real tl = __builtin_convertvector(__builtin_convertvector(ls, Whole), Real);
            V::store(odd + c, V::reals(close & touch & (tg == tl)));
        } else {
            // May jitter: see may_jitter.
            const Mask may =
                (V::reals(V::bits(g - l) & ~sign) <= 2) | ~((ag < 2e9) & (al < 2e9));
            V::store(odd + c, V::reals(may & touch));
        }
    }
    double vx = p.vx;
    double vy = p.vy;
    for (int c = 0; c < n; ++c) {
        vx -= push_x[c];
        vy -= push_y[c];
        if constexpr (kMayHop) {
            // All the tests at once: one branch, rarely taken.
            const double uu = side[c];
            const bool h = (bits_of(deep[c]) != 0) &
                           ((vx < 0 ? -1.0 : 1.0) == uu) & (std::fabs(vx) > 6) &
                           (std::fabs(vy) < 20);
            if (h) [[unlikely]]
                vx = hop(m, p, b.slot[k[c]], uu, vx);
        }
        if (bits_of(odd[c]) != 0) [[unlikely]] {
            if (kSmallWorld) {
                jitter(m, vx, vy);
            } else {
                const double g = 2 * (cx[c] - p.x) + 0.05;
                const double l = 2 * (cy[c] - p.y) + 0.05;
                if (same_whole_part(g, l)) jitter(m, vx, vy);
            }
        }
    }
    p.vx = vx;
    p.vy = vy;
}

template <int L>
[[gnu::always_inline]] inline void push_side_by_side_at(Main& m, Pushed& p, const Bodies& b,
                                                        const int* k, int n, const double* cx,
                                                        const double* cy, const double* cr,
                                                        const double* may_touch,
                                                        bool small_world) {
    if (p.may_hop) {
        if (small_world) push_side_by_side<L, true, true>(m, p, b, k, n, cx, cy, cr, may_touch);
        else push_side_by_side<L, true, false>(m, p, b, k, n, cx, cy, cr, may_touch);
    } else {
        if (small_world) push_side_by_side<L, false, true>(m, p, b, k, n, cx, cy, cr, may_touch);
        else push_side_by_side<L, false, false>(m, p, b, k, n, cx, cy, cr, may_touch);
    }
}

[[gnu::noinline]] void push_two_by_two(Main& m, Pushed& p, const Bodies& b, const int* k, int n,
                                       const double* cx, const double* cy, const double* cr,
                                       const double* may_touch, bool small_world) {
    push_side_by_side_at<2>(m, p, b, k, n, cx, cy, cr, may_touch, small_world);
}

// Four lanes where the processor has them: each lane's operations are the same, so the results
// are the same bits. Only GCC on x86-64 Linux builds it (the browser's and the phones' compilers
// keep two lanes).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define RF_FOUR_LANES 1
[[gnu::target("avx2"), gnu::noinline]] void push_four_by_four(
    Main& m, Pushed& p, const Bodies& b, const int* k, int n, const double* cx,
    const double* cy, const double* cr, const double* may_touch, bool small_world) {
    push_side_by_side_at<4>(m, p, b, k, n, cx, cy, cr, may_touch, small_world);
}
const bool kHasFourLanes = __builtin_cpu_supports("avx2");
#endif

void push_side_by_side(Main& m, Pushed& p, const Bodies& b, const int* k, int n,
                       const double* cx, const double* cy, const double* cr,
                       const double* may_touch, bool small_world) {
#ifdef RF_FOUR_LANES
    if (kHasFourLanes) {
        push_four_by_four(m, p, b, k, n, cx, cy, cr, may_touch, small_world);
        return;
    }
#endif
    push_two_by_two(m, p, b, k, n, cx, cy, cr, may_touch, small_world);
}

// From this many bodies in contact on, a unit's pushes are worked out side by side.
constexpr int kCrowd = 16;
}  // namespace

void unit_collision(Main& m) {
    // Positions do not change here, so each unit's push comes from the same picture of the
    // field whatever the visiting order; the picture is taken once, in slot order.
    int slot[kUnits];
    Fly fly[kUnits];
    double pos_x[kUnits + kMostLanes];
    double pos_y[kUnits + kMostLanes];
    double radius[kUnits + kMostLanes];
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
    const bool hop_step = max2(m.fps, 3) == 0;
    const Bodies bodies{slot, pos_x, pos_y, radius};
    auto pushed = [&](int i) {
        class8_unit& u = unit_at(m, slot[i]);
        return Pushed{u,
                      pos_x[i],
                      pos_y[i],
                      radius[i],
                      text_is(u.name, "tiger"),
                      hop_step && u.yy <= kGroundedY,
                      u.vel_x,
                      u.vel_y};
    };
    auto done = [](Pushed& p) {
        p.u.vel_x = p.vx;
        p.u.vel_y = p.vy;
    };
    // Bodies push only bodies of the same kind of flight ("on", "" or the same other text).
    auto same_fly = [&](int a, int b) {
        if (fly[a] != fly[b]) return false;
        return fly[a] != Fly::Other || unit_at(m, slot[a]).fly == unit_at(m, slot[b]).fly;
    };

    if (!finite) {
        // A unit lost at a position that is not a number: everyone is compared with everyone,
        // and a pair whose test is not a number counts as touching.
        for (int bi = 0; bi < count; ++bi) {
            Pushed p = pushed(bi);
            for (int c = 0; c < count; ++c) {
                if (c == bi || !same_fly(bi, c)) continue;
                const double g = 2 * (pos_x[c] - p.x) + 0.05;
                const double l = 2 * (pos_y[c] - p.y) + 0.05;
                if (std::fabs(g) + std::fabs(l) >= (p.r + radius[c]) * 0.6 * 2) continue;
                push_one(m, p, bodies, c);
            }
            done(p);
        }
        return;
    }

    // Only bodies within reach along x can touch: s >= |g| = |2 dx + 0.05| and touching needs
    // s < L = (r_a + r_b) 1.2, at most (r_a + widest) 1.2.
    double min_x = pos_x[0];
    double max_x = pos_x[0];
    for (int i = 1; i < count; ++i) {
        min_x = std::min(min_x, pos_x[i]);
        max_x = std::max(max_x, pos_x[i]);
    }
    // Bodies in contact are less than (r_a + r_b) 1.2 apart: with bodies of ordinary sizes
    // their offsets are far below 2e9.
    const bool small_world = widest < 8e8;
    bool all_near = true;
    for (int i = 0; i < count; ++i) {
        const double reach = (radius[i] + widest) * 0.6 + 1;
        all_near = all_near && pos_x[i] - reach <= min_x && max_x <= pos_x[i] + reach;
    }
    if (all_near) {
        // A crowd all within reach of each other: every body is looked at, side by side.
        int index[kUnits];
        double flies[kUnits + kMostLanes];
        for (int c = 0; c < count; ++c) index[c] = c;
        // The spare lanes of the last group: nobody.
        for (int c = count; c < count + kMostLanes; ++c) {
            pos_x[c] = 0;
            pos_y[c] = 0;
            radius[c] = 0;
            flies[c] = 0;
        }
        // Commonly every body has the same kind of flight ("" or "on"): only a unit itself is
        // not its own neighbour.
        bool one_kind = fly[0] != Fly::Other;
        for (int c = 1; c < count; ++c) one_kind = one_kind && fly[c] == fly[0];
        for (int c = 0; c < count; ++c) flies[c] = kMay;
        for (int bi = 0; bi < count; ++bi) {
            if (one_kind) {
                if (bi > 0) flies[bi - 1] = kMay;
                flies[bi] = 0;
            } else {
                for (int c = 0; c < count; ++c) flies[c] = c != bi && same_fly(bi, c) ? kMay : 0.0;
            }
            Pushed p = pushed(bi);
            push_side_by_side(m, p, bodies, index, count, pos_x, pos_y, radius, flies, small_world);
            done(p);
        }
        return;
    }

    // Which bodies touch which, found in one sweep along x: with the bodies sorted by x each
    // pair within reach along x is looked at once, and both of its tests made there
    // (2 (x_a - x_b) is exactly -2 (x_b - x_a)). Bit b of touch[a] says that b pushes a.
    static_assert(kUnits <= 128, "the contact rows hold 128 bodies");
    struct ByX {
        double xx;
        int index;
    };
    ByX by_x[kUnits];
    for (int k = 0; k < count; ++k) by_x[k] = ByX{pos_x[k], k};
    std::sort(by_x, by_x + count, [](const ByX& a, const ByX& b) { return a.xx < b.xx; });
    double sx[kUnits];
    double sy[kUnits];
    double sr[kUnits];
    Fly sfly[kUnits];
    int sk[kUnits];
    for (int e = 0; e < count; ++e) {
        const int k = by_x[e].index;
        sx[e] = pos_x[k];
        sy[e] = pos_y[k];
        sr[e] = radius[k];
        sfly[e] = fly[k];
        sk[e] = k;
    }
    std::uint64_t touch[kUnits][2] = {};
    for (int a = 0; a < count; ++a) {
        const double xa = sx[a];
        const double ya = sy[a];
        const double ra = sr[a];
        const int ka = sk[a];
        // Farther along x than this, neither test can pass with any body.
        const double reach = (ra + widest) * 1.2 + 1;
        const std::uint64_t bit_a = std::uint64_t{1} << (ka & 63);
        std::uint64_t row0 = 0;
        std::uint64_t row1 = 0;
        for (int b = a + 1; b < count; ++b) {
            const double d = 2 * (sx[b] - xa);
            if (d > reach) break;
            const double e = 2 * (sy[b] - ya);
            const double lim = (ra + sr[b]) * 0.6 * 2;
            const bool same = sfly[a] == sfly[b];
            // b pushes a, and a pushes b.
            const bool ab = same & (std::fabs(d + 0.05) + std::fabs(e + 0.05) < lim);
            const bool ba = same & (std::fabs(-d + 0.05) + std::fabs(-e + 0.05) < lim);
            const int kb = sk[b];
            const std::uint64_t bit_b = std::uint64_t{ab} << (kb & 63);
            const std::uint64_t high = kb >= 64 ? ~std::uint64_t{0} : 0;
            row0 |= bit_b & ~high;
            row1 |= bit_b & high;
            touch[kb][ka >> 6] |= std::uint64_t{ba} * bit_a;
        }
        touch[ka][0] |= row0;
        touch[ka][1] |= row1;
    }

    for (int bi = 0; bi < count; ++bi) {
        Pushed p = pushed(bi);
        // Another text than "" and "on" pushes only the same text.
        const bool other = fly[bi] == Fly::Other;
        const int touching = std::popcount(touch[bi][0]) + std::popcount(touch[bi][1]);
        if (touching >= kCrowd) {
            int k[kUnits];
            double cx[kUnits + kMostLanes];
            double cy[kUnits + kMostLanes];
            double cr[kUnits + kMostLanes];
            double yes[kUnits + kMostLanes];
            int n = 0;
            for (int word = 0; word < 2; ++word) {
                for (std::uint64_t bits = touch[bi][word]; bits != 0; bits &= bits - 1) {
                    const int c = word * 64 + std::countr_zero(bits);
                    k[n] = c;
                    cx[n] = pos_x[c];
                    cy[n] = pos_y[c];
                    cr[n] = radius[c];
                    yes[n] = kMay;
                    n += !other || same_fly(bi, c);
                }
            }
            for (int c = n; c < n + kMostLanes; ++c) {
                cx[c] = 0;
                cy[c] = 0;
                cr[c] = 0;
                yes[c] = 0;
            }
            push_side_by_side(m, p, bodies, k, n, cx, cy, cr, yes, small_world);
        } else {
            for (int word = 0; word < 2; ++word) {
                for (std::uint64_t bits = touch[bi][word]; bits != 0; bits &= bits - 1) {
                    const int c = word * 64 + std::countr_zero(bits);
                    if (other && !same_fly(bi, c)) continue;
                    push_one(m, p, bodies, c);
                }
            }
        }
        done(p);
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
