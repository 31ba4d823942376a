#include "game/battle/battle.h"

#include "game/core/world.h"

namespace rf {

void unit_click(Main&) {}

}  // namespace rf
