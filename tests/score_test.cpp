// The score in a battle's corner and the result screen of a lost run: what it shows, the one
// commit of the purse and the bests, the back button, the game-over interstitial, and the purse
// on disk when the game is killed right after the commit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/services/storage.h"
#include "platform/memory_store.h"
#if RUSHFIELD_HAVE_SQLITE
#include "platform/store/sqlite_store.h"
#endif
#include "tests/test_world.h"
#include "game/core/pools.h"

namespace rf {
namespace {

// The tests drive the result screen and read it back from the display list, which drawn() copies
// into Quad values; a Quad keeps text for text planes alone, and fixed means the plane has no
// screen_move. ResultScreen calls score_run directly on a world set by hand, LostRun turns the
// whole pipeline, and the last test repeats a lost run in a child process over a database file.
// They share one clock, m.section_effect: 0 while the army stands, 1 after the first lost step, 2
// after the commit. A case that wants a new commit in the same world therefore sets it back to 0.
struct Quad {
    std::string kind, name, text;
    double x = 0, y = 0, w = 0, h = 0;
    int frame = 0;
    bool fixed = false;
};

// The display list as drawn this step, in the order of the adds.
std::vector<Quad> drawn(const Main& m) {
    // The scan starts at slot 1, so slot 0 is never reported, and slots whose o is not "on" are
    // skipped.
    std::vector<Quad> out;
    for (int i = 1; i < kPlanes; ++i) {
        const class8_plane& p = at(m.plane, i);
        if (p.o != "on") continue;
        out.push_back({p.kind, p.name, p.kind == "text" ? p.text : "", p.xx, p.yy, p.w, p.h,
                       p.frame, p.screen_move.empty()});
    }
    return out;
}

// The text shown at (x, y), "(none)" if no text quad is there.
std::string text_at(const Main& m, double x, double y) {
    // Positions are compared exactly, so callers must pass the very numbers the routine draws at.
    // The first match in draw order wins. A text that is drawn but empty gives "", which keeps it
    // apart from "(none)".
    for (const Quad& q : drawn(m))
        if (q.kind == "text" && q.x == x && q.y == y) return q.text;
    return "(none)";
}

int count_frames(const Main& m, const std::string& nick, int frame) {
    int n = 0;
    for (const Quad& q : drawn(m)) n += q.name == nick && q.frame == frame;
    return n;
}

// A store that remembers which keys were written, in order.
class RecordingStore final : public platform::KeyValueStore {
public:
    // Reads go straight to inner and leave no trace. Writes through this class are logged and then
    // forwarded, so a test that seeds values through inner keeps them out of sets.
    std::int32_t get_int(std::string_view k) override { return inner.get_int(k); }
    std::string get_string(std::string_view k) override { return inner.get_string(k); }
    void set_int(std::string_view k, std::int32_t v) override {
        sets.emplace_back(k);
        inner.set_int(k, v);
    }
    void set_string(std::string_view k, std::string_view v) override {
        sets.emplace_back(k);
        inner.set_string(k, v);
    }
    bool has(std::string_view k) override { return inner.has(k); }
    std::vector<Entry> entries() override { return inner.entries(); }

    platform::MemoryStore inner;
    std::vector<std::string> sets;
};

// score_run on its own, as the pipeline calls it once per step of a battle whose army is gone.
struct ResultScreen : ::testing::Test {
    // w must be declared before m, because m is a reference into the world that w owns.
    test::TestWorld w;
    Main& m = *w.m;
    RecordingStore store;

    // Sets up a lost battle with 12 kills (120 points), 37 coins and 100 in the purse. A screen_x
    // of 98.6 is shown as 9 metres: a tenth of it is 9.86, and the fraction is dropped, so
    // rounding would be caught as 10.
    void SetUp() override {
        ASSERT_TRUE(w.started) << w.start_error;
        m.pf.store = &store;
        storage_inicio(m);
        // Clears whatever storage_inicio wrote, so that sets holds the writes of score_run alone.
        store.sets.clear();
        m.section = "play";
        m.unit_total_1 = 0;
        m.score_kills = 12;
        m.gold_catch = 37;
        m.screen_x = 98.6;
        m.gold = 100;
    }

    // A fresh display list, the routine, and the end of the step's press.
    void step() {
        // Without the clear, quads of earlier steps would still be found by drawn(). The press is
        // dropped after the routine so that it lasts for one step. Nothing here advances the
        // tweens or the advertising countdown.
        plane_clear(m);
        score_run(m);
        m.mouse_down = "";
    }

    // The six rows lie 60 apart from y = 200 down to -100, each with a label at x = -250 and a
    // value at x = 250. A row of "|" means both texts are drawn but empty; missing texts would
    // read "(none)|(none)".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int r = 0; r < 6; ++r) {
            double y = 200 - 60 * r;
            out.push_back(text_at(m, -250, y) + "|" + text_at(m, 250, y));
        }
        return out;
    }
};

// The run's first step shows the totals and leaves the purse alone, the second pays 100 + 37 =
// 137, and later steps must pay nothing more. The new bests reach the screen one step after they
// are stored.
TEST_F(ResultScreen, ShowsTheRunAndPaysItsCoinsOnceOnTheSecondStep) {
    step();
    EXPECT_EQ(text_at(m, 320, 330), "37");
    EXPECT_EQ(text_at(m, 100, 330), "Points 120");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Destroy Points|120", "Best Destroy Points|0",
                                                "|", "Coin collected|37 Coins",
                                                "Distance Ran|9 Metter", "Best Distance|0 Metter"}));
    EXPECT_EQ(m.gold, 100) << "nothing is paid on the first step";
    EXPECT_TRUE(store.sets.empty());

    step();  // the commit
    EXPECT_EQ(m.gold, 137);
    EXPECT_EQ(store.get_int("gold"), 137);
    EXPECT_EQ(store.get_int("score kills"), 12);
    EXPECT_EQ(store.get_int("score distance"), 9);
    EXPECT_EQ(rows()[1], "Best Destroy Points|0") << "the commit step shows the old bests";
    EXPECT_EQ(rows()[5], "Best Distance|0 Metter");

    m.gold_catch = 40;  // a coin picked up after the commit
    step();
    EXPECT_EQ(rows()[1], "Best Destroy Points|120");
    EXPECT_EQ(rows()[5], "Best Distance|9 Metter");
    EXPECT_EQ(text_at(m, 320, 330), "40");
    EXPECT_EQ(rows()[3], "Coin collected|40 Coins");
    // Thirty more steps carry the screen past the appearance of the button, to show that no later
    // stage commits again.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(m.gold, 137) << "late coins never reach the purse";
    EXPECT_EQ(store.get_int("gold"), 137);
    EXPECT_EQ(store.sets.size(), 3u) << "gold and the two bests, once";
}

TEST_F(ResultScreen, DuringTheRunOnlyTheCornerIsDrawn) {
    // Three units still standing make this a running battle, so the list holds just the coin
    // picture and the two corner texts.
    m.unit_total_1 = 3;
    step();
    const std::vector<Quad> q = drawn(m);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].name, "coin");
    EXPECT_EQ(q[0].x, 300);
    EXPECT_EQ(q[0].y, 340);
    EXPECT_EQ(q[0].w, 40);
    EXPECT_EQ(q[0].h, 40);
    for (const Quad& one : q) {
        EXPECT_TRUE(one.fixed) << one.name;
        if (one.kind == "text") {
            EXPECT_EQ(one.name, "window lft");
        }
    }
    EXPECT_EQ(m.section_effect, 0);
    m.section = "home";
    step();
    EXPECT_TRUE(drawn(m).empty()) << "nothing outside a battle";
}

// Comparing the whole of sets pins the order of the writes as well as their presence. In "only
// further" 9 metres beat 8 and are written, while 12 kills against a best of 12 are not; the purse
// is written in every case.
TEST_F(ResultScreen, BestsAreReplacedOnlyByStrictlyGreaterResults) {
    struct Case {
        const char* name;
        int best_kills, best_distance;
        std::vector<std::string> written;
    };
    // The run: 12 kills, 9 metres.
    const Case cases[] = {
        {"equal", 12, 9, {"gold"}},
        {"worse", 13, 10, {"gold"}},
        {"better", 11, 8, {"gold", "score distance", "score kills"}},
        {"only further", 12, 8, {"gold", "score distance"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bests are seeded in the store and nowhere else, so the routine has to compare
        // against stored values.
        store.inner.set_int("score kills", c.best_kills);
        store.inner.set_int("score distance", c.best_distance);
        store.sets.clear();
        // Back to 0, the next two steps are again a first lost step and a commit.
        m.section_effect = 0;
        step();
        step();
        EXPECT_EQ(store.sets, c.written);
        EXPECT_EQ(store.get_int("score kills"), std::max(c.best_kills, 12));
        EXPECT_EQ(store.get_int("score distance"), std::max(c.best_distance, 9));
    }
}

// The camera goes on moving under the result screen (it follows the enemy, forwards or back):
// the distance line shows the camera's distance on the first step and the committed one from
// the commit on, whether or not it was a new best.
TEST_F(ResultScreen, TheDistanceShownFromTheCommitOnIsTheCommittedOne) {
    struct Case {
        const char* name;
        int best_distance;
        double later_x;  // where the camera is after the commit
        std::string best_line;  // the best line from the step after the commit
    };
    const Case cases[] = {
        {"a record, the camera going on", 5, 17720, "Best Distance|9 Metter"},
        {"no record, the camera going back", 69, -50, "Best Distance|69 Metter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.inner.set_int("score distance", c.best_distance);
        m.section_effect = 0;
        m.screen_x = 40;
        step();
        EXPECT_EQ(rows()[4], "Distance Ran|4 Metter") << "before the commit: where the camera is";
        m.screen_x = 98.6;
        step();  // the commit
        EXPECT_EQ(rows()[4], "Distance Ran|9 Metter");
        EXPECT_EQ(store.get_int("score distance"), std::max(c.best_distance, 9));
        for (int i = 0; i < 20; ++i) {
            m.screen_x = c.later_x + i;
            step();
            ASSERT_EQ(rows()[4], "Distance Ran|9 Metter") << "step " << i;
            ASSERT_EQ(rows()[5], c.best_line) << "step " << i;
        }
    }
}

TEST_F(ResultScreen, TheBackButtonAnswersFromTheFirstStepBeforeItIsDrawn) {
    struct Case {
        double x, y;
        bool home;
    };
    // The cases sit on both sides of each edge of the button's area: x = -188 and 176 hit while
    // -189 and 177 miss, y = -323 and -238 hit while -324 and -237 miss.
    const Case cases[] = {
        {0, -280, true},     {-188, -238, true},  {176, -323, true}, {-189, -280, false},
        {177, -280, false},  {0, -324, false},    {0, -237, false},  {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        m.section = "play";
        m.section_effect = 0;
        m.mouse_x = c.x;
        m.mouse_y = c.y;
        m.mouse_down = "on";
        step();
        EXPECT_EQ(m.section, c.home ? "home" : "play");
        // A hit leaves with the clock back at 0, ready for the next battle; a miss lets the first
        // step count as usual.
        EXPECT_EQ(m.section_effect, c.home ? 0 : 1);
        EXPECT_EQ(count_frames(m, "menu test", 4), 0) << "the button is not drawn yet";
    }
    EXPECT_TRUE(store.sets.empty()) << "leaving on the first step commits nothing";
    EXPECT_EQ(m.gold, 100);
}

TEST_F(ResultScreen, ThePanelShowsAtOnceAndTheButtonPopsInOnTheSixteenthStep) {
    for (int s = 1; s <= 16; ++s) {
        step();
        SCOPED_TRACE(s);
        EXPECT_EQ(count_frames(m, "menu test", 3), 1);
        EXPECT_EQ(count_frames(m, "menu test", 4), s == 16 ? 1 : 0);
        bool tween = false;
        // A tween once started stays on here because step() does not run the motions, so it is
        // found on step 15 and again on step 16, when the button is first drawn.
        for (const class8_motion& t : m.motion) tween |= t.o == "on" && t.k == "menu item boton down";
        EXPECT_EQ(tween, s >= 15) << "the tween starts on the fifteenth step";
    }
    for (const Quad& q : drawn(m)) {
        EXPECT_TRUE(q.fixed) << q.name << " " << q.frame;
        if (q.name == "menu test" && q.frame == 3) {
            EXPECT_EQ(q.x, 0);
            EXPECT_EQ(q.y, -50);
        }
    }
    // The button is placed by its tween about the anchor (5, -570); at rest it sits at (0, 0).
    m.motion = {};
    step();
    for (const Quad& q : drawn(m))
        if (q.name == "menu test" && q.frame == 4) {
            EXPECT_EQ(q.x, 0);
            EXPECT_EQ(q.y, 0);
            EXPECT_EQ(q.w, 100);
        }
}

// The limit is strict: -1 asks and 0 does not. Asking sets showad_on and restarts the countdown at
// 23100; otherwise both fields stay as they were.
TEST_F(ResultScreen, TheCommitAsksForAnInterstitialOnlyOnceTheCountdownIsBelowZero) {
    struct Case {
        std::int32_t time_ads;
        bool asks;
    };
    for (const Case c : {Case{-1, true}, Case{-23100, true}, Case{0, false}, Case{23100, false}}) {
        SCOPED_TRACE(c.time_ads);
        m.section_effect = 0;
        m.ads.showad_on = "";
        m.ads.time_ads = c.time_ads;
        step();
        EXPECT_EQ(m.ads.showad_on, "") << "not before the commit";
        step();
        EXPECT_EQ(m.ads.showad_on, c.asks ? "on" : "");
        EXPECT_EQ(m.ads.time_ads, c.asks ? 23100 : c.time_ads);
    }
}

// Whole battles through the pipeline, as a player meets them.
struct LostRun : ::testing::Test {
    test::TestWorld w;
    Main& m = *w.m;

    void SetUp() override { ASSERT_TRUE(w.started) << w.start_error; }

    // Does nothing if the game has already reached the step. The loop relies on each turn moving
    // m.fps forward.
    void run_to(double step) {
        while (m.fps < step) w.turn();
    }
    // From wherever the game is, the play button pressed so that `step` sees it.
    void press_play(double step) {
        // Stops one step short, since the turn below is the one that reads the input:
        // press_play(200) runs to 199 and presses on 200.
        run_to(step - 1);
        w.platform.input.down = w.platform.input.held = true;
        w.platform.input.x = 0;
        w.platform.input.y = 100;
        w.turn();
    }
    // The whole army falls between two steps; the next step is the result screen's first.
    void lose(double coins, double kills) {
        // Units of team 0 are emptied in place and unit_total_1 is left for the next step to
        // count, as it would be in a real battle.
        for (class8_unit& u : m.unit)
            if (u.team == 0) u.o = "";
        m.gold_catch = coins;
        m.score_kills = kills;
    }
    // The first row's label is enough to tell, as it is absent while the army stands.
    bool result_shown() const { return text_at(m, -250, 200) == "Destroy Points"; }
};

// On the battle's first step unit_total_1 is 0 although the army is there, the same value that
// marks a loss. The test holds the two apart: that step must neither show the screen nor move
// section_effect, or a real loss would commit one step early.
TEST_F(LostRun, TheBattlesFirstStepShowsNoResultAndALossCommitsOnItsSecondStep) {
    press_play(200);
    w.turn();  // step 201: the battle is set up, its units counted before they stood
    ASSERT_EQ(m.section, "play");
    ASSERT_EQ(m.unit_total_1, 0) << "the count itself is left as it is";
    EXPECT_FALSE(result_shown());
    EXPECT_EQ(m.section_effect, 0);
    for (int i = 0; i < 50; ++i) w.turn();
    EXPECT_EQ(m.section_effect, 0) << "no step of a standing army counts as lost";

    const double purse = m.gold;
    lose(37, 12);
    w.turn();
    EXPECT_TRUE(result_shown());
    EXPECT_EQ(m.section_effect, 1);
    EXPECT_EQ(m.gold, purse) << "a real loss does not commit on its first step";
    w.turn();
    EXPECT_EQ(m.section_effect, 2);
    EXPECT_EQ(m.gold, purse + 37);
    EXPECT_EQ(w.platform.store.get_int("gold"), purse + 37);
}

// The back key arrives on the very step that would have committed, and leaving must win.
TEST_F(LostRun, TheBackKeyBeforeTheSecondStepCommitsNothing) {
    press_play(200);
    run_to(260);
    const double purse = m.gold;
    lose(37, 12);
    w.turn();
    ASSERT_TRUE(result_shown());
    w.platform.input.back = true;
    w.turn();
    EXPECT_EQ(m.section, "home");
    // The long run at home shows that the abandoned payment is not made later either.
    run_to(400);
    EXPECT_EQ(m.gold, purse);
    EXPECT_EQ(w.platform.store.get_int("gold"), 0);
    EXPECT_EQ(w.platform.store.get_int("score kills"), 0);
}

TEST_F(LostRun, TheFirstLostRunShowsAnInterstitialAndASecondSoonAfterDoesNot) {
    // The advertisement must be ready before the loss, since the commit asks for it and it is
    // expected to be shown within the same step.
    w.platform.ads.report(platform::AdEvent::Ready);
    w.platform.ads.deliver_events();
    press_play(200);
    run_to(260);
    lose(1, 1);
    w.turn();
    w.turn();  // the commit: the advertising script's turn comes last in the same step
    EXPECT_EQ(w.platform.ads.shown, std::vector<platform::AdRef>{1});
    // The commit restarts the countdown at 23100, and the advertising script has already taken one
    // off by the end of the step.
    EXPECT_EQ(m.ads.time_ads, 23099);

    // Back home with the button, and a second run lost a few hundred steps later.
    run_to(m.fps + 20);
    w.platform.input.down = true;
    w.platform.input.x = 0;
    w.platform.input.y = -280;
    w.turn();
    ASSERT_EQ(m.section, "home");
    press_play(m.fps + 10);
    run_to(m.fps + 60);
    ASSERT_EQ(m.section, "play");
    lose(1, 1);
    w.turn();
    w.turn();
    ASSERT_TRUE(result_shown());
    // The second commit comes about 93 steps after the first, so the countdown is still near 23000
    // and no new advertisement is asked for.
    EXPECT_EQ(w.platform.ads.shown.size(), 1u);
    EXPECT_GT(m.ads.time_ads, 0);
    EXPECT_EQ(w.platform.store.get_int("gold"), 2) << "both runs were paid";
}

#if RUSHFIELD_HAVE_SQLITE  // the progress file needs the SQLite store
// The child is ended by SIGKILL, which runs no destructors, so the file holds just what the commit
// itself got to disk. If the commit step is not reached the child exits with 3, which fails the
// signal check instead of passing unnoticed.
TEST(ResultScreenOnDisk, ThePurseSurvivesAKillRightAfterTheCommit) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // file.
    const fs::path file =
        fs::temp_directory_path() / ("rf_score_kill_" + std::to_string(::getpid()) + ".db");
    // SQLite may keep "-wal" and "-shm" files beside the database, and a leftover of either could
    // affect the next opening, so all three go together. Files that do not exist are passed over
    // through the error code.
    auto remove_all = [&] {
        std::error_code ec;
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(file.string() + end, ec);
    };
    remove_all();
    platform::HeadlessLog log;

    // The child plays to the commit step and dies there without closing anything.
    EXPECT_EXIT(
        {
            auto store = platform::open_sqlite_store(file.string(), &log);
            test::TestWorld w;
            Main& m = *w.m;
            m.pf.store = store.get();
            while (m.fps < 199) w.turn();
            w.platform.input.down = true;
            w.platform.input.x = 0;
            w.platform.input.y = 100;
            w.turn();
            while (m.fps < 260) w.turn();
            for (class8_unit& u : m.unit)
                if (u.team == 0) u.o = "";
            m.gold_catch = 37;
            m.score_kills = 12;
            w.turn();
            w.turn();
            if (m.section_effect == 2) std::raise(SIGKILL);
            std::_Exit(3);
        },
        testing::KilledBySignal(SIGKILL), "");

    // The parent opens the file afresh, so these values come from disk and not from the child's
    // memory.
    auto store = platform::open_sqlite_store(file.string(), &log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get_int("gold"), 37);
    EXPECT_EQ(store->get_int("score kills"), 12);
    // The store is closed before its files are removed.
    store.reset();
    remove_all();
}
#endif

}  // namespace
}  // namespace rf
