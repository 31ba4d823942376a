// A step in steady state allocates nothing: every global allocation in this program is
// counted, and a run of steps on the home screen and in a battle must not add to the count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/core/world.h"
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace rf {
namespace {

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

TEST(SteadyState, BattleStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    for (int i = 0; i < 199; ++i) w.turn();
    // The play button of the home screen starts a battle.
    w.platform.input.x = 0;
    w.platform.input.y = 100;
    w.platform.input.down = w.platform.input.up = true;
    w.turn();
    for (int i = 0; i < 200; ++i) w.turn();
    EXPECT_EQ(allocations_during(w, 200), 0) << "in a battle, section " << w.m->section;
}

}  // namespace
}  // namespace rf
