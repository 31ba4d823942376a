#include <cmath>
#include <cstddef>

#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
// The live tween with this key; when several match, the highest slot wins.
const class8_motion* live_motion(const Main& m, std::string_view k) {
    for (int i = kMotions - 1; i >= 0; --i) {
        const class8_motion& t = at(m.motion, i);
        if (text_is(t.o, "on") && t.k == k) return &t;
    }
    return nullptr;
}

// A spring that has come to rest: motion_process will not advance it.
bool at_rest(const class8_motion& t) {
    return !(std::fabs(t.motion_vy) > 1 ||
             distancia(t.xx, t.yy, t.motion_x, t.motion_y) > 15);
}
}  // namespace

void motion_add(Main& m, std::string_view k, double x, double y, double scl, double mox,
                double moy, double mvx, double mvy) {
    // A pop already running is not restarted by pressing again.
    if (live_motion(m, k) != nullptr) return;
    for (class8_motion& t : m.motion) {
        if (!t.o.empty()) continue;
        t.o = "on";
        t.k = k;
        t.xx = x;
        t.yy = y;
        t.motion_dirx = x;
        t.motion_diry = y;
        t.motion_scale = scl;
        t.motion_x = mox;
        t.motion_y = moy;
        t.motion_vx = mvx;
        t.motion_vy = mvy;
        return;
    }
}

class8_motion& motion_process(class8_motion& rec, double x, double y, double scl) {
    const double px = rec.motion_x, py = rec.motion_y;
    const double vx = rec.motion_vx, vy = rec.motion_vy;
    const double dx = rec.motion_dirx, dy = rec.motion_diry;
    if (std::fabs(vy) > 1 || distancia(x, y, px, py) > 15) {
        const double nvx = (vx + (x - px) * 0.02) * 0.88;
        const double nvy = (vy + (y - py) * 0.02) * 0.88;
        rec.motion_vx = nvx;
        rec.motion_vy = nvy;
        rec.motion_x = px + nvx;
        rec.motion_y = py + nvy;
        rec.motion_dirx = dx - (dx - x) * 0.2;
        rec.motion_diry = dy - (dy - y) * 0.2;
        // The scale swells while the value is on the far side of the target from the trailing
        // point and shrinks as it swings back past it.
        const double sx = dx < x ? 1 : -1;
        const double sy = dy < y ? 1 : -1;
        rec.motion_sclx = scl + (x - px) * sx * 0.1;
        rec.motion_scly = scl + (y - py) * sy * 0.1;
    } else {
        rec.motion_sclx = scl;
        rec.motion_scly = scl;
    }
    return rec;
}

void motion_run(Main& m) {
    for (class8_motion& t : m.motion) {
        if (!text_is(t.o, "on")) continue;
        const bool resting = at_rest(t);
        motion_process(t, t.xx, t.yy, t.motion_scale);
        bool settled = distancia(t.xx, t.yy, t.motion_x, t.motion_y) < 2 &&
                       distancia(t.xx, t.yy, t.motion_dirx, t.motion_diry) < 2;
        // A spring at rest is never advanced again; freeing it only when it also happens to be
        // within 2 of its target would keep its slot and its key busy for the rest of the run.
        if (settled || resting) t.o = "";
    }
}

double busca_motion_scl(const Main& m, std::string_view axis, std::string_view k) {
    const class8_motion* t = live_motion(m, k);
    if (t == nullptr) return 100;
    if (axis == "x") return t->motion_sclx;
    if (axis == "y") return t->motion_scly;
    return 100;
}

double busca_motion_pos(const Main& m, std::string_view axis, std::string_view k, double pos,
                        double dis) {
    const class8_motion* t = live_motion(m, k);
    if (t == nullptr) return pos;
    const double s = t->motion_scale;
    if (s == 0) return pos;  // no base scale to measure the growth against
    double scl = 0;
    if (axis == "x") scl = t->motion_sclx;
    else if (axis == "y") scl = t->motion_scly;
    // Moves the quad so that the point dis away from its position stays put while it scales.
    return pos + (-1 / s) * dis * (scl - s);
}

void MOT(Main& m, std::string_view k, std::int32_t idx) {
    // Outside the list the patch lands on slot 0, never drawn.
    class8_plane& p = at_or_null(m.plane, idx);
    p.w = busca_motion_scl(m, "x", k);
    p.h = busca_motion_scl(m, "y", k);
}

void MOT(Main& m, std::string_view k) { MOT(m, k, m.ireturning); }

void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2,
          std::int32_t idx) {
    class8_plane& p = at_or_null(m.plane, idx);
    p.xx = busca_motion_pos(m, "x", k, x, x2);
    p.yy = busca_motion_pos(m, "y", k, y, y2);
    p.w = busca_motion_scl(m, "x", k);
    p.h = busca_motion_scl(m, "y", k);
}

void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2) {
    MOT2(m, k, x, y, x2, y2, m.ireturning);
}

void add_motion_move(Main& m, std::string_view k, double x, double y) {
    for (class8_motion& t : m.motion) {
        if (!text_is(t.o, "on") || t.k != k) continue;
        t.xx = x;
        t.yy = y;
    }
}

}  // namespace rf
