#include <gtest/gtest.h>

#include "game/player/player.h"
#include "game/core/battle_buttons.h"
#include "game/core/pools.h"
#include "tests/battle_world.h"

namespace rf {
namespace {

// The list of battle buttons that the keys, the bot, the player's layer and the asset tool
// read is the one the skill bar is built from at the start of a battle: every slot in place,
// with its batch, cost and recharge, and no button past the list's end.
TEST(BattleButtons, TheSkillBarIsBuiltFromTheList) {
    test::BattleWorld w;
    w.m->upload = "on";
    menu_botonskill_upload(*w.m);
    for (int i = 0; i < kBattleButtonCount; ++i) {
        SCOPED_TRACE(i);
        const BattleButton& want = kBattleButtons[i];
        const class8_boton_skill& b = at(w.m->boton_skill, i);
        EXPECT_EQ(b.o, "on");
        EXPECT_EQ(b.xx, want.x);
        EXPECT_EQ(b.yy, want.y);
        EXPECT_EQ(b.number, want.number);
        EXPECT_EQ(b.cost, want.cost);
        EXPECT_NEAR(b.bar_speed, 100 / want.period, 1e-12);
    }
    for (int i = kBattleButtonCount; i < static_cast<int>(w.m->boton_skill.size()); ++i)
        EXPECT_EQ(at(w.m->boton_skill, i).o, "") << i;
}

}  // namespace
}  // namespace rf
