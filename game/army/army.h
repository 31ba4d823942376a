#pragma once
// Enemies, projectiles and skills: enemy waves, projectiles and effects, the skill bar, the jump
// order, the energy meters and the companion gift.

namespace rf {

struct Main;

// Pipeline routines.
void menu_botonskill_upload(Main& m);
void menu_botonskill_click(Main& m);
void menu_botonskill_time(Main& m);
void menu_botonskill_draw(Main& m);
void menu_botonskill_run(Main& m);
void menu_food(Main& m);
void unit_poring(Main& m);
void enemy_add(Main& m);
void enemy_population(Main& m);
void fire_run(Main& m);

}  // namespace rf
