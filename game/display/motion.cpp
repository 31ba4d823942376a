#include "game/display/display.h"

#include "game/core/world.h"

namespace rf {

void motion_run(Main&) {}

}  // namespace rf
