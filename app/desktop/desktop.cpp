// The desktop's driver of the real-time game: picks a video driver, starts SDL and runs one
// frame after another until the game quits or the window closes.

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/exit_codes.h"
#include "app/desktop/hangup.h"
#include "app/outputs.h"
#include "app/desktop/realtime.h"

namespace rf::app {

namespace {
// When vsync is not honoured (some virtual displays), frames are still spaced this far apart
// so that the loop does not spin a core.
constexpr double kMinFrameSeconds = 1.0 / 240.0;

struct SdlVideo {
    ~SdlVideo() { SDL_Quit(); }
};
}  // namespace

int run_realtime(const Options& options) {
    {
        // Before SDL opens anything (the display's connection takes a descriptor): a save log
        // on a descriptor that is not open is refused, never given to whatever opens next.
        std::string why;
        const RunFiles files{options.script.empty() ? store_file(options) : options.store,
                             options.script};
        if (!check_outputs(options, files, why)) {
            std::fprintf(stderr, "rushfield: %s\n", why.c_str());
            return kExitBadInput;
        }
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch is read as touch, never twice
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a Wayland session, asking Wayland first only fills the terminal with its
    // complaints; without X either, only the console can show a window.
    if (!driver_chosen && SDL_getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    SDL_getenv("DISPLAY") != nullptr ? "x11,KMSDRM" : "KMSDRM");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return no_display(SDL_GetError(), options.verbose);
    SdlVideo video;
    if (!driver_chosen) {
        // SDL falls back to drivers that show nothing; a window there is no window at all.
        const char* current = SDL_GetCurrentVideoDriver();
        std::string driver = current != nullptr ? current : "";
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
            return no_display("SDL found only its offscreen driver", options.verbose);
    }

    catch_hangup();  // as SDL catches SIGTERM and SIGINT
    if (!options.script.empty()) return replay_in_window(options, std::cout, std::cerr);

    RealtimeGame game;
    if (int status = game.open(options); status != kExitOk) return status;
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    while (true) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (take_hangup()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (!game.frame()) break;
        double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks_per_second;
        if (spent < kMinFrameSeconds)
            SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
    }
    // A recording that could not be written is the run's failure, as it is without a window.
    std::string error;
    if (!game.end_recording(error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return kExitBadInput;
    }
    return kExitOk;
}

}  // namespace rf::app
