#include "game/display/display.h"

#include "game/core/world.h"

namespace rf {

void mymaso_scroll(Main&) {}

void screen_move(Main&) {}

void zoom_run(Main&) {}

}  // namespace rf
