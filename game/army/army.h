#pragma once
// Enemies, projectiles and skills: enemy waves, projectiles and effects, the skill bar, the jump
// order, the energy meters and the companion gift.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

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

// Projectiles and effects. fire_add2 leaves the new slot (0 when the pool is full) in ireturning;
// prmF holds born, die and speed, each optional (defaults 7, 5555 and 16).
void fire_add2(Main& m, std::string_view kF, double x1F, double y1F, double x2F, double y2F,
               std::int32_t vmrF, std::int32_t vicF, std::span<const double> prmF);
inline void fire_add2(Main& m, std::string_view kF, double x1F, double y1F, double x2F,
                      double y2F, std::int32_t vmrF, std::int32_t vicF,
                      std::initializer_list<double> prmF) {
    fire_add2(m, kF, x1F, y1F, x2F, y2F, vmrF, vicF,
              std::span<const double>(prmF.begin(), prmF.size()));
}
// Height of the arc over (xF, yF) on a flight from the launch point to the target point.
double busca_arcomoveB(double inixF, double iniyF, double xF, double yF, double obxF,
                       double obyF);

// Jump order: launches the pending leaps ("run" only).
void skill_jump(Main& m, std::string_view kF);

}  // namespace rf
