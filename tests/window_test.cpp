// The window's game on SDL's offscreen video driver: what a disk refused is saved when the app
// goes to the background and before the window closes, and an audio device that goes away is
// told once while the game plays on.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/bot/attract.h"
#include "app/exit_codes.h"
#include "app/host.h"
#include "app/options.h"
#include "app/desktop/realtime.h"
#include "game/core/world.h"
#include "game/services/storage.h"
#include "tests/faulty_disk.h"
#include "tests/sdl_hint.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

std::int32_t gold_on_disk(const fs::path& file) {
    sqlite3* db = nullptr;
    std::int32_t gold = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'gold'", -1, &st, nullptr);
        if (st != nullptr && sqlite3_step(st) == SQLITE_ROW) gold = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return gold;
}

class WindowGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rf_window_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        options_.store = (dir_ / "progress.db").string();
        options_.assets = RUSHFIELD_ASSET_DIR;
        options_.seed_given = true;
        options_.ads_on = false;
    }
    void TearDown() override {
        SDL_Quit();
        fs::remove_all(dir_);
    }
    // A store save the disk refuses, so that only a flush can bring it to the disk.
    void refused_save(RealtimeGame& game, double gold) {
        test::g_disk = test::Disk::Full;
        storage_int_set(game.host().world(), "gold", gold);
        test::g_disk = test::Disk::Fine;
        ASSERT_NE(gold_on_disk(dir_ / "progress.db"), gold);
    }

    // No display needed, and no GL behind the window: the software renderer draws it.
    test::ScopedHint video_{SDL_HINT_VIDEODRIVER, "offscreen"};
    test::ScopedHint no_gl_{SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"};
    test::ScopedHint software_{SDL_HINT_RENDER_DRIVER, "software"};
    test::ScopedHint audio_{SDL_HINT_AUDIODRIVER, "dummy"};
    fs::path dir_;
    Options options_;
};

TEST_F(WindowGame, WhatTheDiskRefusedIsSavedInTheBackgroundAndBeforeTheWindowCloses) {
    struct Case {
        const char* name;
        Uint32 type;
        Uint8 window_event;
        bool by_the_loop;  // seen when the loop polls, not the moment it is sent
    };
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, 0, false},
        {"did enter background", SDL_APP_DIDENTERBACKGROUND, 0, false},
        {"terminating", SDL_APP_TERMINATING, 0, false},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, false},
        {"window closed", SDL_QUIT, 0, true},
    };
    test::FaultyDisk disk;
    double gold = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealtimeGame game;
        ASSERT_EQ(game.open(options_), kExitOk);
        ASSERT_TRUE(game.frame());
        gold += 1;
        refused_save(game, gold);

        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_WINDOWEVENT) e.window.event = c.window_event;
        SDL_PushEvent(&e);
        if (!c.by_the_loop) {
            EXPECT_EQ(gold_on_disk(dir_ / "progress.db"), gold) << "at once";
        }
        EXPECT_EQ(game.frame(), c.type != SDL_QUIT);
        EXPECT_EQ(gold_on_disk(dir_ / "progress.db"), gold);
    }
}

TEST_F(WindowGame, AnAudioDeviceThatGoesAwayIsToldOnceAndTheGamePlaysOn) {
    RealtimeGame game;
    ASSERT_EQ(game.open(options_), kExitOk);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        SDL_Event e{};
        e.type = SDL_AUDIODEVICEREMOVED;
        e.adevice.which = 1;
        e.adevice.iscapture = 0;
        SDL_PushEvent(&e);
        EXPECT_TRUE(game.frame());
    }
    // A microphone going away is no news for a game that records nothing.
    SDL_Event mic{};
    mic.type = SDL_AUDIODEVICEREMOVED;
    mic.adevice.iscapture = 1;
    SDL_PushEvent(&mic);
    const double fps = game.host().world().fps;
    for (int i = 0; i < 50 && game.host().world().fps == fps; ++i) {
        SDL_Delay(10);
        EXPECT_TRUE(game.frame());
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_GT(game.host().world().fps, fps) << "the game goes on";
    std::size_t told = 0;
    for (std::size_t at = err.find("audio device went away"); at != std::string::npos;
         at = err.find("audio device went away", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << err;
}

TEST_F(WindowGame, AHomeScreenLeftAloneShowsTheBotPlayingUntilTheyTouchAnything) {
    RealtimeGame game;
    ASSERT_EQ(game.open(options_), kExitOk);
    game.attract()->idle_seconds = 0.3;
    Main& m = game.host().world();
    m.fps = 140;  // most of the logo seen
    auto frames_until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            SDL_Delay(10);
            ASSERT_TRUE(game.frame());
        }
        ASSERT_TRUE(done());
    };
    frames_until([&] { return m.section == "home"; });
    frames_until([&] { return game.attract()->running(); });
    const double waiting_at = m.fps;
    const std::int32_t gold = gold_on_disk(dir_ / "progress.db");

    // The demonstration opens on its own home screen and the bot goes on from there.
    frames_until([&] {
        const Main* demo = game.attract()->demo_world();
        return demo != nullptr && (demo->section != "home" || !demo->menu.empty());
    });
    EXPECT_EQ(m.fps, waiting_at) << "the player's game waits";

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    ASSERT_TRUE(game.frame());
    EXPECT_FALSE(game.attract()->running());
    frames_until([&] { return m.fps > waiting_at; });
    EXPECT_EQ(m.section, "home") << "the key that ended it did nothing else";
    EXPECT_EQ(gold_on_disk(dir_ / "progress.db"), gold) << "the demonstration saved nothing";
}

}  // namespace
}  // namespace rf::app
