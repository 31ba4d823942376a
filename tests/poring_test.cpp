/*
 * Drives the medal and poring routine one step at a time and checks the state, quads and sounds it
 * leaves behind. The fixtures set up the medal array and queue random draws by range; a step then
 * empties the display list and runs the routine, so a result can be traced to numbers chosen in
 * the test. Medal tests come first: the offer, its motion, and the tap that opens it. One test
 * runs the whole pipeline to pin the order in which routines take a tap. The rest place porings
 * directly and check their hops and bursts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/display/display.h"
#include "game/player/player.h"
#include "game/step/pipeline.h"
#include "tests/army_world.h"

namespace rf::test {
namespace {

// Template numbers for spawning, and also indices into the card table that the burst test reads
// its attack from, so they must follow the catalogue's order.
constexpr int kWarrior = 0, kPoring = 7;

// An army facing no enemy, with no medal out. In the medal array slot 0 is the state (5 asks for
// an offer, 1 is a medal on the field, 0 is none), slot 1 its x, slot 2 the height it bobs around,
// slot 4 the current bob and slot 5 how many porings it holds. The army total must stay above
// zero, since without an army no tap opens a medal.
struct GiftWorld : ArmyWorld {
    GiftWorld() {
        m->poring_gift_ar = {0, -1, -1, -1, -1, -1, -1};
        m->unit_total_1 = 5;
        m->unit_total_2 = 0;
    }
    // Clearing the list first makes the quads counted afterwards this step's alone. The step
    // counter is not advanced here; a test that needs time to pass sets fps itself.
    void step() {
        plane_clear(*m);
        unit_poring(*m);
    }
    // A medal on the field at x holding n porings.
    void medal(double x, double n) {
        auto& g = m->poring_gift_ar;
        g[0] = 1;
        g[1] = x;
        g[2] = 250;
        g[5] = n;
    }
    // Where the medal will stand in the next step.
    double next_x() const { return m->poring_gift_ar[1] + 6; }
    // Works from the current fps because step() leaves it alone. Like next_x(), it must be read
    // before the step, which moves the medal.
    double next_y() const {
        const double v = fuin_fuan(m->fps, 100);
        return 250 + busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
    }
    // A release at the screen point over the battlefield point (x, y).
    void release_over(double x, double y) {
        // The camera's mapping turned round. At zoom 0.5 with the screen at 300, x 506 becomes
        // (506 - 300) * 0.5 = 103, and y is first lowered by (1 / 0.5 - 1) * 255 = 255, then
        // halved.
        m->mouse_up = "on";
        m->mouse_x = (x - m->screen_x) * m->zoom;
        m->mouse_y = (y - (1 / m->zoom - 1) * 255) * m->zoom;
    }
    int porings() const {
        int n = 0;
        for (const class8_unit& u : m->unit) n += u.o == "on" && u.name == "poring";
        return n;
    }
};

TEST(UnitPoring, ARaidOffersAMedalOnlyEarlyAndWhileTheEnemyIsThin) {
    struct Case {
        double energy, cap, player_cap, live_enemies;
        float chance;
        bool drawn;  // whether the 70 % chance was drawn at all
        bool shown;
    };
    // Enemies must number less than half their cap: 4 of 10 and 11 of 24 pass, 5 of 10 does not.
    // Energy of 9.9 passes where 10 fails, and under the larger caps 15 passes where 17 fails. The
    // chance must be below 70, so 70 itself loses. Rows that fail a gate queue a chance of 0,
    // which would have won, so only the gate can have stopped them.
    const Case cases[] = {
        {5, 10, 10, 4, 69.9f, true, true},   {5, 10, 10, 4, 70, true, false},
        {5, 10, 10, 5, 0, false, false},     {10, 10, 10, 0, 0, false, false},
        {9.9, 10, 10, 0, 0, true, true},     {15, 24, 24, 11, 10, true, true},
        {17, 24, 24, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        GiftWorld w;
        w.m->poring_gift_ar[0] = 5;
        w.m->food2 = c.energy;
        w.m->unit_max2 = c.cap;
        w.m->unit_max = c.player_cap;
        w.m->unit_total_2 = c.live_enemies;
        w.m->screen_pivotx = -320;
        w.draws.queue(0, 100, {c.chance});
        // The number of porings held, kept as drawn with its fraction.
        w.draws.queue(2, 4, {3.25f});
        w.step();
        SCOPED_TRACE(testing::Message() << "energy " << c.energy << ", " << c.live_enemies
                                        << " enemies, chance " << c.chance);
        EXPECT_EQ(w.draws.times_asked(0, 100), c.drawn ? 1 : 0);
        const auto& g = w.m->poring_gift_ar;
        // A refused offer also leaves state 5, so the same raid does not ask again in the next
        // step.
        EXPECT_EQ(g[0], c.shown ? 1 : 0);
        EXPECT_EQ(w.quads("medal").size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        EXPECT_EQ(g[1], -320 + 6) << "at the army's rear, and drifting at once";
        EXPECT_EQ(g[2], 250);
        EXPECT_EQ(g[5], 3.25);
    }
}

TEST(UnitPoring, TheMedalBobsDriftsAndIsDrawnOnTheBattlefield) {
    struct Case {
        double fps;
        double offset;  // about
        std::int32_t frame;
    };
    // The bob runs from +100 at step 0 to -100 at step 100 and is back at the middle by 150. At 33
    // a straight line would give 34; the expected 50 shows that it follows an arc.
    const Case cases[] = {{0, 100, 0}, {100, -100, 0}, {150, 0, 5}, {250, 0, 5}, {33, 50, 9}};
    for (const Case& c : cases) {
        GiftWorld w;
        w.medal(1000, 3);
        w.m->fps = c.fps;
        w.step();
        SCOPED_TRACE(testing::Message() << "step " << c.fps);
        const auto& g = w.m->poring_gift_ar;
        EXPECT_NEAR(g[4], c.offset, 1.2);
        EXPECT_EQ(g[1], 1006);
        const auto q = w.quads("medal");
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0]->xx, 1006);
        EXPECT_EQ(q[0]->yy, 250 + g[4]);
        EXPECT_EQ(q[0]->frame, c.frame);
        EXPECT_EQ(q[0]->w, 150);
        EXPECT_EQ(q[0]->h, 150);
        EXPECT_EQ(q[0]->screen_move, "on") << "it follows the camera";
    }
    // Untouched, it goes on drifting right.
    GiftWorld w;
    // 50 steps of 6 make 300.
    w.medal(0, 3);
    for (int i = 0; i < 50; ++i) {
        w.m->fps += 1;
        w.step();
    }
    EXPECT_EQ(w.m->poring_gift_ar[1], 300);
    EXPECT_EQ(w.m->poring_gift_ar[0], 1);
}

TEST(UnitPoring, ATapWithinFiftyOfTheMedalReleasesItsPorings) {
    struct Case {
        double zoom, screen_x;
        double dx, dy;  // from the medal's drawn position, in world units
        double held;
        int released;
    };
    // The reach is a circle in world units, its edge excluded. At zoom 0.8, (30, 39) is about 49.2
    // away and opens the medal, while (30, 41) is about 50.8 away and does not, though both would
    // fit a square of 50. At zoom 0.5 the limit is still 50 world units, only 25 on the screen. A
    // fractional load goes up: 3.5 releases 4 and 2.5 releases 3.
    const Case cases[] = {
        {1, 0, 49, 0, 3.5, 4},     {1, 0, 50, 0, 3.5, 0},   {1, 0, 0, -49, 2.5, 3},
        {0.5, 300, 0, 49, 2, 2},   {0.5, 300, -50, 0, 2, 0}, {0.8, -150, 30, 39, 3, 3},
        {0.8, -150, 30, 41, 3, 0},
    };
    for (const Case& c : cases) {
        GiftWorld w;
        w.m->zoom = c.zoom;
        w.m->screen_x = c.screen_x;
        w.m->fps = 41;
        w.medal(500, c.held);
        const double x = w.next_x(), y = w.next_y();
        w.release_over(x + c.dx, y + c.dy);
        // One horizontal and one vertical draw for each poring, enough for the largest release of
        // 4.
        w.draws.queue(-50, 50, {-50, 20, 50, 0});
        w.draws.queue(50, 100, {60, 70, 80, 100});
        w.step();
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", off by " << c.dx << ", "
                                        << c.dy << ", holding " << c.held);
        EXPECT_EQ(w.porings(), c.released);
        const bool taken = c.released > 0;
        EXPECT_EQ(w.m->poring_gift_ar[0], taken ? 0 : 1);
        // The tap is marked as taken only when the medal opens, so a miss stays free for other
        // routines.
        EXPECT_EQ(w.m->mouse_on_button, taken ? "on" : "");
        EXPECT_EQ(w.quads("medal").size(), taken ? 0u : 1u);
        EXPECT_EQ(w.sounds(), taken ? std::vector<std::string>{"64"} : std::vector<std::string>{});
        if (!taken) {
            EXPECT_EQ(w.m->poring_gift_ar[1], x) << "the medal drifts on";
            continue;
        }
        const float vx[] = {-50, 20, 50, 0}, vy[] = {60, 70, 80, 100};
        for (int k = 0; k < c.released; ++k) {
            // Released porings fill the unit slots from 1 in order, which is why the k-th one
            // carries the k-th pair of draws.
            const class8_unit& p = w.unit(1 + k);
            EXPECT_EQ(p.name, "poring");
            EXPECT_EQ(p.team, 0);
            EXPECT_EQ(p.xx, x);
            EXPECT_EQ(p.yy, y);
            EXPECT_EQ(p.vel_x, vx[k]);
            EXPECT_EQ(p.vel_y, vy[k]);
        }
    }
}

TEST(UnitPoring, AMedalIsNotOpenedWithoutArmyOrWithoutARelease) {
    // Each round lacks just one condition: first the army with a release present, then the release
    // with an army present.
    for (const bool army : {false, true}) {
        GiftWorld w;
        w.medal(500, 3);
        const double x = w.next_x(), y = w.next_y();
        w.release_over(x, y);
        w.m->unit_total_1 = army ? 5 : 0;
        if (army) w.m->mouse_up = "";  // taken by an earlier routine of the step
        w.step();
        EXPECT_EQ(w.porings(), 0);
        EXPECT_EQ(w.m->poring_gift_ar[0], 1);
        EXPECT_EQ(w.m->mouse_on_button, "");
    }
}

// Through the whole step: bought units waiting to be placed take the tap first, where it
// lands, and the medal stays shut.
TEST(UnitPoring, BoughtUnitsWaitingForPlacementTakeTheTapBeforeTheMedal) {
    ArmyWorld w;
    Main& m = *w.m;
    // Nothing is queued in this test, so the whole steps draw from the platform's random source.
    m.pf.random = &w.platform.random;
    m.upload = "on";  // the battle's first step sets up the skill bar
    m.fps = 1000;
    m.inicio = "";
    process_run(m);
    ASSERT_EQ(at(m.boton_skill, 0).o, "on") << "the battle's first step sets up the skill bar";
    for (class8_unit& u : m.unit)
        if (u.o == "on" && u.team == 1) u.xx += 5000;  // out of everybody's way
    process_run(m);
    // Two bought units waiting for the tap that places them.
    at(m.boton_skill, 0).select = "on";
    at(m.boton_skill, 0).number_count = 2;
    m.poring_gift_ar = {1, m.screen_pivotx, 250, -1, 0, 3, -1};
    auto warriors = [&m] {
        int n = 0;
        for (const class8_unit& u : m.unit) n += u.o == "on" && u.name == "warrior" && u.team == 0;
        return n;
    };
    const int warriors_before = warriors();

    // A release right on the medal of the coming step.
    const double x = m.poring_gift_ar[1] + 6;
    // Unlike GiftWorld::step(), the pipeline counts the step before the medal moves, hence fps +
    // 1.
    const double v = fuin_fuan(m.fps + 1, 100);
    const double y = 250 + busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
    m.mouse_up = "on";
    // Rounded to whole pixels like a sampled pointer; the half pixel this may cost is small
    // against the reach of 50.
    m.mouse_x = std::nearbyint((x - m.screen_x) * m.zoom);
    m.mouse_y = std::nearbyint((y - (1 / m.zoom - 1) * 255) * m.zoom);
    process_run(m);
    EXPECT_EQ(at(m.boton_skill, 0).select, "");
    EXPECT_EQ(m.poring_gift_ar[0], 1) << "the medal is still on the field";
    int porings = 0;
    for (const class8_unit& u : m.unit) porings += u.o == "on" && u.name == "poring";
    EXPECT_EQ(porings, 0);
    EXPECT_EQ(warriors(), warriors_before + 2) << "dropped in at the tap";
}

struct BurstWorld : GiftWorld {
    int poring_at(double x, double y) { return spawn(kPoring, x, y); }
};

TEST(UnitPoring, GroundedPoringsHopTowardsTheirPoint) {
    struct Case {
        const char* what;
        const char* mov;
        double xx, obj_x, pivot;
        double jump_x;
    };
    // Without an order the goal is the pivot plus 100, so a pivot of -100 means 0: a poring at 0
    // hops right and one at 1 hops left. With an order the goal is obj_x and the stride is halved.
    // In the last row the pivot pulls far left, yet the hop goes right, so the pivot is ignored
    // and a tie counts as right.
    const Case cases[] = {
        {"towards 100 past the rear", "", 0, 0, -100, 0.2},
        {"back to 100 past the rear", "", 1, 0, -100, -0.2},
        {"to its point, at half the stride", "on", 50, 80, 9000, 0.1},
        {"back to its point", "on", 50, 49, -9000, -0.1},
        {"standing on its point", "on", 50, 50, -9000, 0.1},
    };
    for (const Case& c : cases) {
        BurstWorld w;
        const int p = w.poring_at(c.xx, -255);
        w.unit(p).mov = c.mov;
        w.unit(p).obj_x = c.obj_x;
        w.m->screen_pivotx = c.pivot;
        w.draws.queue(0, 2, {1, 1});
        w.step();
        EXPECT_DOUBLE_EQ(w.unit(p).jump2d_x, c.jump_x) << c.what;
        EXPECT_DOUBLE_EQ(w.unit(p).jump2d_y, 0.7) << c.what;
    }
    // r1 sets the height and r2 the stride.
    BurstWorld w;
    const int p = w.poring_at(0, -255);
    // Against the 0.7 and 0.2 that draws of 1 and 1 gave above, a first draw of 2 raises the
    // height to 0.8 and a second of 0 cuts the stride to 0.1.
    w.draws.queue(0, 2, {2, 0});
    w.step();
    EXPECT_DOUBLE_EQ(w.unit(p).jump2d_y, 0.8);
    EXPECT_DOUBLE_EQ(w.unit(p).jump2d_x, 0.1);
}

TEST(UnitPoring, APoringInTheAirNeitherHopsNorBursts) {
    struct Case {
        double yy;
        bool acts;
    };
    // The limit is 50 above the ground at -255, and -205 itself still counts as grounded. The
    // enemy stands at the poring's own height, 30 away, so reach never decides the outcome.
    for (const Case c : {Case{-204.9, false}, Case{-205, true}, Case{-255.1, true}}) {
        BurstWorld w;
        const int p = w.poring_at(0, c.yy);
        const int e = w.spawn(kWarrior, 30, c.yy, 1);
        const double hp = w.unit(e).hp;
        w.step();
        SCOPED_TRACE(testing::Message() << "at y " << c.yy);
        EXPECT_EQ(w.unit(p).jump2d_y != 0, c.acts);
        EXPECT_EQ(w.unit(e).hp < hp, c.acts);
        EXPECT_EQ(w.unit(p).hp < 0, c.acts);
    }
}

TEST(UnitPoring, OneBurstHitsEveryEnemyInReachAndPlaysOnce) {
    BurstWorld w;
    const int p = w.poring_at(0, -255);
    const int near1 = w.spawn(kWarrior, 60, -255, 1);
    // 70 across and 70 up is about 98.99, inside the reach of 100; the warrior at exactly 100 is
    // outside it.
    const int near2 = w.spawn(3, -70, -185, 1);       // a giant, 99 away on the diagonal
    const int far = w.spawn(kWarrior, 100, -255, 1);  // just out of reach
    const int own = w.spawn(kWarrior, 10, -255, 0);   // the poring's own side
    // Coins for the two victims, handed out in slot order: 2 to the first, 4.5 to the giant.
    w.draws.queue(2, 5, {2, 4.5f});
    const double poring_hp = w.unit(p).hp;
    const double hp[] = {w.unit(near1).hp, w.unit(near2).hp, w.unit(far).hp, w.unit(own).hp};
    const double atk = w.m->card[kPoring].attack;
    w.step();

    EXPECT_EQ(w.unit(near1).hp, hp[0] - atk);
    EXPECT_EQ(w.unit(near2).hp, hp[1] - atk);
    EXPECT_EQ(w.unit(near1).coin, 2);
    EXPECT_EQ(w.unit(near2).coin, 4.5);
    EXPECT_EQ(w.unit(near1).coin_effect, 220);
    EXPECT_EQ(w.unit(near2).coin_effect, 220);
    EXPECT_EQ(w.unit(far).hp, hp[2]);
    EXPECT_EQ(w.unit(far).coin_effect, 0);
    EXPECT_EQ(w.unit(own).hp, hp[3]);
    EXPECT_EQ(w.unit(p).hp, poring_hp - 2 * 555) << "555 for each enemy it bursts on";
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"music_heng_jelly"});

    // The burst only takes hit points; leaving the field is the work of this later routine.
    unit_die(*w.m);
    EXPECT_EQ(w.unit(p).o, "") << "the burst was its end";
    EXPECT_EQ(w.unit(near1).o, "on");
}

TEST(UnitPoring, EachBurstingPoringPlaysItsOwnSound) {
    BurstWorld w;
    // Both stand 10 from the enemy. The first burst does not use it up: the dead are not removed
    // within this step, so the second poring still finds its target.
    w.poring_at(0, -255);
    w.poring_at(20, -255);
    w.poring_at(5000, -255);  // nobody near
    w.spawn(kWarrior, 10, -255, 1);
    w.step();
    EXPECT_EQ(w.sounds(), (std::vector<std::string>{"music_heng_jelly", "music_heng_jelly"}));
}

}  // namespace
}  // namespace rf::test
