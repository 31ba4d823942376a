// The bar along the top of the home screen and the shop, and the free-coin window it opens. The
// bar shows the purse, the icons of the equipped items and the free-coin button; the window
// offers 500 coins for watching a video, grants them at once and asks the advertising script
// for the video, then the offer rests for 16500 steps. Reads the purse, the equipped items, the
// press and the offer's countdown; writes the purse to the store and asks for the advert;
// draws the bar and the window; plays the button sound.

#include <cstddef>
#include <cstdint>

#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menu_text.h"
#include "game/menus/menus.h"
#include "game/menus/windows.h"
#include "game/services/storage.h"

namespace rf {

namespace {
constexpr int kShopItems = 5;
constexpr std::int32_t kOfferRest = 16500;
constexpr double kFreeCoins = 500;
}  // namespace

void menu_top(Main& m) {
    if (m.section != sections::home && m.section != sections::item) return;

    // Taken whatever window is open: the free-coin offer replaces it.
    if (text_is(m.mouse_down, "on") && 206.25 < m.mouse_x && m.mouse_x < 497.25 &&
        267 < m.mouse_y && m.mouse_y < 635) {
        set_text(m.menu, "free gold");
        m.menu_effect = 0;
        motion_add(m, "menu top gold boton", 0, 0, 100, 111, 111, 165, 165);
        m.sound.play_sound(snd::button);
    }

    add_plane(m, "menu", "menu top", 0, 0, 0);
    SCR(m);
    CUA(m);
    add_plane(m, "menu", "menu top", 0, 0, 1);
    MOT2(m, "menu top gold boton", 0, 0, 602, 315);
    SCR(m);
    CUA(m);

    MenuText purse;
    purse.whole(m.gold);
    add_plane(m, "text", "window rgt", 416.25, 290, 0);
    TXT4(m, purse.view());

    int drawn = 0;
    for (int k = 0; k < kShopItems; ++k) {
        if (!(at(m.item_plus, k).select > -1)) continue;
        add_plane(m, "basic", "skill2", 118 * drawn - 444.75, 310, k);
        class8_plane& icon = at(m.plane, m.ireturning);
        icon.w = 52.5;
        icon.h = 70;
        SCR(m);
        ++drawn;
    }
}

void window_gold(Main& m) {
    if (m.menu != "free gold") return;
    m.menu_effect = m.menu_effect + 1;
    const double me = m.menu_effect;

    const WindowTap tap = window_tap(m);
    if (tap == WindowTap::close) m.menu.clear();
    // While the offer rests the OK button is not shown and its area does nothing.
    if (tap == WindowTap::action && m.ads.time_rew < 0) {
        set_text(m.ads.showad_on, "on");
        m.ads.time_rew = kOfferRest;
        m.menu.clear();
        // The coins come at once, whether or not a video can be shown.
        m.gold = m.gold + kFreeCoins;
        storage_int_set(m, "gold", m.gold);
    }
    if (tap != WindowTap::none) m.sound.play_sound(snd::button);

    // Drawn once more on the step the window closes.
    window_simple(m, me, m.ads.time_rew < 0, "Free Coin",
                  "    Watch a video \n promotion so you \n can get 500 coins \n for free", "OK");
}

}  // namespace rf
