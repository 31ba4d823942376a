#pragma once
// The command line of the rushfield executable.

#include <cstdint>
#include <string>

namespace rf::app {

struct Options {
    enum class Mode { Window, Headless, Offscreen };
    Mode mode = Mode::Window;
    std::uint64_t seed = 1;
    bool seed_given = false;  // --seed was given; a window otherwise seeds from the clock
    bool steps_given = false;
    long steps = 0;      // stop after this step
    std::string script;  // --script FILE, "" = none
    std::string record;  // --record FILE, "" = none
    std::string store;   // --store FILE, "" = the default for the mode
    bool ads_on = true;  // --ads on|off
    std::string ads_config;  // --ads-config FILE: APP_ID and zoneIds, "" = none (empty)
    bool ads_given = false;
    std::string assets;  // --assets DIR, "" = the folder next to the executable
    bool bot = false;    // --bot [SEED]: the autoplayer plays
    std::uint64_t bot_seed = 1;
    bool bot_seed_given = false;  // otherwise the bot takes the game's seed
    int save_log_fd = -1;  // --save-log FD: every save of the progress told on FD, -1 none
    std::string argv0;   // how the executable was started, to find the folder next to it
    int window_width = 0;     // --window WxH, 0 = the last run's size
    int window_height = 0;
    bool fullscreen = false;  // --fullscreen
    bool verbose = false;     // --verbose: the game's own debug lines and SDL's reasons on stderr
    bool plain = false;  // --plain: the frames as the game alone draws them, no player's layer
    bool hints = false;  // --hints: the first battle's hints again, seen or not
};

// The asset folder to use: --assets, else "assets" next to the executable.
std::string resolve_asset_dir(const Options& o);

enum class ParseOutcome { Run, Help, Version, Error };

// Reads the command line into o. Error: error says what was wrong (exit status 2).
ParseOutcome parse_options(int argc, const char* const* argv, Options& o, std::string& error);

// The window sizes --window accepts, in screen points.
inline constexpr int kMinWindowSide = 320;
inline constexpr int kMaxWindowSide = 16384;

// The text --help prints.
const char* usage();
// The version --version prints after "rushfield ".
const char* version();

}  // namespace rf::app
