// Whole-game scenarios: every script in tests/scripts runs through the executable with
// --headless and must end with exit status 0 (its expects all hold, or the game quit).
// A line "# args: ..." in a script adds arguments to its run, for example "# args: --seed 7".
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

class Scenario : public testing::TestWithParam<fs::path> {};

TEST_P(Scenario, RunsToTheEndWithEveryExpectHolding) {
    const fs::path& script = GetParam();
    std::string command = quoted(RUSHFIELD_EXE) + " --headless --script " +
                          quoted(script.string()) + " " + extra_args(script) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << command << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command << "\n" << output;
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
