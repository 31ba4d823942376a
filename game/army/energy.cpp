/*
 * Defines menu_food with an empty body; calling it leaves Main unchanged.
 */
#include "game/army/army.h"

#include "game/core/world.h"

namespace rf {

void menu_food(Main&) {}

}  // namespace rf
