#include "app/layer/player_layer.h"

#include <cmath>

#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"

namespace rf::app {

namespace {

// The skill bar's own reach and limits: a release this close to a button is the button's; it
// fires only with its ring full; the population skill stops at this cap.
constexpr double kTapReach = 50;
constexpr double kFullRing = 100;
constexpr double kMostUnits = 24;
constexpr int kPopulationButton = 6;

bool in_use(const class8_boton_skill& b) { return text_is(b.o, "on"); }

bool units_waiting(const Main& m) {
    for (int i = 0; i < kUnitButtons; ++i)
        if (m.boton_skill[static_cast<std::size_t>(i)].number_count > 0) return true;
    return false;
}

bool skill_running(const Main& m) {
    for (int i = kUnitButtons; i < kBattleButtonCount; ++i) {
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(i)];
        if (in_use(b) && text_is(b.execute, "on")) return true;
    }
    return false;
}

}  // namespace

std::string_view refusal_text(Refusal r) {
    switch (r) {
        case Refusal::Energy: return "Not enough energy";
        case Refusal::Recharging: return "Recharging";
        case Refusal::ArmyFull: return "Army full";
        case Refusal::None: break;
    }
    return "";
}

int battle_button_at(const Main& m) {
    for (int i = 0; i < kBattleButtonCount; ++i) {
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(i)];
        if (!in_use(b)) continue;
        if (std::hypot(b.xx - m.mouse_x, b.yy - m.mouse_y) < kTapReach) return i;
    }
    return -1;
}

Refusal refusal_of(const Main& m, int button) {
    if (button < 0 || button >= kBattleButtonCount) return Refusal::None;
    const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(button)];
    if (b.bar != kFullRing) return Refusal::Recharging;
    if (button == kPopulationButton && m.unit_max >= kMostUnits) return Refusal::ArmyFull;
    if (b.cost > m.food) return Refusal::Energy;
    if (button < kUnitButtons) {
        double waiting = 0;
        for (int i = 0; i < kUnitButtons; ++i)
            waiting += m.boton_skill[static_cast<std::size_t>(i)].number_count;
        if (m.unit_max - (waiting + m.unit_total_1) <= 0) return Refusal::ArmyFull;
    }
    return Refusal::None;
}

bool battle_over(const Main& m) {
    return text_is(m.section, sections::play) && m.unit_total_1 == 0 && !text_is(m.upload, "on");
}

std::string_view hint_text(FirstBattleHints::Hint h) {
    using Hint = FirstBattleHints::Hint;
    switch (h) {
        case Hint::BuyUnits: return "Tap a unit button to buy a batch of units";
        case Hint::DropUnits: return "Tap the field to drop them there";
        case Hint::SendArmy: return "Tap the field ahead to send your army";
        case Hint::Skills: return "Tap a skill: heal, fury, ray or more room in the army";
        case Hint::Medal: return "Tap the medal for companions";
        case Hint::None: break;
    }
    return "";
}

void FirstBattleHints::follow(const Main& m) {
    const bool in_battle = text_is(m.section, sections::play) && !battle_over(m);
    if (!showing_) {
        if (!armed_ || seen_ || !in_battle || text_is(m.upload, "ini")) return;
        showing_ = true;
        current_ = Hint::BuyUnits;
        medal_done_ = false;
        medal_state_ = m.poring_gift_ar[0];
    }
    if (!in_battle) {
        // The taught battle is over: the hints have been seen, done or not.
        showing_ = false;
        seen_ = true;
        return;
    }
    // A medal taken leaves the field with its companions out.
    const double medal = m.poring_gift_ar[0];
    if (medal_state_ == 1 && medal == 0) medal_done_ = true;
    medal_state_ = medal;

    // Each hint goes once it is done; one done before its turn is passed over.
    if (current_ == Hint::BuyUnits && units_waiting(m)) current_ = Hint::DropUnits;
    if (current_ == Hint::DropUnits && !units_waiting(m)) current_ = Hint::SendArmy;
    // A tap's order starts the marker's countdown; a march under way needs no order.
    if (current_ == Hint::SendArmy && (m.click_effec > 0 || !m.walking_on.empty()))
        current_ = Hint::Skills;
    if (current_ == Hint::Skills && skill_running(m)) {
        current_ = Hint::None;
        seen_ = true;  // the medal's may still come in this battle
    }
    medal_waiting_ = medal == 1 && !medal_done_;
}

void LayerWatch::step_starting(const Main& m, const platform::Input&) {
    pressed_ = -1;
    why_ = Refusal::None;
    if (!text_is(m.section, sections::play) || !text_is(m.mouse_up, "on") || m.unit_total_1 <= 0)
        return;
    pressed_ = battle_button_at(m);
    why_ = refusal_of(m, pressed_);
    food_ = m.food;
}

void LayerWatch::step_ran(const Main& m) {
    // The skill bar takes every release in a button's reach while there is an army; it did
    // nothing for the reason seen just before the step, so no energy was spent (only these
    // buttons spend it).
    if (pressed_ >= 0 && why_ != Refusal::None && m.food >= food_) {
        refused_button = pressed_;
        refused_why = why_;
        refused_at = m.fps;
    }
    pressed_ = -1;
    hints.follow(m);
}

}  // namespace rf::app
