#pragma once
// A started world with its progress loaded, past the logo screen, for the menus' tests: the
// pointer is set by hand and the menu routines are run one at a time or through the pipeline.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/world.h"
#include "game/display/display.h"
#include "game/services/storage.h"
#include "tests/test_world.h"

namespace rf::test {

struct MenuWorld : TestWorld {
    explicit MenuWorld(std::string_view section = "item") {
        storage_inicio(*m);
        m->inicio = "";  // the logo hand-over is done
        m->fps = 300;
        m->section = section;
    }

    void release(double x, double y) {
        m->mouse_up = "on";
        m->mouse_x = x;
        m->mouse_y = y;
    }
    void press(double x, double y) {
        m->mouse_down = "on";
        m->mouse_x = x;
        m->mouse_y = y;
    }

    // One step of the given routines alone, on an empty display list, with the pointer flags
    // cleared afterwards as the pipeline clears them.
    template <class... R>
    void step(R... routines) {
        platform.audio.next_step();
        plane_clear(*m);
        m->fps += 1;
        (routines(*m), ...);
        m->mouse_down = m->mouse_up = m->mouse_hold = "";
    }

    // A loop turn of the whole pipeline with the pointer given to the input.
    void turn_with(bool down, bool up, double x, double y) {
        platform.input.down = down;
        platform.input.up = up;
        platform.input.x = x;
        platform.input.y = y;
        platform.audio.next_step();
        turn();
    }

    std::vector<const class8_plane*> quads(std::string_view nick, int frame = -1) const {
        std::vector<const class8_plane*> out;
        for (const class8_plane& p : m->plane)
            if (p.o == "on" && p.kind != "text" && p.name == nick && (frame < 0 || p.frame == frame))
                out.push_back(&p);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const class8_plane& p : m->plane)
            if (p.o == "on" && p.kind == "text") out.push_back(p.text);
        return out;
    }
    bool shows_text(std::string_view t) const {
        for (const std::string& s : texts())
            if (s == t) return true;
        return false;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> keys;
        for (int clip : platform.audio.effects) keys.emplace_back(m->sound.key_of_clip(clip));
        return keys;
    }
    bool heard_button() const {
        for (const std::string& k : sounds())
            if (k == "effect-button_fruit") return true;
        return false;
    }
};

}  // namespace rf::test
