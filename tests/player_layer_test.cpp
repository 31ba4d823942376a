// The player's layer reads the world: a press of a battle button that the skill bar turns down
// is told with the reason the rules had, and the first battle's hints come one after another,
// each gone once it is done, and only in the first battle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "app/layer/player_layer.h"
#include "app/runner/runner.h"
#include "game/core/world.h"
#include "game/player/player.h"
#include "tests/battle_world.h"

namespace rf::app {
namespace {

using Hint = FirstBattleHints::Hint;

struct LayerWorld : test::BattleWorld {
    LayerWorld() {
        m->upload = "on";
        menu_botonskill_upload(*m);
        m->upload = "";
        spawn(0, 0, -255);  // an army, without which no press is taken
        m->unit_total_1 = 1;
    }
    const class8_boton_skill& button(int i) const { return m->boton_skill[static_cast<std::size_t>(i)]; }
    // A release on button i, as the step will see it.
    void release_on(int i) {
        m->mouse_up = "on";
        m->mouse_x = button(i).xx;
        m->mouse_y = button(i).yy;
    }
    // The part of a step that takes the presses, with the watch around it.
    void step(LayerWatch& watch) {
        watch.step_starting(*m, platform.input);
        m->fps += 1;
        menu_botonskill_click(*m);
        // The step's end forgets the release and which button took it.
        m->mouse_on_button = "";
        m->mouse_up = "";
        watch.step_ran(*m);
    }
};

TEST(BattleButtonRefusal, TellsWhyTheSkillBarWouldDoNothing) {
    struct Case {
        const char* name;
        int button;
        double food;
        double bar;
        double unit_max;
        double waiting;  // units bought and not yet dropped, on the first button
        Refusal expected;
    };
    const Case cases[] = {
        {"a unit batch paid for", 0, 3, 100, 10, 0, Refusal::None},
        {"a skill paid for", 5, 4, 100, 10, 0, Refusal::None},
        {"one energy short", 5, 3.99, 100, 10, 0, Refusal::Energy},
        {"the biggest skill", 6, 6, 100, 10, 0, Refusal::Energy},
        {"a ring not yet full", 3, 50, 99.9, 10, 0, Refusal::Recharging},
        {"recharging comes before energy", 4, 0, 20, 10, 0, Refusal::Recharging},
        {"no room left for a batch", 1, 30, 100, 10, 9, Refusal::ArmyFull},
        {"the army at its largest", 6, 30, 100, 24, 0, Refusal::ArmyFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerWorld w;
        w.m->food = c.food;
        w.m->unit_max = c.unit_max;
        w.m->boton_skill[static_cast<std::size_t>(c.button)].bar = c.bar;
        w.m->boton_skill[0].number_count = c.waiting;
        EXPECT_EQ(refusal_of(*w.m, c.button), c.expected);

        // The rules agree: a press that is not refused spends energy or queues units.
        LayerWatch watch;
        w.release_on(c.button);
        const double food = w.m->food;
        w.step(watch);
        EXPECT_EQ(w.m->food == food, c.expected != Refusal::None);
        EXPECT_EQ(watch.refused_button, c.expected == Refusal::None ? -1 : c.button);
        EXPECT_EQ(watch.refused_why, c.expected);
    }
}

TEST(BattleButtonRefusal, OnlyAPressTheSkillBarTookIsTold) {
    LayerWorld w;
    w.m->food = 0;
    LayerWatch watch;
    // Just out of reach of the button: a tap on the field.
    w.release_on(4);
    w.m->mouse_y += 50;
    EXPECT_EQ(battle_button_at(*w.m), -1);
    w.step(watch);
    EXPECT_EQ(watch.refused_button, -1);
    // With no army left the bar takes no press at all (the result panel is up).
    w.m->unit_total_1 = 0;
    w.release_on(4);
    w.step(watch);
    EXPECT_EQ(watch.refused_button, -1);
    // In reach, and refused: the step it came in is kept for the cue.
    w.m->unit_total_1 = 1;
    w.release_on(4);
    w.m->mouse_x += 49;
    w.step(watch);
    EXPECT_EQ(watch.refused_button, 4);
    EXPECT_EQ(watch.refused_why, Refusal::Energy);
    EXPECT_EQ(watch.refused_at, w.m->fps);
}

// A taught battle: the hints follow what the player does.
struct HintWorld : LayerWorld {
    HintWorld() { hints.arm(true); }
    Hint after() {
        hints.follow(*m);
        return hints.current();
    }
    FirstBattleHints hints;
};

TEST(FirstBattleHints, ComeOneAfterAnotherEachGoneOnceDone) {
    HintWorld w;
    EXPECT_EQ(w.after(), Hint::BuyUnits);
    EXPECT_EQ(w.after(), Hint::BuyUnits) << "nothing done, the hint stays";
    w.m->boton_skill[1].number_count = 3;
    EXPECT_EQ(w.after(), Hint::DropUnits);
    w.m->boton_skill[1].number_count = 0;
    EXPECT_EQ(w.after(), Hint::SendArmy);
    w.m->click_effec = 14;  // the order's marker
    EXPECT_EQ(w.after(), Hint::Skills);
    w.m->click_effec = 0;
    EXPECT_FALSE(w.hints.seen());
    w.m->boton_skill[3].execute = "on";
    EXPECT_EQ(w.after(), Hint::None);
    EXPECT_TRUE(w.hints.seen()) << "every step done: no need to teach them again";

    // The medal's comes whenever a medal waits, and goes once it is taken.
    w.m->poring_gift_ar[0] = 1;
    EXPECT_EQ(w.after(), Hint::Medal);
    w.m->poring_gift_ar[0] = 0;
    EXPECT_EQ(w.after(), Hint::None);
    w.m->poring_gift_ar[0] = 1;
    EXPECT_EQ(w.after(), Hint::None) << "a second medal needs no hint";
}

TEST(FirstBattleHints, AStepDoneBeforeItsTurnIsPassedOver) {
    HintWorld w;
    w.m->walking_on = "on";  // the army sent before anything was bought
    w.m->poring_gift_ar[0] = 1;
    EXPECT_EQ(w.after(), Hint::Medal) << "the medal first, while it waits";
    w.m->poring_gift_ar[0] = 0;
    EXPECT_EQ(w.after(), Hint::BuyUnits) << "then back to where the player is";
    w.m->boton_skill[0].number_count = 4;
    EXPECT_EQ(w.after(), Hint::DropUnits);
    w.m->boton_skill[0].number_count = 0;
    EXPECT_EQ(w.after(), Hint::Skills);
}

TEST(FirstBattleHints, AreShownInOneBattleOnlyAndNotWhenSeen) {
    HintWorld w;
    w.m->section = "home";
    EXPECT_EQ(w.after(), Hint::None) << "no hints outside a battle";
    w.m->section = "play";
    w.m->upload = "ini";
    EXPECT_EQ(w.after(), Hint::None) << "not while the battle is set up";
    w.m->upload = "";
    EXPECT_EQ(w.after(), Hint::BuyUnits);
    // The army lost: the result panel is up and the hints are over, done or not.
    w.m->unit_total_1 = 0;
    EXPECT_EQ(w.after(), Hint::None);
    EXPECT_TRUE(w.hints.seen());
    w.m->section = "home";
    w.after();
    w.m->section = "play";
    w.m->unit_total_1 = 1;
    EXPECT_EQ(w.after(), Hint::None) << "the next battle teaches nothing";

    HintWorld unarmed;
    unarmed.hints.arm(false);
    EXPECT_EQ(unarmed.after(), Hint::None) << "seen in an earlier run";
}

// A run that starts with a switch off records it as its first step's lines, so that a replay of
// a replay still hears what the player heard.
TEST(RecordedSwitches, AReplayRecordedAgainKeepsTheSwitches) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("rf_switches_" + std::to_string(::getpid()) + ".txt");
    Options o;
    o.mode = Options::Mode::Headless;
    o.assets = RUSHFIELD_ASSET_DIR;
    o.record = file.string();
    std::ostringstream out, err;
    ASSERT_EQ(run_script(o, "1 set mute_music \"on\"\n3 tap 0 0\n", "t.txt", out, err), kExitOk)
        << err.str();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n1 set mute_music \"on\"\n"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("mute_sound"), std::string::npos) << "a switch left on is not written";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace rf::app
