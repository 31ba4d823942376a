// One step of the whole pipeline in the middle of a crowded battle: 99 live units pressed
// against each other, so collision, movement, drawing and health bars all have full work.
// The unit pool is put back before every step (outside the timed part) so each measured step
// sees the same crowd; allocations inside the timed part are counted.
//
// The combat step adds everything a battle can have at once: both teams shooting and
// striking, every projectile slot in flight, every coin slot bouncing and the display list
// nearly full. With skills, the skill bar is in use on top of that: heal, fury and the
// population skill running every step, the ray striking the front or a release dropping units
// every other step, and buttons recharging under their covers. Its wave variant has the
// enemy's side at its largest in every step instead: a full wave of 20 to 24 arriving, the
// medal tapped open and porings bursting at the front. The whole game has both at once, the
// releases taking turns between the ray and the medal: the saturated step of the game.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string_view>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/world.h"
#include "game/player/player.h"
#include "game/step/pipeline.h"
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
        rf::class8_unit& u = unit_at(m, m.ireturning);
        u.team = player ? 0 : 1;
        u.hp = u.hp * 1000;  // nobody falls in one step
        u.hp_impact = u.hp;
        if (k % 4 == 0) u.hp_impact = u.hp + 30;  // recent damage still trailing: a bar
        u.action = "pos";
        u.vel_y = -0.1;
    }
    m.unit_total_2 = 49;
}

// The first steps create the display slots' scene objects; they are not steady state. The
// crowd is put back after each.
template <class Units>
void warm_up(rf::Main& m, const Units& crowd) {
    for (int k = 0; k < 20; ++k) {
        rf::process_run(m);
        m.unit = crowd;
    }
}

void BM_PlayStep(benchmark::State& state, Crowd crowd) {
    TestWorld w;
    rf::Main& m = *w.m;
    set_up_battle(m, crowd);
    const auto crowd_snapshot = m.unit;
    warm_up(m, crowd_snapshot);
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

// 50 player units facing 49 enemies across a front at x = 0: the melee units of both teams in
// contact there, the archers and bombers behind them within shooting reach. Nobody falls (hit
// points are raised a thousandfold), so the fight goes on for as long as it is measured.
// With waves, the enemy has 24 at the front instead, so that a wave may land, and five of the
// player's front warriors are porings on the ground among the enemies, bursting every step.
// The whole game at once has both: the waves' field and the skill bar in use, its releases
// taking turns with taps on the medal.
enum class Mode { Fight, Skills, Waves, Whole };

bool has_waves(Mode mode) { return mode == Mode::Waves || mode == Mode::Whole; }
bool has_bar(Mode mode) { return mode == Mode::Skills || mode == Mode::Whole; }

void set_up_combat(rf::Main& m, Mode mode) {
    rf::card_upload(m);
    m.fps = 1000;
    m.section = "play";
    m.inicio = "";
    for (rf::class8_item_plus& item : m.item_plus) item.select = -1;
    // warrior, archer, tiger or giant, bomber, warrior
    const int player_kinds[5] = {0, 1, 2, 5, 0};
    const int enemy_kinds[5] = {0, 1, 3, 5, 0};
    const int units = has_waves(mode) ? 74 : 99;
    for (int k = 0; k < units; ++k) {
        const bool player = k < 50;
        const int n = player ? k : k - 50;
        const bool poring = has_waves(mode) && player && n % 10 == 9;
        const int tmpl = poring ? 7 : (player ? player_kinds : enemy_kinds)[n % 5];
        const bool ranged = tmpl == 1 || tmpl == 5;
        // Melee units 12 apart from the front outwards, ranged ones 400 to 900 behind it.
        const double depth = ranged ? 400 + (n % 20) * 25.0 : (n % 30) * 12.0;
        const double x = poring ? 20 + n : player ? -20 - depth : 20 + depth;
        rf::unit_add2(m, x, -255.1, tmpl);
        rf::class8_unit& u = unit_at(m, m.ireturning);
        u.team = player ? 0 : 1;
        u.hp = u.hp * 1000;
        u.hp_impact = u.hp + (k % 3 == 0 ? 30 : 0);  // some recent damage still trailing
        u.hp_projection = u.hp;
        u.coin = 2;
        u.vel_y = -0.1;
    }
    m.unit_total_1 = 50;
    m.unit_total_2 = units - 50;
    if (has_waves(mode)) m.enemy_pop_ar[1] = 420;  // the largest waves, 24
}

int live_count(const auto& pool) {
    int n = 0;
    for (const auto& r : pool) n += r.o == "on" ? 1 : 0;
    return n;
}

// Fills the free projectile slots with arrows between the back rows and the free coin slots
// with coins near the front, through the game's own adders so their effect objects exist.
void top_up(rf::Main& m, int& turn, Mode mode) {
    const int enemy_archers = has_waves(mode) ? 5 : 9;
    // With skills, the last three slots are left for the ray and the population sparkles.
    const int slots = has_bar(mode) ? rf::kFires - 3 : rf::kFires;
    for (int i = 1; i < slots; ++i) {
        if (at(m.fire, i).o == "on") continue;
        const int shooter = 2 + 5 * (turn % 10);  // archers of the player, slots 2, 7, ...
        const int victim = 52 + 5 * (turn % enemy_archers);  // archers of the enemy
        const rf::class8_unit& a = unit_at(m, shooter);
        const rf::class8_unit& v = unit_at(m, victim);
        rf::fire_add2(m, turn % 2 == 0 ? "arrow1" : "bomb", a.xx, a.yy + a.center_y, v.xx,
                      v.yy + a.center_y, shooter, victim, {});
        ++turn;
    }
    const int coins = live_count(m.coin_play);
    if (coins < rf::kCoins) rf::coin_add(m, 300 + (turn % 7) * 40, -150, rf::kCoins - coins);
}

void set_up_bar(rf::Main& m) {
    m.upload = "on";
    rf::menu_botonskill_upload(m);
    m.upload = "";
}

// The skills rewound before every step to keep them acting: heal and fury inside their 219
// active ticks, the population on the tick of its press below the cap, the ray armed, most bars
// recharging under their covers. A release every step, alternately at the front (the ray
// strikes) and behind the army with warriors waiting (the release is taken for them; with 50
// on the field the cap lets none in).
void use_skills(rf::Main& m, int& round) {
    const int turn = round++;
    rf::class8_boton_skill* b = m.boton_skill.data();
    for (int i = 0; i < 7; ++i) b[i].bar = i == 2 || i == 3 ? 100 : 40;
    b[3].execute = "on";
    b[3].execute_tick = 1 + turn % 218;
    b[4].execute = "on";
    b[4].execute_tick = 1 + (turn + 100) % 218;
    b[6].execute = "on";
    b[6].execute_tick = 0;
    m.unit_max = 22;
    const bool strike = turn % 2 == 0;
    b[5].execute = "on";
    b[5].execute_tick = 10;
    b[0].select = strike ? "" : "on";
    b[0].number_count = strike ? 0 : 4;
    m.mouse_up = "on";
    m.mouse_x = strike ? 0 : -300;
    m.mouse_y = 0;
}

// Before a wave step: the energy of a full wave, and a medal in the middle of the view with a
// release right on it.
void ready_wave(rf::Main& m) {
    m.food2 = 24;
    m.poring_gift_ar = {1, m.screen_x - 6, 250, -1, 0, 3.5, -1};
    const double v = rf::fuin_fuan(m.fps + 1, 100);
    const double y = 250 + rf::busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
    m.mouse_up = "on";
    m.mouse_x = 0;
    m.mouse_y = (y - (1 / m.zoom - 1) * 255) * m.zoom;
}

// The collision routine alone on a crowd of the play step (every third step a hop step).
void BM_Collision(benchmark::State& state, Crowd crowd) {
    TestWorld w;
    rf::Main& m = *w.m;
    set_up_battle(m, crowd);
    const auto crowd_snapshot = m.unit;
    warm_up(m, crowd_snapshot);
    for (auto _ : state) {
        m.unit = crowd_snapshot;
        m.fps += 1;
        auto start = std::chrono::steady_clock::now();
        rf::unit_collision(m);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The combat scene of a mode, and what puts it back before each measured step.
struct Combat {
    explicit Combat(Mode mode) : mode(mode) {
        set_up_combat(m, mode);
        if (has_bar(mode)) set_up_bar(m);
        army = m.unit;
        // The first steps create the scene objects of the display slots and of the effects.
        for (int k = 0; k < 200; ++k) {
            prepare();
            rf::process_run(m);
        }
    }
    void prepare() {
        m.unit = army;
        top_up(m, turn, mode);
        if (has_bar(mode)) use_skills(m, round);
        if (mode == Mode::Whole && round % 2 == 0) {
            // This turn's release goes to the medal instead of dropping units.
            m.boton_skill[0].select = "";
            m.boton_skill[0].number_count = 0;
        }
        if (mode == Mode::Waves || (mode == Mode::Whole && round % 2 == 0)) ready_wave(m);
        w.platform.audio.next_step();
        w.platform.log.next_step();
    }

    TestWorld w;
    rf::Main& m = *w.m;
    Mode mode;
    std::array<rf::class8_unit, rf::kUnits> army;
    int turn = 0;
    int round = 0;
};

void BM_CombatStep(benchmark::State& state, Mode mode) {
    Combat c(mode);
    rf::Main& m = c.m;
    TestWorld& w = c.w;
    long allocations = 0;
    long steps = 0;
    double fires = 0, coins = 0, quads = 0, shots = 0, arrivals = 0, bursts = 0, medals = 0;
    double rays = 0;
    for (auto _ : state) {
        c.prepare();
        fires += live_count(m.fire);
        coins += live_count(m.coin_play);
        const int units_before = live_count(m.unit);
        long before = g_allocations.load(std::memory_order_relaxed);
        auto start = std::chrono::steady_clock::now();
        rf::process_run(m);
        auto end = std::chrono::steady_clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++steps;
        quads += live_count(m.plane);
        shots += static_cast<double>(w.platform.audio.effects.size());
        for (int clip : w.platform.audio.effects) {
            bursts += clip == m.sound.snd_music_heng_jelly;
            medals += clip == m.sound.snd_64;
            rays += clip == m.sound.snd_flylizi_jelly;
        }
        arrivals += live_count(m.unit) - units_before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double n = steps > 0 ? static_cast<double>(steps) : 1;
    state.counters["in_play"] = m.section == "play" ? 1 : 0;
    state.counters["live_units"] = live_count(m.unit);
    state.counters["fires_before"] = fires / n;
    state.counters["coins_before"] = coins / n;
    state.counters["quads"] = quads / n;
    state.counters["sounds"] = shots / n;
    state.counters["rays"] = rays / n;
    state.counters["bursts"] = bursts / n;
    state.counters["medals"] = medals / n;
    state.counters["units_gained"] = arrivals / n;  // arrivals less the burst porings
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
}

// One routine of the pipeline inside the saturated step: every step runs whole, and only the
// named routine's share is measured (five steps in a row each time, so that the routines that
// work every fifth step, target choice among them, are measured in their proportion). The
// iteration count is fixed: the untimed rest of the step would stretch the run to minutes.
void BM_Routine(benchmark::State& state, Mode mode, const char* name) {
    Combat c(mode);
    rf::Main& m = c.m;
    const rf::PipelineEntry* routine = nullptr;
    for (const rf::PipelineEntry& e : rf::kPipeline)
        if (std::string_view(e.name) == name) routine = &e;
    if (routine == nullptr) {
        state.SkipWithError("no such routine");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (int k = 0; k < 5; ++k) {
            c.prepare();
            rf::step_begin(m);
            for (const rf::PipelineEntry& e : rf::kPipeline) {
                if (&e != routine) {
                    e.run(m);
                    continue;
                }
                const long before = g_allocations.load(std::memory_order_relaxed);
                const auto start = std::chrono::steady_clock::now();
                e.run(m);
                const auto end = std::chrono::steady_clock::now();
                allocations += g_allocations.load(std::memory_order_relaxed) - before;
                seconds += std::chrono::duration<double>(end - start).count();
            }
            rf::step_end(m);
        }
        state.SetIterationTime(seconds / 5);
    }
    state.counters["allocs"] = static_cast<double>(allocations);
}

// Where the saturated step's time goes: every routine of the pipeline timed on its own, in
// microseconds per step (those under 0.1 are left out of the counters).
// Times every routine of one step; before() puts the scene back first.
template <class Before>
void time_routines(benchmark::State& state, rf::Main& m, Before before) {
    constexpr int kRoutines = static_cast<int>(std::size(rf::kPipeline));
    double seconds[kRoutines] = {};
    long steps = 0;
    for (auto _ : state) {
        before();
        rf::step_begin(m);
        double total = 0;
        for (int i = 0; i < kRoutines; ++i) {
            const auto start = std::chrono::steady_clock::now();
            rf::kPipeline[i].run(m);
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds[i] += s;
            total += s;
        }
        rf::step_end(m);
        ++steps;
        state.SetIterationTime(total);
    }
    for (int i = 0; i < kRoutines; ++i) {
        const double us = steps > 0 ? seconds[i] * 1e6 / static_cast<double>(steps) : 0;
        if (us >= 0.1) state.counters[rf::kPipeline[i].name] = us;
    }
}

void BM_StepBreakdown(benchmark::State& state, Mode mode) {
    Combat c(mode);
    time_routines(state, c.m, [&] { c.prepare(); });
}

void BM_CrowdBreakdown(benchmark::State& state, Crowd crowd) {
    TestWorld w;
    rf::Main& m = *w.m;
    set_up_battle(m, crowd);
    const auto crowd_snapshot = m.unit;
    warm_up(m, crowd_snapshot);
    time_routines(state, m, [&] { m.unit = crowd_snapshot; });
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

BENCHMARK_CAPTURE(BM_Collision, front, Crowd::Front)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Collision, crush, Crowd::Crush)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Collision, heap, Crowd::Heap)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_CAPTURE(BM_CombatStep, fight, Mode::Fight)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CombatStep, skills, Mode::Skills)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CombatStep, waves, Mode::Waves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CombatStep, whole, Mode::Whole)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

#define RF_ROUTINE_BENCH(routine)                                      \
    BENCHMARK_CAPTURE(BM_Routine, routine, Mode::Whole, #routine)      \
        ->UseManualTime()                                              \
        ->Unit(benchmark::kMicrosecond)                                \
        ->Iterations(2000)                                             \
        ->Repetitions(9)                                               \
        ->ReportAggregatesOnly(true)
RF_ROUTINE_BENCH(unit_collision);
RF_ROUTINE_BENCH(unit_attack);
RF_ROUTINE_BENCH(fire_run);
RF_ROUTINE_BENCH(plane_draw);

BENCHMARK_CAPTURE(BM_StepBreakdown, fight, Mode::Fight)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(BM_StepBreakdown, skills, Mode::Skills)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(BM_StepBreakdown, waves, Mode::Waves)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(BM_StepBreakdown, whole, Mode::Whole)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(BM_CrowdBreakdown, heap, Crowd::Heap)->UseManualTime()->Iterations(20000);

}  // namespace
