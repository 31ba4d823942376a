#pragma once
// Battle units: templates, spawning, movement, hit points, attack, drawing, death, tap orders
// and animation.

#include <string_view>

namespace rf {

struct Main;

// Unit catalogue: fills the 50 templates while the one-time loading is due.
void card_upload(Main& m);

// Spawning. unit_add2 leaves the new slot (0 when the pool is full) in ireturning.
void unit_add2(Main& m, double x, double y, int idx);
// The same, taking the first free slot from first on: for a caller adding several units at
// once, which knows the slots below first to be taken.
void unit_add2_from(Main& m, int first, double x, double y, int idx);
void unit_kind(Main& m, int idx);
void unit_upload(Main& m);
double busca_speed(double spd, double siz);
double busca_size(const Main& m, std::string_view k, int idx);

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

// Movement and collision: "on" when unit idx can strike unit idx2 from where it stands.
std::string_view busca_collision(const Main& m, int idx, int idx2);

// Hit points and attack bonus.
void set_hp(Main& m, double atk, int idx);
double busca_bono_atk(const Main& m, int atker, int vic);
double set_hpimpact(const Main& m, int idx);

}  // namespace rf
