#pragma once
// What the player's layer knows beyond the frame it draws over: which press of a battle button
// the rules just turned down and why, and where the first battle's hints have got to. It reads
// the world and never writes it, so a game runs the same with the layer on or off.

#include <string_view>

#include "app/host.h"
#include "game/core/battle_buttons.h"

namespace rf {
struct Main;
}

namespace rf::app {

// The battle buttons are the game's (game/core/battle_buttons.h): kBattleButtonCount of them
// in the order of the skill bar, the kUnitButtons unit batches first.

// Why a press of a battle button did nothing.
enum class Refusal { None, Energy, Recharging, ArmyFull };

// The cue shown on a refused press.
std::string_view refusal_text(Refusal r);

// The button within tap reach of the pointer, as the skill bar finds it; -1 none.
int battle_button_at(const Main& m);
// Whether that button, pressed now, would do nothing, and why.
Refusal refusal_of(const Main& m, int button);

// Whether a battle's result panel is up: the army is gone after the battle's start.
bool battle_over(const Main& m);

// The first battle's hints, one after another, each gone once the player has done it. The
// medal's comes first whenever a medal waits on the field.
class FirstBattleHints {
public:
    enum class Hint { None, BuyUnits, DropUnits, SendArmy, Skills, Medal };

    // Shown in the next battle: false leaves them out (they were seen before).
    void arm(bool on) { armed_ = on; }
    bool armed() const { return armed_; }

    // Follows the world after a step.
    void follow(const Main& m);

    // The hint to show now; None outside the taught battle.
    Hint current() const {
        if (!showing_) return Hint::None;
        return medal_waiting_ ? Hint::Medal : current_;
    }
    // Once the taught battle is over, or every hint is done: they need not come again.
    bool seen() const { return seen_; }

private:
    bool armed_ = false;
    bool showing_ = false;  // in the taught battle
    bool seen_ = false;
    Hint current_ = Hint::BuyUnits;
    bool medal_done_ = false;
    bool medal_waiting_ = false;
    double medal_state_ = -1;
};

std::string_view hint_text(FirstBattleHints::Hint h);

// Sees every step (it hears of the step before it runs, as the recorder does) and keeps what
// the layer shows of it.
class LayerWatch final : public StepWatcher {
public:
    void step_starting(const Main& m, const platform::Input& input) override;
    void step_ran(const Main& m) override;

    // The last press turned down: its button, why and the step it came in; -1 none yet.
    int refused_button = -1;
    Refusal refused_why = Refusal::None;
    double refused_at = -1;

    FirstBattleHints hints;

private:
    int pressed_ = -1;
    Refusal why_ = Refusal::None;
    double food_ = 0;  // the energy before the step
};

// Hands each step to two watchers in turn (the recorder and the layer).
class BothWatchers final : public StepWatcher {
public:
    BothWatchers(StepWatcher* first, StepWatcher* second) : first_(first), second_(second) {}
    void step_starting(const Main& m, const platform::Input& input) override {
        if (first_ != nullptr) first_->step_starting(m, input);
        if (second_ != nullptr) second_->step_starting(m, input);
    }
    void step_ran(const Main& m) override {
        if (first_ != nullptr) first_->step_ran(m);
        if (second_ != nullptr) second_->step_ran(m);
    }

private:
    StepWatcher* first_;
    StepWatcher* second_;
};

}  // namespace rf::app
