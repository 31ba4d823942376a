// Projectiles and short effects: arrows and bombs that fly along an arc and hit when they pass
// their target, and the effects they leave (an arrow in the ground, an explosion), the ray and
// population skills' lights and the coin glow. Each record owns one particle-effect object,
// placed directly every step rather than through the display list.

#include <cstdint>
#include <cstring>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/particles.h"

namespace rf {

namespace {

constexpr double kDefaultBorn = 7;
constexpr double kDefaultDie = 5555;
constexpr double kDefaultSpeed = 16;
constexpr int kEffectSortingOrder = 55;
constexpr double kSplashRadius = 200;
// The population sparkle homes in on this screen point (the unit counter of the top bar).
constexpr double kPopulationHomeX = -150;
constexpr double kPopulationHomeY = 350;
constexpr double kPopulationPull = 0.12;

enum class Kind { Arrow, Bomb, ArrowEffect, BombExplote, Population, Ray, Other };

Kind kind_of(std::string_view k) {
    if (k == "arrow1") return Kind::Arrow;
    if (k == "bomb") return Kind::Bomb;
    if (k == "arrow effect") return Kind::ArrowEffect;
    if (k == "bomb explote") return Kind::BombExplote;
    if (k == "population") return Kind::Population;
    if (k == "ray") return Kind::Ray;
    return Kind::Other;
}

// The same for a record's kind, without the library's general compares.
Kind kind_of(const std::string& k) {
    if (text_is(k, "arrow1")) return Kind::Arrow;
    if (text_is(k, "bomb")) return Kind::Bomb;
    if (text_is(k, "arrow effect")) return Kind::ArrowEffect;
    if (text_is(k, "bomb explote")) return Kind::BombExplote;
    if (text_is(k, "population")) return Kind::Population;
    if (text_is(k, "ray")) return Kind::Ray;
    return Kind::Other;
}

platform::Effect* effect_of(Main& m, EffectRef e) {
    if (m.pf.scene == nullptr || e < 0 ||
        e >= static_cast<EffectRef>(m.pf.scene->effects().size()))
        return nullptr;
    return &m.pf.scene->effect(e);
}

platform::EffectRef template_of(const Main& m, Kind k) {
    const function_cs& f = m.function;
    switch (k) {
        case Kind::Arrow:
        case Kind::ArrowEffect: return f.ps_arrow_B;
        case Kind::Bomb: return f.ps_bomb_B;
        case Kind::BombExplote: return f.ps_bomb_explote_B;
        case Kind::Population: return f.ps_population_B;
        case Kind::Ray: return f.ps_ray_B;
        case Kind::Other: break;
    }
    return f.ps_blank_B;
}

// Destroys the effect object of record idxF. The handle is forgotten at once: the scene hands
// destroyed handles out again, and a stale one would later destroy another record's effect.
void clr(Main& m, int idxF) {
    class8_fire& f = at(m.fire, idxF);
    if (f.scene_obj != platform::kNull && m.pf.scene != nullptr)
        m.pf.scene->destroy_effect(f.scene_obj);
    f.scene_obj = platform::kNull;
    f.particlesystem = platform::kNull;
}

// Every renderer of the record's effect sorts at 55 among the display list's quads.
void srt(Main& m, int idx) {
    if (platform::Effect* fx = effect_of(m, at(m.fire, idx).scene_obj))
        fx->sorting_order = kEffectSortingOrder;
}

// Resets every unit's projected hit points to its hit points.
void cpr(Main& m) {
    for (class8_unit& u : m.unit) u.hp_projection = u.hp;
}

// A direct hit lands only if the slot still holds the unit that was aimed at.
void shp(Main& m, double dam, std::int32_t vic, double id) {
    if (!unit_slot(vic)) return;
    if (unit_at(m, vic).victim_id == id) set_hp(m, dam, vic);
}

// The zoom about the ground line, as the battlefield quads get it.
double zm(const Main& m, std::string_view kF, double nF) {
    if (kF == "x") return m.zoom * nF;
    if (kF == "y") return m.zoom * nF + (1 - m.zoom) * kGroundY;
    if (kF == "w" || kF == "h") return m.zoom * nF;
    return 0;
}

// busca_arcomoveB's height at (x, y) of a record's arc, whose length D is given.
double arc_height(const class8_fire& f, double D, double x, double y) {
    const double d = distancia(x, y, f.x_ini, f.y_ini);
    return grade_to_coord_x(180 * d / (D + 0.1), D * 0.5);
}

double arc_length(const class8_fire& f) {
    return distancia(f.x_ini, f.y_ini, f.obj_x, f.obj_y);
}

// The last arc length and height worked out for each slot, with what they were worked out
// from: the height placed at the end of one step is the one the next step's tilt starts from.
// An entry counts only when every input has the same bits, so it is never stale, whoever
// changed the record in between and whichever world it belonged to.
struct ArcMemo {
    std::uint64_t from[6] = {};  // x_ini, y_ini, obj_x, obj_y, x, y
    double length = 0;
    double height = 0;
    bool has_length = false;
    bool has_height = false;
};
thread_local ArcMemo t_arcs[kFires];

std::uint64_t bits_of(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// The arc's length and its height at (x, y), each worked out again only when its inputs changed.
struct Arc {
    ArcMemo& memo;
    const class8_fire& f;

    Arc(int slot, const class8_fire& record) : memo(t_arcs[slot]), f(record) {}

    bool same_arc() const {
        return memo.from[0] == bits_of(f.x_ini) && memo.from[1] == bits_of(f.y_ini) &&
               memo.from[2] == bits_of(f.obj_x) && memo.from[3] == bits_of(f.obj_y);
    }
    void take_arc() {
        memo.from[0] = bits_of(f.x_ini);
        memo.from[1] = bits_of(f.y_ini);
        memo.from[2] = bits_of(f.obj_x);
        memo.from[3] = bits_of(f.obj_y);
    }
    double length() {
        if (memo.has_length && same_arc()) return memo.length;
        take_arc();
        memo.has_height = false;
        memo.length = arc_length(f);
        memo.has_length = true;
        return memo.length;
    }
    double height(double x, double y) {
        const double D = length();
        if (memo.has_height && memo.from[4] == bits_of(x) && memo.from[5] == bits_of(y))
            return memo.height;
        memo.from[4] = bits_of(x);
        memo.from[5] = bits_of(y);
        memo.height = arc_height(f, D, x, y);
        memo.has_height = true;
        return memo.height;
    }
};

// Turns an arc-flying record along its arc: the slope between its point and the point 5 behind.
double tilt(int slot, const class8_fire& f, double px, double py) {
    Arc arc(slot, f);
    const double h0 = arc.height(px, py);
    const double h5 = arc_height(f, arc.length(), px - 5, py);
    if (f.vel_x >= 0) return coord_to_grado(5, h5 - h0);
    return coord_to_grado(-5, h0 - h5);
}

void place(Main& m, int slot, const class8_fire& f) {
    platform::Effect* fx = effect_of(m, f.scene_obj);
    if (fx == nullptr) return;
    const double sx = m.screen_x;
    double a = f.xx;
    double b = f.yy;
    const Kind kind = kind_of(f.kind);
    switch (kind) {
        case Kind::Arrow:
        case Kind::Bomb: {
            const double h = Arc(slot, f).height(f.xx, f.yy);
            a = zm(m, "x", f.xx - sx) + sx;
            b = zm(m, "y", f.yy + h);
            if (kind == Kind::Arrow) fx->scale = static_cast<float>(zm(m, "w", 100));
            fx->rotation = static_cast<float>(-f.grade2);
            break;
        }
        case Kind::ArrowEffect:
            a = zm(m, "x", f.xx - sx) + sx;
            b = zm(m, "y", f.yy);
            fx->scale = static_cast<float>(zm(m, "w", 100));
            fx->rotation = static_cast<float>(-f.grade2);
            break;
        case Kind::BombExplote:
        case Kind::Ray:
            a = zm(m, "x", f.xx - sx) + sx;
            b = zm(m, "y", f.yy);
            break;
        case Kind::Population:
            a = f.xx + sx;  // fixed to the screen horizontally
            break;
        case Kind::Other: break;
    }
    fx->x = static_cast<float>(a - sx);
    fx->y = static_cast<float>(b - m.screen_y);
    fx->z = -55;
}

}  // namespace

double busca_arcomoveB(double inixF, double iniyF, double xF, double yF, double obxF,
                       double obyF) {
    const double D = distancia(inixF, iniyF, obxF, obyF);
    const double d = distancia(xF, yF, inixF, iniyF);
    return grade_to_coord_x(180 * d / (D + 0.1), D * 0.5);
}

void fire_add2(Main& m, std::string_view kF, double x1F, double y1F, double x2F, double y2F,
               std::int32_t vmrF, std::int32_t vicF, std::span<const double> prmF) {
    m.ireturning = 0;
    int slot = 0;
    for (int i = 1; i < kFires; ++i) {
        if (at(m.fire, i).o.empty()) {
            slot = i;
            break;
        }
    }
    if (slot == 0) return;

    const double dx = x2F - x1F;
    const double dy = y2F - y1F;
    const std::int32_t g = coord_to_grado(dx, dy);
    const double r = coord_to_gradoU(dx, dy);
    const double born = prmF.size() > 0 ? prmF[0] : kDefaultBorn;
    const double die = prmF.size() > 1 ? prmF[1] : kDefaultDie;
    const double speed = prmF.size() > 2 ? prmF[2] : kDefaultSpeed;
    // A unit slot from outside (a script may pass anything): out of the pool it is slot 0,
    // which is never live.
    const std::int32_t vmr = slot_or_null(m.unit, vmrF);
    const std::int32_t vic = slot_or_null(m.unit, vicF);

    clr(m, slot);  // an object left behind by a record cleared elsewhere
    class8_fire& f = at(m.fire, slot);
    f.o = "on";
    f.kind = kF;
    f.xx = x1F;
    f.yy = y1F;
    f.x_ini = x1F;
    f.y_ini = y1F;
    f.obj_x = x2F;
    f.obj_y = y2F;
    grade_to_coord_xy(g, speed, f.vel_x, f.vel_y);
    f.grade = r;
    f.grade2 = 0;
    f.dist = distancia(x1F, y1F, x2F, y2F);
    f.damage = busca_bono_atk(m, vmr, vic);
    f.victim = vic;
    f.victim_id = unit_at(m, vic).victim_id;
    f.tick = 0;
    f.born = born;
    f.die = die;
    f.col1 = unit_at(m, vmr).team;
    f.col2 = unit_at(m, vic).team;

    if (m.pf.scene != nullptr) {
        platform::Scene& scene = *m.pf.scene;
        // Made outside the view; it shows nothing until its emitter starts at born.
        f.scene_obj = scene.instantiate_effect(template_of(m, kind_of(kF)), 0, 1400, -55);
        f.particlesystem = platform::first_emitter(scene, f.scene_obj);
        platform::stop_emitter(scene, f.particlesystem);
        if (platform::Effect* fx = effect_of(m, f.scene_obj))
            fx->rotation += static_cast<float>(-r);
    }
    srt(m, slot);
    m.ireturning = slot;
}

void fire_run(Main& m) {
    cpr(m);

    for (int i = 0; i < kFires; ++i) {
        class8_fire& f = at(m.fire, i);
        if (!text_is(f.o, "on")) continue;
        // The record may hand its slot to the effect it leaves, so its turn works on copies.
        const Kind kind = kind_of(f.kind);
        const double px = f.xx, py = f.yy;
        const double tx = f.obj_x, ty = f.obj_y;
        const double b = f.born, e = f.die, D = f.dist;
        double t = f.tick;
        double G = f.grade2;
        double nx = px, ny = py, d = D;
        bool ended = false;

        if (t == b) {
            if (platform::Effect* fx = effect_of(m, f.scene_obj)) fx->active = true;
            if (m.pf.scene != nullptr) platform::start_emitter(*m.pf.scene, f.particlesystem);
        }
        if (t >= b) {
            nx = px + f.vel_x;
            ny = py + f.vel_y;
            d = distancia(nx, ny, tx, ty);
            const bool passed = d > D;
            if (passed) {
                if (kind != Kind::Bomb && kind != Kind::BombExplote)
                    shp(m, f.damage, f.victim, f.victim_id);
                t = e;
            }
            // Copies of what the follow-ups need, before the slot can change hands.
            const double damage = f.damage;
            const std::int32_t victim = f.victim;
            const double col2 = f.col2;
            if (e <= t) {
                f.o = "";
                clr(m, i);
                ended = true;
            }
            if (kind == Kind::Arrow || kind == Kind::Bomb) {
                if (kind == Kind::Arrow && t == b) at_or_null(m.unit, victim).hp_projection -= damage;
                if (t != b) G = tilt(i, f, px, py);
                if (t == e) {
                    // The arrow stays stuck in the ground line where it ended, at its last tilt.
                    fire_add2(m, "arrow effect", px, py, px, py + 5, 0, 0, {0, 20, 0.1});
                    class8_fire& stuck = at(m.fire, m.ireturning);
                    stuck.yy = kGroundY;
                    stuck.obj_y = kGroundY + 5;
                    stuck.grade2 = G;
                }
            }
            if (kind == Kind::Bomb && passed) {
                for (int u = 0; u < kUnits; ++u) {
                    const class8_unit& unit = unit_at(m, u);
                    if (text_is(unit.o, "on") && unit.team == col2 &&
                        distancia(unit.xx, unit.yy, px, py) < kSplashRadius)
                        set_hp(m, damage, u);
                }
                fire_add2(m, "bomb explote", px, py, px, py + 5, 0, 0, {0, 60, 0.1});
            }
            if (kind == Kind::Population) {
                nx += (kPopulationHomeX - px) * kPopulationPull;
                ny += (kPopulationHomeY - py) * kPopulationPull;
            }
            if (t == b) {
                if (kind == Kind::Arrow) m.sound.play_sound(snd::arrow);
                if (kind == Kind::Bomb) m.sound.play_sound(snd::bomb_fuse);
                if (kind == Kind::BombExplote) m.sound.play_sound(snd::explosion);
            }
        }
        if (!ended) {
            f.xx = nx;
            f.yy = ny;
            f.dist = d;
            f.grade2 = G;
            f.tick += 1;
        }
    }

    for (int i = 0; i < kFires; ++i)
        if (text_is(at(m.fire, i).o, "on")) place(m, i, at(m.fire, i));
}

}  // namespace rf
