/*
 * Runs menu_food one step at a time on a small battle world and checks what it draws and how it
 * changes the energy state. Each test sets fields on w.m, calls step(), then reads the quads or
 * the same fields back. The clock is the fps field, which step() leaves for the test to set, so a
 * refill beat is picked by value. Table cases build a fresh world each time, so no state leaks
 * between them, while the difficulty tests keep one world over many steps because they check what
 * carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/player/player.h"
#include "tests/army_world.h"

namespace rf::test {
namespace {

struct EnergyWorld : ArmyWorld {
    void step() {
        // The clear has to come before the drawing, since tests read w.quads() after step()
        // returns.
        plane_clear(*m);
        menu_food(*m);
    }
};

TEST(MenuFood, DrawsTheMeterItsCellsAndTheUnitCounter) {
    struct Case {
        double food;
        int cells;
    };
    // Cells count whole points only: 2.5 energy gives two cells, not three.
    for (const Case c : {Case{0, 0}, Case{2.5, 2}, Case{3, 3}, Case{10, 10}}) {
        EnergyWorld w;
        w.m->food = c.food;
        w.m->food_cien = 40;
        w.m->unit_total_1 = 7;
        w.m->unit_max = 12;
        w.step();
        SCOPED_TRACE(testing::Message() << "energy " << c.food);
        const auto q = w.quads();
        // Four quads are there at any energy: back, fill, icon and text. ASSERT stops the test
        // here, as the indexing below would run past the end of a shorter list.
        ASSERT_EQ(q.size(), 4u + c.cells);
        for (const class8_plane* p : q) EXPECT_EQ(p->screen_move, "") << "fixed to the screen";
        // Back, fill over it, cells over the fill, then the counter.
        EXPECT_EQ(q[0]->name, "energy");
        EXPECT_EQ(q[0]->frame, 0);
        EXPECT_EQ(q[0]->xx, -485.25);
        EXPECT_EQ(q[0]->yy, 340);
        EXPECT_EQ(q[0]->w, 100);
        EXPECT_EQ(q[1]->frame, 1);
        EXPECT_EQ(q[1]->xx, -484.25);
        // With food_cien at 40 the width is 39.6. The same step may also move the fill, so drawing
        // has to read it first.
        EXPECT_DOUBLE_EQ(q[1]->w, 40 * 3 * 0.33) << "the fill as it stood before this step";
        EXPECT_EQ(q[1]->h, 85);
        for (int k = 0; k < c.cells; ++k) {
            EXPECT_EQ(q[2 + k]->frame, 2);
            EXPECT_EQ(q[2 + k]->xx, -485.25 + 30 * k);
        }
        const class8_plane& icon = *q[2 + c.cells];
        EXPECT_EQ(icon.name, "item1");
        EXPECT_EQ(icon.xx, -57.5);
        EXPECT_EQ(icon.w, 140);
        EXPECT_EQ(icon.h, 140);
        const class8_plane& text = *q[3 + c.cells];
        EXPECT_EQ(text.kind, "text");
        EXPECT_EQ(text.name, "window");
        EXPECT_EQ(text.xx, -87.5);
        EXPECT_EQ(text.yy, 330);
        EXPECT_EQ(text.text, "7/12");
    }
}

TEST(MenuFood, TheCounterShowsWholeNumbers) {
    struct Case {
        double live;
        double cap;
        const char* text;
    };
    // Totals are doubles, yet whole values print without a decimal point. The last case pins the
    // exponent form and shows that a fraction is kept, not rounded.
    const Case cases[] = {
        {10, 10, "10/10"}, {0, 24, "0/24"}, {100000, 24, "100000/24"}, {1e300, 1.5, "1e+300/1.5"}};
    for (const Case& c : cases) {
        EnergyWorld w;
        w.m->unit_total_1 = c.live;
        w.m->unit_max = c.cap;
        w.step();
        EXPECT_EQ(w.quads("window").at(0)->text, c.text);
    }
}

TEST(MenuFood, BothEnergiesRefillOnTheirOwnClocks) {
    struct Case {
        double fps;
        double food, food2, cap, slowdown;
        double food_after, food2_after;
    };
    // food gains a point when fps is a multiple of 58, food2 on multiples of 66 minus the
    // slowdown. With slowdown 2 the beat is 64, so 64 refills food2 and 66 doesn't. A meter
    // already at 10 stays there.
    const Case cases[] = {
        {57, 3, 4, 10, 0, 3, 4},       {58, 3, 4, 10, 0, 4, 4},  {116, 10, 4, 10, 0, 10, 4},
        {66, 3, 4, 10, 0, 3, 5},       {66, 3, 10, 10, 0, 3, 10}, {64, 3, 4, 24, 2, 3, 5},
        {66, 3, 4, 24, 2, 3, 4},       {3828, 0, 0, 10, 0, 1, 1},  // 58 × 66: both
    };
    for (const Case& c : cases) {
        EnergyWorld w;
        w.m->fps = c.fps;
        w.m->food = c.food;
        w.m->food2 = c.food2;
        w.m->unit_max2 = c.cap;
        w.m->dificulty_rd = c.slowdown;
        w.step();
        SCOPED_TRACE(testing::Message() << "step " << c.fps);
        EXPECT_EQ(w.m->food, c.food_after);
        EXPECT_EQ(w.m->food2, c.food2_after);
    }
}

TEST(MenuFood, TheFillCreepsTowardsTheNextPointAndDropsBack) {
    struct Case {
        const char* what;
        double fps, fill, food;
        double fill_after;
    };
    // The fill creeps 2 % towards 10 * (food + 1): from 15 with 1 point, 15 + (20 - 15) * 0.02 =
    // 15.1. A drop lands on 10 * food + 1, so 3 points give 31. On the 66 beat the drop comes
    // before the creep: 45 falls to 41, then gains 9 * 0.02.
    const Case cases[] = {
        {"creeps 2 % of the way", 1, 15, 1, 15.1},
        {"left full by the last battle: 98.2, then clamped", 1, 100, 0, 1},
        {"5 of 8 points spent", 1, 81, 3, 31},
        {"falls back on the enemy's beat", 66, 45, 4, 41 + 9 * 0.02},
        {"stays full at 10 points", 1, 100, 10, 100},
        {"stays full at 10 points on the beat", 66, 100, 10, 100},
    };
    for (const Case& c : cases) {
        EnergyWorld w;
        w.m->fps = c.fps;
        w.m->food_cien = c.fill;
        w.m->food = c.food;
        w.step();
        EXPECT_DOUBLE_EQ(w.m->food_cien, c.fill_after) << c.what;
    }
}

TEST(MenuFood, ANewBattleStartsTheFillFromItsEnergy) {
    EnergyWorld w;
    w.m->section = "home";
    w.m->upload = "on";
    w.m->food = 7;
    w.m->food_cien = 100;  // what the last battle left
    new_game(*w.m);
    w.step();
    // 1 is the drop value for zero energy; had the 7 points survived new_game, the drop would land
    // on 71.
    EXPECT_EQ(w.m->food_cien, 1);
}

TEST(MenuFood, TheDifficultyRisesOncePerFullMeterAtTheTopCap) {
    EnergyWorld w;
    w.m->unit_max2 = 24;
    w.m->food2 = 23;
    w.m->fps = 66;
    // The draw must be queued before the step that uses it. 23 + 1 reaches the cap of 24,
    // difficulty goes up by 2, and the drawn 1.5 is cut to 1.
    w.draws.queue(0, 2, {1.5f});
    w.step();
    EXPECT_EQ(w.m->food2, 24);
    EXPECT_EQ(w.m->dificulty, 2);
    EXPECT_EQ(w.m->dificulty_rd, 1);
    EXPECT_EQ(w.m->dificulty_on, "off");

    // food2 stays at 24 throughout, so it is the "off" mark that holds back a second rise.
    for (int i = 0; i < 10; ++i) {
        w.m->fps += 1;
        w.step();
    }
    EXPECT_EQ(w.m->dificulty, 2) << "once per fill";
    EXPECT_EQ(w.draws.times_asked(0, 2), 1);

    // Falling below the cap clears the mark and allows the next rise. fps rests at 76 from here
    // on, which is on no food2 beat, so the zero stays zero.
    w.m->food2 = 0;  // the wave spent it
    w.step();
    EXPECT_EQ(w.m->dificulty_on, "");
    w.m->food2 = 24;
    w.draws.queue(0, 4, {4});
    w.step();
    EXPECT_EQ(w.m->dificulty, 4);
    EXPECT_EQ(w.m->dificulty_rd, 4) << "the closed draw's top end";
    w.m->food2 = 0;
    w.step();
    w.m->food2 = 24;
    // Difficulty is already 4, so the range asked for is still 0 to 4. The slowdown is drawn anew
    // all the same, and 2.9 becomes 2.
    w.draws.queue(0, 4, {2.9f});
    w.step();
    EXPECT_EQ(w.m->dificulty, 4) << "and no further";
    EXPECT_EQ(w.m->dificulty_rd, 2);
}

TEST(MenuFood, BelowTheTopCapTheDifficultyNeverRises) {
    EnergyWorld w;
    w.m->unit_max2 = 22;
    // 5000 steps hold 75 beats of 66, ample to fill 22 points, so the meter is full for a long
    // stretch without a draw.
    for (int step = 1; step <= 5000; ++step) {
        w.m->fps = step;
        w.step();
    }
    EXPECT_EQ(w.m->food2, 22);
    EXPECT_EQ(w.m->dificulty, 0);
    EXPECT_EQ(w.m->dificulty_on, "");
    EXPECT_TRUE(w.draws.asked.empty());
}

TEST(MenuFood, OutsideABattleNothingIsDrawnOrRefilled) {
    EnergyWorld w;
    w.m->section = "home";
    // Both refill beats fall on this value, so only the section can be what keeps the two energies
    // at 0.
    w.m->fps = 58 * 66;
    w.m->food_cien = 50;
    w.step();
    EXPECT_TRUE(w.quads().empty());
    EXPECT_EQ(w.m->food, 0);
    EXPECT_EQ(w.m->food2, 0);
    EXPECT_EQ(w.m->food_cien, 50);
}

}  // namespace
}  // namespace rf::test
