// The settings button and the row it unfolds: where the buttons sit, how the row folds, the
// mute switches and the music, the back button, and the release they take from the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle.h"
#include "game/menus/menus.h"
#include "game/step/pipeline.h"
#include "tests/menu_world.h"
#include "game/core/pools.h"

namespace rf::test {
namespace {

// Checks the settings row by putting a MenuWorld into a chosen section and fold state, giving it a
// release, running a menu step and reading back the game state and what the test platform
// recorded. menu_UI_config_pos is run for the drawing and menu_UI_config for the taps, while the
// last tests run a whole turn to see who gets the release first. Drawing and taps are held to the
// same five points, so a button drawn in one place and tapped in another fails here.
struct Spot {
    double x, y;  // on the home screen and in the shop
};
// The index is also the sprite frame: 0 settings, 1 sound, 2 music, 3 coins, 4 back. A battle
// keeps x and negates y, so the settings button moves from (413.25, -310) to (413.25, 310).
constexpr Spot kSpots[5] = {{413.25, -310}, {303.75, -305}, {318.75, -236}, {360, -180},
                            {423.75, -156}};

TEST(SettingsRow, SitsBottomRightAndTopRightInABattle) {
    struct Case {
        std::string section;
        double s;
    };
    for (const Case& c : {Case{"home", 1}, Case{"item", 1}, Case{"play", -1}}) {
        for (bool unfolded : {false, true}) {
            SCOPED_TRACE(c.section + (unfolded ? " unfolded" : " folded"));
            MenuWorld w(c.section);
            w.m->button_cfg = unfolded ? "on" : "";
            w.step(menu_UI_config_pos);
            const auto buttons = w.quads("UI config");
            // This has to be an ASSERT: the loop below indexes kSpots by button, and a sixth
            // sprite would read past its five entries.
            ASSERT_EQ(buttons.size(), unfolded ? 5u : 1u);
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_EQ(buttons[i]->frame, static_cast<int>(i));
                EXPECT_EQ(buttons[i]->xx, kSpots[i].x);
                EXPECT_EQ(buttons[i]->yy, kSpots[i].y * c.s);
                EXPECT_EQ(buttons[i]->screen_move, "");
                EXPECT_EQ(buttons[i]->w, 100) << "at rest";
            }
        }
    }
    // The logo section draws no settings button, even when the row is marked unfolded.
    MenuWorld logo("logo");
    logo.m->button_cfg = "on";
    logo.step(menu_UI_config_pos);
    EXPECT_TRUE(logo.quads("UI config").empty());
}

TEST(SettingsRow, UnfoldsOnTheButtonAndFoldsOnAnyOtherRelease) {
    struct Case {
        const char* name;
        bool unfolded;
        double x, y;
        std::string after;
        bool taken;  // the release is consumed and the button sounds
        std::string popped;
    };
    // A hit reaches less than 50 from the centre: (360, -130) is exactly 50 above the coin button
    // at (360, -180) and misses, while (440, -300) is 26.75 right of and 10 above the settings
    // button's centre and hits. A second tap on the settings button leaves the row open; it does
    // not toggle.
    const Case cases[] = {
        {"folded, on the settings button", false, 413.25, -310, "on", true, "UI config config"},
        {"folded, where the sound button would be", false, 303.75, -305, "", false, ""},
        {"unfolded, on the settings button", true, 440, -300, "on", true, "UI config config"},
        {"unfolded, on the coin button", true, 360, -180, "", true, "UI config coin"},
        {"unfolded, elsewhere", true, 0, 0, "", false, ""},
        {"unfolded, 50 from the coin button", true, 360, -130, "", false, ""},
        {"folded, in the battle's corner", false, 413.25, 310, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld w("home");
        w.m->button_cfg = c.unfolded ? "on" : "";
        w.release(c.x, c.y);
        w.platform.audio.next_step();
        menu_UI_config(*w.m);
        EXPECT_EQ(w.m->button_cfg, c.after);
        // A taken release is cleared from mouse_up, so handlers that run later do not see it. A
        // miss leaves it "on", even when it folded the row.
        EXPECT_EQ(w.m->mouse_up, c.taken ? "" : "on");
        EXPECT_EQ(w.heard_button(), c.taken);
        bool popped = false;
        for (const class8_motion& t : w.m->motion) popped = popped || (t.o == "on" && t.k == c.popped);
        EXPECT_EQ(popped, !c.popped.empty());
        // No case taps a mute switch that is showing, so a change here would mean that a folded
        // button still reacts.
        EXPECT_EQ(w.m->mute_sound, "");
        EXPECT_EQ(w.m->mute_music, "");
    }
}

TEST(SettingsRow, InABattleTheButtonsAreTappedWhereTheyAreDrawn) {
    MenuWorld w("play");
    // The first tap must unfold the row, since the sound button does not react while folded; the
    // second then mutes the effects and folds the row again.
    w.release(413.25, 310);
    w.step(menu_UI_config);
    EXPECT_EQ(w.m->button_cfg, "on");
    w.release(303.75, 305);
    w.step(menu_UI_config);
    EXPECT_EQ(w.m->mute_sound, "on");
    EXPECT_EQ(w.m->button_cfg, "");
}

TEST(SettingsSound, MutingMusicStopsItAtOnceAndUnmutingStartsTheFirstTrack) {
    MenuWorld w("play");
    w.m->sound.play_sound(snd::bg2);
    ASSERT_TRUE(w.platform.audio.playing);
    // A tap on a switch folds the row, so it is unfolded again before each one. y is negated
    // because the section is "play".
    auto tap = [&](int i) {
        w.m->button_cfg = "on";
        w.release(kSpots[i].x, -kSpots[i].y);
        w.step(menu_UI_config);
    };

    tap(1);  // effects off: the music plays on
    EXPECT_EQ(w.m->mute_sound, "on");
    EXPECT_TRUE(w.platform.audio.playing);
    EXPECT_EQ(w.platform.audio.music, w.m->sound.bg2);
    EXPECT_TRUE(w.sounds().empty()) << "the button itself is silent now";

    tap(2);
    EXPECT_EQ(w.m->mute_music, "on");
    EXPECT_TRUE(w.platform.audio.stopped);
    EXPECT_FALSE(w.platform.audio.playing);
    w.m->sound.play_sound(snd::bg1);
    EXPECT_FALSE(w.platform.audio.playing) << "no music while muted";

    // bg2 was the track playing when the music was muted, yet bg1 is what starts now, and it
    // loops.
    tap(2);
    EXPECT_EQ(w.m->mute_music, "");
    EXPECT_TRUE(w.platform.audio.playing);
    EXPECT_EQ(w.platform.audio.music, w.m->sound.bg1);
    EXPECT_TRUE(w.platform.audio.looping);

    // The switch takes effect before the button's own sound: turning effects off was silent above,
    // turning them on is heard.
    tap(1);
    EXPECT_EQ(w.m->mute_sound, "");
    EXPECT_TRUE(w.heard_button());
}

TEST(SettingsBack, ActsAsTheBackKey) {
    struct Case {
        std::string section, menu;
        std::string section_after;
        bool quits;
    };
    // An open overlay is closed first and the section stays. With none open, the shop and the
    // battle go home, and home itself asks to quit.
    for (const Case& c : {Case{"home", "", "home", true}, Case{"item", "", "home", false},
                          Case{"play", "", "home", false}, Case{"home", "free gold", "home", false},
                          Case{"item", "buy item 2", "item", false},
                          Case{"play", "free gold", "play", false}}) {
        SCOPED_TRACE(c.section + " / " + c.menu);
        MenuWorld w(c.section);
        w.m->menu = c.menu;
        w.m->button_cfg = "on";
        const double s = c.section == "play" ? -1 : 1;
        w.release(kSpots[4].x, kSpots[4].y * s);
        w.step(menu_UI_config);
        EXPECT_EQ(w.m->section, c.section_after);
        EXPECT_EQ(w.m->menu, "");
        EXPECT_EQ(w.platform.app.quit_requested(), c.quits);
        EXPECT_EQ(w.m->button_cfg, "");
    }
}

// Through the whole pipeline: the settings buttons see a release before anything else.
TEST(SettingsRelease, AButtonTakesItFromTheShopList) {
    // With the list at 100, row 4's button area (x 348.75 to 448.75, y -405 to -255) lies
    // under the settings button.
    struct Case {
        const char* name;
        bool unfolded;
        double x, y;
        std::string cfg, menu;
    };
    // (440, -390) is 80 below the settings button's centre, out of its reach, but inside row 4's
    // area, so that release folds the row and still opens the purchase window.
    const Case cases[] = {
        {"on the settings button", false, 413.25, -310, "on", ""},
        {"beside it, in the row's area", true, 440, -390, "", "buy item 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld w("item");
        w.m->scroll_y = 100;
        w.m->section_effect = 60;
        w.m->button_cfg = c.unfolded ? "on" : "";
        w.turn_with(true, true, c.x, c.y);
        EXPECT_EQ(w.m->button_cfg, c.cfg);
        EXPECT_EQ(w.m->menu, c.menu);
    }
}

TEST(SettingsRelease, AButtonTakesItFromTheBattlefield) {
    for (bool on_button : {true, false}) {
        SCOPED_TRACE(on_button ? "on the sound button" : "on the field");
        MenuWorld w("play");
        card_upload(*w.m);
        unit_add2(*w.m, 0, -255, 0);
        // unit_add2 leaves the new unit's slot in ireturning, so the team has to be set before the
        // next unit is added.
        at(w.m->unit, w.m->ireturning).team = 0;
        unit_add2(*w.m, 900, -255, 0);
        at(w.m->unit, w.m->ireturning).team = 1;
        w.m->button_cfg = "on";
        w.turn_with(true, true, on_button ? 303.75 : 100, on_button ? 305 : 0);
        EXPECT_EQ(w.m->mute_sound, on_button ? "on" : "");
        EXPECT_EQ(w.m->button_cfg, "");
        // A positive click_effec shows that the release reached the army; one taken by the sound
        // button must not also give an order.
        EXPECT_EQ(w.m->click_effec > 0, !on_button) << "the army's order";
    }
}

}  // namespace
}  // namespace rf::test
