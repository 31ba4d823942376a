// Whole-game scenarios: every script in tests/scripts runs through the executable with
// --headless and must end with exit status 0, its expects all holding.
// A line "# args: ..." in a script adds arguments to its run, for example "# args: --seed 7".
// Lines "# stderr: ..." are what the run must print on stderr, in order and nothing else: a
// script that quits says so with "# stderr: quit at step N", so a quit is never a surprise.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> scenario_scripts() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(RUSHFIELD_TEST_SCRIPTS, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// The words after "# args:" in the script, if it has such a line.
std::string extra_args(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("# args:", 0) == 0) return line.substr(7);
    return "";
}

// The lines after "# stderr: ", each ended by a newline.
std::string expected_stderr(const fs::path& script) {
    std::ifstream in(script);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.rfind("# stderr: ", 0) == 0) lines += line.substr(10) + "\n";
    return lines;
}

class Scenario : public testing::TestWithParam<fs::path> {};

TEST_P(Scenario, RunsToTheEndWithEveryExpectHolding) {
    const fs::path& script = GetParam();
    // Only stderr comes through the pipe: expect failures, the quit and any message.
    std::string command = quoted(RUSHFIELD_EXE) + " --headless --script " +
                          quoted(script.string()) + " " + extra_args(script) +
                          " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string errors;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) errors.append(buf, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << command << "\n" << errors;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command << "\n" << errors;
    EXPECT_EQ(errors, expected_stderr(script)) << command;
}

std::string test_name(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, testing::ValuesIn(scenario_scripts()), test_name);

TEST(ScenarioScripts, ThereAreScriptsToRun) {
    EXPECT_FALSE(scenario_scripts().empty()) << "no scripts in " << RUSHFIELD_TEST_SCRIPTS;
}

}  // namespace
