#include "game/battle/battle.h"

#include "game/core/world.h"

namespace rf {

void unit_attack(Main&) {}

void unit_damage(Main&) {}

}  // namespace rf
