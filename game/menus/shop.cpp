#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void menu_item(Main&) {}

void window_buy_item(Main&) {}

}  // namespace rf
