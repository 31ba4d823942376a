#pragma once
// A game's world as the runner's dump prints it, and a recording replayed headless, to check
// that a game played through a front end replays to the same world.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner/paths.h"
#include "app/runner/runner.h"
#include "app/runner/value.h"
#include "game/core/world.h"

namespace rf::test {

// What a dump line holds: the game's state, the pointer as the steps saw it, the store.
inline const char* const kDumpPaths[] = {
    "fps",        "section",   "menu",   "gold",   "gold_catch", "food",
    "food2",      "unit_max",  "screen_x", "zoom", "walking_on", "click_effec",
    "mouse_x",    "mouse_y",   "scroll_y", "scroll_yy", "scroll_vy", "unit", "fire",
    "coin_play",  "boton_skill",
    "tree",       "store",
};

// The world as a dump line of the runner prints it.
inline std::string dump_line(Main& m) {
    app::World probes{m, nullptr, nullptr};
    std::string line = "{\"step\":";
    app::write_json_number(line, m.fps);
    for (const char* text : kDumpPaths) {
        app::Path p;
        std::string error;
        EXPECT_TRUE(app::compile_path(text, p, error)) << error;
        line += ',';
        app::write_json_text(line, text);
        line += ':';
        app::write_json(line, app::evaluate(p, probes));
    }
    return line + "}\n";
}

// The script line that dumps the same as dump_line after step n.
inline std::string dump_command(long n) {
    std::string line = std::to_string(n) + " dump";
    for (const char* p : kDumpPaths) line += std::string(" ") + p;
    return line + "\n";
}

inline std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Replay {
    int status = -1;
    std::string out, err;
};

// Runs a script headless, as `rushfield --headless ARGS --script` would.
inline Replay replay(const std::string& script, std::vector<std::string> args = {}) {
    std::vector<std::string> all = {"rushfield", "--headless", "--assets", RUSHFIELD_ASSET_DIR};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const std::string& a : all) argv.push_back(a.c_str());
    app::Options o;
    std::string error;
    EXPECT_EQ(app::parse_options(static_cast<int>(argv.size()), argv.data(), o, error),
              app::ParseOutcome::Run)
        << error;
    std::ostringstream out, err;
    Replay r;
    r.status = app::run_script(o, script, "recording", out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace rf::test
