// The headless script runner: the command line, script lines, paths, expects, calls, exit
// statuses and determinism. The runner runs in-process over a small asset folder of its own, so
// these tests do not depend on the generated art.
#include "app/runner/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner/paths.h"
#include "app/runner/script.h"
#include "game/core/startup.h"
#include "game/services/sound.h"
#include "tests/test_world.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

// A folder that holds every sheet of the catalogue (forty 32 x 32 frames each, a PNG header of
// the stated size) and every sound clip the game loads (a WAV header): enough for the resource
// loader. One clip can be left out or damaged, to see the run end with its name.
class AssetFolder {
  public:
    // Sound is both the default and the kind given to each clip that was not singled out. Missing
    // leaves the file out, while NotAWav writes a RIFF header with another form type, so the file
    // can be read but is refused for its contents.
    enum class Clip { Sound, Missing, NotAWav };

    // The process id keeps test processes running side by side out of each other's folders. The
    // "_odd" suffix keeps a folder with a bad clip apart from the shared one, which still exists
    // at that time. Two odd folders in one process would get the same path, so one must be
    // destroyed before the next is built.
    explicit AssetFolder(std::string_view odd_clip = "", Clip how = Clip::Sound) {
        root_ = fs::temp_directory_path() / ("rf_runner_assets_" + std::to_string(::getpid()) +
                                             (odd_clip.empty() ? "" : "_odd"));
        // Process ids are reused, so files left by an earlier run that ended abruptly could lie
        // under this name. A stale clip would make the Missing case load without complaint.
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const CatalogueEntry& e : kCatalogue) write_sheet(e.path);
        for (const char* c : sound_clip_paths()) {
            // The comparison is between texts, not pointers, because odd_clip is a string_view.
            // The default empty name matches no named clip, so they are all written as good ones.
            const Clip kind = c == odd_clip ? how : Clip::Sound;
            if (kind == Clip::Missing) continue;
            // The clip names carry a folder part, as in "sound/Sound 2", which becomes sound/Sound
            // 2.wav under the root. That is why the parent folder has to be created before the
            // file is opened.
            fs::path p = root_ / (std::string(c) + ".wav");
            fs::create_directories(p.parent_path());
            // The length 12 has to be passed because the literals hold zero bytes: built from the
            // pointer alone, the string would end after "RIFF" and the good clip would be refused
            // too. The temporary stream closes at the end of the statement, so the bytes are on
            // disk before the next clip.
            std::ofstream(p, std::ios::binary)
                << (kind == Clip::Sound ? std::string("RIFF\0\0\0\0WAVE", 12)
                                        : std::string("RIFF\0\0\0\0AVI ", 12));
        }
    }
    // The error_code overload reports a failed removal through ec instead of throwing a
    // filesystem_error. An exception leaving a destructor would end the whole test program, and a
    // leftover temporary folder is no reason for that.
    ~AssetFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string root() const { return root_.string(); }

  private:
    // Writes the manifest and its image side by side. A path such as "player/unit warrior" gives
    // "player/unit warrior.sheet" and "player/unit warrior.png", and the manifest names the image
    // by file name alone, without the folder.
    void write_sheet(const std::string& path) {
        fs::path manifest = root_ / (path + ".sheet");
        fs::create_directories(manifest.parent_path());
        std::string name = fs::path(path).filename().string();
        std::ofstream m(manifest);
        m << "rushfield-sheet 1\nimage " << name << ".png\nsize 256 256\n";
        // The frames are numbered 0 to 39 and share one rectangle, since these tests look at frame
        // numbers and not at pixels. The range has to cover the frames the game asks for, such as
        // frame 22 on the logo screen.
        for (int i = 0; i < 40; ++i) m << "frame " << i << " 0 0 32 32 16 16\n";
        // The signature and the IHDR chunk are all the loader reads.
        const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                     0,    13,  'I', 'H', 'D',  'R',  0,    0,    1, 0,
                                     0,    0,   1,   0,   8,    6,    0,    0,    0};
        // sizeof takes the whole array, zero bytes included, and the cast is there because the
        // stream writes char. No image data follows, so these files serve runs that read the
        // header but never draw.
        std::ofstream(manifest.parent_path() / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
    }
    // The folder belongs to this object: the constructor creates it and the destructor deletes it
    // with its contents. A path taken from root() is good only while the object lives.
    fs::path root_;
};

// The folder is built on the first call and then shared by the tests of this process, so the
// sheets and clips are written once. It is deleted when the static is destroyed at program exit.
// Tests must not change its contents, because later ones read the same files.
const AssetFolder& assets() {
    static AssetFolder folder;
    return folder;
}

// What one run leaves behind: its exit status and the text it wrote to each stream. The streams
// are kept apart because dumps and call results go to out, while errors, failed expects and the
// quit notice go to err.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs a script from memory through the same option parsing as the command line. The script goes
// by the name "t.txt", which is why expected messages start with "t.txt:3:" and the like.
Result run(const std::string& script, std::vector<std::string> args = {}) {
    std::vector<std::string> all = {"rushfield", "--headless", "--assets", assets().root()};
    // The extra arguments come after the standard ones, so a test can pass its own --assets and
    // have it win over the shared folder. The tests for missing and damaged assets depend on this
    // order.
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    // These pointers refer to the text held by the strings in `all`, so argv may be filled only
    // once `all` is complete. Adding a string afterwards could move the others and leave the
    // pointers dangling.
    for (const std::string& a : all) argv.push_back(a.c_str());
    Options o;
    std::string error;
    // An ASSERT cannot be used here because it returns without a value and this function returns a
    // Result. After a mismatch the test is marked as failed and the run goes on with whatever
    // options were parsed.
    EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data(), o, error),
              ParseOutcome::Run)
        << error;
    std::ostringstream out, err;
    Result r;
    r.status = run_script(o, script, "t.txt", out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// --- the command line ---------------------------------------------------------------------

TEST(RunnerOptions, ReadsEveryArgumentAndRefusesBadOnes) {
    // The arguments leave out the program name, which the loop puts in front of each case.
    struct Case {
        std::vector<const char*> args;
        ParseOutcome outcome;
    };
    // Some rows are meant as contrasts. `--seed 7` and `--seed=9` are both accepted, but
    // `--headless=yes` is not, since that switch takes no value. Giving the same mode twice is
    // fine, while two different modes conflict. Zero steps is valid and -1 is not, and "12x" shows
    // that the whole word must be a number. An option that lacks its value and one with an empty
    // value are separate errors.
    const Case cases[] = {
        {{}, ParseOutcome::Run},
        {{"--headless", "--seed", "7", "--steps", "5"}, ParseOutcome::Run},
        {{"--offscreen", "--seed=9", "--steps=0"}, ParseOutcome::Run},
        {{"--headless", "--headless"}, ParseOutcome::Run},
        {{"--help"}, ParseOutcome::Help},
        {{"--headless", "--version"}, ParseOutcome::Version},
        {{"--headless", "--offscreen"}, ParseOutcome::Error},
        {{"--steps", "-1"}, ParseOutcome::Error},
        {{"--steps", "12x"}, ParseOutcome::Error},
        {{"--seed", "-3"}, ParseOutcome::Error},
        {{"--seed"}, ParseOutcome::Error},
        {{"--script"}, ParseOutcome::Error},
        {{"--store", ""}, ParseOutcome::Error},
        {{"--ads", "maybe"}, ParseOutcome::Error},
        {{"--ads-config"}, ParseOutcome::Error},
        {{"--ads-config", ""}, ParseOutcome::Error},
        {{"--headless=yes"}, ParseOutcome::Error},
        {{"--bogus"}, ParseOutcome::Error},
        {{"headless"}, ParseOutcome::Error},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"rushfield"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // A new Options for each case keeps a mode or value set by one row from making the next
        // row conflict or pass by accident.
        Options o;
        std::string error;
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data(), o, error), c.outcome)
            << shown;
        // Just the error rows have to explain themselves; the text left in `error` by the other
        // outcomes is not checked.
        if (c.outcome == ParseOutcome::Error) {
            EXPECT_FALSE(error.empty()) << shown;
        }
    }
}

TEST(RunnerOptions, KeepsTheValuesGiven) {
    const char* argv[] = {"/x/rushfield", "--offscreen", "--seed",   "18446744073709551615",
                          "--steps",      "12",          "--script", "a b.txt",
                          "--store",      "p.db",        "--ads",    "off",
                          "--assets",     "art",         "--ads-config", "ads.cfg"};
    Options o;
    std::string error;
    // The count 16 is written out and has to match the array: the program name, the lone
    // --offscreen switch and seven options with a value each make 1 + 1 + 14.
    ASSERT_EQ(parse_options(16, argv, o, error), ParseOutcome::Run) << error;
    EXPECT_EQ(o.mode, Options::Mode::Offscreen);
    // This is 2^64 - 1, the largest 64-bit seed. Parsing by way of a signed integer or a double
    // would refuse it or change it, so the exact value has to come back.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    // The `_given` flags record that an option was on the command line, which its value alone
    // cannot show: a seed that was typed in may equal the default one.
    EXPECT_TRUE(o.seed_given);
    EXPECT_TRUE(o.ads_given);
    EXPECT_TRUE(o.steps_given);
    EXPECT_EQ(o.steps, 12);
    EXPECT_EQ(o.script, "a b.txt");
    EXPECT_EQ(o.store, "p.db");
    EXPECT_FALSE(o.ads_on);
    EXPECT_EQ(o.ads_config, "ads.cfg");
    EXPECT_EQ(resolve_asset_dir(o), "art");
    o.assets.clear();
    // With no folder given, the function has to find one itself. Only the last part of that path
    // is compared, so the test does not fix where the folder lies.
    EXPECT_EQ(fs::path(resolve_asset_dir(o)).filename(), "assets");
}

// --- script syntax ------------------------------------------------------------------------

TEST(RunnerScript, SplitsWordsKeepingQuotesBracketsAndParenthesesWhole) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes and escapes stay in the words exactly as written; splitting decodes nothing. A `#`
    // starts a comment only outside quotes, and `\"` does not close a text. A line that is blank
    // or only a comment gives no words but still succeeds, and `\r` counts as blank, so scripts
    // with CRLF line ends split the same way.
    const Case cases[] = {
        {"  1   dump fps  ", {"1", "dump", "fps"}},
        {"1 dump store[\"score distance\"] fps", {"1", "dump", "store[\"score distance\"]", "fps"}},
        {"2 expect count(unit.name == \"a b\") == 1",
         {"2", "expect", "count(unit.name == \"a b\")", "==", "1"}},
        {"3 call fire_add2 \"arrow\" [0, 5555, 7]",
         {"3", "call", "fire_add2", "\"arrow\"", "[0, 5555, 7]"}},
        {"4 set ttt \"# not a comment\" # a comment", {"4", "set", "ttt", "\"# not a comment\""}},
        {"5 set ttt \"say \\\"hi\\\"\"", {"5", "set", "ttt", "\"say \\\"hi\\\"\""}},
        {"# only a comment", {}},
        {"\t\r", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(split_words(c.line, words, error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(split_words("1 set ttt \"open", words, error));
}

TEST(RunnerScript, ParsesLiterals) {
    struct Case {
        const char* text;
        const char* json;  // nullptr: not a literal
    };
    // Good literals are checked by printing them back, so the expected text is the normal form:
    // "+3" becomes 3, "1e3" becomes 1000 and the blanks inside a list vanish. The refused ones
    // include "1x", "truex" and "5 6", where a valid start is followed by something else, and
    // "nan" and "inf", which C's own number parsing would accept.
    const Case cases[] = {
        {"5", "5"},
        {"-2.5", "-2.5"},
        {"+3", "3"},
        {"1e3", "1000"},
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        {"\"\"", "\"\""},
        {"\"a \\\"b\\\" \\\\ c\"", "\"a \\\"b\\\" \\\\ c\""},
        {"\"line\\nnext\"", "\"line\\nnext\""},
        {"[0,5555,7]", "[0,5555,7]"},
        {"[ 1 , \"x\" , [] ]", "[1,\"x\",[]]"},
        {"[]", "[]"},
        {"abc", nullptr},
        {"1x", nullptr},
        {"truex", nullptr},
        {"\"open", nullptr},
        {"\"bad \\q escape\"", nullptr},
        {"[1,2", nullptr},
        {"[1 2]", nullptr},
        {"5 6", nullptr},
        {"", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
    };
    for (const Case& c : cases) {
        Value v;
        std::string error;
        bool ok = parse_literal(c.text, v, error);
        // The two sides must agree in both directions: a bad literal that parses fails the test
        // just like a good one that does not. The text is compared only when there is a value to
        // print.
        EXPECT_EQ(ok, c.json != nullptr) << "'" << c.text << "': " << error;
        if (ok && c.json != nullptr) {
            EXPECT_EQ(to_json(v), c.json) << c.text;
        }
    }
}

// Each bad line is the third line of its script, after two good ones; the message says what
// is wrong with it, so a line refused for another reason fails too.
TEST(RunnerScript, ABadLineStopsTheRunWithItsLineNumberAndTheReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // All of these are found while the script is read, before a game step runs, so paths, indexes,
    // value types and argument counts are checked up front. The value 3000000000 is a whole number
    // but lies above 2147483647, the 32-bit limit, and is therefore refused for an integer field
    // and for the store. A list of the wrong length is absent because that shows only at its step.
    const Case bad[] = {
        {"1 jump 3 4",
         "unknown verb 'jump'"},
        {"0 dump fps",
         "step 0 is the start-up: only seed, ads and store lines go there, not 'dump'"},
        {"-1 dump fps",
         "'-1' is not a step number (a whole number from 1)"},
        {"x dump fps",
         "'x' is not a step number (a whole number from 1)"},
        {"1.5 dump fps",
         "'1.5' is not a step number (a whole number from 1)"},
        {"1",
         "expected `STEP VERB ARGS...`"},
        {"1 dump",
         "expected `dump PATH...`"},
        {"1 dump nothing_here",
         "unknown path 'nothing_here'"},
        {"1 dump fps.x",
         "unexpected '.x'"},
        {"1 dump unit[100].hp",
         "unit has 100 records, there is no [100]"},
        {"1 dump unit[-1].hp",
         "bad index '[-1]' (a whole number from 0 in brackets)"},
        {"1 dump unit[3].nosuch",
         "class8_unit has no field 'nosuch'"},
        {"1 dump unit[3]x",
         "unexpected 'x'"},
        {"1 dump enemy_pop_ar[x]",
         "bad index '[x]' (a whole number from 0 in brackets)"},
        {"1 dump fps[0]",
         "'fps' is not a list"},
        {"1 dump count(nothing)",
         "count of 'nothing', which is not a pool"},
        {"1 dump count(unit.hp==\"ten\")",
         "'hp' is a real, it cannot be compared with \"ten\""},
        {"1 dump count(unit.hp=10)",
         "count(POOL.FIELD==VALUE) expected"},
        {"1 dump store[gold]",
         "'gold' is not a number, true, false or a quoted text"},
        {"1 dump ads_cs.nothing",
         "ads_cs has no field 'nothing'"},
        {"1 set fps \"text\"",
         "'fps' is a real, it cannot take \"text\""},
        {"1 set ireturning 2.5",
         "'ireturning' is an integer, it cannot take 2.5"},
        {"1 set ireturning 3000000000",
         "'ireturning' is an integer, it cannot take 3000000000"},
        {"1 set section 5",
         "'section' is a text, it cannot take 5"},
        {"1 set planes 1",
         "only a field or a list element can be set, not 'planes'"},
        {"1 set count(unit) 1",
         "only a field or a list element can be set, not 'count(unit)'"},
        {"1 set unit[3] 1",
         "only a field or a list element can be set, not 'unit[3]'"},
        {"1 set sprite[1].sprite []",
         "'sprite[1].sprite' cannot be set"},
        {"1 set enemy_pop_ar [1,\"x\"]",
         "'enemy_pop_ar' is a list of reals, it cannot take [1,\"x\"]"},
        {"1 set fps",
         "expected `set PATH VALUE`"},
        {"1 set fps 1 2",
         "expected `set PATH VALUE`"},
        {"1 call nosuch 1",
         "no routine 'nosuch' can be called"},
        {"1 call distancia 1 2 3",
         "distancia takes 4 arguments, not 3"},
        {"1 call inte \"x\"",
         "inte: argument 1 must be a number, not \"x\""},
        {"1 call max2 7.5 2.5",
         "max2: argument 2 must be a whole number, not 2.5"},
        {"1 call",
         "expected `call ROUTINE ARG...`"},
        {"1 expect fps ~ 3",
         "no comparison '~' (==, !=, <, <=, >, >= or has)"},
        {"1 expect fps < true",
         "< compares with a number or a text, not true"},
        {"1 expect fps ==",
         "expected `expect PATH OP VALUE`"},
        {"1 tap 1",
         "expected `tap X Y`"},
        {"1 tap 1 y",
         "'y' is not a number"},
        {"1 back 1",
         "expected `back`"},
        {"1 ad maybe",
         "no ad event 'maybe' (ready, expire or reward)"},
        {"1 ad",
         "expected `ad ready|expire|reward`"},
        {"1 screenshot a.png",
         "screenshot needs a renderer: run with --offscreen or in a window"},
        {"1 set ttt \"open",
         "a text without its closing quote"},
        {"0 seed x",
         "the seed needs a whole number from 0, not 'x'"},
        {"0 seed -1",
         "the seed needs a whole number from 0, not '-1'"},
        {"0 seed 1 2",
         "expected `0 seed N`"},
        {"0 ads maybe",
         "ads takes on or off, not 'maybe'"},
        {"0 store gold 1",
         "'gold' is not a number, true, false or a quoted text"},
        {"0 store \"gold\" 1.5",
         "the store holds 32-bit whole numbers and texts, not 1.5"},
        {"0 store \"gold\" 3000000000",
         "the store holds 32-bit whole numbers and texts, not 3000000000"},
        {"0 store \"gold\" [1]",
         "the store holds 32-bit whole numbers and texts, not [1]"},
        {"5 seed 3",
         "seed is a start-up line: its step is 0"},
        {"0 tap 1 2",
         "step 0 is the start-up: only seed, ads and store lines go there, not 'tap'"},
    };
    for (const Case& c : bad) {
        // The comment in the second line counts towards the line number, so the bad line has to be
        // reported as 3. The good lines around it show that valid commands neither run first nor
        // hide the error.
        std::string script = "1 dump fps\n# fine\n" + std::string(c.line) + "\n2 dump fps\n";
        Result r = run(script);
        EXPECT_EQ(r.status, kExitBadInput) << c.line;
        // The whole of stderr is compared, so a second message would fail the case as well. For
        // the first row the text is "t.txt:3: unknown verb 'jump'" and a line end.
        EXPECT_EQ(r.err, "t.txt:3: " + std::string(c.message) + "\n") << c.line;
        EXPECT_EQ(r.out, "") << c.line << ": nothing runs before a bad line is reported";
    }
}

// --- paths and values ---------------------------------------------------------------------

TEST(RunnerPaths, DumpPrintsFieldsListsRecordsAndScriptFieldsAsJson) {
    // Each dumped value is keyed by its path as written in the script. The sets of step 2 run
    // before that step and its dump after it, so the values must also survive a step. 0.1 prints
    // short while 0.30000000000000004 keeps all 17 digits, because it is a different double from
    // 0.3 and has to read back as the same one.
    Result r =
        run("1 dump fps section enemy_pop_ar enemy_pop_ar[1] cursor_ar[3] skill_jump_idx[99]\n"
            "1 dump tree[4] ads_cs.showad_on ads_cs.zoneIds card[2].die boton_skill[6].cost\n"
            "2 set ttt \"tab\\there \\\"q\\\" back\\\\slash\"\n"
            "2 set user_vel 0.1\n"
            "2 set gold_catch 1e21\n"
            "2 set returning 0.30000000000000004\n"
            "2 set plane[0].flip true\n"
            "2 dump ttt user_vel gold_catch returning plane[0].flip\n"
            // Whole numbers print whole, however many zeros they end in.
            "200000 set gold -3000000\n"
            "200000 dump fps gold\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"fps\":1,\"section\":\"logo\",\"enemy_pop_ar\":[-1,-1,-1,-1,-1,-1,-1],"
              "\"enemy_pop_ar[1]\":-1,\"cursor_ar[3]\":-1,\"skill_jump_idx[99]\":-1}\n"
              "{\"step\":1,\"tree[4]\":{\"o\":\"\",\"xx\":0,\"yy\":0,\"frame\":0},"
              "\"ads_cs.showad_on\":\"\",\"ads_cs.zoneIds\":[],"
              "\"card[2].die\":55555555,\"boton_skill[6].cost\":0}\n"
              "{\"step\":2,\"ttt\":\"tab\\there \\\"q\\\" back\\\\slash\",\"user_vel\":0.1,"
              "\"gold_catch\":1e+21,\"returning\":0.30000000000000004,\"plane[0].flip\":true}\n"
              "{\"step\":200000,\"fps\":200000,\"gold\":-3000000}\n");
}

// JSON has no spelling for NaN or the infinities, nor for raw control characters in a text:
// a dump prints null for the one and escapes the other, so every line stays valid JSON.
TEST(RunnerPaths, NonFiniteNumbersPrintAsNullAndControlCharactersEscaped) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(to_json(Value::of_number(std::nan(""))), "null");
    EXPECT_EQ(to_json(Value::of_number(inf)), "null");
    EXPECT_EQ(to_json(Value::of_number(-inf)), "null");
    EXPECT_EQ(to_json(Value::of_float(std::nanf(""))), "null");
    EXPECT_EQ(to_json(Value::of_float(-std::numeric_limits<float>::infinity())), "null");
    // Negative zero is finite and valid JSON, so it prints with its sign and is not turned into
    // null.
    EXPECT_EQ(to_json(Value::of_number(-0.0)), "-0");
    // The length 11 is passed because the text holds a zero byte, at which it would otherwise end.
    // The byte 0x7f comes out unescaped, since JSON requires escapes only for control characters
    // below 0x20, the quote and the backslash.
    EXPECT_EQ(to_json(Value::of_text(std::string("a\x01\x1f\x7f\"\\\n\t\r\0z", 11))),
              "\"a\\u0001\\u001f\x7f\\\"\\\\\\n\\t\\r\\u0000z\"");

    // A field and a record's field of the world, as a dump reads them.
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    // The values are written straight into the world because no script line can do it: the literal
    // parser refuses "nan" and "inf".
    w.m->user_vel = std::nan("");
    w.m->unit[1].hp = inf;
    World world{*w.m};
    for (const char* text : {"user_vel", "unit[1].hp"}) {
        Path path;
        std::string error;
        ASSERT_TRUE(compile_path(text, path, error)) << error;
        EXPECT_EQ(to_json(evaluate(path, world)), "null") << text;
    }
    Path record;
    std::string error;
    ASSERT_TRUE(compile_path("unit[1]", record, error)) << error;
    // Dumping a whole record has to apply the same rule to the fields inside it. Just the hp entry
    // is searched for, so the record's other fields do not matter to this check.
    EXPECT_NE(to_json(evaluate(record, world)).find("\"hp\":null"), std::string::npos);

    // A text with a raw control byte, set and dumped by a script.
    Result r = run("1 set ttt \"bell\x07 and\x1b[0m\"\n1 dump ttt\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "{\"step\":1,\"ttt\":\"bell\\u0007 and\\u001b[0m\"}\n");
}

TEST(RunnerPaths, SetAndCountWorkOnPoolRecordsAndLists) {
    // Counts look only at records in use, those whose `o` is not empty. Cards 2 and 7 are switched
    // on, so count(card) is 2, and one of them matches each of the name and idx tests. That is
    // also why count(card.o=="") gives 0 although the free cards do have an empty `o`. For the
    // list, the whole is set first and then element 6 alone changes from 7 to 9.5.
    Result r = run(
        "2 set card[2].o \"on\"\n"
        "2 set card[2].name \"warrior\"\n"
        "2 set card[7].o \"on\"\n"
        "2 set card[7].idx 7\n"
        "2 dump count(card) count(card.name==\"warrior\") count(card.idx==7) count(card.idx==8)\n"
        "3 set enemy_pop_ar [1,2,3,4,5,6,7]\n"
        "3 set enemy_pop_ar[6] 9.5\n"
        "3 dump enemy_pop_ar count(card.o==\"\")\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":2,\"count(card)\":2,\"count(card.name==\\\"warrior\\\")\":1,"
              "\"count(card.idx==7)\":1,\"count(card.idx==8)\":0}\n"
              "{\"step\":3,\"enemy_pop_ar\":[1,2,3,4,5,6,9.5],\"count(card.o==\\\"\\\")\":0}\n");
}

TEST(RunnerPaths, AListOfTheWrongLengthStopsTheRunAtItsStep) {
    // The line passes the reading of the script because each element is a real; its two values
    // meet the seven places of enemy_pop_ar only when step 4 applies it. Step 1 has therefore
    // already printed, step 5 never does, and the message names both the script line and the step.
    Result r = run("1 dump fps\n4 set enemy_pop_ar [1,2]\n5 dump fps\n");
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_EQ(r.out, "{\"step\":1,\"fps\":1}\n");
    EXPECT_NE(r.err.find("t.txt:2: step 4:"), std::string::npos) << r.err;
}

TEST(RunnerPaths, ProbesShowTheDisplayListSoundStoreAndLog) {
    // Calls run before their step and dumps after it. "bg1" becomes the looping music and lasts
    // into step 3, while the effect "8" is listed only in the step that played it; "nothing"
    // leaves no trace. The log is likewise per step: the request shown at step 5 is gone at step
    // 6. A store key that was never written reads as null.
    Result r =
        run("1 dump planes\n"
            "2 call play_sound \"bg1\"\n"
            "2 call play_sound \"8\"\n"
            "2 call play_sound \"nothing\"\n"
            "2 dump sound\n"
            "3 dump sound.music sound.looping sound.effects\n"
            "4 call storage_int_set \"gold\" 77\n"
            "4 call storage_str_set \"once\" \"once\"\n"
            "4 dump store store[\"gold\"] store[\"score kills\"]\n"
            "5 ad ready\n"
            "5 dump log\n"
            "6 dump log\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"planes\":["
              "{\"slot\":1,\"kind\":\"basic\",\"name\":\"drawpoint\",\"xx\":0,\"yy\":0,\"w\":5555,"
              "\"h\":5555,\"frame\":0,\"flip\":false,\"text\":\"\",\"screen_move\":\"\"},"
              "{\"slot\":2,\"kind\":\"basic\",\"name\":\"logo\",\"xx\":0,\"yy\":0,\"w\":100,"
              "\"h\":100,\"frame\":0,\"flip\":false,\"text\":\"\",\"screen_move\":\"\"},"
              "{\"slot\":3,\"kind\":\"basic\",\"name\":\"logo\",\"xx\":0,\"yy\":-200,\"w\":100,"
              "\"h\":100,\"frame\":22,\"flip\":false,\"text\":\"\",\"screen_move\":\"\"}]}\n"
              "{\"step\":2,\"sound\":{\"music\":\"bg1\",\"looping\":true,\"effects\":[\"8\"]}}\n"
              "{\"step\":3,\"sound.music\":\"bg1\",\"sound.looping\":true,\"sound.effects\":[]}\n"
              "{\"step\":4,\"store\":{\"gold\":77,\"once\":\"once\"},\"store[\\\"gold\\\"]\":77,"
              "\"store[\\\"score kills\\\"]\":null}\n"
              "{\"step\":5,\"log\":[\"OnRequestInterstitial\"]}\n"
              "{\"step\":6,\"log\":[]}\n");
}

TEST(RunnerPaths, SceneShowsWhatIsDrawn) {
    // The scene is checked by searching for pieces of its JSON, so positions and other details may
    // change without breaking the test. The pieces do fix some order of keys: "frame" has to
    // follow "nick" directly.
    Result r = run("1 dump scene\n");
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // The logo screen: the black cover, the animation frame and the caption.
    EXPECT_NE(r.out.find("\"nick\":\"drawpoint\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"tint\":[0,0,0,1]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"nick\":\"logo\",\"frame\":22"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"labels\":["), std::string::npos);
    EXPECT_NE(r.out.find("\"effects\":[]"), std::string::npos);
}

// --- expects ------------------------------------------------------------------------------

TEST(RunnerExpect, EachComparisonPassesAndFails) {
    struct Case {
        const char* expect;  // at step 3, after: ttt "b", enemy_pop_ar[2] 4, a log line
        bool holds;
    };
    // Values of different kinds are simply unequal, with no conversion and no error: `fps == "3"`
    // and `flip == 0` both fail although they look alike. In the same way `has` on something that
    // is not a list is false. Texts compare by case, and a missing store key equals null.
    const Case cases[] = {
        {"fps == 3", true},
        {"fps == 3.5", false},
        {"fps != 4", true},
        {"fps != 3", false},
        {"fps < 4", true},
        {"fps < 3", false},
        {"fps <= 3", true},
        {"fps <= 2.9", false},
        {"fps > 2", true},
        {"fps > 3", false},
        {"fps >= 3", true},
        {"fps >= 3.1", false},
        {"ttt == \"b\"", true},
        {"ttt == \"B\"", false},
        {"ttt < \"c\"", true},
        {"ttt > \"c\"", false},
        {"ttt == 3", false},
        {"fps == \"3\"", false},
        {"plane[0].flip == false", true},
        {"plane[0].flip == 0", false},
        {"enemy_pop_ar has 4", true},
        {"enemy_pop_ar has 5", false},
        {"enemy_pop_ar == [-1,-1,4,-1,-1,-1,-1]", true},
        {"log has \"OnRequestInterstitial\"", true},
        {"log has \"OnExpiring\"", false},
        {"fps has 3", false},
        {"store[\"gold\"] == null", true},
        {"sound.effects == []", true},
    };
    for (const Case& c : cases) {
        // The set and ad lines take effect before step 3 and the expect is checked after it. Only
        // element 2 of enemy_pop_ar is changed, which gives the [-1,-1,4,-1,-1,-1,-1] that one row
        // compares as a whole list.
        std::string script = "3 set ttt \"b\"\n3 set enemy_pop_ar[2] 4\n3 ad ready\n3 expect " +
                             std::string(c.expect) + "\n4 dump fps\n";
        Result r = run(script);
        EXPECT_EQ(r.status, c.holds ? kExitOk : kExitExpectFailed) << c.expect << ": " << r.err;
        if (!c.holds) {
            // rfind with position 0 tests whether the message starts with this text. The row `fps
            // == 3.5` gives "step 3: expect fps == 3.5 failed (actual 3)"; the actual value is
            // left out here because it differs from row to row.
            EXPECT_EQ(
                r.err.rfind("step 3: expect " + std::string(c.expect) + " failed (actual ", 0), 0u)
                << r.err;
        }
        // A failed expect does not end the run.
        EXPECT_EQ(r.out, "{\"step\":4,\"fps\":4}\n") << c.expect;
    }
}

TEST(RunnerExpect, TheMessageShowsTheActualValue) {
    // Both expects belong to the same step and both fail, which shows that the first failure does
    // not stop the second from being checked. Actual values are spelled as in a dump, so a text
    // keeps its quotes.
    Result r = run("2 expect section == \"home\"\n2 expect enemy_pop_ar[0] > 0\n");
    EXPECT_EQ(r.status, kExitExpectFailed);
    EXPECT_EQ(r.err,
              "step 2: expect section == \"home\" failed (actual \"logo\")\n"
              "step 2: expect enemy_pop_ar[0] > 0 failed (actual -1)\n");
}

// --- calls --------------------------------------------------------------------------------

TEST(RunnerCall, PrintsTheResultsOfRoutinesThatReturnOne) {
    // Only routines that return a value print a line, so in step 2 irn4 shows up while add_plane,
    // TXT4, SCR and CUA do not. Some results are easy to misjudge: suma_grados takes one turn of
    // 360 off 800 and gives 440, max2 keeps the sign of -7 and gives -1, and inte cuts -6.9 to -6.
    // The storage getters give "" and 0 for an unknown key, where a dump of the store shows null.
    Result r =
        run("1 call distancia 0 0 3 4\n"
            "1 call signo 0\n"
            "1 call coord_to_grado -1 -1\n"
            "1 call coord_to_gradoU 0 0\n"
            "1 call grade_to_coordU \"z\" 0 10\n"
            "1 call grade_to_coord \"y\" 0 10\n"
            "1 call suma_grados 400 400\n"
            "1 call max2 -7 3\n"
            "1 call fuin_fuan 5 4\n"
            "1 call inte -6.9\n"
            "1 call storage_str_get \"nothing\"\n"
            "1 call storage_int_get \"nothing\"\n"
            "2 call add_plane \"basic\" \"logo\" 1 2 3\n"
            "2 call irn4\n"
            "2 call TXT4 \"hi\"\n"
            "2 call SCR\n"
            "2 call CUA\n"
            "2 dump plane[4].o plane[4].text plane[4].w plane[4].screen_move\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"call\":\"distancia\",\"result\":5}\n"
              "{\"step\":1,\"call\":\"signo\",\"result\":1}\n"
              "{\"step\":1,\"call\":\"coord_to_grado\",\"result\":315}\n"
              "{\"step\":1,\"call\":\"coord_to_gradoU\",\"result\":180}\n"
              "{\"step\":1,\"call\":\"grade_to_coordU\",\"result\":-1}\n"
              "{\"step\":1,\"call\":\"grade_to_coord\",\"result\":-10}\n"
              "{\"step\":1,\"call\":\"suma_grados\",\"result\":440}\n"
              "{\"step\":1,\"call\":\"max2\",\"result\":-1}\n"
              "{\"step\":1,\"call\":\"fuin_fuan\",\"result\":3}\n"
              "{\"step\":1,\"call\":\"inte\",\"result\":-6}\n"
              "{\"step\":1,\"call\":\"storage_str_get\",\"result\":\"\"}\n"
              "{\"step\":1,\"call\":\"storage_int_get\",\"result\":0}\n"
              // Step 1's three quads are still listed before step 2, so the call takes slot 4;
              // the step then empties the list and draws its three quads again, and slot 4 keeps
              // the patches while it is free.
              "{\"step\":2,\"call\":\"irn4\",\"result\":4}\n"
              "{\"step\":2,\"plane[4].o\":\"\",\"plane[4].text\":\"hi\",\"plane[4].w\":75,"
              "\"plane[4].screen_move\":\"\"}\n");
}

TEST(RunnerCall, PassesListsAndPatchesThroughTheResultRegister) {
    // An add routine leaves the number of the slot it filled in a register that irn4 reads, so
    // irn4 has to come right after the add it asks about. Here it gives 2 for the second fire and
    // later 1 for the unit. An empty patch list keeps the default born 7 and die 5555; [3,44.5]
    // replaces them in that order.
    Result r =
        run("2 call fire_add2 \"arrow effect\" 0 0 10 10 0 0 []\n"
            "2 call fire_add2 \"arrow effect\" 0 0 10 10 0 0 [3,44.5]\n"
            "2 call irn4\n"
            "2 dump count(fire) fire[1].born fire[1].die fire[2].born fire[2].die\n"
            "3 call unit_add2 100 -255 0\n"
            "3 call irn4\n"
            "3 call set_hp 2.5 1\n"
            "3 dump count(unit) unit[1].hp\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":2,\"call\":\"irn4\",\"result\":2}\n"
              "{\"step\":2,\"count(fire)\":2,\"fire[1].born\":7,\"fire[1].die\":5555,"
              "\"fire[2].born\":3,\"fire[2].die\":44.5}\n"
              "{\"step\":3,\"call\":\"irn4\",\"result\":1}\n"
              "{\"step\":3,\"count(unit)\":1,\"unit[1].hp\":7.5}\n");
}

TEST(RunnerCall, TheBackKeyOnTheLogoQuits) {
    // The direct call and the input command have to behave alike. Step 5 is still finished, with
    // its dump and expect, and step 6 is never reached. The status stays good because no expect
    // was left unchecked, and the quit notice goes to stderr so that the dumps stay pure JSON.
    for (const char* how : {"5 call onBackKeyDown\n", "5 back\n"}) {
        Result r = run(std::string(how) + "5 dump fps\n5 expect fps == 5\n6 dump fps\n");
        EXPECT_EQ(r.status, kExitOk) << how;
        EXPECT_EQ(r.out, "{\"step\":5,\"fps\":5}\n") << how;
        EXPECT_EQ(r.err, "quit at step 5\n") << how;
    }
}

TEST(RunnerCall, AsksTheShopsItemTable) {
    // The item can be named by its number or by its whole button text, and a field that is not
    // found comes back as an empty text. The cost is a text too, which is why 20000 is printed in
    // quotes.
    Result r = run(
        "1 call busca_item \"desc\" \"1\"\n"
        "1 call busca_item \"cost\" \"buy item 4\"\n"
        "1 call busca_item \"name\" \"4\"\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"call\":\"busca_item\",\"result\":"
              "\" Increase your population units \\n for just 4 cell of energy\"}\n"
              "{\"step\":1,\"call\":\"busca_item\",\"result\":\"20000\"}\n"
              "{\"step\":1,\"call\":\"busca_item\",\"result\":\"\"}\n");
}

// The expects of the quit step itself still run; every later one is named as not checked, so
// a script that quits early can never pass by skipping what it meant to check.
TEST(RunnerRun, AQuitLeavesTheLaterExpectsUncheckedAndFails) {
    // The lines are out of order on purpose: the unchecked expects are reported by step, 7 before
    // 100, and not as they stand in the file. The dump of step 6 is dropped without a message,
    // since only an expect can make a script pass wrongly.
    Result r =
        run("5 back\n"
            "5 expect fps == 5\n"
            "100 expect section == \"nonsense\"\n"
            "6 dump fps\n"
            "7 expect fps == 7\n");
    // No expect was found false here; the two that were never checked are enough for the failing
    // status.
    EXPECT_EQ(r.status, kExitExpectFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "quit at step 5\n"
              "step 7: expect fps == 7 not checked: the game quit at step 5\n"
              "step 100: expect section == \"nonsense\" not checked: the game quit at step 5\n");

    // A failed expect at the quit step is reported as usual, before the unchecked ones.
    Result both = run("5 back\n5 expect fps == 4\n6 expect fps == 6\n");
    EXPECT_EQ(both.status, kExitExpectFailed);
    EXPECT_EQ(both.err,
              "step 5: expect fps == 4 failed (actual 5)\n"
              "quit at step 5\n"
              "step 6: expect fps == 6 not checked: the game quit at step 5\n");
}

// --- input --------------------------------------------------------------------------------

TEST(RunnerInput, ThePointerReachesTheWorldRoundedHalfToEven) {
    // 2.5 goes to 2 and 3.5 to 4, each to its even neighbour, and -3.5 goes to -4. Rounding halves
    // up would give 3 and -3 instead. 7.4 is no half and goes to 7. Step 4 has no input and shows
    // that the last position stays.
    Result r =
        run("2 move 2.5 -3.5\n2 dump mouse_x mouse_y\n"
            "3 tap 3.5 7.4\n3 dump mouse_x mouse_y\n"
            "4 dump mouse_x mouse_y\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":2,\"mouse_x\":2,\"mouse_y\":-4}\n"
              "{\"step\":3,\"mouse_x\":4,\"mouse_y\":7}\n"
              "{\"step\":4,\"mouse_x\":4,\"mouse_y\":7}\n");
}

// With no step running (updatefix neither "on" nor ""), the frames keep sampling: the flags
// gather until a step has seen them, and only the end of that step clears them.
TEST(RunnerInput, PointerFlagsGatherUntilOneStepHasSeenThem) {
    // The script's step numbers count on while fps stands still at 0, since no game step runs with
    // updatefix "off". The press of step 2 is therefore still flagged when the release of step 3
    // arrives. Step 4 lets one game step run: fps becomes 1 and its end clears all three flags. A
    // tap presses and releases within one step, so it sets down and up but leaves hold empty.
    Result r =
        run("1 set updatefix \"off\"\n"
            "1 dump fps mouse_down mouse_up mouse_hold\n"
            "2 down 0 0\n"
            "2 dump fps mouse_down mouse_up mouse_hold\n"
            "3 up 0 0\n"
            "3 dump mouse_down mouse_up mouse_hold\n"
            "4 set updatefix \"on\"\n"
            "4 dump fps mouse_down mouse_up mouse_hold\n"
            "5 set updatefix \"off\"\n"
            "5 tap 1 1\n"
            "5 dump mouse_down mouse_up mouse_hold\n"
            "6 move 2 2\n"
            "6 dump mouse_down mouse_up mouse_hold\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(
        r.out,
        "{\"step\":1,\"fps\":0,\"mouse_down\":\"\",\"mouse_up\":\"\",\"mouse_hold\":\"\"}\n"
        "{\"step\":2,\"fps\":0,\"mouse_down\":\"on\",\"mouse_up\":\"\",\"mouse_hold\":\"on\"}\n"
        "{\"step\":3,\"mouse_down\":\"on\",\"mouse_up\":\"on\",\"mouse_hold\":\"on\"}\n"
        "{\"step\":4,\"fps\":1,\"mouse_down\":\"\",\"mouse_up\":\"\",\"mouse_hold\":\"\"}\n"
        "{\"step\":5,\"mouse_down\":\"on\",\"mouse_up\":\"on\",\"mouse_hold\":\"\"}\n"
        "{\"step\":6,\"mouse_down\":\"on\",\"mouse_up\":\"on\",\"mouse_hold\":\"\"}\n");
}

// --- the run as a whole -------------------------------------------------------------------

TEST(RunnerRun, StopsAtTheLastStepOfTheScriptOrAtSteps) {
    // The file gives step 3 before step 1, yet the output follows the steps, and the run ends by
    // itself after the highest one.
    Result a = run("3 dump fps\n1 dump fps\n");
    EXPECT_EQ(a.status, kExitOk);
    EXPECT_EQ(a.out, "{\"step\":1,\"fps\":1}\n{\"step\":3,\"fps\":3}\n");

    // --steps beats the length of the script: the run ends after step 4 and the dump of step 5 is
    // never printed.
    Result b = run("3 dump fps\n5 dump fps\n", {"--steps", "4"});
    EXPECT_EQ(b.out, "{\"step\":3,\"fps\":3}\n");

    Result c = run("", {"--steps", "0"});
    EXPECT_EQ(c.status, kExitOk);
    EXPECT_EQ(c.out, "");

    // Without a script the run goes 1000 steps, past the logo.
    Result d = run("", {});
    // An empty script prints nothing, so this run can only be judged by its status. The next one
    // goes equally far with expects at step 1000, to show where the game stands by then.
    EXPECT_EQ(d.status, kExitOk) << d.err;
    Result e = run("1000 expect fps == 1000\n1000 expect section == \"home\"\n");
    EXPECT_EQ(e.status, kExitOk) << e.err;
}

TEST(RunnerRun, CommandsOfOneStepRunInFileOrderAroundTheStep) {
    // Commands that change the game run before the step and those that look at it run after, each
    // group in file order. That is why the dump of ttt prints "second" although it stands between
    // the two sets, and why fps is already 2.
    Result r =
        run("2 dump fps\n"
            "2 set ttt \"first\"\n"
            "2 dump ttt\n"
            "2 set ttt \"second\"\n"
            "1 dump ttt\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"ttt\":\"\"}\n"
              "{\"step\":2,\"fps\":2}\n"
              "{\"step\":2,\"ttt\":\"second\"}\n");
}

TEST(RunnerRun, TheSameSeedAndScriptPrintTheSameBytes) {
    // The script taps its way from the opening screens into the game and dumps scene, sound, store
    // and units on the way, so a random draw or leftover state in one of those parts would show as
    // a difference between the two runs.
    const std::string script =
        "1 dump scene planes\n"
        "60 dump planes sound log\n"
        "149 dump store section\n"
        "160 tap 0 100\n"
        "160 dump sound upload\n"
        "170 dump scene planes unit\n"
        "300 dump unit fire scene\n";
    Result a = run(script, {"--seed", "42"});
    Result b = run(script, {"--seed", "42"});
    ASSERT_EQ(a.status, b.status) << a.err << b.err;
    // Two runs that both failed at the start would print the same nothing, and the comparison
    // below would then prove nothing.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
}

TEST(RunnerRun, AMissingAssetEndsTheRunWithItsName) {
    fs::path empty = fs::temp_directory_path() / ("rf_runner_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    Result r = run("1 dump fps\n", {"--assets", empty.string()});
    // A missing file is a fault of the surroundings and not of the script, hence this status and
    // not kExitBadInput. The empty output shows that loading comes before the first step.
    EXPECT_EQ(r.status, kExitEnvironment);
    EXPECT_NE(r.err.find("player/unit warrior.sheet"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    fs::remove_all(empty);
}

// The resource loader's own words, for a clip as for a sheet: the run stops before its first
// step.
TEST(RunnerRun, AMissingOrDamagedClipEndsTheRunWithItsName) {
    struct Case {
        AssetFolder::Clip how;
        const char* why;
    };
    for (const Case& c : {Case{AssetFolder::Clip::Missing, "missing or unreadable"},
                          Case{AssetFolder::Clip::NotAWav, "not a WAV file"}}) {
        // The name has to be one that sound_clip_paths lists; with another name the folder would
        // come out complete and the run would succeed. The object is destroyed at the end of each
        // pass, which frees the shared "_odd" path for the next case.
        AssetFolder odd("sound/Sound 2", c.how);
        Result r = run("1 dump fps\n", {"--assets", odd.root()});
        EXPECT_EQ(r.status, kExitEnvironment) << c.why;
        // The expected path is joined with fs::path, as the folder itself was, so the separators
        // agree. The whole of stderr is compared: only the first fault is reported and nothing
        // follows it.
        EXPECT_EQ(r.err, "cannot load '" + (fs::path(odd.root()) / "sound/Sound 2.wav").string() +
                             "': " + c.why + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunnerRun, AScriptFileThatCannotBeReadIsABadArgument) {
    // The options are filled in by hand because run() hands over the script as text, while here
    // run_headless has to open the file itself.
    Options o;
    o.mode = Options::Mode::Headless;
    o.assets = assets().root();
    o.script = "/nonexistent/script.txt";
    std::ostringstream out, err;
    // An unreadable script counts as bad input, unlike a missing asset, which ends with
    // kExitEnvironment.
    EXPECT_EQ(run_headless(o, out, err), kExitBadInput);
    EXPECT_NE(err.str().find("/nonexistent/script.txt"), std::string::npos);
}

#if RUSHFIELD_HAVE_SQLITE
TEST(RunnerRun, WithoutAStoreFileProgressLivesOnlyForTheRun) {
    fs::path file =
        fs::temp_directory_path() / ("rf_runner_store_" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier process with the same id would already hold a value, and the read
    // below could then succeed without the write.
    fs::remove(file);
    const std::string write = "1 call storage_int_set \"gold\" 5\n";
    const std::string read = "1 dump store[\"gold\"]\n";

    // Writing and reading are two separate runs, so the value can reach the second one only
    // through the file.
    EXPECT_EQ(run(write, {"--store", file.string()}).status, kExitOk);
    EXPECT_EQ(run(read, {"--store", file.string()}).out,
              "{\"step\":1,\"store[\\\"gold\\\"]\":5}\n");

    // The same pair without --store has to end with null: each run starts from an empty store and
    // drops it at the end.
    EXPECT_EQ(run(write).status, kExitOk);
    EXPECT_EQ(run(read).out, "{\"step\":1,\"store[\\\"gold\\\"]\":null}\n");
    std::error_code ec;
    // SQLite can leave companion files whose names are the database name plus a suffix, such as a
    // journal, so everything that starts with the name is removed. The error_code keeps a failed
    // removal from throwing.
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().rfind(file.filename().string(), 0) == 0)
            fs::remove(e.path(), ec);
}
#endif

// A build configured without a backend refuses, before the first step, what needs it.
TEST(RunnerRun, WhatABackendLeftOutOfTheBuildWouldDoIsRefused) {
    struct Case {
        const char* name;
        bool built;
        Options::Mode mode;
        const char* store;
        const char* says;
    };
    // The HAVE macros turn into plain values in the table, so each row compiles in every build and
    // the loop picks the rows that apply.
    const Case cases[] = {
        {"no SQLite", RUSHFIELD_HAVE_SQLITE != 0, Options::Mode::Headless, "/tmp/rf_never.db",
         "this build has no progress store"},
        {"no SDL", RUSHFIELD_HAVE_SDL != 0, Options::Mode::Offscreen, "",
         "--offscreen needs the renderer, and this build has none"},
    };
    int checked = 0;
    for (const Case& c : cases) {
        if (c.built) continue;
        // run() cannot be used here: it passes --headless, and the option parser refuses that
        // together with --offscreen.
        Options o;
        o.mode = c.mode;
        o.assets = assets().root();
        o.store = c.store;
        std::ostringstream out, err;
        EXPECT_EQ(run_script(o, "1 dump fps\n", "t.txt", out, err), kExitEnvironment) << c.name;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.name << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.name;
        ++checked;
    }
    // In a full build the loop checks nothing, and reporting a skip is more honest than a pass.
    if (checked == 0) GTEST_SKIP() << "this build has every backend";
}

// What the store has to say reaches stderr once; a store that cannot be made ends the run.
TEST(RunnerRun, TheStoresMessagesReachStderrOnce) {
    if (!RUSHFIELD_HAVE_SQLITE) GTEST_SKIP() << "this build has no progress store";
    fs::path dir = fs::temp_directory_path() / ("rf_runner_bad_store_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path damaged = dir / "progress.db";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the run opens it as a store.
    std::ofstream(damaged) << "not a database, though long enough to have a header..........";
    Result r = run("1 dump store\n", {"--store", damaged.string()});
    // A damaged store does not stop the game: the file is set aside under a new name and the run
    // goes on with an empty store, as the dump shows.
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "{\"step\":1,\"store\":{}}\n");
    // The comparison covers all of stderr, so a message printed twice would fail here.
    EXPECT_EQ(r.err, "progress store '" + damaged.string() +
                         "' cannot be used (file is not a database); kept it as '" +
                         damaged.string() + ".damaged-1' and started a fresh store\n");

    // An ordinary file now stands where the store's folder would have to be, so creating that
    // folder must fail, whatever rights the test runs with.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    const fs::path unmakeable = dir / "blocker" / "progress.db";
    Result none = run("1 dump store\n", {"--store", unmakeable.string()});
    EXPECT_EQ(none.status, kExitEnvironment);
    EXPECT_EQ(none.out, "");
    // The check stops at the opening bracket because what follows is the system's own reason,
    // whose wording differs between platforms. The next check picks up again after the closing
    // bracket.
    EXPECT_EQ(none.err.rfind("progress store '" + unmakeable.string() +
                                 "': cannot create the folder '" + (dir / "blocker").string() +
                                 "' (",
                             0),
              0u)
        << none.err;
    EXPECT_NE(none.err.find("); progress will not be saved\ncannot open the store '" +
                            unmakeable.string() + "'\n"),
              std::string::npos)
        << none.err;
    fs::remove_all(dir);
}

TEST(RunnerRun, AdsOffConfiguresNothing) {
    // Adverts are on unless something turns them off, so the ready event leads to a logged request
    // here. With --ads off the same line is still accepted but leaves the log empty.
    Result on = run("1 ad ready\n1 expect log has \"OnRequestInterstitial\"\n");
    EXPECT_EQ(on.status, kExitOk) << on.err;
    Result off = run("1 ad ready\n1 expect log == []\n1 expect ads_cs.add_on == \"off\"\n",
                     {"--ads", "off"});
    EXPECT_EQ(off.status, kExitOk) << off.err;
}

TEST(RunnerRun, TheAdvertisingAccountComesFromTheSettingsFileOnly) {
    Result none = run("1 dump ads_cs.APP_ID ads_cs.zoneIds\n");
    EXPECT_EQ(none.out, "{\"step\":1,\"ads_cs.APP_ID\":\"\",\"ads_cs.zoneIds\":[]}\n");

    fs::path file =
        fs::temp_directory_path() / ("rf_runner_ads_" + std::to_string(::getpid()) + ".cfg");
    // The file shows the syntax the reader has to take: a comment line, blanks around the equals
    // sign and a list split at commas, whose items come out without the blank in front.
    std::ofstream(file) << "# the account\nAPP_ID = app0123456789abcdefgh\nzoneIds = vz01, vz02\n";
    Result given = run("1 dump ads_cs.APP_ID ads_cs.zoneIds\n", {"--ads-config", file.string()});
    EXPECT_EQ(given.status, kExitOk) << given.err;
    EXPECT_EQ(given.out, "{\"step\":1,\"ads_cs.APP_ID\":\"app0123456789abcdefgh\","
                         "\"ads_cs.zoneIds\":[\"vz01\",\"vz02\"]}\n");

    std::ofstream(file) << "APP_ID = app0123456789abcdefgh\nzone = vz01\n";
    Result bad = run("1 dump fps\n", {"--ads-config", file.string()});
    EXPECT_EQ(bad.status, kExitBadInput);
    EXPECT_NE(bad.err.find(file.string() + ":2: unknown setting 'zone'"), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out, "");
    fs::remove(file);
    // The path was valid a moment ago and its file has just been removed. A settings file that was
    // asked for but cannot be found is an error and does not fall back to empty settings.
    Result missing = run("1 dump fps\n", {"--ads-config", file.string()});
    EXPECT_EQ(missing.status, kExitBadInput);
    EXPECT_NE(missing.err.find(file.string()), std::string::npos) << missing.err;
}

TEST(RunnerRun, TheScoreAndAdvertisingRoutinesCanBeCalled) {
    // The expects see the world after the step, the calls and sets act before it. ShowAd runs with
    // no advert made ready and therefore logs "null ad". RequestVideo has no expect of its own;
    // the good exit status shows that it can be called.
    Result r = run(
        "1 call ads_run\n"
        "1 expect ads_cs.time_ads == -2\n"
        "2 set ads_cs.showad_on \"on\"\n"
        "2 call ShowAd\n"
        "2 expect log == [\"null ad\"]\n"
        "3 call RequestVideo\n"
        "3 set section \"play\"\n"
        "3 call score_run\n"
        // The call shows the result screen's first step; the step itself is the logo's.
        "3 expect section_effect == 1\n"
        "3 expect section == \"logo\"\n");
    EXPECT_EQ(r.status, kExitOk) << r.err;
}

// Offscreen, a shown advert is our own house card, as in a window: it covers the game and takes
// the taps meant for it. Headless, the same script only records the show.
TEST(RunnerRun, OffscreenTheHouseAdvertsCardTakesTheTapsWhileItIsUp) {
    // The advert is made ready at step 5 and shown from step 160, and the tap at step 170 falls on
    // the play button. The two modes may differ only in who receives that tap.
    const std::string script =
        "5 ad ready\n"
        "160 set ads_cs.showad_on \"on\"\n"
        "170 tap 0 100\n"
        "171 dump section ads_cs.showad_on\n";
    Options o;
    // The tests' own folder will not do here, because its PNG files hold a header and no picture,
    // and the offscreen mode really draws.
    o.assets = RUSHFIELD_ASSET_DIR;
    std::ostringstream out, err;
    o.mode = Options::Mode::Headless;
    ASSERT_EQ(run_script(o, script, "t.txt", out, err), kExitOk) << err.str();
    // Nothing covers the button in a headless run, so the tap starts the game. showad_on is empty
    // again in both modes, which shows that the request was taken up in each.
    EXPECT_EQ(out.str(), "{\"step\":171,\"section\":\"play\",\"ads_cs.showad_on\":\"\"}\n");
#if RUSHFIELD_HAVE_SDL  // offscreen runs need the renderer
    // Only the output is emptied between the runs; without this the second comparison would still
    // see the headless line in front.
    out.str("");
    o.mode = Options::Mode::Offscreen;
    ASSERT_EQ(run_script(o, script, "t.txt", out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "{\"step\":171,\"section\":\"home\",\"ads_cs.showad_on\":\"\"}\n")
        << "the play button lies under the card's popup";
#endif
}

// Lines of step 0 say how the run starts: the seed, the advertising switch and the progress
// the store holds before the game reads it. The command line has the last word.
TEST(RunnerRun, StartUpLinesSeedTheRunSwitchAdsAndFillTheStore) {
    // The tap starts a game and the dump reads values that depend on the seed some steps later, so
    // that two seeds can be told apart.
    const std::string probe = "200 tap 0 100\n260 dump bg_random unit[1] unit[6] unit[9]\n";
    Result seeded = run("0 seed 42\n" + probe);
    ASSERT_EQ(seeded.status, kExitOk) << seeded.err;
    EXPECT_EQ(seeded.out, run(probe, {"--seed", "42"}).out);
    EXPECT_NE(seeded.out, run(probe).out) << "the seed changes the opening";
    // --seed 1 overrides the script's 42. The result equals a run with no seed at all, so this
    // also fixes 1 as the default seed.
    EXPECT_EQ(run("0 seed 42\n" + probe, {"--seed", "1"}).out, run(probe).out);

    Result ads = run("0 ads off\n1 ad ready\n1 expect ads_cs.add_on == \"off\"\n");
    EXPECT_EQ(ads.status, kExitOk) << ads.err;
    // The reverse of the case above: the script says off, the command line says on, and on has to
    // win.
    Result ads_on = run("0 ads off\n1 expect ads_cs.add_on == \"on\"\n", {"--ads", "on"});
    EXPECT_EQ(ads_on.status, kExitOk) << ads_on.err;

    // The store is read when the logo hands over to the home screen; a key given twice keeps
    // its last value.
    Result store = run(
        "0 store \"once\" \"once\"\n0 store \"gold\" 7\n0 store \"gold\" 500\n"
        "0 store \"item plus 2\" \"on\"\n"
        "1 expect store[\"gold\"] == 500\n"
        "200 expect gold == 500\n200 expect item_plus[1].bought == \"on\"\n");
    // The store holds 500 from the first step, while the game's own gold is checked only at step
    // 200, after the handover. The key "item plus 2" fills item_plus[1], because the keys count
    // from one and the list from zero.
    EXPECT_EQ(store.status, kExitOk) << store.err;
}

}  // namespace
}  // namespace rf::app
