#include "game/display/display.h"

#include "game/core/world.h"

namespace rf {

void BackGround(Main&) {}

void BackGround_logo(Main&) {}

void montain_run(Main&) {}

}  // namespace rf
