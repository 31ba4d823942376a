#include <gtest/gtest.h>

#include <string>

#include "app/keys.h"
#include "app/layer/overlay.h"
#include "game/player/player.h"
#include "game/core/battle_buttons.h"
#include "game/core/pools.h"
#include "tests/battle_world.h"

namespace rf {
namespace {

// Each battle button's key taps the centre of that button, wherever the list puts it, and
// no two buttons share a key.
TEST(BattleKeys, EveryButtonsKeyTapsItsCentre) {
    test::BattleWorld w;
    w.m->upload = "on";
    menu_botonskill_upload(*w.m);
    w.m->upload = "";
    w.m->unit_total_1 = 1;  // an army on the field: no result panel over the bar
    std::string seen;
    for (int slot = 0; slot < kBattleButtonCount; ++slot) {
        SCOPED_TRACE(slot);
        const char key = app::battle_button_key(slot);
        EXPECT_EQ(seen.find(key), std::string::npos) << "a key of two buttons";
        seen += key;
        const auto place = app::key_tap_place(*w.m, key);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->x, kBattleButtons[slot].x);
        EXPECT_EQ(place->y, kBattleButtons[slot].y);
    }
}

// The desktop's hint names the keys the list gives: with today's buttons, the line the window
// has always shown.
TEST(BattleKeys, TheKeyHintNamesTheButtonsKeys) {
    EXPECT_STREQ(app::kKeyHint,
                 "Space play    1 2 3 units    Q W E R skills    Esc back    P pause    F11 full "
                 "screen");
}

}  // namespace
}  // namespace rf
