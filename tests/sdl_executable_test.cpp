// The executable itself, as a player or a script starts it: --help, --version, bad arguments
// and their exit status, and --offscreen runs that write screenshots of the real renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner/runner.h"
#include "tests/file_bytes.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

using test::read_all;

// Wraps text in single quotes for the shell. A quote cannot be escaped inside single quotes, so
// each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Gives each test a folder of its own, named by process id and test name, so tests running in
// parallel processes do not share their captured output, scripts or pictures.
class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rf_exe_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind if it ended before
        // TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Run {
        int status = -1;
        std::string out, err;
    };
    // Runs the executable through the shell and waits for it. The arguments go in as they are, for
    // the shell to split, so callers must quote any path themselves. Both output files are
    // overwritten by the next call, which is why their text is copied into the result here.
    Run run(const std::string& args) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        std::string command = quoted(RUSHFIELD_EXE) + " " + args + " >" + quoted(out.string()) +
                              " 2>" + quoted(err.string());
        int status = std::system(command.c_str());
        Run r;
        // std::system returns a wait status, not the exit code, so it has to be unpacked. An
        // ending that is not a normal exit becomes -1, which no exit code from 0 to 255 can match.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_all(out);
        r.err = read_all(err);
        return r;
    }
    // Each call overwrites the same script.txt, so a script must have been run before the next is
    // written. The temporary stream closes at the end of its statement, which puts the text on
    // disk before the path is returned.
    fs::path script(const std::string& text) {
        fs::path p = dir_ / "script.txt";
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir_;
};

TEST_F(Executable, HelpVersionAndBadArgumentsAnswerWithTheirExitStatus) {
    const std::string see_help = "\n(rushfield --help lists the arguments)\n";
    struct Case {
        std::string args;
        int status;
        std::string out, err;
    };
    // Both streams are compared whole, so a stray line on either one fails the case. The last row
    // has no help hint: its arguments are well formed and only the file cannot be read.
    const Case cases[] = {
        {"--help", kExitOk, usage(), ""},
        {"--headless --help", kExitOk, usage(), ""},
        {"--version", kExitOk, std::string("rushfield ") + version() + "\n", ""},
        {"--bogus", kExitBadInput, "", "rushfield: unknown argument '--bogus'" + see_help},
        {"--headless --steps x", kExitBadInput, "",
         "rushfield: --steps needs a whole number from 0, not 'x'" + see_help},
        {"--headless --offscreen", kExitBadInput, "",
         "rushfield: --headless and --offscreen exclude each other" + see_help},
        {"--help=yes", kExitBadInput, "", "rushfield: --help takes no value" + see_help},
        {"--headless --script", kExitBadInput, "", "rushfield: missing value after --script" + see_help},
        {"--headless --script /nonexistent/script.txt", kExitBadInput, "",
         "cannot read the script '/nonexistent/script.txt'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Run r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // A bad script line is named by file and line, and nothing runs.
    fs::path bad = script("1 dump fps\n2 jump 3\n");
    Run r = run("--headless --script " + quoted(bad.string()));
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, bad.string() + ":2: unknown verb 'jump'\n");
}

// A decoded screenshot, as 0xRRGGBB pixels.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> rgb;
    // Rows are stored one after another from the top; x and y are not checked against the size.
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * w + x)]; }
};

// Returns false with the picture untouched when decoding or conversion fails. Converting to one
// fixed format lets the copy below ignore how the PNG stored its pixels.
bool load_png(const fs::path& file, Picture& out) {
    SDL_Surface* png = IMG_Load(file.string().c_str());
    if (png == nullptr) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    if (argb == nullptr) return false;
    out.w = argb->w;
    out.h = argb->h;
    out.rgb.resize(static_cast<std::size_t>(out.w * out.h));
    // A surface row may be padded, so the source index uses the pitch, in bytes, divided by 4
    // bytes per pixel, while the copy is packed by width. The mask drops alpha.
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.rgb[static_cast<std::size_t>(y * out.w + x)] =
                static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF;
    SDL_FreeSurface(argb);
    return true;
}

// The logo at step 5 and the home screen at step 200, drawn by the real renderer without a
// display; the same run writes the same bytes again.
TEST_F(Executable, OffscreenScreenshotsShowTheGameAndRepeatByteForByte) {
    const fs::path logo = dir_ / "logo.png", home = dir_ / "home.png", again = dir_ / "again.png";
    Run first = run("--offscreen --script " +
                    quoted(script("5 screenshot " + logo.string() + "\n200 screenshot " +
                                  home.string() + "\n")
                               .string()));
    ASSERT_EQ(first.status, kExitOk) << first.err;
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err, "");
    // This run takes no picture at step 5, so equal bytes also show that the earlier screenshot
    // did not disturb the later one.
    Run second =
        run("--offscreen --script " + quoted(script("200 screenshot " + again.string() + "\n").string()));
    ASSERT_EQ(second.status, kExitOk) << second.err;
    EXPECT_EQ(read_all(again), read_all(home)) << "the same step drew other pixels";

    Picture a, b;
    // These must stop the test on failure: an empty picture would be indexed out of range further
    // down.
    ASSERT_TRUE(load_png(logo, a)) << IMG_GetError();
    ASSERT_TRUE(load_png(home, b)) << IMG_GetError();
    EXPECT_EQ(a.w, 1280);
    EXPECT_EQ(a.h, 720);
    EXPECT_EQ(b.w, 1280);
    EXPECT_EQ(b.h, 720);
    EXPECT_NE(a.rgb, b.rgb);
    // The play button, which the game takes a tap at (0, 100) for, is drawn across that row:
    // green above red and blue at both its ends.
    for (int x : {640 - 170, 640 + 170}) {
        // World y points up from the centre of a 720-pixel view, so y = 100 is row 360 - 100 =
        // 260; the two columns are 470 and 810.
        const std::uint32_t px = b.at(x, 360 - 100);
        const int r = static_cast<int>(px >> 16), g = static_cast<int>((px >> 8) & 0xFF),
                  bl = static_cast<int>(px & 0xFF);
        EXPECT_GT(g, r + 40) << x << ": " << std::hex << px;
        EXPECT_GT(g, bl + 40) << x << ": " << std::hex << px;
    }
}

TEST_F(Executable, AScreenshotThatCannotBeWrittenEndsTheRunNamingItsLine) {
    // The folder is never created, so the write must fail. Its name contains spaces, hence the
    // double quotes around the path in the script.
    const std::string target = (dir_ / "no such folder" / "x.png").string();
    fs::path s = script("1 dump fps\n3 screenshot \"" + target + "\"\n4 dump fps\n");
    Run r = run("--offscreen --script " + quoted(s.string()));
    EXPECT_EQ(r.status, kExitBadInput) << "an output that cannot be written";
    // Only step 1 has printed: the failure at step 3 ended the run before the dump at step 4.
    EXPECT_EQ(r.out, "{\"step\":1,\"fps\":1}\n");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the reason after the colon open.
    EXPECT_EQ(r.err.rfind(s.string() + ":2: step 3: cannot write '" + target + "': ", 0), 0u)
        << r.err;
    // Without a renderer the line is refused before the run.
    Run headless = run("--headless --script " + quoted(s.string()));
    EXPECT_EQ(headless.status, kExitBadInput);
    EXPECT_EQ(headless.err,
              s.string() + ":2: screenshot needs a renderer: run with --offscreen or in a window\n");
}

}  // namespace
}  // namespace rf::app
