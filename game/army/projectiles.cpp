/*
 * Defines fire_run with an empty body, so a call moves nothing.
 */
#include "game/army/army.h"

#include "game/core/world.h"

namespace rf {

void fire_run(Main&) {}

}  // namespace rf
