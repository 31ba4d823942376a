#pragma once
// The player's battle controls: the skill bar, the energy meters that pay for it, and the
// companion's gift.

namespace rf {

struct Main;

// The skill bar: puts the seven buttons in place while the one-time loading is due.
void menu_botonskill_upload(Main& m);
// Takes presses on the buttons and places waiting units at the next free tap.
void menu_botonskill_click(Main& m);
// Recharges the buttons and draws their icons, rings and dark covers.
void menu_botonskill_time(Main& m);
// Draws the waiting counts of the unit buttons and the recharge dots of the skills.
void menu_botonskill_draw(Main& m);
// Runs the skills started: heal and fury, the ray, the two more places in the army.
void menu_botonskill_run(Main& m);

// The energy meters: fills both armies' energy and draws the player's meter and unit counter.
void menu_food(Main& m);

// The companion's gift: the medal, and the porings it releases when tapped.
void unit_poring(Main& m);

}  // namespace rf
