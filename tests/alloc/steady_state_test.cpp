// A step in steady state allocates nothing: every global allocation in this program is
// counted, and a run of steps on the home screen, in a battle and in the thick of a fight
// (projectiles, coins, units falling) must not add to the count; nor may the particle frames
// of the renderer's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/world.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "tests/test_world.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
// g++ sees operator new's result freed and cannot tell that new itself came from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace rf {
namespace {

// The count must see an allocation that is freed again at once, whatever allocator lies below
// (the sanitisers bring their own): otherwise every zero below proves nothing.
TEST(CountingAllocator, SeesAnAllocationFreedAtOnce) {
    static void* volatile kept;
    const long before = g_allocations.load();
    kept = ::operator new(24);
    ::operator delete(kept);
    std::string text(100, 'x');  // past the small-string buffer
    kept = text.data();
    EXPECT_EQ(g_allocations.load() - before, 2);
}

// Runs steps and returns how many allocations they made. The recorders of the headless
// backend are emptied before counting so that their own bookkeeping is not counted.
long allocations_during(test::TestWorld& w, int steps) {
    long before = g_allocations.load();
    for (int i = 0; i < steps; ++i) {
        w.platform.audio.next_step();
        w.platform.log.next_step();
        w.turn();
    }
    return g_allocations.load() - before;
}

TEST(SteadyState, LogoAndHomeStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    // The first steps create the display slots' scene objects as they are first used.
    for (int i = 0; i < 30; ++i) w.turn();
    EXPECT_EQ(allocations_during(w, 100), 0) << "on the logo screen";
    for (int i = 0; i < 60; ++i) w.turn();  // into the home screen
    EXPECT_EQ(allocations_during(w, 100), 0) << "on the home screen";
}

// From the home screen into a battle, as a player starts one.
void start_battle(test::TestWorld& w) {
    for (int i = 0; i < 199; ++i) w.turn();
    w.platform.input.x = 0;
    w.platform.input.y = 100;
    w.platform.input.down = w.platform.input.up = true;
    w.turn();
    for (int i = 0; i < 10; ++i) w.turn();
}

TEST(SteadyState, BattleStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    for (int i = 0; i < 190; ++i) w.turn();
    EXPECT_EQ(allocations_during(w, 200), 0) << "in a battle, section " << w.m->section;
}

// Two armies meet at x = 0 and fight it out: archers and bombers shoot from behind, warriors,
// tigers and giants strike at the front, the fallen drop coins and the player's units pick
// them up. Fresh units fill the freed slots between steps (outside the count), so the fight
// never runs dry. Every step of the counted stretch must allocate nothing, and the stretch
// must really have had shots, coins and deaths in it.
TEST(SteadyState, CombatStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    Main& m = *w.m;
    ASSERT_EQ(m.section, "play");
    // The recorders keep what a step played and logged; room for it is their own business.
    w.platform.audio.effects.reserve(512);
    w.platform.audio.started.reserve(16);
    w.platform.log.lines.reserve(64);

    int wave = 0;
    auto reinforce = [&] {
        // warrior, archer, tiger or giant, bomber, warrior
        static constexpr int player_kinds[5] = {0, 1, 2, 5, 0};
        static constexpr int enemy_kinds[5] = {0, 1, 3, 5, 0};
        for (int i = 1; i < kUnits; ++i) {
            if (m.unit[static_cast<std::size_t>(i)].o == "on") continue;
            const bool player = wave % 2 == 0;
            const int tmpl = player ? player_kinds[(wave / 2) % 5] : enemy_kinds[(wave / 2) % 5];
            const bool ranged = tmpl == 1 || tmpl == 5;
            const double depth = (ranged ? 450 : 30) + (i % 8) * 20.0;
            unit_add2(m, player ? -depth : depth, -255, tmpl);
            class8_unit& u = m.unit[static_cast<std::size_t>(m.ireturning)];
            u.team = player ? 0 : 1;
            u.coin = 2;
            ++wave;
        }
    };
    auto count_on = [](const auto& pool) {
        int n = 0;
        for (const auto& r : pool) n += r.o == "on" ? 1 : 0;
        return n;
    };

    // Long enough for every display slot and effect slot in use to have been made once.
    for (int i = 0; i < 400; ++i) {
        reinforce();
        w.platform.audio.next_step();
        w.platform.log.next_step();
        w.turn();
    }

    long allocations = 0;
    int steps_allocating = 0;
    int most_fires = 0;
    int most_coins = 0;
    int shot_sounds = 0;
    const double kills_before = m.score_kills;
    int fallen = 0;
    for (int i = 0; i < 300; ++i) {
        reinforce();
        w.platform.audio.next_step();
        w.platform.log.next_step();
        const int live_before = count_on(m.unit);
        const long before = g_allocations.load();
        w.turn();
        const long made = g_allocations.load() - before;
        allocations += made;
        steps_allocating += made > 0 ? 1 : 0;
        fallen += live_before - count_on(m.unit);
        most_fires = std::max(most_fires, count_on(m.fire));
        most_coins = std::max(most_coins, count_on(m.coin_play));
        for (int clip : w.platform.audio.effects) shot_sounds += clip == m.sound.snd_Sound_2;
    }
    EXPECT_EQ(allocations, 0) << "in " << steps_allocating << " of 300 combat steps";
    EXPECT_EQ(m.section, "play");
    EXPECT_GT(m.score_kills, kills_before) << "no enemy fell";
    EXPECT_GT(fallen, 0);
    EXPECT_GT(most_fires, 10) << "too few projectiles in flight";
    EXPECT_GT(shot_sounds, 0) << "no arrow was launched";
    EXPECT_GT(most_coins, 5) << "too few coins on the field";
}

// Every effect slot playing the game's looks, moving, emitting and dying away for ten
// seconds of frames, and listed for drawing each frame as the renderer does.
TEST(SteadyState, ParticleFramesAllocateNothing) {
    test::TestWorld w;  // the game's own looks
    ASSERT_TRUE(w.started) << w.start_error;
    platform::Scene& s = w.platform.scene;
    platform::SeededRandom random(9);
    constexpr float kFrame = 0.02f;
    std::vector<platform::EffectRef> effects;
    effects.reserve(64);
    for (int round = 0; round < 8; ++round) {
        for (const char* name : platform::kEffectTemplates) {
            platform::EffectRef e = s.instantiate_effect(s.effect_template(name), 10.0f * round, 0, 0);
            platform::start_emitter(s, e);
            effects.push_back(e);
        }
    }
    static std::array<platform::DrawParticle, 8192> buffer;
    const auto* storage = s.particles().particles.data();
    for (int i = 0; i < 5; ++i) platform::simulate_effects(s, kFrame, random);

    const long before = g_allocations.load();
    std::size_t listed = 0;
    for (int i = 0; i < 500; ++i) {
        for (platform::EffectRef e : effects) s.effect(e).x += 1;
        // Half of them stop and start again now and then: bursts, clears and fresh particles.
        if (i % 50 == 25)
            for (std::size_t k = 0; k < effects.size(); k += 2) platform::stop_emitter(s, effects[k]);
        if (i % 50 == 40)
            for (std::size_t k = 0; k < effects.size(); k += 2) platform::start_emitter(s, effects[k]);
        platform::simulate_effects(s, kFrame, random);
        listed += platform::list_particles(s, buffer);
        for (platform::EffectRef e : effects) listed += platform::list_effect_particles(s, e, buffer);
    }
    EXPECT_EQ(g_allocations.load() - before, 0) << "while effects played";
    EXPECT_EQ(s.particles().particles.data(), storage) << "the particle blocks moved";
    // Each frame lists every particle twice, all at once and effect by effect.
    EXPECT_GT(listed, 500u * 2u * 100u) << "fewer than a hundred particles a frame";
}

}  // namespace
}  // namespace rf
