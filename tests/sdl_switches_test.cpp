// The player's own switches beside the window's settings: the sound and music switches and the
// first battle's hints survive a restart, a damaged line loses only its own setting, the
// switches hold before the first step, and a recording carries them so that its replay hears
// what the player heard.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/exit_codes.h"
#include "app/host.h"
#include "app/options.h"
#include "app/layer/player_layer.h"
#include "app/desktop/realtime.h"
#include "app/runner/runner.h"
#include "app/desktop/window_settings.h"
#include "game/core/world.h"
#include "tests/sdl_hint.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

// Feeds the parser whole files as text and checks four fields of the result. A missing line and an
// unreadable one give the same outcome, the setting's default: off for the switches and 1280 for
// the width.
TEST(PlayerSwitchesFile, ADamagedLineLosesOnlyItsOwnSetting) {
    struct Case {
        const char* text;
        bool sound_off, music_off, hints_seen;
        int width;
    };
    // Only 0 and 1 count as switch values. In the third text "yes" and 2 both leave their switches
    // off, while width 900 and music_off 1 still apply. In the fourth, a name with no value and a
    // value followed by a second one are both refused, so music_off stays false despite its
    // leading 1.
    const Case cases[] = {
        {"width 900\nsound_off 1\nmusic_off 1\nhints_seen 1\n", true, true, true, 900},
        {"width 900\nsound_off 0\nmusic_off 1\n", false, true, false, 900},
        // A bad switch keeps the window's size and the other switches.
        {"width 900\nsound_off yes\nmusic_off 1\nhints_seen 2\n", false, true, false, 900},
        {"width 900\nsound_off\nmusic_off 1 1\n", false, false, false, 900},
        // A bad size keeps the switches.
        {"width huge\nsound_off 1\nhints_seen 1\n", true, false, true, 1280},
        // A file from before the switches were kept.
        {"width 900\nheight 600\nfullscreen 0\n", false, false, false, 900},
    };
    for (const Case& c : cases) {
        const WindowSettings s = parse_window_settings(c.text);
        EXPECT_EQ(s.sound_off, c.sound_off) << c.text;
        EXPECT_EQ(s.music_off, c.music_off) << c.text;
        EXPECT_EQ(s.hints_seen, c.hints_seen) << c.text;
        EXPECT_EQ(s.width, c.width) << c.text;
    }
    // Round trip: what the formatter writes, the parser must read back as an equal struct. The
    // fields not set here take part with their defaults.
    WindowSettings kept;
    kept.width = 1000;
    kept.music_off = true;
    kept.hints_seen = true;
    EXPECT_EQ(parse_window_settings(format_window_settings(kept)), kept);
}

// Gives each test an empty store folder and an SDL that needs no screen or sound device. Tests
// open a RealtimeGame in an inner block, so that it is destroyed before the settings are read back
// and before TearDown calls SDL_Quit.
class Switches : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rf_switches_" + std::to_string(::getpid()));
        // The folder name depends only on the process id, so leftovers under the same name are
        // cleared; a kept window.txt would change what a first run sees.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        options_.store = (dir_ / "progress.db").string();
        options_.assets = RUSHFIELD_ASSET_DIR;
        options_.seed_given = true;
        options_.ads_on = false;
        // Derived from the store path, so options_.store must be set first.
        file_ = window_settings_file(options_.store);
    }
    void TearDown() override {
        SDL_Quit();
        fs::remove_all(dir_);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before a game is opened.
    void keep(const std::string& text) { std::ofstream(file_) << text; }

    // The hints are members because members are built before SetUp runs, which puts them in place
    // before SDL_Init picks a video driver. They are destroyed only after TearDown.
    test::ScopedHint video_{SDL_HINT_VIDEODRIVER, "offscreen"};
    test::ScopedHint no_gl_{SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"};
    test::ScopedHint software_{SDL_HINT_RENDER_DRIVER, "software"};
    test::ScopedHint audio_{SDL_HINT_AUDIODRIVER, "dummy"};
    fs::path dir_;
    std::string file_;
    Options options_;
};

// The file holds 0 or 1, while the world holds "" or "on", so sound_off 1 must appear as
// mute_sound "on". The values are checked between open and the first frame, then flipped and
// followed through the file into a second game.
TEST_F(Switches, TheSoundSwitchesSurviveARestartAndHoldBeforeTheFirstStep) {
    keep("width 900\nheight 600\nsound_off 1\nmusic_off 0\n");
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        const Main& m = game.host().world();
        EXPECT_EQ(m.fps, 0);
        EXPECT_EQ(m.mute_sound, "on");
        EXPECT_EQ(m.mute_music, "");
        ASSERT_TRUE(game.frame());
        // The player turns the music off and the sound on.
        game.host().world().mute_sound = "";
        game.host().world().mute_music = "on";
        ASSERT_TRUE(game.frame());
    }
    const WindowSettings kept = read_window_settings(file_);
    EXPECT_FALSE(kept.sound_off);
    EXPECT_TRUE(kept.music_off);
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        EXPECT_EQ(game.host().world().mute_sound, "");
        EXPECT_EQ(game.host().world().mute_music, "on");
    }
}

// Three runs share one store: no settings file yet, then hints_seen kept, then the same file with
// the hints option set.
TEST_F(Switches, TheHintsComeUntilSeenAndAgainWithTheHintsOption) {
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        EXPECT_TRUE(game.layer_watch().hints.armed()) << "a first run teaches";
        // A taught battle that ends.
        Main& m = game.host().world();
        // Stands in for a whole battle: follow sees the unit count at 1 and then at 0 during
        // "play", and that change marks the hints as seen.
        m.section = "play";
        m.unit_total_1 = 1;
        game.layer_watch().hints.follow(m);
        m.unit_total_1 = 0;
        game.layer_watch().hints.follow(m);
        ASSERT_TRUE(game.layer_watch().hints.seen());
        ASSERT_TRUE(game.frame());
    }
    EXPECT_TRUE(read_window_settings(file_).hints_seen);
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        EXPECT_FALSE(game.layer_watch().hints.armed()) << "seen in the last run";
    }
    // The file still says the hints were seen, so this run shows that the option wins over it.
    options_.hints = true;
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        EXPECT_TRUE(game.layer_watch().hints.armed()) << "--hints";
    }
}

TEST_F(Switches, ARecordingCarriesTheSwitchesToItsReplay) {
    keep("sound_off 1\nmusic_off 1\n");
    const std::string recording = (dir_ / "run.txt").string();
    options_.record = recording;
    {
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.frame());
    }
    // Read only after the game above is destroyed, so the recording is complete.
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("1 set mute_sound \"on\"\n"), std::string::npos) << text.str();

    // A fresh Options without the fixture's store: the replay is not pointed at the window.txt
    // written above, and the switches have to come from the script text.
    Options replay;
    replay.mode = Options::Mode::Headless;
    replay.assets = RUSHFIELD_ASSET_DIR;
    std::ostringstream out, err;
    // The dump is added after the recorded lines, so it reports the switches as the recording set
    // them. This also covers mute_music, which the text search above does not check.
    ASSERT_EQ(run_script(replay, text.str() + "1 dump mute_sound mute_music\n", "run.txt", out, err),
              kExitOk)
        << err.str();
    EXPECT_NE(out.str().find("\"mute_sound\":\"on\",\"mute_music\":\"on\""), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace rf::app
