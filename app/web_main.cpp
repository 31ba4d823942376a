// The game in a web page. The browser owns the loop: each animation frame it calls frame(),
// which reads that frame's events, runs the steps the clock owes (the same run_frame_steps as
// the window) and draws. The assets are preloaded into /assets; progress is kept in the
// browser's storage.
//
// The page talks to the game through Module: the game calls Module.onFirstFrame and
// Module.onQuit when present, and rf_probe(path) reads the world as the runner's paths do.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/paths.h"
#include "app/realtime.h"
#include "game/core/pipeline.h"
#include "game/core/startup.h"
#include "game/core/world.h"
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
#include "platform/web/web_store.h"

namespace rf::app {
namespace {

constexpr const char* kAssetRoot = "/assets";
// Particles never jump further than this in one frame, however long the frame took (a tab
// that was hidden gets no frames at all).
constexpr double kMaxEffectSeconds = 0.1;
constexpr std::uint64_t kEffectSeed = 0x9e3779b97f4a7c15ULL;

class ConsoleLog final : public platform::Log {
public:
    void line(std::string_view text) override {
        std::fprintf(stderr, "rushfield: %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

class PageApp final : public platform::App {
public:
    void quit() override { quit_ = true; }
    bool quit_requested() const override { return quit_; }

private:
    bool quit_ = false;
};

// Sprites as the window reads them; clips preferably as Ogg Vorbis, which the page ships
// instead of the much larger WAV files, else as WAV.
class PageResources final : public platform::Resources {
public:
    PageResources(platform::FileResources& files, platform::MixerAudio& audio, platform::Log& log)
        : files_(files), audio_(audio), log_(log) {}

    bool load_sprites(const std::string& path, std::vector<platform::SpriteFrame>& out) override {
        error_.clear();
        return files_.load_sprites(path, out);
    }

    int load_clip(const std::string& path) override {
        error_.clear();
        std::error_code ec;
        for (const char* ext : {".ogg", ".wav"}) {
            const std::filesystem::path file = files_.root() / (path + ext);
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            const int id = next_clip_++;
            std::string why;
            if (!audio_.load(id, file.string(), why))
                log_.line("cannot decode '" + file.string() + "' (" + why + "): it plays as silence");
            return id;
        }
        error_ = "cannot load '" + (files_.root() / (path + ".wav")).string() +
                 "': missing or unreadable";
        return -1;
    }

    std::string last_error() const override {
        return error_.empty() ? files_.last_error() : error_;
    }

private:
    platform::FileResources& files_;
    platform::MixerAudio& audio_;
    platform::Log& log_;
    int next_clip_ = 0;
    std::string error_;
};

// How the frames went, for the page to read: the time each frame's work took (input, steps,
// effects and drawing, not the wait for the next frame) and the time between frames.
struct FrameFigures {
    long frames = 0;
    long steps = 0;
    double work_ms_total = 0;
    double work_ms_max = 0;
    double interval_ms_total = 0;
    double interval_ms_max = 0;
};

// Everything the page's game holds. It lives as long as the page, on the heap: the browser's
// loop returns from main without unwinding it.
struct Page {
    ConsoleLog log;
    platform::MixerAudio audio;
    platform::FileResources files{kAssetRoot};
    PageResources resources{files, audio, log};
    platform::Scene scene;
    platform::SdlInput input;
    std::unique_ptr<platform::StorageArea> storage;
    std::unique_ptr<platform::KeyValueStore> store;
    std::unique_ptr<platform::SeededRandom> random;
    PageApp app;
    platform::HeadlessAds ads;  // serves nothing yet
    std::unique_ptr<Main> m;

    SDL_Window* window = nullptr;
    SDL_Renderer* sdl_renderer = nullptr;
    platform::SceneRenderer renderer;
    platform::ParticleDrawer particles;
    platform::SeededRandom effect_random{kEffectSeed};

    double last_ms = 0;
    double owed = 0;
    long stop_after = 0;
    bool stopped = false;
    bool drawn = false;  // a first frame has been shown
    FrameFigures figures;
    std::string probe_answer;  // rf_probe's last answer, alive until the next call
};

Page* g_page = nullptr;

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
}

// clang-format off
EM_JS(void, rf_page_event, (const char* name), {
    var hook = Module[UTF8ToString(name)];
    if (typeof hook === "function") hook();
});
// clang-format on

void stop(Page& p) {
    p.stopped = true;
    emscripten_cancel_main_loop();
    p.audio.stop();
    rf_page_event("onQuit");
}

void frame(void* arg) {
    Page& p = *static_cast<Page*>(arg);
    if (p.stopped) return;
    const double start_ms = emscripten_get_now();

    p.input.begin_frame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) p.input.handle(e);
    p.input.end_frame(p.sdl_renderer);

    const bool first = !p.drawn;
    const double interval_ms = first ? 0 : start_ms - p.last_ms;
    p.last_ms = start_ms;
    p.owed += interval_ms / 1000.0;
    p.figures.steps += run_frame_steps(*p.m, p.input, p.ads, p.owed, p.stop_after);
    if (p.app.quit_requested()) {
        stop(p);
        return;
    }

    platform::simulate_effects(
        p.scene, static_cast<float>(std::min(interval_ms / 1000.0, kMaxEffectSeconds)),
        p.effect_random);
    p.renderer.draw(p.scene);
    SDL_RenderPresent(p.sdl_renderer);

    const double work_ms = emscripten_get_now() - start_ms;
    FrameFigures& f = p.figures;
    ++f.frames;
    f.work_ms_total += work_ms;
    f.work_ms_max = std::max(f.work_ms_max, work_ms);
    if (f.frames > 1) {  // the first frame since a reset has no interval of its own
        f.interval_ms_total += interval_ms;
        f.interval_ms_max = std::max(f.interval_ms_max, interval_ms);
    }
    if (first) {
        p.drawn = true;
        rf_page_event("onFirstFrame");
    }
}

// Shows a start failure in the page as well as on the console.
int fail(const std::string& why) {
    std::fprintf(stderr, "rushfield: %s\n", why.c_str());
    EM_ASM({ if (typeof Module.onFailure === "function") Module.onFailure(UTF8ToString($0)); },
           why.c_str());
    return 3;
}

int run_page(const Options& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch is read as touch, never twice
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keys are the game's only on the canvas; elsewhere the page keeps its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fail(std::string("cannot start SDL: ") + SDL_GetError());

    g_page = new Page;  // never freed: it is the page's game until the page goes
    Page& p = *g_page;
    if (std::string note = p.audio.open(); !note.empty()) p.log.line(note);

    p.storage = platform::open_local_storage(&p.log);
    if (p.storage != nullptr) {
        p.store = std::make_unique<platform::WebStore>(*p.storage, &p.log);
    } else {
        p.log.line("no progress store can be made: progress is kept for this visit only");
        p.store = std::make_unique<platform::MemoryStore>();
    }
    p.random = std::make_unique<platform::SeededRandom>(options.seed_given ? options.seed
                                                                            : clock_seed());
    platform::Platform pf;
    pf.scene = &p.scene;
    pf.resources = &p.resources;
    pf.audio = &p.audio;
    pf.input = &p.input;
    pf.store = p.store.get();
    pf.random = p.random.get();
    pf.log = &p.log;
    pf.app = &p.app;
    pf.ads = &p.ads;
    p.m = std::make_unique<Main>(pf);

    std::string error;
    if (!start_scene(*p.m, error)) return fail(error);

    // The canvas keeps the view's own size; the page scales it to the window with CSS.
    p.window = SDL_CreateWindow("Rushfield", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                platform::kViewWidth, platform::kViewHeight, 0);
    if (p.window == nullptr) return fail(std::string("cannot open the canvas: ") + SDL_GetError());
    p.sdl_renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (p.sdl_renderer == nullptr)
        p.sdl_renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    if (p.sdl_renderer == nullptr)
        return fail(std::string("cannot draw on the canvas: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(p.sdl_renderer, platform::kViewWidth, platform::kViewHeight);
    if (!p.renderer.init(p.sdl_renderer, p.files, error)) return fail(error);
    p.renderer.set_effect_drawer(&p.particles);

    p.stop_after = options.steps_given ? options.steps : 0;
    // 0 frames a second: the browser's animation frames drive the loop.
    emscripten_set_main_loop_arg(frame, &p, 0, 1);
    return 0;
}

}  // namespace
}  // namespace rf::app

// Reads the world through a runner path (`section`, `gold`, `count(unit.team==0)`,
// `store["gold"]`, ...) and answers with its JSON, or with {"error": why}. Read-only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_probe(const char* text) {
    using namespace rf::app;
    static std::string none = "{\"error\":\"the game has not started\"}";
    if (g_page == nullptr || g_page->m == nullptr) return none.c_str();
    Path path;
    std::string error;
    std::string& out = g_page->probe_answer;
    out.clear();
    if (!compile_path(text != nullptr ? text : "", path, error)) {
        out = "{\"error\":";
        write_json_text(out, error);
        out += "}";
        return out.c_str();
    }
    World world{*g_page->m, nullptr, nullptr};
    write_json(out, evaluate(path, world));
    return out.c_str();
}

// Starts the frame figures afresh, to measure a part of the visit.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_frame_figures_reset() {
    if (rf::app::g_page != nullptr) rf::app::g_page->figures = {};
}

// The frame figures since the start or the last reset, as JSON (times in milliseconds).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_frame_figures() {
    using namespace rf::app;
    static std::string out;
    out.clear();
    FrameFigures f = g_page != nullptr ? g_page->figures : FrameFigures{};
    const double n = f.frames > 0 ? static_cast<double>(f.frames) : 1;
    auto add = [&](const char* key, double v, bool last = false) {
        out += '"';
        out += key;
        out += "\":";
        write_json_number(out, v);
        if (!last) out += ',';
    };
    out = "{";
    add("frames", static_cast<double>(f.frames));
    add("steps", static_cast<double>(f.steps));
    add("work_ms_mean", f.work_ms_total / n);
    add("work_ms_max", f.work_ms_max);
    add("interval_ms_mean", f.frames > 1 ? f.interval_ms_total / (n - 1) : 0);
    add("interval_ms_max", f.interval_ms_max, true);
    out += "}";
    return out.c_str();
}

int main(int argc, char** argv) {
    using namespace rf::app;
    Options options;
    std::string error;
    // The page passes its query's seed and steps as arguments; anything else is a mistake.
    if (parse_options(argc, argv, options, error) != ParseOutcome::Run)
        return fail(error.empty() ? "unexpected arguments" : error);
    return run_page(options);
}
