#pragma once
// Menus, economy and game flow: runs, the home screen, the shop, the top bar, windows, score,
// coins and the tap marker, settings buttons.

#include <string_view>

namespace rf {

struct Main;

// Pipeline routines.
void upload_game(Main& m);
void new_game(Main& m);
void menu_UI_config(Main& m);
void menu_home(Main& m);
void menu_item(Main& m);
void menu_top(Main& m);
void coin_run(Main& m);
void window_gold(Main& m);
void window_buy_item(Main& m);
void menu_UI_config_pos(Main& m);
void score_run(Main& m);
void cursor_run(Main& m);

// The battle is lost and score_run draws the result screen over it: no player unit is counted,
// and it is not the step that sets a battle up.
bool result_screen_shown(const Main& m);

// Coins: spawns one coin at (xF, yF) for every whole number from 0 below ttl.
void coin_add(Main& m, double xF, double yF, double ttl);

// The shop's item table: "tittle", "desc" or "cost" of item "0" to "4", "cost" or "name" of
// the purchase overlay "buy item 0" to "buy item 4"; "" for anything else.
std::string_view busca_item(std::string_view kF, std::string_view k2F);

// Item effects on the player's army ("run" only).
void item_plus_run(Main& m, std::string_view kF);

}  // namespace rf
