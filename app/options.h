#pragma once
// The command line of the rushfield executable.

#include <cstdint>
#include <string>

namespace rf::app {

struct Options {
    enum class Mode { Window, Headless, Offscreen };
    Mode mode = Mode::Window;
    std::uint64_t seed = 1;
    bool steps_given = false;
    long steps = 0;          // stop after this step
    std::string script;      // --script FILE, "" = none
    std::string store;       // --store FILE, "" = the default for the mode
    bool ads_on = true;      // --ads on|off
    std::string assets;      // --assets DIR, "" = the folder next to the executable
};

// The asset folder to use: --assets, else "assets" next to the executable.
std::string resolve_asset_dir(const Options& o);

}  // namespace rf::app
