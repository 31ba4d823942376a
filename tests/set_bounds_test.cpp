// `set` on fields that index something (scene objects, labels, effects, pool slots, frames,
// clips): a value outside what the field indexes ends the run with exit 2 naming the line, the
// field, the value and the range, before the game can use it; a value inside is taken as before.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/fields.h"
#include "app/options.h"
#include "app/runner/runner.h"
#include "game/core/startup.h"

namespace rf::app {
namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

Result run(const std::string& script, int steps = 20) {
    const std::string steps_text = std::to_string(steps);
    const char* argv[] = {"rushfield", "--headless",         "--assets",
                          RUSHFIELD_ASSET_DIR, "--steps", steps_text.c_str()};
    Options o;
    std::string error;
    EXPECT_EQ(parse_options(6, argv, o, error), ParseOutcome::Run) << error;
    std::ostringstream out, err;
    Result r;
    r.status = run_script(o, script, "t.txt", out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The highest value a refusal says the field takes ("from 0 to N"), or -1 when it names none.
long top_of_range(const std::string& err) {
    const std::string from = "from 0 to ";
    const std::size_t at = err.find(from);
    if (at == std::string::npos) return -1;
    const std::size_t digits = at + from.size();
    if (digits >= err.size() || err[digits] < '0' || err[digits] > '9') return -1;
    return std::stol(err.substr(digits));
}

// A value of a field at the end of its step, as the runner dumps it.
std::string dumped(const std::string& out, const std::string& path) {
    const std::string key = "\"" + path + "\":";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return out.substr(from, out.find_first_of(",}", from) - from);
}

// Ranges fixed by the pools and the game's own tables: refused when the script is read, with
// the line's number and no step.
TEST(SetBounds, RefusesFixedRangesWhenTheLineIsRead) {
    struct Case {
        const char* path;
        const char* value;
        const char* range;
        const char* shown = nullptr;  // the value as the message prints it, when not as written
    };
    const Case cases[] = {
        {"unit[5].victim", "-2", "a unit slot from 0 to 99 or -1 for none"},
        {"unit[5].victim", "100", "a unit slot from 0 to 99 or -1 for none"},
        {"unit[5].victim", "2147483647", "a unit slot from 0 to 99 or -1 for none"},
        {"unit[5].skill_ivar1", "100", "a unit slot from 0 to 99 or -1 for none"},
        {"unit[5].skill_ivar1", "2.5", "a unit slot from 0 to 99 or -1 for none"},
        {"unit[5].skill_ivar1", "-1e300", "a unit slot from 0 to 99 or -1 for none", "-1e+300"},
        {"unit[5].idx", "-1", "a card slot from 0 to 49"},
        {"unit[5].idx", "50", "a card slot from 0 to 49"},
        {"fire[3].victim", "-1", "a unit slot from 0 to 99"},
        {"fire[3].victim", "100", "a unit slot from 0 to 99"},
        {"tree[2].frame", "-1", "a tree variant from 0 to 3"},
        {"tree[2].frame", "4", "a tree variant from 0 to 3"},
        {"bg_random", "-1", "a backdrop set from 0 to 3"},
        {"bg_random", "4", "a backdrop set from 0 to 3"},
        {"bg_random", "1.5", "a backdrop set from 0 to 3"},
        {"sound_cs.snd_2", "-2", "a sound clip from 0 to 14 or -1 for none"},
        {"sound_cs.bg1", "15", "a sound clip from 0 to 14 or -1 for none"},
        // Numbers the game keeps in a range and does integer arithmetic with.
        {"layer_count", "201", "a drawing order from 0 to 200"},
        {"layer_count", "2147483647", "a drawing order from 0 to 200"},
        {"dificulty_rd", "-1000000000000", "a slowdown of the enemy's energy from 0 to 4",
         "-1000000000000"},
        {"dificulty_rd", "5", "a slowdown of the enemy's energy from 0 to 4"},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("3 set ") + c.path + " " + c.value;
        Result r = run("1 dump fps\n" + line + "\n");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err, std::string("t.txt:2: '") + c.path + "' takes " + c.range + ", not " +
                             (c.shown != nullptr ? c.shown : c.value) + "\n")
            << line;
        EXPECT_EQ(r.out, "") << line << ": nothing runs";
    }
}

// Ranges known only while the game runs (the scene's lists, a sheet's frames): refused when
// the line is applied, naming its line and step, before the step uses the value. The range the
// message gives is exact: its top value is taken and the one above it refused.
TEST(SetBounds, RefusesRunningRangesWhenTheLineIsApplied) {
    struct Case {
        const char* path;
        const char* before;  // set first in the same step
        const char* range;   // the start of the range's description
    };
    const Case cases[] = {
        {"plane[0].GO", "", "a sprite object of the scene"},
        {"plane[0].TXT", "", "a text label of the scene"},
        {"GO_plane1", "", "a sprite object of the scene"},
        {"GO_plane1B", "", "a sprite object of the scene"},
        {"MyText", "", "a text label of the scene"},
        {"MyTextB", "", "a text label of the scene"},
        {"txt", "", "a text label of the scene"},
        {"folder", "", "a sprite object of the scene"},
        {"folderB", "", "a sprite object of the scene"},
        {"MyCanvas", "", "a sprite object of the scene"},
        {"MyCanvasB", "", "a sprite object of the scene"},
        {"unit[4].scene_obj", "", "a sprite object of the scene"},
        {"fire[4].scene_obj", "", "a particle effect of the scene"},
        {"fire[4].particlesystem", "", "a particle effect of the scene"},
        {"function_cs.ps_ray_B", "", "an effect template of the scene"},
        {"plane[7].frame", "3 set plane[7].name \"logo\"\n", "a frame of 'logo'"},
        {"unit[4].frame", "3 set unit[4].sprite \"unit warrior\"\n", "a frame of 'unit warrior'"},
    };
    for (const Case& c : cases) {
        const std::string set = std::string("3 set ") + c.path + " ";
        Result huge = run(std::string(c.before) + set + "1000000000\n");
        EXPECT_EQ(huge.status, 2) << c.path;
        const std::string line = c.before[0] != '\0' ? "2" : "1";
        EXPECT_EQ(huge.err.rfind("t.txt:" + line + ": step 3: '" + c.path + "' takes " + c.range,
                                 0),
                  0u)
            << huge.err;
        EXPECT_NE(huge.err.find(", not 1000000000\n"), std::string::npos) << huge.err;

        const long top = top_of_range(huge.err);
        ASSERT_GE(top, 0) << huge.err;
        Result below = run(std::string(c.before) + set + "-2\n");
        EXPECT_EQ(below.status, 2) << c.path << " -2";
        Result above = run(std::string(c.before) + set + std::to_string(top + 1) + "\n");
        EXPECT_EQ(above.status, 2) << c.path << " " << top + 1;
        Result taken = run(std::string(c.before) + set + std::to_string(top) + "\n" +
                           "3 dump " + c.path + "\n");
        EXPECT_EQ(taken.status, 0) << c.path << " " << top << ": " << taken.err;
    }
}

// The three lines, which crashed or wrote outside the scene's lists: each is one bad
// line now, whatever the number of steps.
TEST(SetBounds, TheLinesThatWroteOutsideTheSceneAreBadLines) {
    const char* lines[] = {"5 set plane[0].GO 1000000000", "5 set MyTextB -2",
                           "5 set plane[0].TXT -1"};
    for (const char* l : lines) {
        Result r = run(std::string(l) + "\n", 400);
        EXPECT_EQ(r.status, 2) << l;
        EXPECT_EQ(r.err.rfind("t.txt:1: step 5: '", 0), 0u) << r.err;
    }
}

// A display slot's objects: -1 means "not made yet", which only a slot whose upload is "on"
// may say; a slot that says its objects are made must have both. Lines of one step apply in
// order, so the objects go first.
TEST(SetBounds, ASlotsObjectsAndItsUploadAgree) {
    struct Case {
        const char* script;
        int status;
    };
    const Case cases[] = {
        // Slot 199 is never used on the first screens: its objects are not made.
        {"3 set plane[199].GO -1\n3 set plane[199].TXT -1\n", 0},
        {"3 set plane[199].upload \"\"\n", 2},
        {"3 set plane[199].upload \"off\"\n", 2},
        {"3 set plane[199].GO 1\n3 set plane[199].upload \"\"\n", 2},
        {"3 set plane[199].GO 1\n3 set plane[199].TXT 1\n3 set plane[199].upload \"\"\n", 0},
        {"3 set plane[199].upload \"\"\n3 set plane[199].GO 1\n3 set plane[199].TXT 1\n", 2},
        // Slot 0's objects are made at the first step: -1 would leave it pointing at nothing.
        {"3 set plane[0].GO -1\n", 2},
        {"3 set plane[0].upload \"on\"\n3 set plane[0].GO -1\n3 set plane[0].TXT -1\n", 0},
    };
    for (const Case& c : cases) {
        Result r = run(std::string(c.script) + "3 set plane[199].o \"on\"\n", 60);
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find(": step 3: 'plane["), std::string::npos) << r.err;
        }
    }
    // The refusal of an upload names the slot's objects as they are.
    Result r = run("3 set plane[199].upload \"\"\n");
    EXPECT_EQ(r.err,
              "t.txt:1: step 3: 'plane[199].upload' takes only \"on\" while the slot has no "
              "sprite object and label of the scene (GO -1, TXT -1), not \"\"\n");
}

// Values inside the range are taken as they always were and stay until the game changes them.
TEST(SetBounds, ValuesInsideTheRangeAreTaken) {
    struct Case {
        const char* path;
        const char* value;
    };
    const Case cases[] = {
        {"unit[50].victim", "-1"},        {"unit[50].victim", "99"},
        {"unit[50].victim", "0"},         {"unit[50].skill_ivar1", "-1"},
        {"unit[50].skill_ivar1", "42"},   {"unit[50].idx", "49"},
        {"fire[20].victim", "99"},        {"tree[10].frame", "3"},
        {"tree[10].frame", "0"},          {"sound_cs.snd_2", "-1"},
        {"sound_cs.snd_2", "14"},         {"unit[50].frame", "7"},
        {"fire[20].scene_obj", "-1"},     {"function_cs.ps_ray_B", "-1"},
        {"function_cs.ps_ray_B", "0"},    {"txt", "-1"},
        {"folderB", "-1"},                {"unit[50].scene_obj", "-1"},
        {"bg_random", "2"},               {"bg_random", "0"},
        {"dificulty_rd", "4"},            {"dificulty_rd", "0"},
        {"unit[50].hp", "-1000000000"},  // not an index: any number, as before
    };
    for (const Case& c : cases) {
        const std::string script =
            std::string("3 set ") + c.path + " " + c.value + "\n3 dump " + c.path + "\n";
        Result r = run(script);
        EXPECT_EQ(r.status, 0) << script << r.err;
        EXPECT_EQ(dumped(r.out, c.path), c.value) << script << r.out;
    }
}

// Every field the tables mark as an index refuses a value far outside, and -2 (below every
// index's least value): a row marked without a check behind it fails here.
TEST(SetBounds, EveryIndexFieldRefusesValuesOutside) {
    struct Base {
        std::string prefix;
        const RecordType* type;
    };
    std::vector<Base> bases = {{"", &main_type()}};
    for (const Pool& p : pools())
        bases.push_back({std::string(p.name) + "[" + std::to_string(p.size - 1) + "].", p.type});
    for (const SceneScript& s : scene_scripts())
        bases.push_back({std::string(s.name) + ".", s.type});
    int marked = 0;
    for (const Base& b : bases) {
        for (const Field& f : b.type->fields) {
            if (f.bounds.what == Indexes::Nothing) continue;
            ++marked;
            const std::string path = b.prefix + f.name;
            std::string first;
            if (f.bounds.what == Indexes::SheetFrame)
                first = "3 set " + b.prefix + f.bounds.of + " \"" + kCatalogue[0].nick + "\"\n";
            const std::vector<std::string> outside =
                f.bounds.what == Indexes::SlotUpload ? std::vector<std::string>{"\"\"", "\"x\""}
                                                     : std::vector<std::string>{"1000000000",
                                                                                "-2"};
            for (const std::string& v : outside) {
                Result r = run(first + "3 set " + path + " " + v + "\n");
                EXPECT_EQ(r.status, 2) << path << " " << v;
                EXPECT_NE(r.err.find("'" + path + "' takes "), std::string::npos) << r.err;
                EXPECT_NE(r.err.find(", not " + v + "\n"), std::string::npos) << r.err;
            }
        }
    }
    EXPECT_GT(marked, 0);
}

}  // namespace
}  // namespace rf::app
