#include "game/battle/battle.h"

#include "game/core/world.h"

namespace rf {

void unit_run(Main&) {}

void unit_walking(Main&) {}

void unit_collision(Main&) {}

}  // namespace rf
