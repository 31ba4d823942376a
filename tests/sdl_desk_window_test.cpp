// The real-time game in a window, on SDL's offscreen video driver (no display needed), driven by
// events pushed into SDL's queue as a player's would arrive: the pause and its clean resume,
// and the window's settings kept beside the progress store. These tests take real time: the
// game runs at its 50 steps a second.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "app/host.h"
#include "app/options.h"
#include "app/desktop/realtime.h"
#include "app/desktop/window_settings.h"
#include "game/core/world.h"
#include "platform/store/sqlite_store.h"
#include "tests/replay_check.h"

namespace rf::app {
namespace {

namespace fs = std::filesystem;

class DeskWindow : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rf_window_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // No GL library behind the window: its drivers keep memory the leak checker reports.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    Options options(std::initializer_list<const char*> extra = {}) {
        store_ = (dir_ / "progress.db").string();
        std::vector<std::string> args = {"rushfield", "--seed", "3", "--assets",
                                         RUSHFIELD_ASSET_DIR, "--store", store_};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        Options o;
        std::string error;
        EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data(), o, error),
                  ParseOutcome::Run)
            << error;
        return o;
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void push_key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        push(e);
    }
    static void push_type(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }
    static void push_window(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    static void push_finger(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        push(e);
    }

    // Frames for this long, a few milliseconds apart.
    static void frames(RealtimeGame& g, Uint32 ms) {
        const Uint64 end = SDL_GetTicks64() + ms;
        while (SDL_GetTicks64() < end) {
            ASSERT_TRUE(g.frame());
            SDL_Delay(4);
        }
    }
    static double fps(RealtimeGame& g) { return g.host().world().fps; }

    fs::path dir_;
    std::string store_;
};

TEST_F(DeskWindow, PauseStopsTheStepsAndPlaysOnWithoutABurst) {
    RealtimeGame g;
    ASSERT_EQ(g.open(options()), kExitOk);
    ASSERT_NO_FATAL_FAILURE(frames(g, 300));
    ASSERT_GT(fps(g), 5);

    struct Case {
        const char* what;
        void (*pause)();
        void (*resume)();
    };
    const Case cases[] = {
        {"P and P", [] { push_key(SDLK_p); }, [] { push_key(SDLK_p); }},
        {"the focus lost, a tap", [] { push_window(SDL_WINDOWEVENT_FOCUS_LOST); },
         [] {
             push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
             push_finger(SDL_FINGERDOWN);
         }},
        {"the background and back, P",
         [] { push_type(SDL_APP_WILLENTERBACKGROUND); },
         [] {
             push_type(SDL_APP_DIDENTERFOREGROUND);
             push_key(SDLK_p);
         }},
    };
    for (const Case& c : cases) {
        c.pause();
        ASSERT_TRUE(g.frame());
        EXPECT_TRUE(g.paused()) << c.what;
        const double at = fps(g);
        ASSERT_NO_FATAL_FAILURE(frames(g, 400));
        EXPECT_EQ(fps(g), at) << c.what << ": no step while paused";
        EXPECT_TRUE(g.paused()) << c.what;

        c.resume();
        ASSERT_TRUE(g.frame());
        EXPECT_FALSE(g.paused()) << c.what;
        // The 400 ms paused would be 20 steps owed; playing on owes none of them.
        EXPECT_LE(fps(g) - at, 1) << c.what << ": a burst of steps after the pause";
        ASSERT_NO_FATAL_FAILURE(frames(g, 200));
        EXPECT_GE(fps(g) - at, 5) << c.what << ": the steps go on at their pace";
    }
    // In the background the game stays paused whatever is pressed, until it is back.
    push_type(SDL_APP_WILLENTERBACKGROUND);
    push_key(SDLK_p);
    push_finger(SDL_FINGERDOWN);
    ASSERT_TRUE(g.frame());
    EXPECT_TRUE(g.paused());
    push_type(SDL_APP_DIDENTERFOREGROUND);
    push_finger(SDL_FINGERDOWN);
    ASSERT_TRUE(g.frame());
    EXPECT_FALSE(g.paused());
}

TEST_F(DeskWindow, ThePressThatPlaysOnNeverReachesTheGame) {
    RealtimeGame g;
    ASSERT_EQ(g.open(options()), kExitOk);
    const Main& m = g.host().world();
    // Past the logo, on the home screen, where Space is the play button.
    while (m.section != "home") ASSERT_NO_FATAL_FAILURE(frames(g, 100));
    ASSERT_NO_FATAL_FAILURE(frames(g, 100));

    push_key(SDLK_p);
    ASSERT_TRUE(g.frame());
    ASSERT_TRUE(g.paused());
    push_key(SDLK_SPACE);  // plays on, and is not the play button
    ASSERT_TRUE(g.frame());
    EXPECT_FALSE(g.paused());
    ASSERT_NO_FATAL_FAILURE(frames(g, 200));
    EXPECT_EQ(m.section, "home");

    push_key(SDLK_SPACE);
    ASSERT_NO_FATAL_FAILURE(frames(g, 200));
    EXPECT_EQ(m.section, "play");
}

// A finger at a point of the view in world units.
void push_finger_at(Uint32 type, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = static_cast<float>((x + 640) / 1280);
    e.tfinger.y = static_cast<float>((360 - y) / 720);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A battle paused and played on at several moments (a finger held across the pause, a tap and
// a key in the frame that pauses, the pause's own tap, a pause shorter than a step) steps
// exactly as its recording replays headless without a pause: the world after every step the
// window sampled is the replay's, byte for byte. A pause may drop what the player did while
// the game was stopped, and a recording keeps what the steps saw; nothing else of a pause may
// reach the steps (owed time, a burst, the particles' clock).
TEST_F(DeskWindow, ABattlePausedAndPlayedOnStepsAsItsReplayWithoutAPause) {
    const std::string record = (dir_ / "paused.txt").string();
    std::map<long, std::string> seen;  // the world after the last step of each frame
    {
        RealtimeGame g;
        ASSERT_EQ(g.open(options({"--record", record.c_str()})), kExitOk);
        Main& m = g.host().world();
        // One frame; the world is sampled when steps ran in it.
        auto frame = [&] {
            const double before = m.fps;
            ASSERT_TRUE(g.frame());
            if (m.fps != before) seen[static_cast<long>(m.fps)] = test::dump_line(m);
            SDL_Delay(4);
        };
        auto run_to = [&](double step) {
            while (m.fps < step) ASSERT_NO_FATAL_FAILURE(frame());
        };
        // Paused for a while: no step runs, whatever the clock does.
        auto stay_paused = [&](Uint32 ms, const char* what) {
            ASSERT_TRUE(g.paused()) << what;
            const double at = m.fps;
            const Uint64 end = SDL_GetTicks64() + ms;
            while (SDL_GetTicks64() < end) ASSERT_NO_FATAL_FAILURE(frame());
            EXPECT_EQ(m.fps, at) << what;
        };
        auto resumed = [&](const char* what) {
            ASSERT_NO_FATAL_FAILURE(frame());
            EXPECT_FALSE(g.paused()) << what;
        };

        while (m.section != "home") ASSERT_NO_FATAL_FAILURE(frame());
        run_to(m.fps + 10);
        push_key(SDLK_SPACE);
        while (m.section != "play") ASSERT_NO_FATAL_FAILURE(frame());
        const double b = m.fps;

        run_to(b + 20);
        push_finger_at(SDL_FINGERDOWN, 200, 0);  // a tap sends the army
        push_finger_at(SDL_FINGERUP, 200, 0);
        run_to(b + 40);

        // A finger held down when P pauses; it is let go after playing on.
        push_finger_at(SDL_FINGERDOWN, 300, 20);
        ASSERT_NO_FATAL_FAILURE(frame());
        push_key(SDLK_p);
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(stay_paused(150, "P with a finger held"));
        push_key(SDLK_p);
        ASSERT_NO_FATAL_FAILURE(resumed("P with a finger held"));
        run_to(m.fps + 3);
        push_finger_at(SDL_FINGERUP, 320, 20);
        run_to(m.fps + 20);

        // A tap and a key in the frame that pauses; the finger that plays on.
        push_finger_at(SDL_FINGERDOWN, -100, 50);
        push_finger_at(SDL_FINGERUP, -100, 50);
        push_key(SDLK_1);
        push_window(SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(stay_paused(120, "the focus lost after a tap"));
        push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
        push_finger_at(SDL_FINGERDOWN, 0, 0);
        ASSERT_NO_FATAL_FAILURE(resumed("the focus lost after a tap"));
        push_finger_at(SDL_FINGERUP, 0, 0);
        run_to(m.fps + 25);

        // The background and back, then a pause shorter than a step.
        push_type(SDL_APP_WILLENTERBACKGROUND);
        ASSERT_NO_FATAL_FAILURE(frame());
        ASSERT_NO_FATAL_FAILURE(stay_paused(100, "the background"));
        push_type(SDL_APP_DIDENTERFOREGROUND);
        push_key(SDLK_p);
        ASSERT_NO_FATAL_FAILURE(resumed("the background"));
        run_to(m.fps + 15);
        push_key(SDLK_p);
        ASSERT_NO_FATAL_FAILURE(frame());
        push_key(SDLK_p);
        ASSERT_NO_FATAL_FAILURE(resumed("a short pause"));
        run_to(m.fps + 10);
        push_key(SDLK_2);
        run_to(m.fps + 10);
        push_finger_at(SDL_FINGERDOWN, 250, -50);
        push_finger_at(SDL_FINGERUP, 250, -50);
        run_to(m.fps + 40);
        EXPECT_EQ(m.section, "play");
    }
    const std::string recorded = test::read_text(record);
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.find(" tap "), std::string::npos) << recorded;
    std::string script = recorded, expected;
    for (const auto& [step, line] : seen) {
        script += test::dump_command(step);
        expected += line;
    }
    ASSERT_GT(seen.size(), 100u);
    const test::Replay r = test::replay(script);
    EXPECT_EQ(r.status, 0) << r.err;
    // The first line that differs, rather than two walls of text.
    std::istringstream got(r.out), want(expected);
    std::string a, w;
    while (std::getline(want, w)) {
        std::getline(got, a);
        if (a != w) {
            ADD_FAILURE() << "the replay differs:\n" << a << "\nthe window's game:\n" << w;
            break;
        }
    }
}

TEST_F(DeskWindow, TheWindowIsKeptBesideTheStoreAndNotInIt) {
    const std::string file = window_settings_file((dir_ / "progress.db").string());
    {
        RealtimeGame g;
        ASSERT_EQ(g.open(options({"--window", "800x600"})), kExitOk);
        ASSERT_NO_FATAL_FAILURE(frames(g, 50));
    }
    ASSERT_TRUE(fs::exists(file));
    WindowSettings kept = read_window_settings(file);
    EXPECT_EQ(kept.width, 800);
    EXPECT_EQ(kept.height, 600);
    EXPECT_FALSE(kept.fullscreen);
    {
        // Without --window the last size comes back; --fullscreen is remembered too.
        RealtimeGame g;
        ASSERT_EQ(g.open(options({"--fullscreen"})), kExitOk);
        ASSERT_NO_FATAL_FAILURE(frames(g, 50));
    }
    kept = read_window_settings(file);
    EXPECT_EQ(kept.width, 800);
    EXPECT_EQ(kept.height, 600);
    EXPECT_TRUE(kept.fullscreen);
    // The progress store holds progress only.
    auto store = platform::open_sqlite_store(store_, nullptr);
    ASSERT_NE(store, nullptr);
    for (const platform::KeyValueStore::Entry& e : store->entries())
        for (const char* word : {"width", "height", "fullscreen", "window"})
            EXPECT_EQ(e.key.find(word), std::string::npos) << e.key;
}

TEST(WindowSettingsFile, ReadsWhatItCanAndIgnoresTheRest) {
    struct Case {
        const char* text;
        WindowSettings expected;
    };
    const WindowSettings def;
    const Case cases[] = {
        {"", def},
        {"width 900\nheight 500\nx -20\ny 40\nfullscreen 1\n", {900, 500, true, -20, 40, true}},
        {"width 900\r\nheight 500\r\n", {900, 500, false, 0, 0, false}},
        {"width 800 # by hand\n# height 10\n", {800, 720, false, 0, 0, false}},
        // Out of range or not a number: that value alone is the default's.
        {"width 100\nheight 99999\nfullscreen 2\n", def},
        {"width 12x\nheight\nwidth\n\n  \nnonsense here\n", def},
        // Half a place is no place: the window is centred.
        {"x 10\n", def},
        {"x 10\ny 99999999\n", def},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_window_settings(c.text), c.expected) << c.text;

    const WindowSettings kept{1000, 640, true, 5, -7, false};
    EXPECT_EQ(parse_window_settings(format_window_settings(kept)), kept);
}

TEST(WindowSettingsFile, IsReplacedWholeOrNotAtAll) {
    const fs::path dir = fs::temp_directory_path() / ("rf_wsettings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = window_settings_file((dir / "progress.db").string());
    EXPECT_EQ(fs::path(file).parent_path(), dir);
    EXPECT_EQ(read_window_settings(file), WindowSettings{}) << "no file: the defaults";
    std::string error;
    const WindowSettings a{1000, 640, true, 5, -7, false};
    ASSERT_TRUE(write_window_settings(file, a, error)) << error;
    const WindowSettings b{700, 400, false, 0, 0, true};
    ASSERT_TRUE(write_window_settings(file, b, error)) << error;
    EXPECT_EQ(read_window_settings(file), b);
    EXPECT_FALSE(fs::exists(file + ".new"));
    EXPECT_FALSE(write_window_settings((dir / "no" / "such" / "w.txt").string(), a, error));
    EXPECT_NE(error.find("no/such"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rf::app
