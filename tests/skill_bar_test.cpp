#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/battle/battle.h"
#include "game/player/player.h"
#include "game/step/pipeline.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kTiger = 2;
constexpr int kHeal = 3, kFury = 4, kRay = 5, kPopulation = 6;

// Screen centres of the seven buttons.
constexpr double kX[7] = {-450, -450, -450, 82.5, 172.5, 262.5, 352.5};
constexpr double kY[7] = {200, 100, 0, -306, -306, -306, -306};

// A battle whose bar has just been set up, long past the logo screen, so that whole steps of
// the pipeline can run.
struct BarWorld : BattleWorld {
    BarWorld() {
        m->fps = 1000;
        m->inicio = "";
        m->upload = "on";
        menu_botonskill_upload(*m);
        m->upload = "";
    }
    class8_boton_skill& button(int slot) { return at(m->boton_skill, slot); }
    void release(double x, double y) {
        m->mouse_up = "on";
        m->mouse_x = x;
        m->mouse_y = y;
    }
    void press(int slot) { release(kX[slot], kY[slot]); }
    // One whole step, the release (if any) seen by it.
    void step() {
        platform.audio.next_step();
        process_run(*m);
    }
    bool heard(int clip) const {
        for (int c : platform.audio.effects)
            if (c == clip) return true;
        return false;
    }
    int count_units(double team) const {
        int n = 0;
        for (const class8_unit& u : m->unit) n += u.o == "on" && u.team == team ? 1 : 0;
        return n;
    }
    int count_planes(const std::string& name, double x, double y) const {
        int n = 0;
        for (const class8_plane& p : m->plane)
            n += p.o == "on" && p.name == name && p.xx == x && p.yy == y ? 1 : 0;
        return n;
    }
    const class8_plane* find_plane(const std::string& name, double x, double y) const {
        for (const class8_plane& p : m->plane)
            if (p.o == "on" && p.name == name && p.xx == x && p.yy == y) return &p;
        return nullptr;
    }
};

TEST(SkillBarUpload, ANewBattleRebuildsEveryButtonFromTheTable) {
    BarWorld w;
    struct Row {
        double number, cost, period;
    };
    const Row table[7] = {{4, 3, 165}, {3, 3, 165}, {2, 3, 165}, {1, 3, 550},
                          {1, 4, 550}, {1, 4, 880}, {1, 7, 990}};
    for (int i = 0; i < 7; ++i) {
        class8_boton_skill& b = w.button(i);
        b.select = "on";
        b.number_count = 5;
        b.bar = 12;
        b.execute = "on";
        b.execute_tick = 300;
        b.cost = 99;
    }
    w.m->unit_max = 10;
    w.m->upload = "";
    menu_botonskill_upload(*w.m);
    EXPECT_EQ(w.button(0).bar, 12) << "only the first step of a battle sets the bar up";

    w.m->upload = "on";
    menu_botonskill_upload(*w.m);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const class8_boton_skill& b = w.button(i);
        EXPECT_EQ(b.o, "on");
        EXPECT_EQ(b.xx, kX[i]);
        EXPECT_EQ(b.yy, kY[i]);
        EXPECT_EQ(b.number, table[i].number);
        EXPECT_EQ(b.cost, table[i].cost);
        EXPECT_EQ(b.select, "");
        EXPECT_EQ(b.number_count, 0);
        EXPECT_EQ(b.bar, 100);
        EXPECT_NEAR(b.bar_speed, 100 / table[i].period, 1e-15);
        EXPECT_EQ(b.execute, "");
        EXPECT_EQ(b.execute_tick, 0);
        EXPECT_EQ(b.execute_max, 555);
    }
    for (int i = 7; i < 20; ++i) EXPECT_EQ(at(w.m->boton_skill, i).o, "");
}

// Unit batches: cut to the room under the cap, counting the units already waiting, at a share
// of the cost; the full cost must be at hand even for a cut batch.
TEST(SkillBarClick, UnitButtonsBuyWhatTheCapHasRoomFor) {
    struct Case {
        const char* what;
        int slot;
        double food, cap, live, waiting_warriors;
        double bought, food_after;
    };
    const Case cases[] = {
        {"a whole batch", kWarrior, 5, 10, 5, 0, 4, 2},
        {"cut to two for half the cost", kWarrior, 3, 10, 8, 0, 2, 1.5},
        {"cut to one archer for a third", kArcher, 3, 10, 9, 0, 1, 2},
        {"waiting units take room", kTiger, 4, 10, 5, 4, 1, 2.5},
        {"not enough energy for the full cost", kWarrior, 1.5, 10, 9, 0, 0, 1.5},
        {"no room under the cap", kArcher, 10, 10, 6, 4, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarWorld w;
        w.m->food = c.food;
        w.m->unit_max = c.cap;
        w.m->unit_total_1 = c.live;
        if (c.waiting_warriors > 0) {
            w.button(kWarrior).select = "on";
            w.button(kWarrior).number_count = c.waiting_warriors;
        }
        const double before = w.button(c.slot).number_count;
        w.press(c.slot);
        menu_botonskill_click(*w.m);
        EXPECT_EQ(w.button(c.slot).number_count - before, c.bought);
        EXPECT_EQ(w.m->food, c.food_after);
        EXPECT_EQ(w.button(c.slot).select, w.button(c.slot).number_count > 0 ? "on" : "");
        EXPECT_EQ(w.heard(w.m->sound.snd_createdj_jelly), c.bought > 0);
        EXPECT_EQ(w.m->mouse_on_button, "on");
        EXPECT_EQ(w.m->mouse_up, "on") << "a press is not a placement";
        EXPECT_EQ(w.button(c.slot).bar, 100) << "unit buttons have no cooldown";
    }
}

// The counter by a unit button shows how many wait, in plain digits, while they fit the cap.
TEST(SkillBarDraw, TheWaitingCountShowsByItsButton) {
    BarWorld w;
    w.m->food = 3;
    w.m->unit_max = 10;
    w.m->unit_total_1 = 8;
    w.press(kWarrior);
    menu_botonskill_click(*w.m);
    menu_botonskill_draw(*w.m);
    const class8_plane* label = w.find_plane("window", -450 + 55, 200 - 40);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, "text");
    EXPECT_EQ(label->text, "2");
    EXPECT_EQ(label->screen_move, "");

    // More waiting than the cap can still take: no count.
    w.m->unit_total_1 = 9;
    for (class8_plane& p : w.m->plane) p.o = "";
    menu_botonskill_draw(*w.m);
    EXPECT_EQ(w.find_plane("window", -450 + 55, 200 - 40), nullptr);
}

// A release within 50 of a button's centre belongs to the button, whatever the button does
// with it: waiting units stay waiting and the battlefield tap does not see it.
TEST(SkillBarClick, AReleaseOnAButtonNeverPlacesUnits) {
    struct Case {
        const char* what;
        double x, y, food, ray_bar;
        bool taken;
    };
    const Case cases[] = {
        {"on the ray button, recharging", kX[kRay], kY[kRay], 10, 40, true},
        {"on the ray button, energy too low", kX[kRay], kY[kRay], 3, 100, true},
        {"49.9 above the warrior button", kX[kWarrior], kY[kWarrior] + 49.9, 0, 100, true},
        {"on the archer button, bought", kX[kArcher], kY[kArcher], 6, 100, true},
        {"50 below the tiger button", kX[kTiger], kY[kTiger] - 50, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarWorld w;
        w.spawn(kWarrior, -300, -255.1);
        w.spawn(kWarrior, -200, -255.1);
        w.spawn(kWarrior, 900, -255.1, 1);
        w.m->walking_on = "";
        w.button(kWarrior).select = "on";
        w.button(kWarrior).number_count = 3;
        w.button(kRay).bar = c.ray_bar;
        w.m->food = c.food;
        w.release(c.x, c.y);
        // A release on a button leaves no state behind after its step, so what it did is seen
        // in the routines of the step, run in order.
        w.step();
        EXPECT_EQ(w.count_units(0), c.taken ? 2 : 5);
        EXPECT_EQ(w.button(kWarrior).select, c.taken ? "on" : "");
        if (c.taken) {
            EXPECT_EQ(w.button(kWarrior).number_count, 3);
            EXPECT_EQ(w.m->unit[1].mov, "") << "the army was not sent there either";
        }
    }
}

TEST(SkillBarClick, OneTapDropsEveryWaitingUnitAtItsXWithinTheCap) {
    struct Case {
        const char* what;
        double cap;
        int placed;
    };
    const Case cases[] = {{"room for ten", 12, 6}, {"room for three", 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarWorld w;
        w.m->food = 6;
        w.m->unit_max = 12;
        w.m->unit_total_1 = 2;
        w.spawn(kWarrior, -300, -255.1);
        w.spawn(kWarrior, -200, -255.1);
        for (int i = 0; i < 2; ++i) {
            w.press(kArcher);
            menu_botonskill_click(*w.m);
            w.m->mouse_on_button = "";
        }
        ASSERT_EQ(w.button(kArcher).number_count, 6);
        ASSERT_EQ(w.m->food, 0);

        w.m->unit_max = c.cap;
        w.m->screen_x = 300;
        w.m->zoom = 0.5;
        w.m->walking_on = "on";
        w.release(-200, 120);
        menu_botonskill_click(*w.m);
        int archers = 0;
        for (const class8_unit& u : w.m->unit) {
            if (u.o != "on" || u.name != "archer") continue;
            ++archers;
            EXPECT_EQ(u.xx, 300 - 200 / 0.5);
            EXPECT_EQ(u.yy, 120) << "dropped from the tap's height";
            EXPECT_EQ(u.team, 0);
        }
        EXPECT_EQ(archers, c.placed);
        EXPECT_EQ(w.button(kArcher).number_count, 0) << "units that do not fit are lost";
        EXPECT_EQ(w.button(kArcher).select, "");
        EXPECT_EQ(w.m->mouse_up, "") << "the tap is used up";
        EXPECT_EQ(w.m->walking_on, "on..") << "the march starts afresh with the newcomers";
    }
}

// Waiting units of the three buttons drop together, in button order, and the battlefield tap
// later in the step does not see the release that dropped them.
TEST(SkillBarClick, PlacementTakesTheTapFromTheArmyOrder) {
    BarWorld w;
    w.spawn(kWarrior, -300, -255.1);
    w.spawn(kWarrior, 900, -255.1, 1);
    w.m->walking_on = "";
    w.button(kWarrior).select = "on";
    w.button(kWarrior).number_count = 1;
    w.button(kTiger).select = "on";
    w.button(kTiger).number_count = 2;
    w.release(-100, 0);
    w.step();
    EXPECT_EQ(w.m->unit[3].name, "warrior");
    EXPECT_EQ(w.m->unit[4].name, "tiger");
    EXPECT_EQ(w.m->unit[5].name, "tiger");
    EXPECT_EQ(w.m->unit[1].mov, "") << "the army was not sent to the drop point";
    EXPECT_EQ(w.m->click_effec, 0) << "no tap marker";
}

TEST(SkillBarClick, SkillsArePaidInFullAndStartTheirClock) {
    BarWorld w;
    w.m->unit_total_1 = 3;
    w.m->food = 3.5;
    w.press(kFury);  // costs 4
    menu_botonskill_click(*w.m);
    EXPECT_EQ(w.button(kFury).bar, 100);
    EXPECT_EQ(w.button(kFury).execute, "");
    EXPECT_EQ(w.m->food, 3.5);
    EXPECT_FALSE(w.heard(w.m->sound.snd_createdj_jelly));

    w.button(kHeal).execute = "on";  // still running from an earlier press
    w.button(kHeal).execute_tick = 400;
    w.press(kHeal);  // costs 3
    menu_botonskill_click(*w.m);
    EXPECT_EQ(w.m->food, 0.5);
    EXPECT_EQ(w.button(kHeal).bar, 0);
    EXPECT_EQ(w.button(kHeal).execute, "on");
    EXPECT_EQ(w.button(kHeal).execute_tick, 0) << "a new press restarts the clock";
    EXPECT_TRUE(w.heard(w.m->sound.snd_createdj_jelly));

    // A recharging button cannot be pressed, however much energy there is.
    w.m->food = 10;
    w.button(kHeal).execute_tick = 7;
    w.press(kHeal);
    menu_botonskill_click(*w.m);
    EXPECT_EQ(w.m->food, 10);
    EXPECT_EQ(w.button(kHeal).execute_tick, 7);

    // Without an army nothing is taken.
    w.m->food = 10;
    w.m->unit_total_1 = 0;
    w.m->mouse_on_button = "";
    w.press(kFury);
    menu_botonskill_click(*w.m);
    EXPECT_EQ(w.m->food, 10);
    EXPECT_EQ(w.m->mouse_on_button, "");
}

TEST(SkillBarPopulation, RaisesTheCapByTwoUpTo24AndDoesNothingThere) {
    BarWorld w;
    w.spawn(kWarrior, -300, -255.1);
    w.m->food = 10;
    w.m->unit_max = 23;
    w.press(kPopulation);
    w.step();
    EXPECT_EQ(w.m->unit_max, 24) << "never past 24";
    EXPECT_EQ(w.m->food, 3);
    int sparkles = 0;
    for (const class8_fire& f : w.m->fire) sparkles += f.o == "on" && f.kind == "population";
    EXPECT_EQ(sparkles, 2);
    EXPECT_EQ(w.m->fire[1].born, 0);
    EXPECT_EQ(w.m->fire[2].born, 15);
    EXPECT_EQ(w.m->fire[2].die, 40);

    // At the cap the button is covered and a press costs nothing and does nothing.
    w.m->food = 10;
    w.button(kPopulation).bar = 100;
    w.button(kPopulation).execute = "";
    w.press(kPopulation);
    w.step();
    EXPECT_EQ(w.m->food, 10);
    EXPECT_EQ(w.button(kPopulation).execute, "");
    EXPECT_EQ(w.button(kPopulation).bar, 100);
    EXPECT_EQ(w.count_planes("drawpoint", kX[kPopulation], kY[kPopulation]), 1);
    w.step();
    EXPECT_EQ(w.count_planes("drawpoint", kX[kPopulation], kY[kPopulation]), 1)
        << "the cover stays on";
}

// The ray strikes every enemy whose body centre is less than 100 from the strike point at
// height -155.
TEST(SkillBarRay, HitsEnemiesWithin100OfTheStrike) {
    struct Case {
        double dx, dy;
        bool hit;
    };
    const Case cases[] = {{90, 0, true},    {-99.9, 0, true}, {100, 0, false},
                          {-100, 0, false}, {60, 79, true},   {60, 80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << ", dy " << c.dy);
        BarWorld w;
        w.m->screen_x = 500;
        w.m->zoom = 0.5;
        const double strike = 500 + 100 / 0.5;  // the release at screen x 100
        const int enemy = w.spawn(kWarrior, strike + c.dx, -205 + c.dy, 1);  // centre 50 up
        const int friend_ = w.spawn(kWarrior, strike, -205);
        w.button(kRay).execute = "on";
        w.button(kRay).execute_tick = 2;
        w.release(100, 40);
        menu_botonskill_run(*w.m);
        EXPECT_EQ(w.unit(enemy).hp, c.hit ? 80 - 60 : 80);
        EXPECT_EQ(w.unit(friend_).hp, 80) << "the ray spares the player's units";
        EXPECT_EQ(w.button(kRay).execute, "");
        EXPECT_TRUE(w.heard(w.m->sound.snd_flylizi_jelly));
        const class8_fire& ray = w.m->fire[1];
        EXPECT_EQ(ray.kind, "ray");
        EXPECT_EQ(ray.xx, strike);
        EXPECT_EQ(ray.yy, -155);
        EXPECT_EQ(ray.obj_y, -150);
        EXPECT_EQ(ray.die, 20);
    }
}

// The ray is armed from the step after its press until its clock reaches 220; the release of
// the press itself went to the button.
TEST(SkillBarRay, WaitsArmedForAReleaseFromTheStepAfterThePressUntilTick219) {
    struct Case {
        int steps_after_press;  // the release comes this many steps after the press
        bool fires;
    };
    const Case cases[] = {{1, true}, {218, true}, {219, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps_after_press);
        BarWorld w;
        // Far apart, so that nobody fights while the clock runs.
        w.spawn(kWarrior, -3000, -255.1);
        const int enemy = w.spawn(kTiger, 0, -255.1, 1);
        w.unit(enemy).hp = 1000;
        w.m->food = 10;
        w.press(kRay);
        w.step();
        ASSERT_EQ(w.button(kRay).execute, "on");
        EXPECT_EQ(w.button(kRay).execute_tick, 1);
        EXPECT_EQ(w.unit(enemy).hp, 1000) << "not on its own press";
        for (int i = 1; i < c.steps_after_press; ++i) w.step();
        ASSERT_EQ(w.unit(enemy).xx, 0);
        w.release(-w.m->screen_x * w.m->zoom, 0);  // over world x 0
        w.step();
        EXPECT_EQ(w.button(kRay).execute_tick, 1 + c.steps_after_press);
        EXPECT_EQ(w.unit(enemy).hp, c.fires ? 940 : 1000);
        EXPECT_EQ(w.button(kRay).execute, c.fires ? "" : "on")
            << "a lapsed ray stays on its clock until 555";
    }
}

TEST(SkillBarRay, AReleaseThatDroppedUnitsDoesNotFireIt) {
    BarWorld w;
    w.spawn(kWarrior, -300, -255.1);
    const int enemy = w.spawn(kTiger, 0, -255.1, 1);
    w.button(kRay).execute = "on";
    w.button(kRay).execute_tick = 50;
    w.button(kWarrior).select = "on";
    w.button(kWarrior).number_count = 1;
    w.release(-w.m->screen_x * w.m->zoom, 0);
    w.step();
    EXPECT_EQ(w.unit(enemy).hp, 140);
    EXPECT_EQ(w.button(kRay).execute, "on");
    EXPECT_EQ(w.count_units(0), 2);
}

// Fury halves the time between blows exactly while it acts; the heal button's turn puts the
// templates' periods back every step.
TEST(SkillBarFury, HalvesAttackPeriodsWhileItActsAndTheyAreBackTheStepAfter) {
    BarWorld w;
    const int warrior = w.spawn(kWarrior, -300, -255.1);
    const int tiger = w.spawn(kTiger, -250, -255.1);
    const int enemy = w.spawn(kWarrior, 900, -255.1, 1);
    w.m->food = 10;
    w.press(kFury);
    w.step();
    EXPECT_EQ(w.unit(warrior).attacks, 15);
    EXPECT_EQ(w.unit(tiger).attacks, 17.5);
    EXPECT_EQ(w.unit(enemy).attacks, 30);
    EXPECT_NEAR(w.unit(warrior).tinta_furia, 0.8 - 0.03, 1e-12) << "the glow, faded once";
    for (int tick = 2; tick < 220; ++tick) w.step();
    EXPECT_EQ(w.button(kFury).execute_tick, 219);
    EXPECT_EQ(w.unit(warrior).attacks, 15);
    w.step();
    EXPECT_EQ(w.button(kFury).execute_tick, 220);
    EXPECT_EQ(w.unit(warrior).attacks, 30);
    EXPECT_EQ(w.unit(tiger).attacks, 35);
    EXPECT_EQ(w.button(kFury).execute, "on") << "idle on its clock until 555";
}

TEST(SkillBarHeal, RestoresAHitPointAStepUpToTheTemplateWithFourGlows) {
    BarWorld w;
    const int hurt = w.spawn(kWarrior, -300, -255.1);
    const int nearly = w.spawn(kWarrior, -250, -255.1);
    const int strong = w.spawn(kWarrior, -200, -255.1);
    const int enemy = w.spawn(kWarrior, 900, -255.1, 1);
    w.unit(hurt).hp = 40;
    w.unit(nearly).hp = 79.5;
    w.unit(strong).hp = 95;  // above its template: left alone
    w.unit(enemy).hp = 40;
    w.button(kHeal).execute = "on";
    for (double tick : {1.0, 2.0, 54.0, 55.0, 110.0, 165.0, 219.0, 220.0}) {
        SCOPED_TRACE(tick);
        w.button(kHeal).execute_tick = tick;
        const double hp = w.unit(hurt).hp;
        w.unit(hurt).tinta_heal = 0;
        menu_botonskill_run(*w.m);
        const bool acting = tick < 220;
        const bool glow = tick == 1 || tick == 55 || tick == 110 || tick == 165;
        EXPECT_EQ(w.unit(hurt).hp, acting ? hp + 1 : hp);
        EXPECT_EQ(w.unit(hurt).tinta_heal, glow ? 0.8 : 0);
    }
    EXPECT_EQ(w.unit(nearly).hp, 80);
    EXPECT_EQ(w.unit(strong).hp, 95);
    EXPECT_EQ(w.unit(enemy).hp, 40);
    EXPECT_EQ(w.unit(enemy).tinta_heal, 0);
}

// The heal's and the fury's changes to one unit, alone or together: the heal button's turn
// puts the periods back first, the fury then halves them, the heal restores a point.
TEST(SkillBarHealAndFury, EachUnitGetsTheHealsChangesThenTheFurys) {
    struct Case {
        bool heal_shown, heal_acting, fury_shown, fury_acting;
        double attacks, enemy_attacks, hp;
    };
    const Case cases[] = {
        {true, false, true, false, 30, 30, 40},  // periods back, nothing else
        {true, true, true, false, 30, 30, 41},
        {true, false, true, true, 15, 30, 40},
        {true, true, true, true, 15, 30, 41},
        {false, false, true, true, 15, 99, 40},  // no heal button: no periods put back
        {false, false, false, true, 99, 99, 40},  // the fury's button gone: it does nothing
        {true, true, false, true, 30, 30, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heal_shown << c.heal_acting << c.fury_shown
                                        << c.fury_acting);
        BarWorld w;
        const int warrior = w.spawn(kWarrior, -300, -255.1);
        const int enemy = w.spawn(kWarrior, 900, -255.1, 1);
        w.unit(warrior).attacks = 99;
        w.unit(enemy).attacks = 99;
        w.unit(warrior).hp = 40;
        auto set = [&](int slot, bool shown, bool acting) {
            w.button(slot).o = shown ? "on" : "";
            w.button(slot).execute = acting ? "on" : "";
            w.button(slot).execute_tick = 1;  // a glow tick
        };
        set(kHeal, c.heal_shown, c.heal_acting);
        set(kFury, c.fury_shown, c.fury_acting);
        menu_botonskill_run(*w.m);
        EXPECT_EQ(w.unit(warrior).attacks, c.attacks);
        EXPECT_EQ(w.unit(enemy).attacks, c.enemy_attacks);
        EXPECT_EQ(w.unit(warrior).hp, c.hp);
        EXPECT_EQ(w.unit(warrior).tinta_heal, c.heal_shown && c.heal_acting ? 0.8 : 0);
        EXPECT_EQ(w.unit(warrior).tinta_furia, c.fury_shown && c.fury_acting ? 0.8 : 0);
        EXPECT_EQ(w.unit(enemy).hp, 80) << "only the player's army";
    }
}

// A used button is dark and its ring shows the cooldown; with the bar full the ring shows how
// near the energy is to the cost.
TEST(SkillBarTime, RingFramesAndCovers) {
    struct Case {
        const char* what;
        double bar, food_cien, cost;
        int ring;
        bool cover;
    };
    const Case cases[] = {
        {"recharging, half way", 50, 100, 3, 9, true},
        {"recharging, nearly full", 99.9, 100, 3, 18, true},
        {"ready and affordable", 100, 41, 3, 19, false},
        {"ready, half the cost at hand", 100, 25, 3, 9, false},
        {"ready, exactly the cost at hand", 100, 40, 3, 19, false},
        {"ready, the first point not counted", 100, 10, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BarWorld w;
        w.button(kHeal).bar = c.bar;
        w.button(kHeal).bar_speed = 0;
        w.button(kHeal).cost = c.cost;
        w.m->food_cien = c.food_cien;
        menu_botonskill_time(*w.m);
        const class8_plane* icon = w.find_plane("skill1", kX[kHeal], kY[kHeal]);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->frame, kHeal);
        EXPECT_EQ(icon->w, 78);
        EXPECT_EQ(icon->screen_move, "");
        const class8_plane* ring = w.find_plane("skill bar", kX[kHeal], kY[kHeal]);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->frame, c.ring);
        EXPECT_EQ(ring->w, 150);
        const class8_plane* cover = w.find_plane("drawpoint", kX[kHeal], kY[kHeal]);
        ASSERT_EQ(cover != nullptr, c.cover);
        if (cover != nullptr) {
            EXPECT_EQ(cover->w, 150);
            EXPECT_EQ(cover->h, 140);
            const platform::Color& tint = w.m->pf.scene->sprite(cover->GO).tint;
            EXPECT_EQ(tint.r, 0);
            EXPECT_FLOAT_EQ(tint.a, 0.7f);
        }
    }
}

// The bar refills by 1/550 of its length a step from the step of the press, so the button can
// be pressed again 550 steps after it was; until then three dots pulse over it.
TEST(SkillBarTime, A550StepCooldownIsReadyAgain550StepsAfterThePress) {
    BarWorld w;
    w.spawn(kWarrior, -300, -255.1);
    w.spawn(kWarrior, 900, -255.1, 1);
    w.m->food = 10;
    w.press(kHeal);
    w.step();
    const double press_step = w.m->fps;
    ASSERT_EQ(w.button(kHeal).execute, "on");
    auto covers_and_dots = [&] {
        int n = 0;
        for (int k = 0; k < 3; ++k)
            n += w.count_planes("drawpoint", kX[kHeal] - 20 + 20 * k, kY[kHeal]);
        return n;
    };
    while (w.button(kHeal).bar < 100 && w.m->fps < press_step + 1000) {
        ASSERT_EQ(covers_and_dots(), 1 + 3) << "at step " << w.m->fps;
        w.step();
    }
    EXPECT_EQ(w.m->fps, press_step + 549);
    EXPECT_EQ(covers_and_dots(), 0) << "ready: no cover, no dots";

    w.m->food = 10;
    w.press(kHeal);
    w.step();
    EXPECT_EQ(w.button(kHeal).bar, w.button(kHeal).bar_speed) << "pressed again";
    EXPECT_EQ(w.button(kHeal).execute_tick, 1);
}

TEST(SkillBarTime, TheClockEndsASkillAt555) {
    BarWorld w;
    w.button(kFury).execute = "on";
    w.button(kFury).execute_tick = 553;
    menu_botonskill_time(*w.m);
    EXPECT_EQ(w.button(kFury).execute, "on");
    menu_botonskill_time(*w.m);
    EXPECT_EQ(w.button(kFury).execute_tick, 555);
    EXPECT_EQ(w.button(kFury).execute, "");
}

// The recharge dots grow from 20 to 40 and back over 40 steps, each seven steps behind the
// one on its left.
TEST(SkillBarDraw, RechargeDotsPulseOneAfterAnother) {
    struct Case {
        double fps;
        double sizes[3];
    };
    const Case cases[] = {{1000, {20, 27, 34}}, {1013, {33, 26, 21}}, {1027, {33, 40, 33}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        BarWorld w;
        w.m->fps = c.fps;
        w.button(kRay).bar = 30;
        menu_botonskill_draw(*w.m);
        for (int k = 0; k < 3; ++k) {
            const class8_plane* dot = w.find_plane("drawpoint", kX[kRay] - 20 + 20 * k, kY[kRay]);
            ASSERT_NE(dot, nullptr) << k;
            EXPECT_EQ(dot->w, c.sizes[k]) << k;
            EXPECT_EQ(dot->h, c.sizes[k]) << k;
            EXPECT_EQ(dot->screen_move, "");
        }
        EXPECT_EQ(w.find_plane("drawpoint", kX[kFury], kY[kFury]), nullptr) << "a full bar";
    }
}

TEST(SkillBar, OutsideABattleNothingIsDrawnOrPressed) {
    BarWorld w;
    w.m->section = "home";
    w.m->food = 10;
    w.m->unit_total_1 = 3;
    w.button(kFury).execute = "on";
    w.button(kFury).execute_tick = 5;
    w.press(kHeal);
    menu_botonskill_click(*w.m);
    menu_botonskill_time(*w.m);
    menu_botonskill_draw(*w.m);
    menu_botonskill_run(*w.m);
    EXPECT_EQ(w.m->food, 10);
    EXPECT_EQ(w.m->mouse_on_button, "");
    EXPECT_EQ(w.button(kFury).execute_tick, 5);
    for (const class8_plane& p : w.m->plane) EXPECT_NE(p.o, "on");
}

}  // namespace
}  // namespace rf::test
