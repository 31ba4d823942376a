// One step of the whole pipeline in the middle of a crowded battle: 99 live units pressed
// against each other, so collision, movement, drawing and health bars all have full work.
// The unit pool is put back before every step (outside the timed part) so each measured step
// sees the same crowd; allocations inside the timed part are counted.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "game/battle/battle.h"
#include "game/core/pipeline.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// g++ sees operator new's result freed and cannot tell that new itself came from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using rf::test::TestWorld;

enum class Crowd { Front, Crush, Heap };

// 50 player units (warriors and tigers) facing 49 enemies (warriors and giants), all melee so
// the step launches no projectiles. On the front, 30 apart, every unit touches its neighbours
// (one or two on each side, three for a giant); in a crush, 10 apart, five to eight on each
// side; in a heap every unit touches every other one.
void set_up_battle(rf::Main& m, Crowd crowd) {
    rf::card_upload(m);
    m.fps = 1000;  // long past the logo screen, which owns the first 150 steps
    m.section = "play";
    m.inicio = "";  // the stored progress was loaded when the logo screen ended
    for (rf::class8_item_plus& item : m.item_plus) item.select = -1;
    for (int k = 0; k < 99; ++k) {
        bool player = k < 50;
        int tmpl = player ? (k % 5 == 0 ? 2 : 0) : (k % 7 == 0 ? 3 : 0);
        double x = crowd == Crowd::Front   ? k * 30.0
                   : crowd == Crowd::Crush ? k * 10.0
                                           : (k % 10) * 4.0;
        double y = crowd == Crowd::Heap ? -255.1 + (k / 10) * 2.0 : -255.1;
        rf::unit_add2(m, x, y, tmpl);
        rf::class8_unit& u = m.unit[static_cast<std::size_t>(m.ireturning)];
        u.team = player ? 0 : 1;
        u.hp = u.hp * 1000;  // nobody falls in one step
        u.hp_impact = u.hp;
        if (k % 4 == 0) u.hp_impact = u.hp + 30;  // recent damage still trailing: a bar
        u.action = "pos";
        u.vel_y = -0.1;
    }
    m.unit_total_2 = 49;
}

void BM_PlayStep(benchmark::State& state, Crowd crowd) {
    TestWorld w;
    rf::Main& m = *w.m;
    set_up_battle(m, crowd);
    const auto crowd_snapshot = m.unit;
    // The first steps create the display slots' scene objects; they are not steady state.
    for (int k = 0; k < 20; ++k) {
        rf::process_run(m);
        m.unit = crowd_snapshot;
    }
    long allocations = 0;
    long steps = 0;
    for (auto _ : state) {
        m.unit = crowd_snapshot;
        long before = g_allocations.load(std::memory_order_relaxed);
        auto start = std::chrono::steady_clock::now();
        rf::process_run(m);
        auto end = std::chrono::steady_clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++steps;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["in_play"] = m.section == "play" ? 1 : 0;
    int live = 0;
    for (const rf::class8_unit& u : m.unit) live += u.o == "on" ? 1 : 0;
    int quads = 0;
    for (const rf::class8_plane& p : m.plane) quads += p.o == "on" ? 1 : 0;
    state.counters["live_units"] = live;
    state.counters["quads"] = quads;
    state.counters["allocs_per_step"] = steps > 0 ? static_cast<double>(allocations) / steps : 0;
}

BENCHMARK_CAPTURE(BM_PlayStep, front, Crowd::Front)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlayStep, crush, Crowd::Crush)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PlayStep, heap, Crowd::Heap)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
