// What the window's game says on stderr: its own debug lines (the advert it was handed) only
// with --verbose, and with no display a line a player can act on, the video driver's reason
// only with --verbose. The executable runs as a player starts it, on SDL's offscreen driver.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::string err;
};

class QuietWindow : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rf_quiet_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The executable with this environment and these arguments; its stderr.
    Output run(const std::string& env, const std::string& args) {
        const fs::path err = dir_ / "stderr";
        const std::string command = "env " + env + " HOME='" + dir_.string() + "' '" +
                                    RUSHFIELD_EXE + "' --assets '" + RUSHFIELD_ASSET_DIR +
                                    "' --store '" + (dir_ / "p.db").string() + "' " + args +
                                    " >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Output o;
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::ostringstream s;
        s << in.rdbuf();
        o.err = s.str();
        fs::remove(dir_ / "p.db");
        return o;
    }

    fs::path dir_;
};

constexpr const char* kWindow =
    "SDL_VIDEODRIVER=offscreen SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software "
    "SDL_AUDIODRIVER=dummy";

// The house advert is handed over about three seconds in (150 steps); the game logs it.
TEST_F(QuietWindow, TheGamesOwnLinesShowOnlyWithVerbose) {
    const Output quiet = run(kWindow, "--steps 220");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("OnRequestInterstitial"), std::string::npos) << quiet.err;
    // The platform's own news still shows.
    EXPECT_NE(quiet.err.find("rushfield: no audio device"), std::string::npos) << quiet.err;

    const Output verbose = run(kWindow, "--steps 220 --verbose");
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("rushfield: OnRequestInterstitial\n"), std::string::npos)
        << verbose.err;
}

TEST_F(QuietWindow, NoDisplayIsSaidInAPlayersWords) {
    const std::string line =
        "rushfield: no display found; start it from a desktop session, or use --offscreen or "
        "--headless\n";
    const std::string env = "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=nosuchdriver";
    const Output plain = run(env, "--steps 10");
    EXPECT_EQ(plain.status, 3);
    EXPECT_EQ(plain.err, line);

    const Output verbose = run(env, "--steps 10 --verbose");
    EXPECT_EQ(verbose.status, 3);
    EXPECT_EQ(verbose.err, line + "rushfield: the video driver says: nosuchdriver not available\n");
}

}  // namespace
