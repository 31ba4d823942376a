// Whole battles through the executable with the generated assets: a battle replays byte for
// byte, the army keeps its formation on the march, tapped units stop near the tapped point and
// the camera keeps the rear in view, and the runner calls the unit and projectile routines.
// The scenario scripts in tests/scripts set the battles up; these tests add dumps to them and
// check what holds between the values of a step, which expect lines cannot say.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The status stays -1 if the process cannot be started or does not exit by itself, so it cannot be
// mistaken for an exit code of 0.
struct GameRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string and raises no error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game headless over a script given as text.
GameRun run_game(const std::string& script, const std::string& args) {
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the runs within one process.
    static int counter = 0;
    const std::string stem =
        "rf_battle_runs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const fs::path file = fs::temp_directory_path() / (stem + ".txt");
    const fs::path err_file = fs::temp_directory_path() / (stem + ".err");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game opens it.
    std::ofstream(file) << script;
    // The pipe carries only standard output, so errors go to a file of their own. The paths are
    // quoted against spaces, while args is left bare for the shell to split "--seed 5" into two
    // words.
    const std::string command = std::string("'") + RUSHFIELD_EXE + "' --headless --script '" +
                                file.string() + "' " + args + " 2>'" + err_file.string() + "'";
    GameRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // pclose returns a wait status and not an exit code, so it has to be unpacked; a run ended by
    // a signal becomes -1.
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose has waited for the process, when its error output is complete.
    r.err = slurp(err_file);
    fs::remove(file);
    fs::remove(err_file);
    return r;
}

// Tests append their own lines to this text, so a scenario file must end with a newline or its
// last line would run into the first added one.
std::string scenario(const std::string& name) {
    return slurp(fs::path(RUSHFIELD_TEST_SCRIPTS) / name);
}

// One printed line: a flat JSON object. Only the plain values these tests dump are read.
struct Line {
    std::string text;

    bool has(const std::string& key) const { return find(key) != std::string::npos; }
    // A missing key gives NAN, which fails the equality and range checks made on it. A quoted
    // value would read as 0, so words need the other reader.
    double number(const std::string& key) const {
        std::size_t at = find(key);
        if (at == std::string::npos) return NAN;
        return std::strtod(text.c_str() + at, nullptr);
    }
    // The "?" for a missing or unquoted value keeps it apart from a real empty string, which for
    // mov means that the unit stands. The word ends at the next quote, with no handling of
    // escapes.
    std::string word(const std::string& key) const {
        std::size_t at = find(key);
        if (at == std::string::npos || text[at] != '"') return "?";
        std::size_t end = text.find('"', at + 1);
        return text.substr(at + 1, end - at - 1);
    }

  private:
    // Gives the position just after the colon, where the value must start without a space.
    // Searching with both quotes and the colon keeps a short key such as "xx" from matching the
    // end of a longer one.
    std::size_t find(const std::string& key) const {
        std::string k = "\"" + key + "\":";
        std::size_t at = text.find(k);
        return at == std::string::npos ? at : at + k.size();
    }
};

std::vector<Line> lines_of(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l)) lines.push_back({l});
    return lines;
}

// Dump lines for the steps first..last (every `every`), one per step.
std::string dumps(int first, int last, int every, const std::string& paths) {
    // The last step is included when the stride lands on it: 300 to 600 by 5 gives 61 lines.
    std::string s;
    for (int step = first; step <= last; step += every)
        s += std::to_string(step) + " dump " + paths + "\n";
    return s;
}

// Each path brings its own leading space, so the result can be appended straight to other paths,
// as in " unit[1].xx unit[1].name".
std::string unit_paths(const std::vector<int>& slots, const std::vector<std::string>& fields) {
    std::string s;
    for (int slot : slots)
        for (const std::string& f : fields) s += " unit[" + std::to_string(slot) + "]." + f;
    return s;
}

// Builds the key under which a dump prints a unit's field, for example "unit[3].xx" for slot 3.
std::string u(int slot, const std::string& field) {
    return "unit[" + std::to_string(slot) + "]." + field;
}

// --- a battle replays ---------------------------------------------------------------------

TEST(BattleRuns, ABattleReplaysByteForByteWithTheSameSeed) {
    // The whole state and everything shown and heard, through the battle and the march after.
    const std::string script = scenario("battle_to_the_end.txt") +
                               dumps(200, 700, 20, "unit fire coin_play scene planes sound") +
                               dumps(201, 700, 1, "score_kills sound.effects count(fire)");
    GameRun a = run_game(script, "--seed 5");
    GameRun b = run_game(script, "--seed 5");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Without a lower limit, two empty outputs would count as a perfect replay.
    EXPECT_GT(a.out.size(), 100000u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not both outputs in
    // full.
    EXPECT_TRUE(a.out == b.out) << "two runs of the same seed and script differ";
    EXPECT_EQ(a.err, b.err);

    // The seed matters: another one opens with another army.
    const std::string opening =
        "200 tap 0 100\n" + dumps(201, 260, 1, "unit[1].name unit[1].xx unit[6].xx");
    GameRun c = run_game(opening, "--seed 6");
    // Seed 5 is run again on this short script because its output can only be compared with a run
    // of the same script, not with the long one above.
    GameRun d = run_game(opening, "--seed 5");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(c.out, d.out);

    // What the battle shows on the way, counted over every step.
    int arrow_sounds = 0, blows = 0, bombs = 0, explosions = 0;
    double kills = 0;
    for (const Line& l : lines_of(a.out)) {
        if (!l.has("sound.effects")) continue;
        const std::string& t = l.text;
        std::size_t at = t.find("\"sound.effects\":");
        // Cuts the line at the end of the sound list, so that quoted text in other fields is not
        // counted as a sound.
        std::string effects = t.substr(at, t.find(']', at) - at);
        for (std::size_t p = effects.find("\"Sound 2\""); p != std::string::npos;
             p = effects.find("\"Sound 2\"", p + 1))
            ++arrow_sounds;
        // The quotes are part of the search: without them "2" would also be found in "23" and
        // "Sound 2".
        for (const char* blow : {"\"9\"", "\"2\""})
            for (std::size_t p = effects.find(blow); p != std::string::npos;
                 p = effects.find(blow, p + 1))
                ++blows;
        // Adds at most one a step however many bombs sound together, unlike the loops above, which
        // count repeats.
        bombs += effects.find("\"23\"") != std::string::npos;
        explosions += effects.find("\"66\"") != std::string::npos;
        double k = l.number("score_kills");
        EXPECT_GE(k, kills) << "the kill count only rises: " << t.substr(0, 40);
        kills = k;
    }
    EXPECT_GT(arrow_sounds, 20);
    EXPECT_GT(blows, 5);
    EXPECT_GE(bombs, 1);
    EXPECT_GE(explosions, 1);
    // By now kills holds the last count printed, so this is the total for the whole scenario.
    EXPECT_EQ(kills, 6);
}

// --- the march ------------------------------------------------------------------------------

TEST(BattleRuns, TheMarchKeepsArchersAtTheRearAndTigersAtTheHead) {
    const std::vector<int> warriors = {1, 2, 3, 4, 5}, archers = {11, 12}, tigers = {13, 14};
    std::vector<int> all = warriors;
    all.insert(all.end(), archers.begin(), archers.end());
    all.insert(all.end(), tigers.begin(), tigers.end());
    const std::string script =
        scenario("battle_march.txt") +
        dumps(300, 600, 5,
              "walking_on screen_x screen_pivotx zoom" + unit_paths(all, {"xx", "name"}));
    GameRun r = run_game(script, "--seed 2");
    ASSERT_EQ(r.status, 0) << r.err;
    int checked = 0;
    double last_screen_x = -1e9;
    for (const Line& l : lines_of(r.out)) {
        if (!l.has("walking_on")) continue;
        SCOPED_TRACE(l.text.substr(0, 20));
        ASSERT_EQ(l.word("walking_on"), "on");
        // The slot numbers rest on the army that seed 2 and the script produce. Checking the names
        // at each step stops the test if that army changes, before positions of the wrong units
        // are compared.
        for (int s : warriors) ASSERT_EQ(l.word(u(s, "name")), "warrior");
        for (int s : archers) ASSERT_EQ(l.word(u(s, "name")), "archer");
        for (int s : tigers) ASSERT_EQ(l.word(u(s, "name")), "tiger");
        // Finds the rearmost or foremost xx of a group, starting from a value far beyond the
        // positions on the field.
        auto extent = [&](const std::vector<int>& slots, bool lowest) {
            double v = lowest ? 1e18 : -1e18;
            for (int s : slots)
                v = lowest ? std::min(v, l.number(u(s, "xx"))) : std::max(v, l.number(u(s, "xx")));
            return v;
        };
        // The foremost archer against the rearmost warrior covers every pair at once: the groups
        // may not overlap at all.
        EXPECT_LT(extent(archers, false), extent(warriors, true));
        EXPECT_LT(extent(warriors, false), extent(tigers, true));
        // The camera trails the rear on the march but keeps up with it.
        const double d = l.number("screen_pivotx") + 480 / l.number("zoom") - l.number("screen_x");
        // The distance d is how far the pivot is ahead of the point 480 / zoom left of the camera,
        // 960 world units at zoom 0.5. Above 45 it is outside the dead band in which the camera
        // settles after a tap; staying below 200 shows that the camera is not left behind.
        EXPECT_GT(d, 45);
        EXPECT_LT(d, 200);
        // Strictly greater, so the camera must move forward between any two dumps, five steps
        // apart.
        EXPECT_GT(l.number("screen_x"), last_screen_x);
        last_screen_x = l.number("screen_x");
        ++checked;
    }
    // Guards against a loop that matched no lines and so checked nothing.
    EXPECT_EQ(checked, 61);
}

// --- a tap ----------------------------------------------------------------------------------

TEST(BattleRuns, TappedUnitsStopWithinFiftyOfThePointAndTheCameraSettles) {
    const std::vector<int> army = {1, 2, 3, 4, 5};
    const std::string script =
        scenario("battle_tap.txt") +
        dumps(260, 420, 1,
              "screen_x screen_pivotx zoom" + unit_paths(army, {"xx", "obj_x", "mov", "victim"}));
    GameRun r = run_game(script, "--seed 2");
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<int, int> stopped_at;  // unit slot -> the step it stopped
    int steps = 0;
    double target = NAN;
    for (const Line& l : lines_of(r.out)) {
        if (!l.has("screen_pivotx")) continue;
        const int step = static_cast<int>(l.number("step"));
        SCOPED_TRACE(step);
        ++steps;
        for (int s : army) {
            // The first value read becomes the reference for each unit and step after it. Equality
            // is exact because one tap gives them all the same number.
            if (std::isnan(target)) target = l.number(u(s, "obj_x"));
            EXPECT_EQ(l.number(u(s, "obj_x")), target) << "every unit has the same target";
            EXPECT_EQ(l.number(u(s, "victim")), -1) << "nobody is in reach to fight";
            // Only the first step with an empty mov is recorded, and the distance is measured at
            // that moment. Later steps check just that the unit does not set off again.
            if (stopped_at.count(s) == 0 && l.word(u(s, "mov")).empty()) {
                stopped_at[s] = step;
                EXPECT_LT(std::fabs(l.number(u(s, "xx")) - target), 50) << "slot " << s;
            }
            if (stopped_at.count(s) != 0) {
                EXPECT_EQ(l.word(u(s, "mov")), "") << "slot " << s << " stays stopped";
            }
        }
        // Once the army stands, the rear unit sits in the camera's dead band at 480 screen
        // units left of the centre.
        if (step >= 330) {
            const double d =
                l.number("screen_pivotx") + 480 / l.number("zoom") - l.number("screen_x");
            // The pivot may be up to 45 on either side of the point, whereas on the march it has
            // to be more than 45 ahead.
            EXPECT_LE(std::fabs(d), 45);
            EXPECT_LT(l.number("zoom"), 0.53);
        }
    }
    // One line for each step from 260 to 420, both ends included.
    EXPECT_EQ(steps, 161);
    // A unit that never stopped would skip the distance check altogether, so the number of stops
    // is tested too.
    EXPECT_EQ(stopped_at.size(), army.size()) << "every unit stops";
    EXPECT_GT(target, 269.8);
    EXPECT_LT(target, 269.9);
}

// --- calls ----------------------------------------------------------------------------------

TEST(BattleRuns, TheRunnerCallsTheUnitAndProjectileRoutines) {
    // Seed 2 opens with warriors in slots 1 to 5 and giants in 6 to 10; a giant and an archer
    // join in slots 11 and 12.
    const std::string script =
        "200 tap 0 100\n"
        "202 call unit_add2 0 -255 3\n"
        "202 call unit_add2 40 -255 1\n"
        "202 call busca_speed 56 5\n"
        "202 call busca_speed 28 12\n"
        "202 call busca_speed 28 13\n"
        "202 call busca_size \"size\" 11\n"
        "202 call busca_size \"bar\" 11\n"
        "202 call busca_size \"size\" 12\n"
        "202 call busca_size \"other\" 11\n"
        "202 call busca_bono_atk 11 12\n"
        "202 call busca_bono_atk 1 6\n"
        "202 call busca_bono_atk 1 12\n"
        "202 call set_hp 26 12\n"
        "202 call set_hpimpact 12\n"
        "202 call busca_arcomoveB 0 0 400 0 800 0\n"
        "202 call busca_arcomoveB 0 0 0 0 800 0\n"
        "202 call busca_motion_scl \"x\" \"nothing\"\n"
        "202 call busca_motion_pos \"x\" \"nothing\" 5 3\n"
        "202 dump count(unit) unit[11].name unit[12].name unit[12].hp unit[12].hp_impact\n"
        "203 call coin_add 0 -205 2.5\n"
        "203 dump count(coin_play)\n"
        "204 call fire_add2 \"arrow1\" 40 -205 300 -205 12 6 []\n"
        "204 dump count(fire) fire[1].kind fire[1].damage fire[1].victim fire[1].born\n";
    GameRun r = run_game(script, "--seed 2");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<std::string, double>> results;
    std::vector<Line> other;
    for (const Line& l : lines_of(r.out)) {
        // A call that returns a value prints a line with a "call" key. The adding calls and set_hp
        // print none, so the 20 calls in the script leave 15 results, in script order.
        if (l.has("call"))
            results.emplace_back(l.word("call"), l.number("result"));
        else
            other.push_back(l);
    }
    // The speeds come to 94.64 and 235.2, and the -1 answers a second argument of 13. The
    // set_hpimpact result is the 54 hit points left plus nine tenths of the 26 lost, 77.4.
    const std::vector<std::pair<std::string, double>> expected = {
        {"busca_speed", 56 * 1.69},
        {"busca_speed", 28 * 8.4},
        {"busca_speed", -1},
        {"busca_size", 300},
        {"busca_size", 40},
        {"busca_size", 200},
        {"busca_size", 0},
        {"busca_bono_atk", 48},  // a giant on an archer
        {"busca_bono_atk", 52},  // a warrior on a giant
        {"busca_bono_atk", 26},  // a warrior on an archer
        {"set_hpimpact", 54 + 26 * 0.9},
        {"busca_arcomoveB", 400},
        {"busca_arcomoveB", 0},
        {"busca_motion_scl", 100},
        {"busca_motion_pos", 5},
    };
    // Stops here on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(results.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Comparing the names as well shows at once when a missing or extra result has shifted the
        // list.
        EXPECT_EQ(results[i].first, expected[i].first) << i;
        EXPECT_NEAR(results[i].second, expected[i].second, 1e-4) << results[i].first << " " << i;
    }
    ASSERT_EQ(other.size(), 3u) << r.out;
    // Ten units from the opening and the two added by the script.
    EXPECT_EQ(other[0].number("count(unit)"), 12);
    EXPECT_EQ(other[0].word("unit[11].name"), "giant");
    EXPECT_EQ(other[0].word("unit[12].name"), "archer");
    EXPECT_EQ(other[0].number("unit[12].hp"), 54);
    EXPECT_DOUBLE_EQ(other[0].number("unit[12].hp_impact"), 54 + 26 * 0.9)
        << "the step stores the trailing level the call only computed";
    // A value of 2.5 makes three coins, one each for 0, 1 and 2.
    EXPECT_EQ(other[1].number("count(coin_play)"), 3);
    EXPECT_EQ(other[2].number("count(fire)"), 1);
    EXPECT_EQ(other[2].word("fire[1].kind"), "arrow1");
    // The plain 15 of the archer in slot 12: its victim in slot 6 is a giant, so nothing is
    // doubled.
    EXPECT_EQ(other[2].number("fire[1].damage"), 15);
    EXPECT_EQ(other[2].number("fire[1].victim"), 6);
    EXPECT_EQ(other[2].number("fire[1].born"), 7);
}

}  // namespace
