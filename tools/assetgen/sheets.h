#pragma once
// The drawing of every sheet of the game's sprite catalogue, one function per sheet.

#include "tools/assetgen/atlas.h"

namespace rf::assetgen {

// Battle units: 37 frames each (0-6 standing, 8-20 walking, 20-25 in the air, 30-36 attacking),
// facing right, pivot at the body's centre.
void draw_warrior(Sheet& s);
void draw_archer(Sheet& s);
void draw_cavalry(Sheet& s);
void draw_giant(Sheet& s);
void draw_bomber(Sheet& s);
void draw_dragon(Sheet& s);

// Battlefield: backdrop tiles, scenery trees, the ground strip.
void draw_backdrop(Sheet& s, int set, int tile);
void draw_trees(Sheet& s);
void draw_ground(Sheet& s);

// Small sprites and the battle interface.
void draw_poring(Sheet& s);
void draw_medal(Sheet& s);
void draw_coin(Sheet& s);
void draw_bar(Sheet& s);
void draw_cursor(Sheet& s);
void draw_drawpoint(Sheet& s);
void draw_energy(Sheet& s);
void draw_item1(Sheet& s);
void draw_item2(Sheet& s);
void draw_skill1(Sheet& s);
void draw_skill_bar(Sheet& s);
void draw_skill2(Sheet& s);
void draw_ui_config(Sheet& s);

// Paints unit u (0 warrior, 1 archer, 2 tiger rider) in frame f around the current origin,
// for the interface's icons.
void paint_unit(cairo_t* cr, int u, int f);

// Menus and the logo.
// Paints the logo's emblem (crossed swords, banner and shield) in frame f of its 22 around the
// current origin, about 210 units wide and 170 high, for the logo and the page's icons.
void paint_emblem(cairo_t* cr, int f);
void draw_logo(Sheet& s);
void draw_menu_home(Sheet& s);
void draw_menu_item(Sheet& s);
void draw_menu_top(Sheet& s);
void draw_window_simple(Sheet& s);

}  // namespace rf::assetgen
