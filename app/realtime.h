#pragma once
// The real-time game in a window: input once per rendered frame, fixed steps from an
// accumulator, rendering with vsync, sound.

#include "app/options.h"

namespace rf {
struct Main;
}
namespace rf::platform {
class AdNetwork;
class SdlInput;
}  // namespace rf::platform

namespace rf::app {

// Runs until the game quits or the window closes; returns the process exit status.
int run_realtime(const Options& options);

// The steps of one rendered frame, after its input has been read: samples the pointer (and
// steps once if steps follow the frames), then runs as many fixed steps as owed (seconds the
// clock has run ahead) pays for, at most a few, delivering advert events before each. Every
// step that runs uses up the back key press it saw. Stops early once the game quits or, with
// stop_after > 0, once that step has run. Returns the number of steps run.
int run_frame_steps(Main& m, platform::SdlInput& input, platform::AdNetwork& ads, double& owed,
                    long stop_after = 0);

}  // namespace rf::app
