#include <cstddef>
#include <string>
#include <string_view>

#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/startup.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
// Quads of one kind come in runs (the units, their bars, the coins), so the lookups of one
// pass remember the last few nicks. The catalogue does not change during the pass.
struct NickMemo {
    static constexpr int kSize = 4;
    const std::string* nick[kSize] = {};
    int idx[kSize] = {};
    int next = 0;

    int find(const Main& m, const std::string& name) {
        for (int k = 0; k < kSize; ++k)
            if (nick[k] != nullptr && text_is(*nick[k], name)) return idx[k];
        const int found = find_sprite(m, name);
        nick[next] = &name;
        idx[next] = found;
        next = (next + 1) % kSize;
        return found;
    }
};

// Applies the label style named by the slot; an unknown name keeps whatever the label last had,
// so a slot's layout carries over to later texts drawn in it.
void txp(Main& m, int idx) {
    const class8_plane& p = at(m.plane, idx);
    platform::TextLabel& label = m.pf.scene->label(p.TXT);
    auto style = [&label](float px, float py, platform::TextAlign align, int size) {
        label.pivot_x = px;
        label.pivot_y = py;
        label.align = align;
        label.font_size = size;
    };
    if (text_is(p.name, "window")) style(0.5f, 0.5f, platform::TextAlign::UpperCenter, 35);
    else if (text_is(p.name, "window lft")) style(0, 0.5f, platform::TextAlign::UpperLeft, 35);
    else if (text_is(p.name, "window rgt")) style(1, 0.5f, platform::TextAlign::UpperRight, 35);
    else if (text_is(p.name, "window bonus")) style(0, 0.5f, platform::TextAlign::UpperLeft, 42);
}
}  // namespace

void plane_draw(Main& m) {
    platform::Scene& scene = *m.pf.scene;
    NickMemo memo;
    for (int i = 0; i < kPlanes; ++i) {
        class8_plane& p = at(m.plane, i);
        if (!text_is(p.o, "on")) continue;
        // A slot marked in use by hand before it was ever added has no objects to show.
        if (!p.upload.empty()) continue;

        double x = p.xx;
        double y = p.yy;
        double width = p.w;
        double height = p.h;
        if (text_is(p.screen_move, "on")) {
            // The scene camera never moves: the camera offset and the zoom about the ground
            // line are applied to each battlefield quad instead.
            x = (p.xx - m.screen_x) * m.zoom;
            y = (p.yy - m.screen_y) * m.zoom + (1 - m.zoom) * kGroundY;
            width *= m.zoom;
            height *= m.zoom;
        }

        if (!text_is(p.kind, "text")) {
            platform::SpriteObject& go = scene.sprite(p.GO);
            int idx = memo.find(m, p.name);
            const class8_sprite* entry =
                idx >= 0 ? &at(m.sprite, idx) : nullptr;
            bool frame_ok = entry != nullptr && p.frame >= 0 &&
                            static_cast<std::size_t>(p.frame) < entry->sprite.size();
            // A quad naming no picture stays hidden but keeps its place in the order, so that
            // the quads after it sort as they were added.
            go.active = frame_ok;
            if (frame_ok) {
                go.frame = entry->sprite[static_cast<std::size_t>(p.frame)];
                go.has_frame = true;
                go.x = static_cast<float>(x);
                go.y = static_cast<float>(y);
                go.z = 0;
                go.scale_x = static_cast<float>(width);
                go.scale_y = static_cast<float>(height);
                go.flip = p.flip;
                go.sorting_order = m.layer_count;
            }
        } else {
            txp(m, i);
            platform::TextLabel& label = scene.label(p.TXT);
            label.enabled = true;
            label.x = static_cast<float>(x);
            label.y = static_cast<float>(y);
            label.z = 0;
            label.sorting_order = m.layer_count;
            if (label.text != p.text) label.text = p.text;
        }
        m.layer_count += 1;
    }
}

}  // namespace rf
