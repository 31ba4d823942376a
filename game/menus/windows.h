#pragma once
// The simple window of the free-coin offer and of the purchase: a panel, an action button (OK or
// BUY) shown only while the action is possible, a CLOSE button and a close cross. They pop in
// one after another, then the title, the message and the button labels appear.

#include <string_view>

namespace rf {

struct Main;

enum class WindowTap { none, close, action };

// What a press this step does in the window; the three areas do not overlap.
WindowTap window_tap(const Main& m);

// Starts the entrance tweens on their steps and draws what has appeared by step me of the
// window (menu_effect after its raise).
void window_simple(Main& m, double me, bool action_on, std::string_view title,
                   std::string_view message, std::string_view action_label);

}  // namespace rf
