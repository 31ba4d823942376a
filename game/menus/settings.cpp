// The settings button in a corner of every screen after the logo, and the row of four it
// unfolds: sound effects on or off, music on or off, a coin button and a back button that acts
// as the device's back key. A release on a button is taken early in the step, before any other
// routine can see it; a release anywhere else folds the row and is left for the others. The
// buttons sit bottom right, and top right in a battle. Reads the release and the pointer;
// writes the mute switches and the row's state; stops or starts the music; draws the buttons;
// plays the button sound.

#include <cstddef>
#include <string_view>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"

namespace rf {

namespace {

struct ConfigButton {
    std::string_view key;
    std::string_view tween;  // "UI config " followed by the key
    double x;
    double y;  // on the home screen and in the shop; mirrored in a battle
};

constexpr ConfigButton kButtons[] = {
    {"config", "UI config config", 413.25, -310}, {"sound", "UI config sound", 303.75, -305},
    {"music", "UI config music", 318.75, -236},   {"coin", "UI config coin", 360, -180},
    {"back", "UI config back", 423.75, -156},
};

// Only the settings button exists while the row is folded.
int buttons_shown(const Main& m) { return text_is(m.button_cfg, "on") ? 5 : 1; }

double button_y(const Main& m, const ConfigButton& b) {
    const double s = m.section == sections::play ? -1 : 1;
    return b.y * s;
}

void toggle(std::string& flag) { set_text(flag, flag.empty() ? "on" : ""); }

}  // namespace

void menu_UI_config(Main& m) {
    if (m.section == sections::logo) return;
    std::string_view hit;
    const ConfigButton* pressed = nullptr;
    const int shown = buttons_shown(m);
    for (int i = 0; i < shown; ++i) {
        const ConfigButton& b = kButtons[i];
        if (text_is(m.mouse_up, "on") &&
            distancia(m.mouse_x, m.mouse_y, b.x, button_y(m, b)) < 50) {
            m.mouse_up.clear();  // no later routine sees this release
            hit = b.key;
            pressed = &b;
        }
    }
    if (hit == "config") set_text(m.button_cfg, "on");
    if (hit == "sound") toggle(m.mute_sound);
    if (hit == "music") {
        toggle(m.mute_music);
        // Music comes back with the first track, whichever one the battle had started.
        if (m.mute_music.empty()) m.sound.play_sound(snd::bg1);
        else if (m.pf.audio != nullptr) m.pf.audio->stop();
    }
    if (hit == "back") onBackKeyDown(m);
    if (pressed != nullptr) {
        motion_add(m, pressed->tween, 0, 0, 100, 111, 111, 165, 165);
        if (hit != "config") m.button_cfg.clear();
        m.sound.play_sound(snd::button);
    }
    // A release elsewhere folds the row and stays for whatever lies under it.
    if (text_is(m.mouse_up, "on") && pressed == nullptr) m.button_cfg.clear();
}

void menu_UI_config_pos(Main& m) {
    if (m.section == sections::logo) return;
    const int shown = buttons_shown(m);
    for (int i = 0; i < shown; ++i) {
        const ConfigButton& b = kButtons[i];
        add_plane(m, "basic", "UI config", b.x, button_y(m, b), i);
        SCR(m);
        MOT(m, b.tween, m.ireturning);
    }
}

}  // namespace rf
