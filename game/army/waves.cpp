/*
 * Defines enemy_add and enemy_population as no-ops, callable in either order.
 */
#include "game/army/army.h"

#include "game/core/world.h"

namespace rf {

void enemy_add(Main&) {}

void enemy_population(Main&) {}

}  // namespace rf
