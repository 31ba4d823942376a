/*
 * Turns the command line into an Options value and works out the asset folder from it.
 * parse_options walks the words once, left to right, and writes each accepted value straight into
 * the caller's Options, so a repeated value option keeps its last value and an Error can leave the
 * struct partly filled. Numbers go through whole_number, which refuses trailing text.
 * resolve_asset_dir falls back on the argv0 that parse_options stores, so it belongs after the
 * parse.
 */
#include "app/options.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace rf::app {

// An explicit --assets wins and is returned as written, without a check that it exists. Otherwise
// the folder comes from the executable's own path: /opt/rf/rushfield gives /opt/rf/assets.
std::string resolve_asset_dir(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && !o.argv0.empty()) {
        // absolute clears ec when it succeeds, so the test below judges this last attempt and not
        // the failed read of the link.
        exe = fs::absolute(fs::path(o.argv0), ec);
    }
    // With neither path known the result is relative to the current folder; if it is not there, a
    // window run also looks beside SDL's base path.
    if (ec || exe.empty()) return "assets";
    return (exe.parent_path() / "assets").string();
}

// The --window limits are spelled out in this text and again in the --window error, so a change to
// kMinWindowSide or kMaxWindowSide has to be made in both.
const char* usage() {
    return "usage: rushfield [--headless | --offscreen] [--seed N] [--steps N] [--script FILE]\n"
           "                 [--record FILE] [--store FILE] [--ads on|off] [--ads-config FILE]\n"
           "                 [--assets DIR] [--window WxH] [--fullscreen] [--bot [SEED]]\n"
           "                 [--save-log FD] [--verbose] [--plain] [--hints] [--help]\n"
           "                 [--version]\n"
           "\n"
           "  (no mode)      play in a window, in real time, with sound\n"
           "  --headless     no window, no audio, no rendering: one frame and one step per turn\n"
           "  --offscreen    like --headless, and every frame is rendered offscreen (screenshots)\n"
           "  --seed N       the seed of the random source (default: the script's `0 seed N`,\n"
           "                 else 1; a window without a script seeds from the clock)\n"
           "  --steps N      stop after step N (default without a window: the script's last step,\n"
           "                 or 1000)\n"
           "  --script FILE  run the commands of FILE (one `STEP VERB ARGS...` per line); with a\n"
           "                 window, replay them there in real time\n"
           "  --record FILE  write the seed, the stored progress and every input of the run to\n"
           "                 FILE, as a script that --script replays to the same game\n"
           "  --store FILE   the progress store (default: the user's data folder; with a script\n"
           "                 or without a window a store in memory, so a test or a replay never\n"
           "                 touches the progress)\n"
           "  --ads on|off   show adverts (default: the script's `0 ads`, else on)\n"
           "  --ads-config FILE  the advertising account: lines `APP_ID = ...` and\n"
           "                 `zoneIds = ZONE, ...` (default: none; our own house adverts need none)\n"
           "  --assets DIR   the asset folder (default: \"assets\" next to the executable)\n"
           "  --window WxH   the window's size in screen points, 320 to 16384 a side (default:\n"
           "                 the size it had when the game last closed, else 1280x720)\n"
           "  --fullscreen   start in full screen\n"
           "  --bot [SEED]   the autoplayer plays, with the pointer and the back key only\n"
           "                 (default seed: the game's)\n"
           "  --save-log FD  tell every save of the progress on file descriptor FD: a line\n"
           "                 `try N KEY i|s VALUE` before it, `saved N` once it is on disk\n"
           "  --verbose      also print the game's own debug lines (adverts asked for) and, when\n"
           "                 no window opens, the video driver's reason\n"
           "  --plain        draw only the game's own frame: no side marks, costs, hints or\n"
           "                 switch marks over it\n"
           "  --hints        show the first battle's hints in the next battle, even if seen\n"
           "  --help         print this text\n"
           "  --version      print the version\n"
           "\n"
           "In the window: click or tap to play; 1 2 3 buy warriors, archers, tigers; Q W E R\n"
           "heal, fury, ray, population; Space the play button; Escape or Backspace the back key;\n"
           "P pauses and plays on; F11 toggles full screen.\n";
}

const char* version() {
    return RUSHFIELD_VERSION;
}

namespace {

// True only if the whole of s is one decimal number that fits T. from_chars skips no blanks and
// takes no '+', and for an unsigned T no '-' either, so `--seed -1` fails here while a signed
// target needs its own test for negatives. For `12x` it stops at the x and the end check fails,
// though out already holds 12: callers must not use out after false.
template <class T>
bool whole_number(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

ParseOutcome parse_options(int argc, const char* const* argv, Options& o, std::string& error) {
    if (argc > 0 && argv[0] != nullptr) o.argv0 = argv[0];
    bool mode_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool has_inline = false;
        // --name=value is read like --name value.
        if (arg.substr(0, 2) == "--") {
            // Only the first '=' splits, so `--script=a=b` names the file `a=b`. An option with
            // nothing after the '=' still counts as having an inline value, an empty one.
            std::size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline = true;
            }
        }
        // Takes the inline value if there is one, else the next word, and moves i past it so that
        // the loop does not read it as an option. The next word is taken whatever it starts with,
        // which lets `--steps -5` reach its own range message.
        auto take_value = [&](std::string_view& v) {
            if (has_inline) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "missing value after " + std::string(arg);
                return false;
            }
            v = argv[++i];
            return true;
        };
        // Tests has_inline and not the text, so `--plain=` is refused as well.
        auto no_value = [&]() {
            if (!has_inline) return true;
            error = std::string(arg) + " takes no value";
            return false;
        };

        if (arg == "--help") {
            if (!no_value()) return ParseOutcome::Error;
            return ParseOutcome::Help;
        }
        if (arg == "--version") {
            if (!no_value()) return ParseOutcome::Error;
            return ParseOutcome::Version;
        }
        if (arg == "--headless" || arg == "--offscreen") {
            if (!no_value()) return ParseOutcome::Error;
            Options::Mode mode =
                arg == "--headless" ? Options::Mode::Headless : Options::Mode::Offscreen;
            // mode_given is needed because o.mode starts as Window, which would differ from the
            // first mode given. Repeating the same mode is accepted.
            if (mode_given && o.mode != mode) {
                error = "--headless and --offscreen exclude each other";
                return ParseOutcome::Error;
            }
            o.mode = mode;
            mode_given = true;
            continue;
        }
        std::string_view v;
        if (arg == "--bot") {
            o.bot = true;
            // The seed is optional: a following word is the bot's only if it is a number.
            if (has_inline) {
                if (!whole_number(value, o.bot_seed)) {
                    error = "--bot takes a whole number from 0 as its seed, not '" +
                            std::string(value) + "'";
                    return ParseOutcome::Error;
                }
                // Without this flag the bot plays with the game's own seed, as in `--bot --seed
                // 5`, where 5 seeds both.
                o.bot_seed_given = true;
            } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                // Every option starts with "--", so any other word after --bot is its seed
                // (`--bot -1` is a bad seed, not an unknown argument).
                const std::string_view w = argv[i + 1];
                if (!whole_number(w, o.bot_seed)) {
                    error = "--bot takes a whole number from 0 as its seed, not '" +
                            std::string(w) + "'";
                    return ParseOutcome::Error;
                }
                o.bot_seed_given = true;
                // The seed word was read by peeking ahead, so it is stepped over here; otherwise
                // the loop would refuse it as an unknown argument.
                ++i;
            }
        } else if (arg == "--save-log") {
            if (!take_value(v)) return ParseOutcome::Error;
            // The target is an int, so `-3` parses and needs the second test; -1 in save_log_fd
            // means no log.
            if (!whole_number(v, o.save_log_fd) || o.save_log_fd < 0) {
                error = "--save-log needs a file descriptor, a whole number from 0, not '" +
                        std::string(v) + "'";
                return ParseOutcome::Error;
            }
        } else if (arg == "--seed") {
            if (!take_value(v)) return ParseOutcome::Error;
            if (!whole_number(v, o.seed)) {
                error = "--seed needs a whole number from 0, not '" + std::string(v) + "'";
                return ParseOutcome::Error;
            }
            o.seed_given = true;
        } else if (arg == "--steps") {
            if (!take_value(v)) return ParseOutcome::Error;
            if (!whole_number(v, o.steps) || o.steps < 0) {
                error = "--steps needs a whole number from 0, not '" + std::string(v) + "'";
                return ParseOutcome::Error;
            }
            o.steps_given = true;
        } else if (arg == "--script" || arg == "--store" || arg == "--assets" ||
                   arg == "--record" || arg == "--ads-config") {
            if (!take_value(v)) return ParseOutcome::Error;
            if (v.empty()) {
                error = std::string(arg) + " needs a name";
                return ParseOutcome::Error;
            }
            // The last arm stands for --ads-config, so a name added to the condition above needs
            // its own arm here, or its value lands in ads_config.
            std::string& target = arg == "--script"   ? o.script
                                  : arg == "--store"  ? o.store
                                  : arg == "--record" ? o.record
                                  : arg == "--assets" ? o.assets
                                                      : o.ads_config;
            target = v;
        } else if (arg == "--window") {
            if (!take_value(v)) return ParseOutcome::Error;
            // `1280x720` splits into 1280 and 720. A second x, as in `1280x720x2`, leaves `720x2`
            // for the height, which whole_number refuses.
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !whole_number(v.substr(0, x), w) ||
                !whole_number(v.substr(x + 1), h) || w < kMinWindowSide || h < kMinWindowSide ||
                w > kMaxWindowSide || h > kMaxWindowSide) {
                error = "--window needs a size WxH, 320 to 16384 a side (1280x720), not '" +
                        std::string(v) + "'";
                return ParseOutcome::Error;
            }
            // Both sides are stored only after both have passed, so the pair is never half set; 0
            // stays the mark for no --window.
            o.window_width = w;
            o.window_height = h;
        } else if (arg == "--fullscreen") {
            if (!no_value()) return ParseOutcome::Error;
            o.fullscreen = true;
        } else if (arg == "--verbose") {
            if (!no_value()) return ParseOutcome::Error;
            o.verbose = true;
        } else if (arg == "--plain" || arg == "--hints") {
            if (!no_value()) return ParseOutcome::Error;
            (arg == "--plain" ? o.plain : o.hints) = true;
        } else if (arg == "--ads") {
            if (!take_value(v)) return ParseOutcome::Error;
            // ads_on is true by default, so this flag is what tells `--ads on` from no option at
            // all.
            o.ads_given = true;
            if (v == "on") {
                o.ads_on = true;
            } else if (v == "off") {
                o.ads_on = false;
            } else {
                error = "--ads takes on or off, not '" + std::string(v) + "'";
                return ParseOutcome::Error;
            }
        } else {
            // Uses argv[i] and not arg, so that `--foo=3` is shown as typed. A word without
            // leading dashes ends here too.
            error = "unknown argument '" + std::string(argv[i]) + "'";
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

}  // namespace rf::app
