// The score of a battle and its result screen. During a run it draws the coin icon, the coins
// picked up and the points in the top right corner. Once the army is gone it shows the six
// result lines over a panel with a back button home, reading the stored bests on every step;
// on the result screen's second step it pays the run's coins into the stored purse, stores any
// strictly better best and, at most once per 23100 steps, asks the advertising script for an
// interstitial; from then on the screen shows the distance it committed. It plays nothing.
#include <cmath>
#include <cstddef>
#include <string_view>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/services/storage.h"

namespace rf {

namespace {

// Steps between two game-over interstitials.
constexpr std::int32_t kGameOverAdSteps = 23100;
constexpr double kRowTop = 200;
constexpr double kRowStep = 60;

// A label's text put together from a few pieces in place, so that a step allocates nothing.
class Line {
public:
    Line& operator<<(std::string_view s) {
        for (char c : s)
            if (n_ < sizeof buf_) buf_[n_++] = c;
        return *this;
    }
    Line& operator<<(double whole) {
        char digits[24];
        return *this << whole_text(whole, digits);
    }
    std::string_view view() const { return std::string_view(buf_, n_); }

private:
    char buf_[48];
    std::size_t n_ = 0;
};

void text_quad(Main& m, std::string_view style, double x, double y, const Line& text) {
    add_plane(m, "text", style, x, y, 0);
    TXT4(m, text.view());
}

}  // namespace

// The run is lost once no player unit is counted, but not on the step that sets a battle up:
// the units are counted at the top of the step, before new_game places the armies, so that
// step reads 0 while the whole army stands.
bool result_screen_shown(const Main& m) {
    return m.unit_total_1 == 0 && !text_is(m.upload, "on");
}

void score_run(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    const double points = m.score_kills * 10;
    const double distance = std::floor(m.screen_x * 0.1);

    add_plane(m, "basic", "coin", 300, 340, 0);
    class8_plane& coin = at(m.plane, m.ireturning);
    coin.w = 40;
    coin.h = 40;
    SCR(m);
    text_quad(m, "window lft", 320, 330, Line() << m.gold_catch);
    text_quad(m, "window lft", 100, 330, Line() << "Points " << points);

    if (!result_screen_shown(m)) return;

    // new_game zeroed it and nothing else moves it during a run: steps since the loss.
    m.section_effect = m.section_effect + 1;
    const double best_distance = storage_int_get(m, "score distance");
    const double best_kills = storage_int_get(m, "score kills");

    // The lines below still show the bests read above; the next step reads the new ones.
    if (m.section_effect == 2) {
        m.gold = m.gold + m.gold_catch;
        storage_int_set(m, "gold", m.gold);
        m.result_distance = distance;
        if (best_distance < distance) storage_int_set(m, "score distance", distance);
        if (best_kills < m.score_kills) storage_int_set(m, "score kills", m.score_kills);
        if (m.ads.time_ads < 0) {
            set_text(m.ads.showad_on, "on");
            m.ads.time_ads = kGameOverAdSteps;
        }
    }

    // From the commit on, the distance is the one committed: the camera goes on moving under the
    // result screen (it follows the enemy once the army is gone).
    const double shown_distance = m.section_effect >= 2 ? m.result_distance : distance;
    struct Row {
        std::string_view label;
        Line value;
    };
    const Row rows[6] = {
        {"Destroy Points", Line() << points},
        {"Best Destroy Points", Line() << best_kills * 10},
        {"", Line()},
        {"Coin collected", Line() << m.gold_catch << " Coins"},
        {"Distance Ran", Line() << shown_distance << " Metter"},
        {"Best Distance", Line() << best_distance << " Metter"},
    };
    for (int r = 0; r < 6; ++r) {
        const double y = kRowTop - kRowStep * r;
        text_quad(m, "window lft", -250, y, Line() << rows[r].label);
        text_quad(m, "window rgt", 250, y, rows[r].value);
    }

    // The button answers from the first step of the result screen, before it is drawn.
    if (text_is(m.mouse_down, "on") && -189 < m.mouse_x && m.mouse_x < 177 &&
        -324 < m.mouse_y && m.mouse_y < -237) {
        set_text(m.section, sections::home);
        m.section_effect = 0;
    }

    if (m.section_effect == 15)
        motion_add(m, "menu item boton down", 0, 0, 100, 111, 111, 165, 165);

    add_plane(m, "menu", "menu test", 0, -50, 3);
    SCR(m);

    if (m.section_effect > 15) {
        add_plane(m, "menu", "menu test", 0, 0, 4);
        MOT2(m, "menu item boton down", 0, 0, 5, -570);
        SCR(m);
    }
}

}  // namespace rf
