#pragma once
// The battle on the field: unit templates and spawning, the army's counts, movement, jumps and
// collision, hit points, attack, projectiles, death and the coins it drops, item effects, tap
// orders and their marker, the enemy's waves, and the drawing of units.

#include <cstdint>
#include <initializer_list>
#include <span>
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
// Copies template idx into the unit just added (the slot in ireturning); an index outside the
// catalogue leaves it as it is.
void unit_kind(Main& m, int idx);
// The opening armies of a battle, one of three line-ups drawn at random.
void unit_upload(Main& m);
// A walking speed made up for the harder damping of a unit of size siz (1 to 12; -1 otherwise).
double busca_speed(double spd, double siz);
// A size rule of unit idx by type, looked up by key k ("bar" is its hit-point bar's height).
double busca_size(const Main& m, std::string_view k, int idx);

// The army's extent (the rear in screen_pivotx, the front in zoom_pivotx) and the live counts of
// both teams, the companion's porings not counted; taken at the start of every step.
void count_units(Main& m);

// Tap orders: a tap on the battlefield sends the whole army to that x.
void unit_click(Main& m);
// Movement: the jump and item effects first, then gravity, landing, damping, walking and hover.
void unit_run(Main& m);
// The march of the army in formation while no enemy is on the field.
void unit_walking(Main& m);
// Collision: bodies push apart, hop over each other and are jittered apart.
void unit_collision(Main& m);
// Target choice: every fifth step each free unit picks the nearest enemy in reach.
void unit_attack(Main& m);
// Blows: a melee unit strikes at once, a ranged unit launches a projectile.
void unit_damage(Main& m);
// The animation state: attack pose, walking, or in the air.
void unit_action(Main& m);
// Each unit's sprite frame and tint, added to the plane list.
void unit_sprite(Main& m);
// Each unit's hit-point bar, added to the plane list.
void unit_bar(Main& m);
// Death: units out of hit points or lifetime leave, drop their coins and are counted.
void unit_die(Main& m);

// Movement and collision: "on" when unit idx can strike unit idx2 from where it stands.
std::string_view busca_collision(const Main& m, int idx, int idx2);

// Hit points: every damage goes through set_hp (a negative amount heals, nothing caps it).
void set_hp(Main& m, double atk, int idx);
// The attack bonus of unit atker against unit vic.
double busca_bono_atk(const Main& m, int atker, int vic);
// The hit-point flash of unit idx after a blow.
double set_hpimpact(const Main& m, int idx);

// Jump order: launches the pending leaps ("run" only).
void skill_jump(Main& m, std::string_view kF);

// Item effects on the player's army ("run" only).
void item_plus_run(Main& m, std::string_view kF);

// Projectiles and effects. fire_add2 leaves the new slot (0 when the pool is full) in ireturning;
// prmF holds born, die and speed, each optional (defaults 7, 5555 and 16).
void fire_add2(Main& m, std::string_view kF, double x1F, double y1F, double x2F, double y2F,
               std::int32_t vmrF, std::int32_t vicF, std::span<const double> prmF);
// The same with the parameters as a brace list, for the game's own callers.
inline void fire_add2(Main& m, std::string_view kF, double x1F, double y1F, double x2F,
                      double y2F, std::int32_t vmrF, std::int32_t vicF,
                      std::initializer_list<double> prmF) {
    fire_add2(m, kF, x1F, y1F, x2F, y2F, vmrF, vicF,
              std::span<const double>(prmF.begin(), prmF.size()));
}
// Height of the arc over (xF, yF) on a flight from the launch point to the target point.
double busca_arcomoveB(double inixF, double iniyF, double xF, double yF, double obxF,
                       double obyF);
// Moves every projectile and effect along its arc, strikes on arrival and places its particles.
void fire_run(Main& m);

// Coins: spawns one coin at (xF, yF) for every whole number from 0 below ttl.
void coin_add(Main& m, double xF, double yF, double ttl);
// Coins bounce, drift to their spot and are picked up; also the companion's glow on units.
void coin_run(Main& m);
// The tap marker: drops onto the point the army was sent to.
void cursor_run(Main& m);

// The enemy's waves: a wave when its energy is full, a small raid at each multiple of 5.
void enemy_add(Main& m);
// The enemy's cap, climbing with a population level that follows the player's cap.
void enemy_population(Main& m);

}  // namespace rf
