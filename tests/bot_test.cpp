// The autoplayer and the invariants the soak holds it to: the same seed plays the same game,
// a fresh game sees every screen, frames without a step bring no new presses, and every kind
// of broken world or store is caught by the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "app/bot/bot.h"
#include "app/runner/invariants.h"
#include "app/options.h"
#include "app/runner/runner.h"
#include "game/core/world.h"
#include "game/services/storage.h"
#include "tests/test_world.h"

namespace rf::app {
namespace {

// Overwrites all six input fields each time, so a press or release edge from the step before is
// gone unless the bot asks for it again.
void apply(platform::HeadlessInput& in, const Hand& h) {
    in.down = h.down;
    in.up = h.up;
    in.held = h.held;
    in.back = h.back;
    in.x = h.x;
    in.y = h.y;
}

// Plays `steps` steps with the bot; `each` sees the world after every step.
void play(test::TestWorld& w, Bot& bot, int steps, const std::function<void(Main&)>& each = {}) {
    // Ends early once the app asks to quit, so a caller that needs the full number of steps has to
    // check quit_requested afterwards, as the fresh game test does.
    for (int i = 0; i < steps && !w.host.app.quit_requested(); ++i) {
        // The order matters: the bot decides on the world as the last turn left it, its hand goes
        // into the input, and then the turn consumes it. One call of next goes with one turn here.
        apply(w.devices.input, bot.next(*w.m));
        w.turn();
        // An empty function is the default and calling one would throw, hence the test before the
        // call.
        if (each) each(*w.m);
    }
}

// A digest of what a game has come to: the clock, the purse, the bests, the army, the camera.
std::string digest(test::TestWorld& w) {
    Main& m = *w.m;
    // std::to_string writes a double with six decimals, so two games that differ by less than that
    // in a position or the purse give the same digest.
    std::string d = std::to_string(m.fps) + " " + m.section + " " + std::to_string(m.gold) + " " +
                    std::to_string(m.screen_x) + " " + std::to_string(m.score_kills);
    // Units are listed in slot order, so the same army standing in other slots gives another
    // digest.
    for (const auto& u : m.unit)
        if (u.o == "on") d += " " + u.name + "@" + std::to_string(u.xx);
    // Both the number and the text of an entry are appended whatever its kind, so a change in
    // either shows.
    for (const auto& e : w.devices.store.entries()) d += " " + e.key + "=" + std::to_string(e.int_value) + e.string_value;
    return d;
}

TEST(Bot, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    // Each call builds its own world and bot, so two equal digests for seed 5 also show that
    // nothing carries over from one game to the next within the process.
    auto game = [](std::uint64_t seed) {
        test::TestWorld w;
        Bot bot(seed);
        play(w, bot, 20000);
        return digest(w);
    };
    const std::string a = game(5);
    EXPECT_EQ(a, game(5));
    // Without this check a bot that ignored its seed would pass.
    EXPECT_NE(a, game(6));
}

TEST(Bot, AFreshGameSeesEveryScreenAndNeverQuits) {
    test::TestWorld w;
    ASSERT_TRUE(w.started);
    Bot bot(3);
    std::set<std::string> sections, menus;
    // These flags are sticky: once a step has set one it stays set, so what is looked for may last
    // a single step anywhere in the run.
    bool unfolded = false, muted = false, lost_and_home = false, lost = false;
    std::string why;
    play(w, bot, 60000, [&](Main& m) {
        sections.insert(m.section);
        if (!m.menu.empty()) menus.insert(m.menu);
        unfolded = unfolded || m.button_cfg == "on";
        muted = muted || m.mute_sound == "on" || m.mute_music == "on";
        // A battle counts as lost when no player unit is left and section_effect has passed 2. The
        // flag stays set, so a later step on the home screen proves that the result was left
        // again.
        if (m.section == "play" && m.unit_total_1 == 0 && m.section_effect > 2) lost = true;
        if (lost && m.section == "home") lost_and_home = true;
        // A fatal assertion inside the lambda returns from the lambda alone. The game plays on
        // after a failed check, and later steps can report further failures.
        ASSERT_TRUE(check_world(m, why)) << why << " at step " << m.fps;
        ASSERT_TRUE(check_store(m, w.devices.store, why)) << why << " at step " << m.fps;
    });
    EXPECT_FALSE(w.host.app.quit_requested());
    // Equality of the sets works both ways: a screen not reached fails, and so does a section name
    // outside these four.
    EXPECT_EQ(sections, (std::set<std::string>{"logo", "home", "item", "play"}));
    EXPECT_TRUE(menus.count("free gold"));
    EXPECT_TRUE(unfolded);
    EXPECT_TRUE(muted);
    EXPECT_TRUE(lost_and_home) << "a lost battle's result is read and left";
    const BotStats& s = bot.stats();
    EXPECT_GT(s.battles, 2);
    EXPECT_GT(s.lost, 1);
    EXPECT_GT(w.m->gold, 0) << "coins of battles and the free offer reach the purse";
    // Trying an act is not enough: its count in worked has to be above zero, and the act's name is
    // printed when it is not.
    for (Act a : {Act::Warriors, Act::Archers, Act::Tigers, Act::Place, Act::Heal, Act::Fury,
                  Act::Ray, Act::RayStrike, Act::Population, Act::Medal, Act::March})
        EXPECT_GT(s.worked[static_cast<std::size_t>(a)], 0) << act_name(a);
}

TEST(Bot, FramesWithoutAStepBringNoNewPresses) {
    test::TestWorld w;
    Bot bot(1);
    // Past the logo onto the home screen, where the bot soon presses play.
    Hand h;
    int presses = 0;
    // Runs until the first press or for 400 turns at most, so a bot that does not press ends in
    // the count check below instead of looping forever.
    for (int i = 0; i < 400 && presses == 0; ++i) {
        h = bot.next(*w.m);
        if (h.down) {
            ++presses;
            // Two more frames before the step: the press is not made again, the hold stays.
            for (int k = 0; k < 2; ++k) {
                // No turn lies between these calls, so the world is unchanged. The edges (down,
                // up, back) have to be gone, or one press would count several times when frames
                // outnumber steps; the held state and the position have to stay, or a drag would
                // break off.
                Hand again = bot.next(*w.m);
                EXPECT_FALSE(again.down || again.up || again.back);
                EXPECT_EQ(again.held, h.held);
                EXPECT_EQ(again.x, h.x);
                EXPECT_EQ(again.y, h.y);
            }
        }
        // The first hand is applied, not the repeats, so the press still reaches the step it was
        // meant for.
        apply(w.devices.input, h);
        w.turn();
    }
    EXPECT_EQ(presses, 1);
}

// The bot's hand is the only one on the pointer: a script for --bot that presses is refused by
// its line before the run starts; one that only probes runs.
TEST(Bot, AScriptForTheBotMayProbeButNotPress) {
    Options o;
    o.mode = Options::Mode::Headless;
    o.bot = true;
    o.assets = RUSHFIELD_ASSET_DIR;
    // The six verbs that would act on the pointer or the back key, each tried in a run of its own.
    for (const char* press : {"tap 0 0", "down 1 2", "up 1 2", "hold 1 2", "move 1 2", "back"}) {
        std::ostringstream out, err;
        const std::string script = "5 set gold 1\n10 " + std::string(press) + "\n";
        EXPECT_EQ(run_script(o, script, "s", out, err), kExitBadInput) << press;
        // rfind with start position 0 can match at the very beginning alone, so this is a prefix
        // test; what follows the sentence is left open.
        EXPECT_EQ(err.str().rfind("s:2: the bot plays the pointer and the back key itself", 0), 0u)
            << err.str();
    }
    std::ostringstream out, err;
    // The probe waits until step 300, when the bot's game has left the logo. The dump then shows
    // the step and the fps counter at the same value.
    EXPECT_EQ(run_script(o, "300 expect section != \"logo\"\n300 dump fps\n", "s", out, err), kExitOk)
        << err.str();
    EXPECT_EQ(out.str(), "{\"step\":300,\"fps\":300}\n");
}

// --- the invariants catch what they are there for ---------------------------------------------

TEST(Invariants, EveryKindOfBrokenWorldIsCaught) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Main&)> spoil;
        const char* words;  // in the report
    };
    // Each entry damages one thing and names a piece of text the report has to contain. Where a
    // pool slot is spoiled it is also switched on, because a free slot's stale values need not be
    // valid.
    const Case cases[] = {
        {"a unit at NaN", [&](Main& m) { m.unit[3].o = "on"; m.unit[3].xx = nan; }, "unit[3].xx"},
        {"a coin flying at infinity", [&](Main& m) { m.coin_play[0].o = "on"; m.coin_play[0].vel_y = inf; }, "coin_play[0].vel_y"},
        {"the camera at NaN", [&](Main& m) { m.screen_x = nan; }, "screen_x"},
        {"a list element at infinity", [&](Main& m) { m.enemy_pop_ar[2] = -inf; }, "enemy_pop_ar[2]"},
        {"a victim outside the pool", [&](Main& m) { m.unit[2].o = "on"; m.unit[2].victim = 100; }, "unit[2].victim"},
        {"a template outside the catalogue", [&](Main& m) { m.unit[2].o = "on"; m.unit[2].idx = 50; }, "unit[2].idx"},
        {"a projectile's victim outside", [&](Main& m) { m.fire[4].o = "on"; m.fire[4].victim = -2; }, "fire[4].victim"},
        {"slot 0 of the units in use", [&](Main& m) { m.unit[0].o = "on"; }, "unit[0]"},
        {"slot 0 of the display list in use", [&](Main& m) { m.plane[0].o = "on"; }, "plane[0]"},
        {"the result register outside", [&](Main& m) { m.ireturning = 200; }, "ireturning"},
        {"more units than the pool", [&](Main& m) { m.unit_total_1 = 60; m.unit_total_2 = 60; }, "unit totals"},
        {"a cap beyond 24", [&](Main& m) { m.unit_max = 26; }, "unit_max"},
        {"a quad with a frame its sheet lacks", [&](Main& m) { m.plane[5].o = "on"; m.plane[5].kind = "basic"; m.plane[5].name = "coin"; m.plane[5].frame = 999; }, "plane[5].frame"},
        {"a quad naming no picture", [&](Main& m) { m.plane[5].o = "on"; m.plane[5].kind = "basic"; m.plane[5].name = "no such"; }, "no picture"},
        {"a section of no screen", [&](Main& m) { m.section = "shop"; }, "section"},
        {"a pointer flag left over", [&](Main& m) { m.mouse_up = "on"; }, "pointer flag"},
        {"an effect that no projectile holds", [&](Main& m) { m.pf.scene->instantiate_effect(0, 0, 0, 0); }, "live effects"},
        {"a cooldown over full", [&](Main& m) { m.boton_skill[3].o = "on"; m.boton_skill[3].bar = 101; }, "boton_skill[3].bar"},
    };
    // A new world for each case keeps one case's damage from being reported in the next.
    for (const Case& c : cases) {
        test::TestWorld w;
        Bot bot(2);
        play(w, bot, 300);  // on the home screen, the store loaded
        std::string why;
        // The world must pass before it is spoiled; otherwise the failure expected below could
        // come from something else.
        ASSERT_TRUE(check_world(*w.m, why)) << why;
        c.spoil(*w.m);
        EXPECT_FALSE(check_world(*w.m, why)) << c.name;
        // Failing is not enough. The report has to name the damaged part, which shows that the
        // intended check fired and not a neighbouring one.
        EXPECT_NE(why.find(c.words), std::string::npos) << c.name << ": " << why;
    }
}

TEST(Invariants, EveryKindOfBrokenStoreIsCaught) {
    struct Case {
        const char* name;
        std::function<void(Main&, platform::KeyValueStore&)> spoil;
        const char* words;
    };
    const Case cases[] = {
        {"a key missing", [](Main&, platform::KeyValueStore& s) {
             // The store is rebuilt without one key by copying the other entries into a fresh
             // store and assigning that back. The cast holds because the test world's store is a
             // MemoryStore.
             auto& mem = static_cast<platform::MemoryStore&>(s);
             platform::MemoryStore fresh;
             for (const auto& e : mem.entries())
                 if (e.key != "score kills") {
                     // Copies by kind, so the missing key stays the one thing wrong; a number
                     // stored as text would be reported for its form.
                     if (e.is_int) fresh.set_int(e.key, e.int_value);
                     else fresh.set_string(e.key, e.string_value);
                 }
             mem = fresh;
         }, "14 keys"},
        {"a key too many", [](Main&, platform::KeyValueStore& s) { s.set_int("extra", 1); }, "16 keys"},
        {"the purse as a text", [](Main&, platform::KeyValueStore& s) { s.set_string("gold", "5"); }, "wrong form"},
        {"an item neither owned nor not", [](Main&, platform::KeyValueStore& s) { s.set_string("item plus 2", "yes"); }, "item plus 2"},
        {"an item no shop row sells", [](Main&, platform::KeyValueStore& s) { s.set_string("item plus 7", "on"); }, "item plus 7"},
        {"a selection outside the shop", [](Main&, platform::KeyValueStore& s) { s.set_int("item plus select 1", 7); }, "selection"},
        {"an equipped item not owned", [](Main&, platform::KeyValueStore& s) { s.set_int("item plus select 2", 3); }, "not owned"},
        {"a purse the store does not have", [](Main& m, platform::KeyValueStore&) { m.gold += 1; }, "purse"},
        {"an item owned only in memory", [](Main& m, platform::KeyValueStore&) { m.item_plus[4].bought = "on"; }, "ownership"},
        {"an item worn only in memory", [](Main& m, platform::KeyValueStore& s) {
             // The store's key numbers start at 1 and the array at 0, so "item plus 3" belongs to
             // item_plus[2]. Ownership is set on both sides to agree, which leaves the selection
             // as the one difference to find.
             s.set_string("item plus 3", "on");
             m.item_plus[2].bought = "on";
             m.item_plus[2].select = 500;
         }, "equipped"},
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        Bot bot(2);
        play(w, bot, 300);
        std::string why;
        // As with the world, the untouched store has to pass first, so the later failure is due to
        // the damage.
        ASSERT_TRUE(check_store(*w.m, w.devices.store, why)) << why;
        c.spoil(*w.m, w.devices.store);
        EXPECT_FALSE(check_store(*w.m, w.devices.store, why)) << c.name;
        EXPECT_NE(why.find(c.words), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
}  // namespace rf::app
