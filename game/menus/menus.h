#pragma once
// Menus, economy and game flow: runs, the home screen, the shop, the top bar, windows, score,
// coins and the tap marker, settings buttons.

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

}  // namespace rf
