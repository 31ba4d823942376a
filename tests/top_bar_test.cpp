// The top bar of the home screen and the shop, and the free-coin window it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/menus.h"
#include "tests/menu_world.h"
#include "game/core/pools.h"

namespace rf::test {
namespace {

// The press must work on the home screen and in the shop, even with another window open or the
// offer itself already showing, but not in a battle.
TEST(TopBar, TheFreeCoinPressOpensTheOfferOverAnyWindow) {
    struct Case {
        std::string section, menu;
        bool opens;
    };
    for (const Case& c : {Case{"home", "", true}, Case{"item", "", true},
                          Case{"item", "buy item 3", true}, Case{"home", "free gold", true},
                          Case{"play", "", false}}) {
        SCOPED_TRACE(c.section + " / " + c.menu);
        MenuWorld w(c.section);
        w.m->menu = c.menu;
        // A nonzero value shows whether opening restarted the window's effect at 0 or a refused
        // press left it alone.
        w.m->menu_effect = 40;
        w.press(350, 300);
        w.step(menu_top);
        EXPECT_EQ(w.m->menu, c.opens ? "free gold" : c.menu);
        EXPECT_EQ(w.m->menu_effect, c.opens ? 0 : 40);
        EXPECT_EQ(w.heard_button(), c.opens);
    }
    // A release there, or a press beside the button, opens nothing.
    MenuWorld w("home");
    // All three tries share one world and are checked once at the end, since any of them that
    // opened the offer would leave its name in menu.
    w.release(350, 300);
    w.step(menu_top);
    w.press(206.25, 300);
    w.step(menu_top);
    w.press(350, 267);
    w.step(menu_top);
    EXPECT_EQ(w.m->menu, "");
}

// Equipping order must not affect the layout. Equipping 3 and then 1 gives item 3 the older stamp,
// yet the icons read 1, 3 from left to right.
TEST(TopBar, ShowsThePurseAndTheEquippedIconsInSlotOrder) {
    struct Case {
        std::vector<int> equipped;  // in the order they were equipped
        std::vector<int> icons;     // frames from left to right
    };
    for (const Case& c : {Case{{}, {}}, Case{{3, 1}, {1, 3}}, Case{{4}, {4}},
                          Case{{0, 4}, {0, 4}}}) {
        MenuWorld w("home");
        w.m->gold = 12345;
        double stamp = 100;
        // Any stamp here marks the item as equipped, and rising values record the order, so
        // sorting by stamp instead of by slot would fail the {3, 1} row.
        for (int k : c.equipped) at(w.m->item_plus, k).select = stamp++;
        w.step(menu_top);
        const auto icons = w.quads("skill2");
        ASSERT_EQ(icons.size(), c.icons.size());
        for (std::size_t a = 0; a < icons.size(); ++a) {
            EXPECT_EQ(icons[a]->frame, c.icons[a]);
            // Icons are packed without gaps for unequipped items: the second one shown sits at
            // -444.75 + 118 = -326.75 whatever its item number.
            EXPECT_DOUBLE_EQ(icons[a]->xx, -444.75 + 118.0 * static_cast<double>(a));
            EXPECT_EQ(icons[a]->yy, 310);
            EXPECT_EQ(icons[a]->w, 52.5);
            EXPECT_EQ(icons[a]->h, 70);
            EXPECT_EQ(icons[a]->screen_move, "");
        }
        EXPECT_EQ(w.texts(), std::vector<std::string>{"12345"});
        EXPECT_EQ(w.quads("menu top").size(), 2u);
    }
}

// Opens the offer in its ready state. A time_rew of -1 means the reward can be taken; the tests
// below treat 0 and above as resting.
struct GoldWorld : MenuWorld {
    GoldWorld() : MenuWorld("home") {
        m->gold = 750;
        m->menu = "free gold";
        m->ads.time_rew = -1;
    }
    // Runs the window long enough for its contents to be in place before a test looks for texts
    // and buttons.
    void appear() {
        for (int s = 0; s < 80; ++s) step(window_gold);
    }
    // Presses where the OK button is when offered. The same spot is used during the rest, to show
    // that nothing is granted there.
    void press_ok() {
        press(-129, -277);
        step(window_gold);
    }
};

TEST(GoldWindow, TheOfferGrantsFiveHundredAtOnceAndThenRests) {
    GoldWorld w;
    w.appear();
    EXPECT_TRUE(w.shows_text("OK"));
    EXPECT_EQ(w.quads("window simple", 1).size(), 1u);
    EXPECT_TRUE(w.shows_text("    Watch a video \n promotion so you \n can get 500 coins \n for free"));
    EXPECT_TRUE(w.shows_text("Free Coin"));

    w.press_ok();
    // The 500 coins are added in the same step as the press, 750 + 500 = 1250, and the purse is
    // saved at once. The test reports no finished video, so the grant does not wait for one.
    EXPECT_EQ(w.m->gold, 1250);
    EXPECT_EQ(w.platform.store.get_int("gold"), 1250);
    EXPECT_EQ(w.m->ads.showad_on, "on");
    EXPECT_EQ(w.m->ads.time_rew, 16500);
    EXPECT_EQ(w.m->menu, "");
    EXPECT_TRUE(w.heard_button());
    EXPECT_FALSE(w.quads("window simple").empty()) << "drawn once more on the closing step";

    // Opened again while the offer rests: no OK button, and its area does nothing but sound.
    for (int rest : {16500, 0}) {
        // Both a full rest and its last value 0 must refuse the reward, so 0 still counts as
        // resting.
        SCOPED_TRACE(rest);
        w.m->ads.time_rew = rest;
        // Fields the first grant changed are put back, so a second grant or ad request could not
        // hide behind old values.
        w.m->ads.showad_on = "";
        w.m->menu = "free gold";
        w.m->menu_effect = 0;
        w.appear();
        EXPECT_FALSE(w.shows_text("OK"));
        EXPECT_TRUE(w.quads("window simple", 1).empty());
        EXPECT_TRUE(w.shows_text("CLOSE"));
        w.press_ok();
        EXPECT_TRUE(w.heard_button());
        EXPECT_EQ(w.m->gold, 1250);
        EXPECT_EQ(w.m->ads.time_rew, rest);
        EXPECT_EQ(w.m->ads.showad_on, "");
        EXPECT_EQ(w.m->menu, "free gold");
    }
}

// The cross and the CLOSE button must respond from the first steps on, while the window is still
// appearing, and neither may grant coins or start the rest.
TEST(GoldWindow, CrossAndCloseCloseItEvenBeforeItShows) {
    struct Case {
        double x, y;
        int steps_open;
    };
    // The last two rows press after only 2 and 14 steps, well short of the 80 that appear() uses.
    for (Case c : {Case{237, 297, 80}, Case{155, -277, 80}, Case{237, 297, 2},
                   Case{155, -277, 14}}) {
        GoldWorld w;
        for (int s = 0; s < c.steps_open; ++s) w.step(window_gold);
        w.press(c.x, c.y);
        w.step(window_gold);
        EXPECT_EQ(w.m->menu, "") << c.x << " after " << c.steps_open;
        EXPECT_EQ(w.m->gold, 750);
        EXPECT_EQ(w.m->ads.time_rew, -1);
    }
}

// Unlike the top bar's button, which does not open the offer in a battle, the window itself draws
// and pays there once menu names it.
TEST(GoldWindow, ShowsInABattleToo) {
    GoldWorld w;
    w.m->section = "play";
    w.appear();
    EXPECT_EQ(w.quads("window simple").size(), 4u);
    w.press_ok();
    EXPECT_EQ(w.m->gold, 1250);
}

}  // namespace
}  // namespace rf::test
