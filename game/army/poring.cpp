/*
 * Defines unit_poring as a no-op: it neither reads nor changes Main.
 */
#include "game/army/army.h"

#include "game/core/world.h"

namespace rf {

void unit_poring(Main&) {}

}  // namespace rf
