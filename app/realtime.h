#pragma once
// The real-time game in a window: input once per rendered frame, fixed steps from an
// accumulator, rendering with vsync, sound.

#include "app/options.h"

namespace rf::app {

// Runs until the game quits or the window closes; returns the process exit status.
int run_realtime(const Options& options);

}  // namespace rf::app
