#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void menu_UI_config(Main&) {}

void menu_UI_config_pos(Main&) {}

}  // namespace rf
