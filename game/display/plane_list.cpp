#include <cstdio>
#include <string>

#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
// Every slot gets its own sprite object and label the first time it is used; afterwards only
// its tint and flash are reset, since each user of a slot sets its own.
[[gnu::noinline]] void make_objects(Main& m, int idx) {
    class8_plane& p = at(m.plane, idx);
    platform::Scene& scene = *m.pf.scene;
    p.GO = scene.instantiate_sprite(m.GO_plane1B, 55, 800.4f, 0);
    platform::SpriteObject& go = scene.sprite(p.GO);
    char name[24];
    std::snprintf(name, sizeof name, "plane %d", idx);
    go.name = name;
    go.parent = m.folderB;
    go.active = true;
    p.TXT = scene.instantiate_label(m.MyTextB, 55, 800.4f, 0);
    platform::TextLabel& label = scene.label(p.TXT);
    label.parent = m.MyCanvasB;
    label.enabled = false;
    p.upload.clear();
}

// The slot's objects made on first use (the rare case kept out of line), its tint and flash
// reset.
inline void lod(Main& m, int idx) {
    class8_plane& p = at(m.plane, idx);
    if (text_is(p.upload, "on")) [[unlikely]]
        make_objects(m, idx);
    platform::SpriteObject& go = m.pf.scene->sprite(p.GO);
    go.tint = platform::Color{1, 1, 1, 1};
    go.flash_amount = 0;
}

float dot_alpha(std::string_view col) {
    if (col == "rgba(255,128,128,0.8)") return 0.8f;
    if (col == "rgba(255,128,128,0.1)") return 0.1f;
    return 0.5f;
}
}  // namespace

void add_plane(Main& m, std::string_view kind, std::string_view nick, double x, double y,
               std::int32_t frame) {
    m.ireturning = 0;
    lod(m, 0);
    const bool hinted = m.in_step && m.plane_hint_valid;
    for (int i = hinted ? m.first_free_plane : 1; i < kPlanes; ++i) {
        class8_plane& p = at(m.plane, i);
        if (!p.o.empty()) continue;
        set_text(p.o, "on");
        set_text(p.kind, kind);
        set_text(p.name, nick);
        p.xx = x;
        p.yy = y;
        p.w = 100;
        p.h = 100;
        p.center_x = 0.5;
        p.center_y = 0.5;
        p.flip = false;
        p.frame = frame;
        set_text(p.screen_move, "on");
        lod(m, i);
        m.ireturning = i;
        if (hinted) m.first_free_plane = i + 1;
        return;
    }
    if (hinted) m.first_free_plane = kPlanes;
}

void plane_clear(Main& m) {
    platform::Scene& scene = *m.pf.scene;
    for (class8_plane& p : m.plane) {
        p.o.clear();
        if (p.upload.empty()) {
            scene.sprite(p.GO).active = false;
            scene.label(p.TXT).enabled = false;
        }
    }
    // Inside a step nothing else frees a slot, so from here on the search can resume where the
    // last add found its slot.
    m.plane_hint_valid = m.in_step;
    m.first_free_plane = 1;
}

void draw_punto(Main& m, double x, double y, double rad, std::string_view col) {
    add_plane(m, "basic", "drawpoint", m.zoom * x, m.zoom * y + (1 - m.zoom) * kGroundY, 0);
    class8_plane& p = at(m.plane, m.ireturning);
    p.screen_move = "";
    p.w = 2 * rad * m.zoom;
    p.h = 2 * rad * m.zoom;
    plane_tint(m, m.ireturning, platform::Color{1, 0.5f, 0.5f, dot_alpha(col)});
}

void draw_puntoB(Main& m, double x, double y, double rad, std::string_view col) {
    add_plane(m, "basic", "drawpoint", x, y, 0);
    class8_plane& p = at(m.plane, m.ireturning);
    p.screen_move = "";
    p.w = 2 * rad;
    p.h = 2 * rad;
    plane_tint(m, m.ireturning, platform::Color{1, 0.5f, 0.5f, dot_alpha(col)});
}

void plane_tint(Main& m, std::int32_t idx, platform::Color tint) {
    m.pf.scene->sprite(at(m.plane, idx).GO).tint = tint;
}

void plane_flash(Main& m, std::int32_t idx, platform::Color color, float amount) {
    platform::SpriteObject& go = m.pf.scene->sprite(at(m.plane, idx).GO);
    go.flash_color = color;
    go.flash_amount = amount;
}

void debug_label_clear(Main& m) {
    if (m.pf.scene != nullptr && m.txt != platform::kNull) m.pf.scene->label(m.txt).text.clear();
}

}  // namespace rf
