#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void upload_game(Main&) {}

void new_game(Main&) {}

}  // namespace rf
