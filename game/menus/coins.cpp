/*
 * Defines two calls that take the game state and leave it untouched.
 */
#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void coin_run(Main&) {}

void cursor_run(Main&) {}

}  // namespace rf
