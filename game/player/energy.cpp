// The energy meters. Both armies pay with energy that fills on its own clock: the player's
// (`food`, up to 10) buys units and skills, the enemy's (`food2`, up to its cap) brings waves.
// Reads the step counter, both caps and the live player count; writes both energies, the
// difficulty and the fill level; draws the meter, its cells and the unit counter in the top
// left corner. Plays nothing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "game/player/player.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/real_chars.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {

constexpr double kMeterX = -485.25;
constexpr double kMeterY = 340;
constexpr double kCellSpacing = 30;
constexpr std::int32_t kPlayerClock = 58;  // steps per point of the player's energy
constexpr std::int32_t kEnemyClock = 66;   // steps per enemy point before any slowdown
constexpr double kPlayerMost = 10;
constexpr double kTopCap = 24;  // the enemy's largest cap: only a full meter raises difficulty
constexpr double kDifficultyMost = 4;

bool every(const Main& m, std::int32_t period) { return max2(m.fps, period) == 0; }

// A number in its shortest decimal form, "7" rather than "7.0", without allocating; a number
// too long to write out in full (only a script can set one) falls back to an exponent.
char* put_number(char* first, char* last, double v) {
    auto r = real_to_chars_fixed(first, last, v);
    if (r.ec != std::errc()) r = real_to_chars(first, last, v);
    return r.ec == std::errc() ? r.ptr : first;
}

void draw_screen_quad(Main& m, std::string_view nick, double x, double y, std::int32_t frame) {
    add_plane(m, "basic", nick, x, y, frame);
    SCR(m);
}

}  // namespace

void menu_food(Main& m) {
    if (m.section != sections::play) return;

    const double f = m.food_cien;
    draw_screen_quad(m, "energy", kMeterX, kMeterY, 0);
    draw_screen_quad(m, "energy", kMeterX + 1, kMeterY, 1);
    class8_plane& fill = at_or_null(m.plane, m.ireturning);
    fill.w = f * 3 * 0.33;
    fill.h = 85;
    for (int k = 0; k < 10; ++k)
        if (k <= m.food - 1) draw_screen_quad(m, "energy", kMeterX + kCellSpacing * k, kMeterY, 2);

    if (every(m, kPlayerClock)) m.food = std::min(m.food + 1, kPlayerMost);
    if (every(m, kEnemyClock - inte(m.dificulty_rd)))
        m.food2 = std::min(m.food2 + 1, m.unit_max2);

    // The enemy grows harder each time its meter fills at the top cap, once per fill.
    if (m.food2 == kTopCap && text_is(m.dificulty_on, "")) {
        if (m.dificulty < kDifficultyMost) m.dificulty += 2;
        m.dificulty_rd = std::floor(range(m, 0, m.dificulty));
        set_text(m.dificulty_on, "off");
    }
    if (m.food2 == 0) set_text(m.dificulty_on, "");

    // The fill shows the way to the next point on top of the points held: it falls back to
    // the points held on the enemy's beat, creeps up every step, and drops at once when
    // energy is spent.
    if (every(m, kEnemyClock)) m.food_cien = m.food * 10 + 1;
    m.food_cien = std::min(m.food_cien + (m.food * 10 + 10 - m.food_cien) * 0.02, 100.0);
    if (std::floor(m.food_cien * 0.1) > m.food + 1) m.food_cien = m.food * 10 + 1;

    draw_screen_quad(m, "item1", -57.5, kMeterY, 0);
    class8_plane& icon = at_or_null(m.plane, m.ireturning);
    icon.w = 140;
    icon.h = 140;

    char text[64];
    char* end = put_number(text, text + 31, m.unit_total_1);
    *end++ = '/';
    end = put_number(end, text + sizeof text, m.unit_max);
    add_plane(m, "text", "window", -87.5, 330, 0);
    TXT4(m, std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace rf
