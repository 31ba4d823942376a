#include "game/battle/battle.h"

#include "game/core/world.h"

namespace rf {

void unit_action(Main&) {}

}  // namespace rf
