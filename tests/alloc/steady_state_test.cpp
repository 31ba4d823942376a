// A step in steady state allocates nothing: every global allocation in this program is
// counted, and a run of steps on the home screen, in a battle, in the thick of a fight
// (projectiles, coins, units falling), at the skill bar (units bought and dropped, every skill
// running), with waves and porings, in the shop and on the result screen must not add to the
// count; nor may the particle frames of the renderer's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "app/bot/bot.h"
#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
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
// Long enough for the autoplayer to see every screen more than once.
constexpr long kBotSteps = 60000;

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

// The recorders keep what a step played and logged; room for it is their own business, not
// the game's.
void make_room_in_the_recorders(test::TestWorld& w) {
    w.platform.audio.effects.reserve(512);
    w.platform.audio.started.reserve(16);
    w.platform.log.lines.reserve(64);
}

TEST(SteadyState, BattleStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    for (int i = 0; i < 190; ++i) w.turn();
    EXPECT_EQ(allocations_during(w, 200), 0) << "in a battle, section " << w.m->section;
}

// A lost battle's result screen after its one commit: the six lines with the stored bests read
// on every step, the panel, the back button and its tween, while the enemy marches on.
TEST(SteadyState, ResultScreenStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    Main& m = *w.m;
    for (class8_unit& u : m.unit)
        if (u.team == 0) u.o = "";
    m.gold_catch = 123456;
    m.score_kills = 1234;
    // A full meter: each new point of energy would draw one more cell, in a display slot used
    // for the first time.
    m.food = 10;
    for (int i = 0; i < 80; ++i) w.turn();  // past the commit and the button's pop-in
    ASSERT_EQ(m.section, "play");
    ASSERT_GT(m.section_effect, 16);
    EXPECT_EQ(allocations_during(w, 200), 0) << "on the result screen";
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
    make_room_in_the_recorders(w);

    int wave = 0;
    auto reinforce = [&] {
        // warrior, archer, tiger or giant, bomber, warrior
        static constexpr int player_kinds[5] = {0, 1, 2, 5, 0};
        static constexpr int enemy_kinds[5] = {0, 1, 3, 5, 0};
        for (int i = 1; i < kUnits; ++i) {
            if (unit_at(m, i).o == "on") continue;
            const bool player = wave % 2 == 0;
            const int tmpl = player ? player_kinds[(wave / 2) % 5] : enemy_kinds[(wave / 2) % 5];
            const bool ranged = tmpl == 1 || tmpl == 5;
            const double depth = (ranged ? 450 : 30) + (i % 8) * 20.0;
            unit_add2(m, player ? -depth : depth, -255, tmpl);
            class8_unit& u = unit_at(m, m.ireturning);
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

// The player works the skill bar in a ten-step round: warriors bought and dropped, heal, fury,
// the ray bought and fired, the population raised, archers bought and dropped. Between steps
// (outside the count) energy is topped up, the bars are refilled, the cap is brought down from
// 24 and fallen enemies are replaced, so every round does all of it again.
TEST(SteadyState, SkillBarStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    Main& m = *w.m;
    ASSERT_EQ(m.section, "play");
    make_room_in_the_recorders(w);

    struct Tap {
        double x, y;
    };
    const Tap round[10] = {
        {-450, 200},   // warriors bought
        {-200, 150},   // and dropped
        {82.5, -306},  // heal
        {172.5, -306}, // fury
        {262.5, -306}, // the ray bought
        {100, 0},      // and fired
        {352.5, -306}, // population
        {-450, 100},   // archers bought
        {-250, 120},   // and dropped
        {0, 300},      // a tap that sends the army
    };
    int live_enemies = 0;
    auto prepare = [&](int i) {
        m.food = 10;
        for (class8_boton_skill& b : m.boton_skill) b.bar = b.o == "on" ? 100 : b.bar;
        if (m.unit_max >= 24) m.unit_max = 10;
        // Keep room under the cap and enemies on the field.
        int players = 0;
        live_enemies = 0;
        for (class8_unit& u : m.unit) {
            if (u.o != "on") continue;
            if (u.team == 0 && ++players > 6) u.o = "";
            if (u.team == 1) ++live_enemies;
        }
        for (int k = live_enemies; k < 3; ++k) {
            unit_add2(m, 600 + 40 * k, -255, 0);
            at(m.unit, m.ireturning).team = 1;
        }
        const Tap& t = round[i % 10];
        w.platform.input.x = t.x;
        w.platform.input.y = t.y;
        w.platform.input.down = w.platform.input.up = true;
        w.platform.audio.next_step();
        w.platform.log.next_step();
    };

    // Two rounds to make every display slot and effect object the bar uses once.
    for (int i = 0; i < 20; ++i) {
        prepare(i);
        w.turn();
    }

    long allocations = 0;
    int steps_allocating = 0, placements = 0, rays = 0, population_sparkles = 0;
    int healing = 0, fury = 0;
    for (int i = 0; i < 300; ++i) {
        prepare(i);
        const double live_before = m.unit_total_1;
        const long before = g_allocations.load();
        w.turn();
        const long made = g_allocations.load() - before;
        allocations += made;
        steps_allocating += made > 0 ? 1 : 0;
        int players = 0;
        for (const class8_unit& u : m.unit) {
            if (u.o != "on" || u.team != 0) continue;
            ++players;
            healing += u.tinta_heal > 0 ? 1 : 0;
            fury += u.attacks < at(m.card, u.idx).attacks ? 1 : 0;
        }
        placements += players > live_before ? 1 : 0;
        for (int clip : w.platform.audio.effects) rays += clip == m.sound.snd_flylizi_jelly;
        for (const class8_fire& f : m.fire)
            population_sparkles += f.o == "on" && f.kind == "population" && f.tick == 1;
    }
    EXPECT_EQ(allocations, 0) << "in " << steps_allocating << " of 300 skill bar steps";
    EXPECT_EQ(m.section, "play");
    EXPECT_EQ(placements, 60) << "two drops a round";
    EXPECT_EQ(rays, 30) << "one ray a round";
    EXPECT_EQ(population_sparkles, 60) << "two sparkles a round";
    EXPECT_GT(healing, 0);
    EXPECT_GT(fury, 0);
}

// The enemy's side of a battle at its largest: full waves of up to 24 and raids of 6 arrive,
// the medal is tapped open and porings burst on the enemies, who then drop coins. Between
// steps (outside the count) the field is cleared for the next wave, the army is topped up,
// and porings are set down beside the enemies so that they burst in the counted steps.
TEST(SteadyState, WavesMedalsAndPoringBurstsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    start_battle(w);
    Main& m = *w.m;
    ASSERT_EQ(m.section, "play");
    make_room_in_the_recorders(w);
    m.enemy_pop_ar[1] = 420;  // the enemy's largest cap, 24

    auto live = [&m](double team) {
        int n = 0;
        for (const class8_unit& u : m.unit) n += u.o == "on" && u.team == team;
        return n;
    };
    auto between_steps = [&](int i) {
        const int phase = i % 60;
        if (phase == 0) {
            for (class8_unit& u : m.unit)
                if (u.o == "on" && u.team == 1) u.o = "";
            m.food2 = m.unit_max2;  // a full wave in the next step
        }
        if (phase == 30) m.food2 = 5;  // a raid of 6
        while (live(0) < 12) {
            unit_add2(m, m.screen_pivotx + 40.0 * live(0), -255, 0);
            unit_at(m, m.ireturning).team = 0;
        }
        if (phase == 20) {
            // The medal in the middle of the view, and a tap on it.
            m.poring_gift_ar = {1, m.screen_x - 6, 250, -1, 0, 3.5, -1};
            const double v = fuin_fuan(m.fps + 1, 100);
            const double y = 250 + busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
            w.platform.input.x = 0;
            w.platform.input.y = (y - (1 / m.zoom - 1) * 255) * m.zoom;
            w.platform.input.down = w.platform.input.up = true;
        }
        if (phase >= 40 && phase % 4 == 0) {
            // Two porings on the ground beside the first two enemies.
            int placed = 0;
            for (int s = 1; s < kUnits && placed < 2; ++s) {
                const class8_unit& e = unit_at(m, s);
                if (e.o != "on" || e.team != 1 || e.yy > -205) continue;
                unit_add2(m, e.xx + 20, -255, 7);
                ++placed;
            }
        }
    };

    for (int i = 0; i < 240; ++i) {
        between_steps(i);
        w.platform.audio.next_step();
        w.platform.log.next_step();
        w.turn();
    }

    long allocations = 0;
    int steps_allocating = 0, arrived = 0, medals = 0, bursts = 0, most_coins = 0;
    for (int i = 240; i < 600; ++i) {
        between_steps(i);
        w.platform.audio.next_step();
        w.platform.log.next_step();
        const int enemies_before = live(1);
        const long before = g_allocations.load();
        w.turn();
        const long made = g_allocations.load() - before;
        allocations += made;
        steps_allocating += made > 0 ? 1 : 0;
        arrived += std::max(0, live(1) - enemies_before);
        for (int clip : w.platform.audio.effects) {
            medals += clip == m.sound.snd_64;
            bursts += clip == m.sound.snd_music_heng_jelly;
        }
        int coins = 0;
        for (const class8_coin_play& c : m.coin_play) coins += c.o == "on";
        most_coins = std::max(most_coins, coins);
    }
    EXPECT_EQ(allocations, 0) << "in " << steps_allocating << " of 360 steps";
    EXPECT_EQ(m.section, "play");
    EXPECT_GE(arrived, 6 * 20 + 6 * 6) << "six waves of at least 20 and six raids of 6";
    EXPECT_EQ(medals, 6) << "every medal was tapped open";
    EXPECT_GT(bursts, 20);
    EXPECT_GT(most_coins, 5) << "too few coins from marked enemies";
}

// The shop with its rows, the purchase window and the free-coin window over it, and the
// unfolded settings row: once every piece has appeared, their steps allocate nothing.
TEST(SteadyState, ShopAndWindowStepsAllocateNothing) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    Main& m = *w.m;
    auto tap = [&](double x, double y) {
        w.platform.input.x = x;
        w.platform.input.y = y;
        w.platform.input.down = w.platform.input.up = true;
        w.turn();
        for (int i = 0; i < 120; ++i) w.turn();  // until everything has popped in
    };
    for (int i = 0; i < 199; ++i) w.turn();
    tap(0, -67);
    ASSERT_EQ(m.section, "item");
    m.item_plus[1].bought = "on";
    m.item_plus[1].select = 1;
    EXPECT_EQ(allocations_during(w, 100), 0) << "in the shop";
    tap(398.75, 190);
    ASSERT_EQ(m.menu, "buy item 0");
    EXPECT_EQ(allocations_during(w, 100), 0) << "with the purchase window open";
    m.gold = 50000;  // the longer offer takes room in its slot's text once
    for (int i = 0; i < 5; ++i) w.turn();
    EXPECT_EQ(allocations_during(w, 100), 0) << "with the item affordable";
    tap(350, 300);
    ASSERT_EQ(m.menu, "free gold");
    tap(413.25, -310);
    ASSERT_EQ(m.button_cfg, "on");
    EXPECT_EQ(allocations_during(w, 100), 0) << "with the gold window and the settings row";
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

// What an autoplayer game went through, and the first step that allocated once the home
// screen was up.
struct BotGame {
    app::BotStats stats;
    long allocating = 0;
    std::string first;
};

// The autoplayer plays `steps` steps with a purse of `gold` from the home screen on. The hand
// is decided between steps, outside the count, as a player's finger is. Counting starts the
// step after the one that brings up the home screen.
BotGame play_bot(test::TestWorld& w, std::uint64_t seed, double gold) {
    make_room_in_the_recorders(w);
    app::Bot bot(seed);
    Main& m = *w.m;
    BotGame game;
    bool counting = false;
    for (long step = 1; step <= kBotSteps; ++step) {
        const app::Hand h = bot.next(m);
        w.platform.input.down = h.down;
        w.platform.input.up = h.up;
        w.platform.input.held = h.held;
        w.platform.input.back = h.back;
        w.platform.input.x = h.x;
        w.platform.input.y = h.y;
        w.platform.audio.next_step();
        w.platform.log.next_step();
        const long before = g_allocations.load();
        w.turn();
        const long n = g_allocations.load() - before;
        if (counting && n > 0 && game.allocating++ == 0)
            game.first = "step " + std::to_string(step) + " in '" + m.section + "', menu '" +
                         m.menu + "': " + std::to_string(n);
        if (!counting && m.section == "home") {
            counting = true;
            m.gold = gold;
        }
    }
    game.stats = bot.stats();
    return game;
}

// The autoplayer plays long games through every screen: home, the shop with items bought and
// worn, its windows, settings, battles lost and left, the result screen. After the step that
// brings up the home screen (and gives a fresh store its keys), no step allocates.
TEST(SteadyState, AnAutoplayerGameAllocatesNothing) {
    struct Case {
        std::uint64_t seed;
        double gold;
    };
    for (const Case c : {Case{1, 5000000}, Case{6, 5000000}, Case{2, 0}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", gold " + std::to_string(c.gold));
        test::TestWorld w;
        ASSERT_TRUE(w.started) << w.start_error;
        const BotGame g = play_bot(w, c.seed, c.gold);
        EXPECT_EQ(g.allocating, 0) << "the first: " << g.first;

        const app::BotStats& s = g.stats;
        EXPECT_GE(s.battles, 5) << "the game went through several battles";
        EXPECT_GT(s.lost, 0) << "and their result screens";
        EXPECT_GT(s.steps_shop, 0);
        EXPECT_GT(s.steps_overlay, 0) << "windows were opened";
        EXPECT_GT(s.worked[static_cast<int>(app::Act::Settings)], 0);
        EXPECT_GT(s.worked[static_cast<int>(app::Act::BuyOpen)], 0);
        if (c.gold > 0) {
            EXPECT_GT(s.worked[static_cast<int>(app::Act::Equip)], 0) << "items were worn";
        } else {
            EXPECT_GT(s.sorry_windows, 0) << "the purse was too small";
        }
        EXPECT_GT(s.worked[static_cast<int>(app::Act::Heal)] + s.worked[static_cast<int>(app::Act::Fury)] +
                      s.worked[static_cast<int>(app::Act::Ray)],
                  0)
            << "skills were used";
    }
}

}  // namespace
}  // namespace rf
