#include "app/realtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ad_setup.h"
#include "game/core/pipeline.h"
#include "game/core/startup.h"
#include "game/core/world.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"
#include "platform/store/sqlite_store.h"

namespace rf::app {

namespace {
constexpr double kStepSeconds = 1.0 / 50.0;
// A stall (a dragged window, a slow disk) costs at most this many steps at once; the rest of
// the backlog is dropped instead of spiralling.
constexpr int kMaxStepsPerFrame = 5;
// When vsync is not honoured (some virtual displays), frames are still spaced this far apart
// so that the loop does not spin a core.
constexpr double kMinFrameSeconds = 1.0 / 240.0;
// Particles never jump further than this in one frame, however long the frame took.
constexpr double kMaxEffectSeconds = 0.1;
constexpr std::uint64_t kEffectSeed = 0x9e3779b97f4a7c15ULL;

class StderrLog final : public platform::Log {
public:
    void line(std::string_view text) override {
        std::fprintf(stderr, "rushfield: %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

class WindowApp final : public platform::App {
public:
    void quit() override { quit_ = true; }
    bool quit_requested() const override { return quit_; }

private:
    bool quit_ = false;
};

// SDL's resources that must go in the reverse order of their making.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlSession() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

int no_display(const char* why) {
    std::fprintf(stderr,
                 "rushfield: no display to open a window on (%s); use --offscreen or --headless "
                 "to run without one\n",
                 why);
    return 3;
}

std::string asset_folder(const Options& o) {
    std::filesystem::path dir = resolve_asset_dir(o);
    std::error_code ec;
    if (dir.is_relative() && !std::filesystem::exists(dir, ec)) {
        // Started from elsewhere: the assets sit next to the executable.
        if (char* base = SDL_GetBasePath()) {
            std::filesystem::path beside = std::filesystem::path(base) / dir;
            SDL_free(base);
            if (std::filesystem::exists(beside, ec)) return beside.string();
        }
    }
    return dir.string();
}

std::string store_file(const Options& o) {
    if (!o.store.empty()) return o.store;
    std::string file = "progress.db";
    if (char* pref = SDL_GetPrefPath("rushfield", "rushfield")) {
        file = std::string(pref) + file;
        SDL_free(pref);
    }
    return file;
}

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
}

void toggle_fullscreen(SDL_Window* window) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
}  // namespace

int run_frame_steps(Main& m, platform::SdlInput& input, platform::AdNetwork& ads, double& owed,
                    long stop_after) {
    int steps = 0;
    auto ran = [&](double fps_before) {
        if (m.fps == fps_before) return false;
        input.step_seen();
        ++steps;
        if (stop_after > 0 && m.fps >= static_cast<double>(stop_after)) m.pf.app->quit();
        return true;
    };
    double before = m.fps;
    frame_callback(m);
    ran(before);
    for (int n = 0; owed >= kStepSeconds && n < kMaxStepsPerFrame; ++n) {
        if (m.pf.app->quit_requested()) break;
        ads.deliver_events();
        before = m.fps;
        fixed_step_callback(m);
        ran(before);
        owed -= kStepSeconds;
    }
    if (owed >= kStepSeconds) owed = std::fmod(owed, kStepSeconds);
    return steps;
}

int run_realtime(const Options& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch is read as touch, never twice
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a Wayland session, asking Wayland first only fills the terminal with its
    // complaints; without X either, only the console can show a window.
    if (!driver_chosen && SDL_getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER,
                    SDL_getenv("DISPLAY") != nullptr ? "x11,KMSDRM" : "KMSDRM");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return no_display(SDL_GetError());
    SdlSession sdl;
    if (!driver_chosen) {
        // SDL falls back to drivers that show nothing; a window there is no window at all.
        const char* current = SDL_GetCurrentVideoDriver();
        std::string driver = current != nullptr ? current : "";
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
            return no_display("SDL found only its offscreen driver");
    }
    StderrLog log;
    platform::MixerAudio audio;
    if (std::string note = audio.open(); !note.empty()) log.line(note);

    platform::FileResources files(asset_folder(options));
    platform::SdlResources resources(files, audio, &log);
    platform::Scene scene;
    platform::SdlInput input;
    std::unique_ptr<platform::KeyValueStore> store =
        platform::open_sqlite_store(store_file(options), &log);
    if (store == nullptr) {
        log.line("no progress store can be made: progress is kept for this run only");
        store = std::make_unique<platform::MemoryStore>();
    }
    platform::SeededRandom random(options.seed_given ? options.seed : clock_seed());
    WindowApp app;
    platform::HouseAds ads;  // our own house adverts

    platform::Platform pf;
    pf.scene = &scene;
    pf.resources = &resources;
    pf.audio = &audio;
    pf.input = &input;
    pf.store = store.get();
    pf.random = &random;
    pf.log = &log;
    pf.app = &app;
    pf.ads = &ads;
    auto m = std::make_unique<Main>(pf);

    std::string error;
    if (!setup_ads(options, m->ads, error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return 2;
    }
    if (!start_scene(*m, error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return 3;
    }

    // The window opens only once the game has started, so a missing asset shows no window.
    sdl.window = SDL_CreateWindow("Rushfield", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  platform::kViewWidth, platform::kViewHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window == nullptr) return no_display(SDL_GetError());
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl.renderer == nullptr)
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl.renderer == nullptr) return no_display(SDL_GetError());
    // The view keeps its aspect at any window size: bars fill the rest.
    SDL_RenderSetLogicalSize(sdl.renderer, platform::kViewWidth, platform::kViewHeight);
    platform::SceneRenderer renderer;
    if (!renderer.init(sdl.renderer, files, error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return 3;
    }

    // Particles move once per rendered frame by the frame's own time, from a random source of
    // their own: how the game plays never depends on the frame rate.
    platform::ParticleDrawer particles;  // goes before the SDL renderer it made its dot with
    renderer.set_effect_drawer(&particles);
    platform::SeededRandom effect_random(kEffectSeed);
    // An advert's card covers the game and takes the pointer and the back key while it is up.
    platform::HouseAdCard ad_card(ads);
    renderer.set_overlay_drawer(&ad_card);

    // Each turn of the loop is one rendered frame: it reads the frame's events and samples the
    // pointer (mouse_run through frame_callback), runs as many fixed steps as the clock owes
    // (at most kMaxStepsPerFrame, advert events delivered before each), moves the particles,
    // then draws the scene and presents it with vsync. The game itself never reads the clock.
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0;
    const long stop_after = options.steps_given ? options.steps : 0;
    while (true) {
        input.begin_frame();
        bool closed = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0)
                toggle_fullscreen(sdl.window);
            if (ad_card.handle(e, sdl.renderer)) continue;
            input.handle(e);
        }
        if (closed) break;
        input.end_frame(sdl.renderer);

        Uint64 now = SDL_GetPerformanceCounter();
        const double frame_seconds = static_cast<double>(now - last) / ticks_per_second;
        owed += frame_seconds;
        last = now;

        run_frame_steps(*m, input, ads, owed, stop_after);
        if (app.quit_requested()) break;

        platform::simulate_effects(
            scene, static_cast<float>(std::min(frame_seconds, kMaxEffectSeconds)), effect_random);
        ads.advance(std::min(frame_seconds, kMaxEffectSeconds));
        renderer.draw(scene);
        SDL_RenderPresent(sdl.renderer);

        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks_per_second;
        if (spent < kMinFrameSeconds)
            SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000.0));
    }
    return 0;
}

}  // namespace rf::app
