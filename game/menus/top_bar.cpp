#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void menu_top(Main&) {}

void window_gold(Main&) {}

}  // namespace rf
