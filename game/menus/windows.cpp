// The simple window shared by the free-coin offer and the purchase. Reads the press and the
// pointer; draws the panel, its buttons and its texts, screen-fixed.

#include "game/menus/windows.h"

#include "game/core/helpers.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {
void window_part(Main& m, std::string_view key, int frame, double dx, double dy) {
    add_plane(m, "menu", "window simple", 0, 0, frame);
    MOT2(m, key, 0, 0, dx, dy);
    SCR(m);
}

void window_text(Main& m, std::string_view style, double x, double y, std::string_view text) {
    add_plane(m, "text", style, x, y, 0);
    TXT4(m, text);
}
}  // namespace

WindowTap window_tap(const Main& m) {
    if (!text_is(m.mouse_down, "on")) return WindowTap::none;
    const double x = m.mouse_x, y = m.mouse_y;
    WindowTap tap = WindowTap::none;
    if (200 < x && x < 275 && 260 < y && y < 335) tap = WindowTap::close;  // the cross
    if (-265 < x && x < 7 && -324 < y && y < -230) tap = WindowTap::action;
    if (19 < x && x < 291 && -324 < y && y < -230) tap = WindowTap::close;
    return tap;
}

void window_simple(Main& m, double me, bool action_on, std::string_view title,
                   std::string_view message, std::string_view action_label) {
    // The panel and the buttons swell in from the centre, the cross drops in last.
    if (me == 1) motion_add(m, "window gold bg", 0, 0, 100, 111, 111, -165, -165);
    if (me == 19) motion_add(m, "win gold b1", 0, 0, 100, 111, 111, -165, -165);
    if (me == 37) motion_add(m, "win gold b2", 0, 0, 100, 111, 111, -165, -165);
    if (me == 55) motion_add(m, "window gold x", 0, 0, 100, 111, 111, 165, 165);

    if (me > 15) window_part(m, "window gold bg", 0, 0, 0);
    if (me > 33 && action_on) window_part(m, "win gold b1", 1, -140, -275);
    if (me > 51) window_part(m, "win gold b2", 2, 140, -275);
    if (me > 69) window_part(m, "window gold x", 3, 235, 305);
    if (me > 40) {
        window_text(m, "window bonus", -100, 240, title);
        window_text(m, "window lft", -180, 100, message);
    }
    if (me > 76 && action_on) window_text(m, "window", -130, -295, action_label);
    if (me > 76) window_text(m, "window", 130, -295, "CLOSE");
}

}  // namespace rf
