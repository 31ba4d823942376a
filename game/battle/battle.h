#pragma once
// Battle units: templates, spawning, movement, hit points, attack, drawing, death, tap orders
// and animation.

namespace rf {

struct Main;

// Pipeline routines.
void unit_click(Main& m);
void unit_run(Main& m);
void unit_walking(Main& m);
void unit_collision(Main& m);
void unit_attack(Main& m);
void unit_damage(Main& m);
void unit_action(Main& m);
void unit_sprite(Main& m);
void unit_bar(Main& m);
void unit_die(Main& m);

}  // namespace rf
