// The executable as a user meets it: --help and --version, a start that prints nothing but its
// own line, and the README's reference, which must name every option and every script verb.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner/script.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::string out, err;
};

// Runs the executable through the shell with the given environment and arguments.
Output run(const std::string& env, const std::string& args) {
    const fs::path err_file =
        fs::temp_directory_path() / ("rf_cli_err_" + std::to_string(::getpid()));
    const std::string command = env + " '" + std::string(RUSHFIELD_EXE) + "' " + args + " 2>'" +
                                err_file.string() + "'";
    Output o;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return o;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) o.out.append(buf, n);
    const int status = pclose(pipe);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file);
    std::ostringstream s;
    s << in.rdbuf();
    o.err = s.str();
    fs::remove(err_file);
    return o;
}

// Every --word of the usage text.
std::set<std::string> usage_options() {
    std::set<std::string> found;
    const std::string text = usage();
    for (std::size_t i = text.find("--"); i != std::string::npos; i = text.find("--", i + 2)) {
        std::size_t end = i + 2;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '-'))
            ++end;
        if (end > i + 2) found.insert(text.substr(i, end - i));
    }
    return found;
}

TEST(CommandLine, HelpAndVersionPrintExactlyTheirTextAndEveryOptionTheyNameWorks) {
    Output help = run("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage());
    EXPECT_EQ(help.err, "");
    Output shown = run("", "--version");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, std::string("rushfield ") + version() + "\n");
    EXPECT_EQ(shown.err, "");

    // A value for each option that takes one; an option the usage names must be read.
    const std::map<std::string, const char*> values = {
        {"--seed", "7"},      {"--steps", "3"},    {"--script", "s.txt"}, {"--record", "r.txt"},
        {"--store", "p.db"},  {"--ads", "off"},    {"--assets", "dir"},   {"--window", "800x600"},
        {"--ads-config", "ads.cfg"}, {"--save-log", "1"},
        {"--bot", "5"},  // its seed is optional; without one it is read as well
    };
    const std::set<std::string> options = usage_options();
    EXPECT_TRUE(options.count("--headless") && options.count("--window")) << usage();
    for (const std::string& name : options) {
        Options o;
        std::string error;
        std::vector<const char*> argv = {"rushfield", name.c_str()};
        auto v = values.find(name);
        if (v != values.end()) argv.push_back(v->second);
        const ParseOutcome r = parse_options(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_NE(r, ParseOutcome::Error) << name << ": " << error;
        if (v == values.end()) {
            // One that takes no value refuses one.
            std::string with = name + "=1";
            const char* argv2[] = {"rushfield", with.c_str()};
            Options o2;
            EXPECT_EQ(parse_options(2, argv2, o2, error), ParseOutcome::Error) << name;
        }
    }
    Output bad = run("", "--nosuch");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "rushfield: unknown argument '--nosuch'\n(rushfield --help lists the arguments)\n");
}

TEST(CommandLine, AStartPrintsNothingButItsOwnLine) {
    const fs::path dir = fs::temp_directory_path() / ("rf_cli_home_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Output headless = run("", "--headless --steps 200");
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(headless.out, "");
    EXPECT_EQ(headless.err, "");
    if (!RUSHFIELD_HAVE_SDL) GTEST_SKIP() << "this build has no window";

    // A window on SDL's offscreen driver (drawn in software: no GL library), with whatever
    // sound the machine has: the sound libraries' own complaints about a missing device never
    // show, the game's line at most.
    const std::string env = "env -u SDL_AUDIODRIVER HOME='" + dir.string() +
                            "' SDL_VIDEODRIVER=offscreen SDL_FRAMEBUFFER_ACCELERATION=0"
                            " SDL_RENDER_DRIVER=software";
    Output window = run(env, "--steps 20 --store '" + (dir / "p.db").string() + "'");
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.out, "");
    if (!window.err.empty()) {
        EXPECT_EQ(window.err.rfind("rushfield: no audio device", 0), 0u) << window.err;
        EXPECT_EQ(window.err.find('\n'), window.err.size() - 1) << "one line:\n" << window.err;
    }
    fs::remove_all(dir);
}

TEST(CommandLine, TheReadmeNamesEveryOptionAndEveryScriptVerb) {
    const fs::path readme = fs::path(RUSHFIELD_TEST_SCRIPTS).parent_path().parent_path() / "README.md";
    std::ifstream in(readme);
    ASSERT_TRUE(in) << readme;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    for (const std::string& option : usage_options())
        EXPECT_NE(text.find("`" + option), std::string::npos) << option << " in " << readme;
    // Each verb has its line in the tables: `STEP VERB ...` or, at the start-up, `0 VERB ...`.
    for (const char* verb : script_verbs()) {
        const std::string v = verb;
        EXPECT_TRUE(text.find("`STEP " + v) != std::string::npos ||
                    text.find("`0 " + v) != std::string::npos)
            << "the verb " << v << " in " << readme;
    }
}

}  // namespace
}  // namespace rf::app
