#pragma once
// Menus and game flow: the hand-over from the logo, a new run, the back key, the home screen,
// the shop and its scrolling list, the top bar and its free-coin window, the settings buttons
// and the score with the result screen.

#include <string_view>

namespace rf {

struct Main;

// Game flow: on the logo's last step, loads the stored progress and the unit catalogue.
void upload_game(Main& m);
// Game flow: sets up a new run when a battle starts.
void new_game(Main& m);
// The device's back key (also the settings row's back button): closes an overlay, goes home
// or quits.
void onBackKeyDown(Main& m);

// The settings button and its row: takes a release on them early in the step.
void menu_UI_config(Main& m);
// The settings button and its row, drawn late so they lie over the screen.
void menu_UI_config_pos(Main& m);

// The home screen with its play and shop buttons.
void menu_home(Main& m);

// The shop's list scrolls under a drag and coasts after a fling.
void mymaso_scroll(Main& m);
// The shop: its list of five items, bought or equipped by a tap.
void menu_item(Main& m);
// The shop's purchase window, asking before it takes the coins.
void window_buy_item(Main& m);
// The shop's item table: "tittle", "desc" or "cost" of item "0" to "4", "cost" or "name" of
// the purchase overlay "buy item 0" to "buy item 4"; "" for anything else.
std::string_view busca_item(std::string_view kF, std::string_view k2F);

// The top bar of the home screen and the shop: the purse, the equipped items, the free coins.
void menu_top(Main& m);
// The free-coin window the top bar opens.
void window_gold(Main& m);

// The score during a battle, and the result screen once the army is gone.
void score_run(Main& m);
// The battle is lost and score_run draws the result screen over it: no player unit is counted,
// and it is not the step that sets a battle up.
bool result_screen_shown(const Main& m);

}  // namespace rf
