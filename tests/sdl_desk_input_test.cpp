// The desktop's input as the window gives it to the game: keys that tap their buttons, and a
// game played through SDL's events, recorded and replayed. The events are made by hand and go
// through the same path as the window's (take_event, the SDL input, the host's turns at uneven
// frame times), with the generated assets and no window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/keys.h"
#include "app/options.h"
#include "app/runner/paths.h"
#include "app/record.h"
#include "app/runner/runner.h"
#include "game/core/world.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/sdl/input.h"
#include "tests/replay_check.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

fs::path temp_file(const std::string& name) {
    return fs::temp_directory_path() / ("rf_desk_" + std::to_string(::getpid()) + "_" + name);
}

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

// A finger event at a point of the view in world units.
SDL_Event finger(Uint32 type, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = static_cast<float>((x + 640) / 1280);
    e.tfinger.y = static_cast<float>((360 - y) / 720);
    return e;
}

// The game with the window's input and the headless recorders for the rest.
struct DeskGame {
    explicit DeskGame(std::uint64_t seed, const std::string& record = "") {
        app::Host::Devices d{&resources, &audio, &input, &store, &log, &ads};
        if (!record.empty()) {
            std::string error;
            EXPECT_TRUE(recorder.open(record, error)) << error;
            recorder.start(seed, true, store);
            d.ads = &recording_ads;
        }
        host = std::make_unique<app::Host>(d, seed);
        if (!record.empty()) host->watcher = &recorder;
        std::string error;
        started = host->start(error);
        EXPECT_TRUE(started) << error;
    }

    // One rendered frame of the window: its events, the pointer sampled, the host's turn.
    int frame(double seconds, const std::vector<SDL_Event>& events = {}) {
        input.begin_frame();
        for (const SDL_Event& e : events) app::take_event(input, world(), e);
        input.end_frame(nullptr);
        return host->turn(seconds);
    }
    // Frames of a step's time until the step has run.
    void run_to(double step) {
        while (world().fps < step) frame(app::kStepSeconds);
    }
    Main& world() { return host->world(); }

    platform::FileResources resources{RUSHFIELD_ASSET_DIR};
    platform::HeadlessAudio audio;
    platform::SdlInput input;
    platform::MemoryStore store;
    platform::HeadlessLog log;
    platform::HeadlessAds ads;
    app::ScriptRecorder recorder;
    app::RecordingAds recording_ads{ads, recorder};
    std::unique_ptr<app::Host> host;
    bool started = false;
};

// The first battle's first step: the skill bar's buttons are set up and full.
void start_battle(DeskGame& g) {
    g.run_to(200);
    g.frame(app::kStepSeconds, {key(SDLK_SPACE)});
    g.run_to(g.world().fps + 2);
    ASSERT_EQ(g.world().section, "play");
}

TEST(DeskKeys, EachKeyTapsItsButtonAndTheGameDecides) {
    struct Case {
        SDL_Keycode key;
        int slot;             // the skill bar button it stands for
        const char* effect;   // what the tap did, read after the step
    };
    const Case cases[] = {
        {SDLK_1, 0, "warriors waiting"}, {SDLK_2, 1, "archers waiting"},
        {SDLK_3, 2, "tigers waiting"},   {SDLK_q, 3, "heal runs"},
        {SDLK_w, 4, "fury runs"},        {SDLK_e, 5, "ray armed"},
        {SDLK_r, 6, "two more places"},
    };
    for (const Case& c : cases) {
        DeskGame g(7);
        ASSERT_TRUE(g.started);
        ASSERT_NO_FATAL_FAILURE(start_battle(g));
        Main& m = g.world();
        m.food = 10;
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(c.slot)];
        // A frame too short for a step: the tap waits at its place for the next one.
        g.frame(0.004, {key(c.key)});
        g.frame(app::kStepSeconds);
        // The game's pointer is in whole units: 82.5 is 82, well within the button's reach.
        EXPECT_EQ(m.mouse_x, std::nearbyint(b.xx)) << c.effect;
        EXPECT_EQ(m.mouse_y, std::nearbyint(b.yy)) << c.effect;
        if (c.slot < 3) {
            EXPECT_EQ(b.select, "on") << c.effect;
            EXPECT_GT(b.number_count, 0) << c.effect;
        } else if (c.slot < 6) {
            EXPECT_EQ(b.execute, "on") << c.effect;
        } else {
            EXPECT_EQ(m.unit_max, 12) << c.effect;
        }
        EXPECT_LT(m.food, 10) << c.effect << ": the button was paid for";
    }
}

TEST(DeskKeys, SpaceIsThePlayButtonAndKeysOfHiddenButtonsTapNothing) {
    DeskGame g(7);
    ASSERT_TRUE(g.started);
    g.run_to(200);
    Main& m = g.world();
    ASSERT_EQ(m.section, "home");
    // The skill bar is not on the home screen: its keys press nothing anywhere.
    for (SDL_Keycode k : {SDLK_1, SDLK_q, SDLK_r, SDLK_a}) {
        g.frame(app::kStepSeconds, {key(k)});
        EXPECT_EQ(m.upload, "") << SDL_GetKeyName(k);
        EXPECT_EQ(m.section, "home") << SDL_GetKeyName(k);
    }
    g.frame(app::kStepSeconds, {key(SDLK_SPACE)});
    EXPECT_EQ(m.upload, "on") << "the play button took the press";
    g.frame(app::kStepSeconds);
    EXPECT_EQ(m.section, "play");

    // In a battle Space has no button; with a finger held down, no key taps either.
    const double food = (m.food = 10);
    g.frame(app::kStepSeconds, {key(SDLK_SPACE)});
    EXPECT_EQ(m.section, "play");
    g.frame(app::kStepSeconds, {finger(SDL_FINGERDOWN, 100, 0)});
    g.frame(app::kStepSeconds, {key(SDLK_1)});
    EXPECT_EQ(m.boton_skill[0].select, "");
    EXPECT_EQ(m.food, food);
    g.frame(app::kStepSeconds, {finger(SDL_FINGERUP, 100, 0)});
    g.frame(app::kStepSeconds, {key(SDLK_1)});
    EXPECT_EQ(m.boton_skill[0].select, "on");
}

// Keys press only buttons the player can see: the result panel covers the skill bar (the fury
// button lies under its back button), a window covers the home screen's play button, and an
// advert's card covers everything. A finger's tap still reaches what lies under a window.
TEST(DeskKeys, KeysOfButtonsUnderAPanelAWindowOrACardTapNothing) {
    const SDL_Keycode bar[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_q, SDLK_w, SDLK_e, SDLK_r};
    {
        SCOPED_TRACE("the result panel");
        DeskGame g(7);
        ASSERT_TRUE(g.started);
        ASSERT_NO_FATAL_FAILURE(start_battle(g));
        Main& m = g.world();
        EXPECT_TRUE(app::key_tap_place(m, SDLK_w).has_value()) << "the fury key in battle";
        for (class8_unit& u : m.unit)
            if (u.o == "on" && u.team == 0) u.o = "";
        g.frame(app::kStepSeconds);
        ASSERT_EQ(m.unit_total_1, 0);
        ASSERT_EQ(m.section, "play");
        m.food = 10;
        for (SDL_Keycode k : bar) {
            const double x = m.mouse_x, y = m.mouse_y;
            g.frame(app::kStepSeconds, {key(k)});
            EXPECT_EQ(m.section, "play") << SDL_GetKeyName(k) << " pressed the back button";
            EXPECT_EQ(m.mouse_x, x) << SDL_GetKeyName(k);
            EXPECT_EQ(m.mouse_y, y) << SDL_GetKeyName(k);
            EXPECT_EQ(m.food, 10) << SDL_GetKeyName(k);
        }
        // The panel's own button is there for the finger.
        g.frame(app::kStepSeconds, {finger(SDL_FINGERDOWN, 0, -280)});
        g.frame(app::kStepSeconds, {finger(SDL_FINGERUP, 0, -280)});
        EXPECT_EQ(m.section, "home");
    }
    {
        SCOPED_TRACE("a window over the home screen");
        DeskGame g(7);
        ASSERT_TRUE(g.started);
        g.run_to(200);
        Main& m = g.world();
        m.menu = "free gold";
        g.frame(app::kStepSeconds, {key(SDLK_SPACE)});
        EXPECT_EQ(m.upload, "");
        EXPECT_EQ(m.section, "home");
        m.menu = "";
        g.frame(app::kStepSeconds, {key(SDLK_SPACE)});
        EXPECT_EQ(m.upload, "on") << "with the window closed the key plays";
    }
    {
        SCOPED_TRACE("an advert's card");
        DeskGame g(7);
        ASSERT_TRUE(g.started);
        g.run_to(200);
        Main& m = g.world();
        g.input.begin_frame();
        app::take_event(g.input, m, key(SDLK_SPACE), true);
        g.input.end_frame(nullptr);
        g.host->turn(app::kStepSeconds);
        EXPECT_EQ(m.upload, "");
        EXPECT_EQ(m.section, "home");
    }
}

// --- a recorded game and its replay ------------------------------------------------------

using test::dump_line;
using test::kDumpPaths;
using test::read_text;
using test::Replay;
using test::replay;

// A player of sorts: taps, drags and presses keys at uneven frame times, so that frames with
// no step, with one and with several all carry input. It scrolls the shop's list first (the
// drag that follows a held finger), leaves it with the back key, then leaves a battle with the
// back key and starts another; an advert loads and rewards on the way. Returns the battles it
// started.
int play_a_game(DeskGame& g) {
    const double frame_times[] = {0.016, 0.016, 0.017, 0.005, 0.05, 0.033, 0.12, 0.016, 0.003};
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    Main& m = g.world();
    bool left_once = false;
    int shop_frames = 0;
    int battles = 0;
    std::string section = m.section;
    for (int f = 0; m.fps < 2400 && !g.host->app.quit_requested(); ++f) {
        std::vector<SDL_Event> events;
        const double x = next(1100) - 550, y = next(500) - 200;
        if (f == 40) g.ads.report(platform::HeadlessAds::Event::Ready);
        if (f == 900) g.ads.report(platform::HeadlessAds::Event::Reward);
        if (m.section == "home" && m.fps > 170 && f % 25 == 0) {
            if (shop_frames == 0) {
                events.push_back(finger(SDL_FINGERDOWN, 0, -68));
                events.push_back(finger(SDL_FINGERUP, 0, -68));
            } else {
                events.push_back(key(SDLK_SPACE));
            }
        }
        if (m.section == "item") {
            const int k = ++shop_frames % 40;
            if (k == 1) events.push_back(finger(SDL_FINGERDOWN, 0, y));
            if (k > 1 && k < 12) events.push_back(finger(SDL_FINGERMOTION, 0, y + 9 * k));
            if (k == 14) events.push_back(finger(SDL_FINGERUP, 0, y + 130));
            // The drag may have opened an item's window: the first back key closes it.
            if (shop_frames % 100 == 0) events.push_back(key(SDLK_BACKSPACE));
        }
        if (m.section == "play" && m.fps < 2360) {
            switch (f % 60) {
                case 0: events.push_back(finger(SDL_FINGERDOWN, x, y)); break;
                case 1: events.push_back(finger(SDL_FINGERMOTION, x + 30, y)); break;
                case 2: events.push_back(finger(SDL_FINGERMOTION, x + 60, y - 10)); break;
                case 4: events.push_back(finger(SDL_FINGERUP, x + 60, y - 10)); break;
                case 20:
                    // A tap within one frame.
                    events.push_back(finger(SDL_FINGERDOWN, x, y));
                    events.push_back(finger(SDL_FINGERUP, x, y));
                    break;
                case 30: events.push_back(key("123qwer"[next(7)])); break;
                case 33:
                    events.push_back(finger(SDL_FINGERDOWN, x, y));
                    break;
                case 34:
                    // Let go and press again before a step sees it.
                    events.push_back(finger(SDL_FINGERUP, x, y));
                    events.push_back(finger(SDL_FINGERDOWN, x + 5, y));
                    break;
                case 40: events.push_back(finger(SDL_FINGERUP, x, y)); break;
                default: break;
            }
            if (!left_once && m.fps > 1300 && f % 60 == 50) {
                events.push_back(key(SDLK_ESCAPE));
                left_once = true;
            }
        }
        // A last key: the pointer goes back from its button to where the finger left it.
        if (m.section == "play" && m.fps >= 2380 && m.mouse_x != -450) events.push_back(key(SDLK_2));
        g.frame(frame_times[f % std::size(frame_times)], events);
        if (m.section != section && m.section == "play") ++battles;
        section = m.section;
    }
    return battles;
}

TEST(DeskRecording, AGamePlayedThroughTheWindowsInputReplaysByteForByte) {
    const fs::path record = temp_file("game.txt");
    const fs::path again = temp_file("again.txt");
    std::string original;
    {
        DeskGame g(2024, record.string());
        ASSERT_TRUE(g.started);
        EXPECT_EQ(play_a_game(g), 2) << "a battle, the back key home, another battle";
        EXPECT_GT(g.world().scroll_y, 0) << "the shop's list was dragged";
        original = dump_line(g.world());
        g.recorder.finish(static_cast<long>(g.world().fps));
        ASSERT_FALSE(g.recorder.failed());
        EXPECT_EQ(g.world().fps, 2400) << original.substr(0, 200);
    }
    const std::string recorded = read_text(record);
    for (const char* verb : {" tap ", " down ", " hold ", " up ", " move ", " back\n",
                             " ad ready\n", " ad reward\n", "0 seed 2024\n"})
        EXPECT_NE(recorded.find(verb), std::string::npos) << verb << " in\n" << recorded;
    // Keys tapped their buttons: the warriors' at (-450, 200), the play button's centre.
    EXPECT_NE(recorded.find(" tap 0 116\n"), std::string::npos);

    std::string dump = "\n# the world at the end\n";
    {
        // The step the original ended on, from its dump line.
        const std::size_t comma = original.find(',');
        dump += original.substr(8, comma - 8) + " dump";
    }
    for (const char* p : kDumpPaths) dump += std::string(" ") + p;
    Replay r = replay(recorded + dump + "\n", {"--record", again.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == original) << "the replay differs:\n" << r.out << "\n" << original;
    // Recording the replay writes the same script again.
    EXPECT_TRUE(read_text(again) == recorded) << read_text(again);
    fs::remove(record);
    fs::remove(again);
}

TEST(DeskRecording, TheProgressTheGameStartsFromIsPartOfTheRecording) {
    const fs::path record = temp_file("progress.txt");
    // A player with coins and an item, equipped; a text that needs its escapes.
    platform::MemoryStore store;
    store.set_string("once", "once");
    store.set_int("gold", 900);
    store.set_string("item plus 3", "on \"best\"");
    store.set_int("item plus select 1", 2);
    app::ScriptRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(record.string(), error)) << error;
    recorder.start(5, false, store);
    recorder.finish(1);
    const std::string recorded = read_text(record);
    EXPECT_NE(recorded.find("0 seed 5\n0 ads off\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("0 store \"gold\" 900\n"), std::string::npos) << recorded;
    Replay r = replay(recorded + "1 dump store ads_cs.add_on\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"step\":1,\"store\":{\"gold\":900,\"item plus 3\":\"on \\\"best\\\"\","
              "\"item plus select 1\":2,\"once\":\"once\"},\"ads_cs.add_on\":\"off\"}\n");
    fs::remove(record);
}

TEST(DeskRecording, AFileThatCannotBeWrittenIsABadArgument) {
    Replay r = replay("1 dump fps\n", {"--record", "/nonexistent/dir/rec.txt"});
    EXPECT_EQ(r.status, app::kExitBadInput);
    EXPECT_NE(r.err.find("/nonexistent/dir/rec.txt"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace rf
