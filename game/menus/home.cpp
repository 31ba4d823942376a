#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void menu_home(Main&) {}

}  // namespace rf
