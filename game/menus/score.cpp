#include "game/menus/menus.h"

#include "game/core/world.h"

namespace rf {

void score_run(Main&) {}

}  // namespace rf
