#include "game/display/display.h"

#include "game/core/world.h"

namespace rf {

void plane_draw(Main&) {}

}  // namespace rf
