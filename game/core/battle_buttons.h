#pragma once
// The battle screen's buttons, the one list of them: where each sits on the skill bar, how many
// units a press buys, what it costs and how long it takes to recharge. The first kUnitButtons
// buy batches of the unit card with the same slot; the rest start a skill. Whatever places a
// finger on a button (the desktop's keys, the bot) or draws one (the asset tool's icons, the
// key hint) counts and finds the buttons here.

#include <iterator>

namespace rf {

struct BattleButton {
    double x;       // the button's centre, in the pointer's space (origin at the centre, y up)
    double y;
    double number;  // units a press buys (1 for a skill)
    double cost;    // energy a press takes
    double period;  // steps for a used button's bar to refill
};

inline constexpr BattleButton kBattleButtons[] = {
    {-450, 200, 4, 3, 165},   {-450, 100, 3, 3, 165},   {-450, 0, 2, 3, 165},
    {82.5, -306, 1, 3, 550},  {172.5, -306, 1, 4, 550}, {262.5, -306, 1, 4, 880},
    {352.5, -306, 1, 7, 990},
};
inline constexpr int kBattleButtonCount = static_cast<int>(std::size(kBattleButtons));
// Slots 0 to kUnitButtons - 1 buy units; the skills follow.
inline constexpr int kUnitButtons = 3;
inline constexpr int kSkillButtons = kBattleButtonCount - kUnitButtons;

}  // namespace rf
