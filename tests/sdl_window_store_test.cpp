// The window's game and the progress store it owns: a second window on the same store says so
// in one line and does not start, and the first one plays on.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/exit_codes.h"
#include "app/options.h"
#include "app/desktop/realtime.h"
#include "tests/sdl_hint.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

TEST(WindowStore, ASecondWindowOnTheSameStoreSaysSoAndDoesNotStart) {
    test::ScopedHint video{SDL_HINT_VIDEODRIVER, "offscreen"};
    test::ScopedHint no_gl{SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"};
    test::ScopedHint software{SDL_HINT_RENDER_DRIVER, "software"};
    test::ScopedHint audio{SDL_HINT_AUDIODRIVER, "dummy"};
    const fs::path dir = fs::temp_directory_path() / ("rf_window_store_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    Options options;
    options.store = (dir / "progress.db").string();
    options.assets = RUSHFIELD_ASSET_DIR;
    options.seed_given = true;
    options.ads_on = false;
    {
        RealtimeGame first;
        ASSERT_EQ(first.open(options), kExitOk);
        ASSERT_TRUE(first.frame());
        ::testing::internal::CaptureStderr();
        {
            RealtimeGame second;
            EXPECT_EQ(second.open(options), kExitEnvironment);
        }
        // The test's dummy audio driver is told of too; the store's refusal is the one line else.
        std::string said = ::testing::internal::GetCapturedStderr();
        const std::string audio_note = "rushfield: no audio device (the dummy driver was chosen): sound is off\n";
        if (said.rfind(audio_note, 0) == 0) said.erase(0, audio_note.size());
        EXPECT_EQ(said, "rushfield: progress store '" + options.store +
                            "' cannot be used by this copy: another running copy of the "
                            "game has it open, and only one at a time may use it\n");
        EXPECT_TRUE(first.frame()) << "the first window plays on";
    }
    SDL_Quit();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rf::app
