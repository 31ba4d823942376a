// The item shop: five upgrades in a scrolling list, each with its icon, title, description and
// price, and the purchase window that asks before it takes the coins. A tap on a row's button
// buys an item not yet owned (through the window) or equips an owned one; two at most are
// equipped, and a third pushes out the one equipped longest ago. Reads the purse, the items and
// the pointer; writes the purse, ownership and the two equipped slots to the store; draws the
// list and the window; plays the button sound.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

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

struct ItemText {
    std::string_view tittle;
    std::string_view desc;
    std::string_view cost;
    std::string_view name;  // the table's answer to "name": other words than the title
};

constexpr ItemText kItems[kShopItems] = {
    {"Double Coin", " Best way to increase your coins collection", "5000", "Power Fire"},
    {"Population", " Increase your population units \n for just 4 cell of energy", "10000",
     "Range"},
    {"Cavarly Speed Up", " Cavarly units increase their speed \n for 30% more", "15000",
     "Coin Magnet"},
    {"Warrior Power Up ", " Generate critical damage to Giants \n from your warriors", "10000",
     "Speed Fire"},
    {"Range ", " Make your Archers shoots arrow \n even more far away!", "20000",
     "Lucky bingo"},
};

constexpr std::string_view kBuyOverlay = "buy item ";

// How the purchase window names item i: the title the list shows, without its trailing blanks
// (the table's "name" column holds other words, so the window would ask about another item).
std::string_view window_name(int i) {
    std::string_view t = kItems[i].tittle;
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// "0" to "4" as the item index, -1 for anything else.
int item_of_digit(std::string_view s) {
    if (s.size() != 1 || s[0] < '0' || s[0] >= '0' + kShopItems) return -1;
    return s[0] - '0';
}

// "buy item 0" to "buy item 4" as the item index, -1 for anything else.
int item_of_overlay(std::string_view s) {
    if (s.substr(0, kBuyOverlay.size()) != kBuyOverlay) return -1;
    return item_of_digit(s.substr(kBuyOverlay.size()));
}

// The price of item i as a number.
double price_of(int i) {
    const std::string_view t = kItems[i].cost;
    int n = 0;
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

class8_item_plus& item(Main& m, int i) { return at(m.item_plus, i); }

bool owned(Main& m, int i) { return text_is(item(m, i).bought, "on"); }

// A tween key: the name of a row's element followed by the row.
MenuText row_key(std::string_view what, int i) {
    MenuText k;
    k << what;
    k.whole(i);
    return k;
}

// Keeps at most two items equipped: a third selection pushes out the oldest one.
void cls(Main& m) {
    int count = 0;
    int oldest = -1;
    for (int i = 0; i < kItemPlus; ++i) {
        const double s = item(m, i).select;
        if (s == -1) continue;
        ++count;
        if (oldest == -1 || s < item(m, oldest).select) oldest = i;
    }
    if (count >= 3) item(m, oldest).select = -1;
}

// Stores the equipped items in slot order, the lower slot first.
void sel(Main& m) {
    cls(m);
    int stored = 0;
    for (int i = 0; i < kShopItems && stored < 2; ++i) {
        if (item(m, i).select == -1) continue;
        storage_int_set(m, stored == 0 ? "item plus select 1" : "item plus select 2", i);
        ++stored;
    }
}

// Marks the item of the overlay sF as owned, in memory and in the store.
void buy(Main& m, std::string_view sF) {
    for (int k = 0; k < kShopItems; ++k) {
        if (item_of_overlay(sF) != k) continue;
        item(m, k).bought = "on";
        MenuText key;
        key << "item plus ";
        key.whole(k + 1);
        storage_str_set(m, key.view(), "on");
    }
}

void text_quad(Main& m, std::string_view style, double x, double y, std::string_view text) {
    add_plane(m, "text", style, x, y, 0);
    TXT4(m, text);
}

// A row's button (buy, or the equipped mark): it pops in on its step and is drawn after it.
void row_button(Main& m, std::string_view what, int i, double y, double e, int frame) {
    const MenuText key = row_key(what, i);
    if (e == 3 * i + 15) motion_add(m, key.view(), 0, y, 100, 111, y + 111, 165, 165);
    if (e > 3 * i + 15) {
        add_plane(m, "menu", "menu item", 0, y, frame);
        MOT2(m, key.view(), 0, y, 515, 5);
        SCR(m);
        CUA(m);
    }
}

void row(Main& m, int i, double e) {
    const double y = m.scroll_y + 165 - 155 * i;
    const bool over_button = text_is(m.mouse_up, "on") && 348.75 < m.mouse_x &&
                             m.mouse_x < 448.75 && y - 50 < m.mouse_y && m.mouse_y < y + 100;
    if (over_button && owned(m, i)) {
        item(m, i).select = m.fps;
        sel(m);
        m.sound.play_sound(snd::button);
    }
    if (over_button && item(m, i).bought.empty()) {
        MenuText overlay;
        overlay << kBuyOverlay;
        overlay.whole(i);
        set_text(m.menu, overlay.view());
        m.menu_effect = 0;
        m.sound.play_sound(snd::button);
    }

    const MenuText cell = row_key("menu item cell bg", i);
    if (e == 3 * i + 5) motion_add(m, cell.view(), 0, y, 100, 25, y + 25, 20, 20);
    if (e > 3 * i + 5) {
        add_plane(m, "menu", "menu item", 0, y, 0);
        MOT2(m, cell.view(), 0, y, 0, 0);
        SCR(m);
        CUA(m);
    }
    if (e > 25) {
        add_plane(m, "basic", "skill2", -397.5, y + 5, i);
        SCR(m);
        at(m.plane, m.ireturning).w *= 0.85;
    }
    if (item(m, i).bought.empty()) row_button(m, "menu item cell boton buy", i, y, e, 1);
    if (item(m, i).select > -1) row_button(m, "menu item cell boton", i, y, e, 2);
    if (e > 3 * i + 25) {
        const ItemText& t = kItems[i];
        text_quad(m, "window lft", -337.5, y + 45, t.tittle);
        text_quad(m, "window lft", -337.5, y - 5, t.desc);
        MenuText price;
        price << "coins " << t.cost;
        text_quad(m, "window rgt", 307.5, y + 45, price.view());
    }
}

}  // namespace

std::string_view busca_item(std::string_view kF, std::string_view k2F) {
    const int digit = item_of_digit(k2F);
    if (kF == "tittle" && digit >= 0) return kItems[digit].tittle;
    if (kF == "desc" && digit >= 0) return kItems[digit].desc;
    if (kF == "cost" && digit >= 0) return kItems[digit].cost;
    const int overlay = item_of_overlay(k2F);
    if (kF == "cost" && overlay >= 0) return kItems[overlay].cost;
    if (kF == "name" && overlay >= 0) return kItems[overlay].name;
    return "";
}

// The shop list follows a drag one to one and coasts after a fling, slowing by a tenth a step.
void mymaso_scroll(Main& m) {
    if (!text_is(m.section, sections::item)) return;
    const double my = m.mouse_y - 1800;
    if (m.mouse_down == "on") {
        m.scroll_ini = my;
        m.scroll_ini2 = m.scroll_y;
        m.scroll_slash = my;
        m.scroll_yy = my;
        m.scroll_vy = 0;
    }
    if (m.mouse_hold == "on") {
        m.scroll_slash = my - m.scroll_ini;
        m.scroll_yy = m.scroll_yy + std::floor(my - m.scroll_yy) * 0.1;
    }
    // The fling speed is how far the finger ran ahead of its smoothed height.
    if (m.mouse_up == "on") m.scroll_vy = (my - m.scroll_yy) * 0.2;
    m.scroll_yy = m.scroll_yy + m.scroll_vy;
    m.scroll_vy = m.scroll_vy * 0.9;
    if (m.mouse_hold == "on") m.scroll_y = m.scroll_ini2 + m.scroll_slash;
    if (m.mouse_hold == "") m.scroll_y = m.scroll_y + std::floor(m.scroll_vy);
    m.scroll_y = std::clamp(m.scroll_y, 0.0, 400.0);
}

void menu_item(Main& m) {
    if (m.section != sections::item) return;
    m.section_effect = m.section_effect + 1;
    const double e = m.section_effect;

    add_plane(m, "menu", "menu test", 0, 0, 0);
    SCR(m);
    cls(m);
    for (int i = 0; i < kShopItems; ++i) row(m, i, e);

    // The back button answers the press, but not through an open window, whose buttons lie
    // over it.
    if (text_is(m.mouse_down, "on") && m.menu.empty() && -189 < m.mouse_x && m.mouse_x < 177 &&
        -324 < m.mouse_y && m.mouse_y < -237) {
        set_text(m.section, sections::home);
        m.section_effect = 0;
        m.sound.play_sound(snd::button);
    }
    if (e == 15) motion_add(m, "menu item boton down", 0, 0, 100, 111, 111, 165, 165);
    add_plane(m, "menu", "menu test", 0, 0, 3);
    SCR(m);
    if (e > 15) {
        add_plane(m, "menu", "menu test", 0, 0, 4);
        MOT2(m, "menu item boton down", 0, 0, 5, -570);
        SCR(m);
    }
}

void window_buy_item(Main& m) {
    const int k = item_of_overlay(m.menu);
    if (k < 0) return;
    m.menu_effect = m.menu_effect + 1;
    const double me = m.menu_effect;
    const double c = price_of(k);

    const WindowTap tap = window_tap(m);
    if (tap == WindowTap::close) m.menu.clear();
    if (tap == WindowTap::action && m.gold >= c) {
        m.gold = m.gold - c;
        storage_int_set(m, "gold", m.gold);  // the purse first: a stop here loses no coins
        buy(m, m.menu);
        m.menu.clear();
    }
    if (tap != WindowTap::none) m.sound.play_sound(snd::button);

    // The window is drawn once more on the step it closes; the item is the one the step began
    // with.
    const bool affordable = c <= m.gold;
    MenuText message;
    if (affordable) {
        message << "    Do you want to buy \n " << window_name(k) << " Item";
    } else {
        message << "    Sorry, you need \n ";
        message.whole(c) << " coins to buy \n " << window_name(k) << " Item";
    }
    window_simple(m, me, affordable, "Buy Item", message.view(), "BUY");
}

}  // namespace rf
