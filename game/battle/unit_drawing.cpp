#include "game/battle/battle.h"

#include "game/core/world.h"

namespace rf {

void unit_sprite(Main&) {}

void unit_bar(Main&) {}

}  // namespace rf
