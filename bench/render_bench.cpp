// The renderer's share of a frame. A display list of 199 slots (169 sprites of a battle: the
// backdrop, ground, trees, units, health bars, skill buttons, energy meter, coins, top bar; and
// 30 text labels) is turned into scene objects by plane_draw and drawn, measured up to the
// present call, in two targets:
//   - window: a window on SDL's offscreen video driver with the renderer SDL picks for it, as
//     the real-time loop makes it (commands are queued; the pixels are made at the present);
//   - surface: the --offscreen runner's software surface, where every copy is rasterised at
//     once, so the figure is the whole cost of an offscreen frame.
// Each also reports the textures and heap allocations made per frame in steady state (both
// must be 0), and a variant adds a dozen playing particle effects. Then the time from start to
// the first presented offscreen frame.
//
// Frame times are the CPU time of the measuring thread over the measured part. The iteration
// counts are fixed: the untimed present of the window target costs far more than the timed
// part, and would otherwise stretch the run to minutes.

#include <benchmark/benchmark.h>
#include <time.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/host.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"

// Every heap allocation of the process, SDL's and the font library's included, goes through
// these: the C++ allocator of this program ends in malloc as well.
namespace {
std::atomic<long> g_heap_allocations{0};
}  // namespace
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* malloc(std::size_t n) {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t k) {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, k);
}
void* realloc(void* p, std::size_t n) {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

namespace {

namespace platform = rf::platform;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game on recorders for everything but the pictures: the real asset folder's sheets.
struct Game {
    Game() : resources(RUSHFIELD_ASSET_DIR) {}
    platform::FileResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
    platform::MemoryStore store;
    platform::HeadlessLog log;
    platform::HeadlessAds ads;
    rf::app::Host host{{&resources, &audio, &input, &store, &log, &ads}, 1};
    rf::Main* m = &host.world();
    platform::Scene& scene = host.scene;
    platform::SeededRandom& random = host.random;
};

void quad(rf::Main& m, const char* nick, double x, double y, int frame, double w = 100,
          double h = 100, bool screen = false) {
    rf::add_plane(m, "basic", nick, x, y, frame);
    rf::class8_plane& p = at(m.plane, m.ireturning);
    p.w = w;
    p.h = h;
    if (screen) rf::SCR(m);
}

void text(rf::Main& m, const char* style, double x, double y, const std::string& s) {
    rf::add_plane(m, "text", style, x, y, 0);
    rf::TXT4(m, s);
}

// The display list of a busy battle frame: 199 slots in use, 30 of them labels.
void fill_battle(rf::Main& m) {
    rf::plane_clear(m);
    m.section = "play";
    m.zoom = 0.8;
    m.screen_x = 300;
    quad(m, "bgA1", -200, -255, 0, 160, 160, true);
    quad(m, "bgA2", 2360, -255, 0, 160, 160, true);
    quad(m, "item3", 0, -315, 0, 3223, 240, true);
    for (int i = 0; i < 10; ++i) quad(m, "bg tree 2", -300.0 + 180.0 * i, -270, i % 16);
    const char* units[] = {"unit warrior", "unit archer", "unit cavarly", "unit giant",
                           "unit bomber"};
    for (int i = 0; i < 64; ++i) {
        double x = -500.0 + 25.0 * i;
        quad(m, units[i % 5], x, -230, (i * 7) % 37, i % 2 == 0 ? 200 : -200, 200);
        quad(m, "bar", x - 30, -170, i % 3, 100, 100);
    }
    for (int i = 0; i < 7; ++i) {
        quad(m, "skill1", -270.0 + 90.0 * i, -300, i, 78, 78, true);
        quad(m, "skill bar", -270.0 + 90.0 * i, -300, i, 150, 150, true);
    }
    quad(m, "energy", -600, 300, 0, 100, 100, true);
    quad(m, "energy", -600, 300, 1, 80, 100, true);
    for (int i = 0; i < 6; ++i) quad(m, "energy", -600.0 + 30.0 * i, 300, 2, 100, 100, true);
    for (int i = 0; i < 4; ++i) quad(m, "coin", 100.0 + 60.0 * i, -150, i, 100, 100);
    quad(m, "cursor", 200, -155, 0);
    quad(m, "menu top", 0, 310, 0, 75, 100, true);
    const char* styles[] = {"window", "window lft", "window rgt", "window bonus"};
    for (int i = 0; i < 30; ++i)
        text(m, styles[i % 4], -540.0 + 36.0 * i, i % 2 == 0 ? 250 : -340,
             std::to_string(10 * i + 5));
}

// A dozen effects of the battle, playing: arrows in flight, two explosions, a ray, sparkles.
void add_effects(platform::Scene& scene, platform::Random& random) {
    const char* kinds[] = {"ps_arrow", "ps_arrow", "ps_arrow", "ps_arrow", "ps_arrow",
                           "ps_arrow", "ps_bomb",  "ps_bomb_explote", "ps_bomb_explote",
                           "ps_ray",   "ps_population", "ps_blank"};
    int i = 0;
    for (const char* k : kinds) {
        platform::EffectRef fx =
            scene.instantiate_effect(scene.effect_template(k), -400.0f + 70.0f * i, -100, -55);
        platform::Effect& e = scene.effect(fx);
        e.active = true;
        e.sorting_order = 55;
        e.rotation = 20.0f * i;
        e.scale = std::string(k) == "ps_arrow" ? 80 : 1;
        platform::start_emitter(scene, fx);
        ++i;
    }
    for (int f = 0; f < 10; ++f) platform::simulate_effects(scene, 0.02f, random);
}

// One frame's work measured: plane_draw, then the renderer's drawing up to the present.
template <class Draw, class Present, class Textures>
void measure_frames(benchmark::State& state, Game& g, Draw draw, Present present,
                    Textures textures) {
    rf::Main& m = *g.m;
    fill_battle(m);
    int quads = 0, labels = 0;
    for (const rf::class8_plane& p : m.plane)
        if (p.o == "on") (p.kind == "text" ? labels : quads) += 1;
    // The first frames make the slots' scene objects and rasterise the labels.
    for (int i = 0; i < 3; ++i) {
        m.layer_count = 0;
        rf::plane_draw(m);
        draw();
        present();
    }
    const long textures_before = textures();
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long heap_before = g_heap_allocations.load(std::memory_order_relaxed);
        const double start = thread_cpu_seconds();
        m.layer_count = 0;
        rf::plane_draw(m);
        draw();
        const double end = thread_cpu_seconds();
        allocations += g_heap_allocations.load(std::memory_order_relaxed) - heap_before;
        state.SetIterationTime(end - start);
        present();
        ++frames;
    }
    state.counters["quads"] = quads;
    state.counters["labels"] = labels;
    state.counters["textures_per_frame"] =
        frames > 0 ? static_cast<double>(textures() - textures_before) / frames : 0;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
}

bool start(Game& g, benchmark::State& state) {
    std::string error;
    if (!g.host.start(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BM_FrameWindow(benchmark::State& state, bool effects) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Game g;
        if (!start(g, state)) return;
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, platform::kViewWidth,
                                              platform::kViewHeight, SDL_WINDOW_HIDDEN);
        SDL_Renderer* r = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
        if (r == nullptr) {
            state.SkipWithError(SDL_GetError());
            if (window != nullptr) SDL_DestroyWindow(window);
            return;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        state.SetLabel(info.name != nullptr ? info.name : "?");
        SDL_RenderSetLogicalSize(r, platform::kViewWidth, platform::kViewHeight);
        {
            platform::SceneRenderer renderer;
            std::string error;
            if (!renderer.init(r, g.resources, error)) {
                state.SkipWithError(error.c_str());
            } else {
                platform::ParticleDrawer particles;
                renderer.set_effect_drawer(&particles);
                if (effects) add_effects(g.scene, g.random);
                measure_frames(
                    state, g, [&] { renderer.draw(g.scene); }, [&] { SDL_RenderPresent(r); },
                    [&] { return renderer.textures_created() + particles.textures_created(); });
            }
        }
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_FrameSurface(benchmark::State& state, bool effects) {
    Game g;
    if (!start(g, state)) return;
    std::string error;
    auto renderer = platform::OffscreenRenderer::create(g.resources, error);
    if (renderer == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->show_particles();
    if (effects) add_effects(g.scene, g.random);
    measure_frames(
        state, g, [&] { renderer->render(g.scene); }, [] {},
        [&] { return renderer->textures_created(); });
}

// From nothing to the first offscreen frame: the world and its scene scripts (sprite manifests
// and clips), the renderer, one step, one frame (which decodes the sheets it shows: the logo
// screen's). Wall time, since reading the files counts; the thread's CPU time beside it.
void BM_StartToFirstFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double cpu = 0, scene_ms = 0, renderer_ms = 0, frame_ms = 0;
    long runs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double start = thread_cpu_seconds();
        auto g = std::make_unique<Game>();
        std::string error;
        if (!g->host.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t1 = Clock::now();
        auto renderer = platform::OffscreenRenderer::create(g->resources, error);
        if (renderer == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer->show_particles();
        const auto t2 = Clock::now();
        g->host.show = [&renderer](const platform::Scene& scene) { renderer->render(scene); };
        g->host.turn(rf::app::kStepSeconds);
        const auto t3 = Clock::now();
        cpu += thread_cpu_seconds() - start;
        scene_ms += ms(t0, t1);
        renderer_ms += ms(t1, t2);
        frame_ms += ms(t2, t3);
        ++runs;
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        benchmark::DoNotOptimize(renderer->pixel(640, 360));
    }
    const double n = runs > 0 ? static_cast<double>(runs) : 1;
    state.counters["cpu_ms"] = cpu * 1000.0 / n;
    state.counters["start_scene_ms"] = scene_ms / n;
    state.counters["renderer_ms"] = renderer_ms / n;
    state.counters["first_frame_ms"] = frame_ms / n;
}

BENCHMARK_CAPTURE(BM_FrameWindow, quads, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FrameWindow, quads_and_effects, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FrameSurface, quads, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FrameSurface, quads_and_effects, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
