// Start-up: pools, the sprite catalogue and what happens when an asset is missing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/core/startup.h"
#include "platform/assets.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

TEST(Startup, CatalogueHasItsThirtyFourEntries) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    Main& m = *w.m;
    // A set, so two entries sharing an index would bring the count below 34. It also tells the
    // later loop which slots must have stayed empty.
    std::set<int> filled;
    for (const CatalogueEntry& e : kCatalogue) {
        filled.insert(e.index);
        // Looking up by nick must lead back to the entry's own index, so two entries with the same
        // nick could not both pass.
        EXPECT_EQ(find_sprite(m, e.nick), e.index) << e.nick;
        EXPECT_EQ(m.sprite[e.index].nick, e.nick);
        EXPECT_FALSE(m.sprite[e.index].sprite.empty()) << e.nick;
    }
    EXPECT_EQ(filled.size(), 34u);
    for (int i = 0; i < kSprites; ++i) {
        if (filled.count(i) == 0) {
            EXPECT_FALSE(m.sprite[i].filled) << i;
            EXPECT_TRUE(m.sprite[i].sprite.empty()) << i;
        }
    }
    // The nicks that load from another path, and names that are not in the table.
    EXPECT_EQ(find_sprite(m, "medal"), 38);
    EXPECT_EQ(find_sprite(m, "menu test"), 52);
    // The catalogue spells this nick "unit cavarly", and the lookup does not forgive the
    // difference: an unknown name gives -1. The empty name must not match an unfilled slot either.
    EXPECT_EQ(find_sprite(m, "unit cavalry"), -1);
    EXPECT_EQ(find_sprite(m, ""), -1);
    // Every sheet is loaded once, in catalogue order.
    ASSERT_EQ(w.platform.resources.loaded.size(), 34u);
    // Checks the order by its two ends; together with the count, this catches a sheet added,
    // dropped or moved at either end.
    EXPECT_EQ(w.platform.resources.loaded.front(), "player/unit warrior");
    EXPECT_EQ(w.platform.resources.loaded.back(), "menu/window simple");
}

TEST(Startup, PoolsStartFreshAndDisplaySlotsUncreated) {
    test::TestWorld w;
    ASSERT_TRUE(w.started);
    Main& m = *w.m;
    for (const auto& p : m.plane) {
        EXPECT_EQ(p.upload, "on");
        EXPECT_EQ(p.o, "");
    }
    for (const auto& u : m.unit) EXPECT_EQ(u.o, "");
    // The B names must refer to the same objects as the plain ones, so a change made through one
    // is seen through the other.
    EXPECT_EQ(m.GO_plane1B, m.GO_plane1);
    EXPECT_EQ(m.MyTextB, m.MyText);
    EXPECT_EQ(m.folderB, m.folder);
    EXPECT_EQ(m.MyCanvasB, m.MyCanvas);
    EXPECT_NE(m.class_ads, nullptr);
    EXPECT_NE(m.class_function, nullptr);
    EXPECT_EQ(m.fps, 0);
}

TEST(Startup, TheWorldAndItsRecordsStartWithTheirDeclaredValues) {
    test::TestWorld w;
    ASSERT_TRUE(w.started);
    const Main& m = *w.m;
    // The fields whose start is not 0 or "": a wrong one changes the first battle.
    struct Real {
        // Used as the failure message, since the loop below shares one EXPECT between all rows.
        const char* name;
        double actual, expected;
    };
    const Real reals[] = {
        {"zoom", m.zoom, 1.0},           {"bg_random", m.bg_random, 1.0},
        {"unit_max", m.unit_max, 10.0},  {"unit_max2", m.unit_max2, 10.0},
        {"collition_multiply", m.collition_multiply, 3.0},
        {"user_vel", m.user_vel, 1.0},   {"screen_x", m.screen_x, 0},
        {"zoom_motion1", m.zoom_motion1, 0}, {"zoom_motion2", m.zoom_motion2, 0},
        {"food", m.food, 0},             {"gold", m.gold, 0},
    };
    for (const Real& r : reals) EXPECT_EQ(r.actual, r.expected) << r.name;
    EXPECT_EQ(m.updatefix, "on");
    EXPECT_EQ(m.inicio, "on");
    EXPECT_EQ(m.section, "");
    EXPECT_EQ(m.menu, "");
    EXPECT_EQ(m.upload, "");
    EXPECT_EQ(m.ireturning, 0);
    // Here -1 is the starting value, not 0, so code that tests these entries against 0 would
    // misread a fresh world.
    for (double v : m.enemy_pop_ar) EXPECT_EQ(v, -1.0);
    for (double v : m.poring_gift_ar) EXPECT_EQ(v, -1.0);
    for (double v : m.cursor_ar) EXPECT_EQ(v, -1.0);
    // The sizes are asserted first because the loops below would pass without checking anything on
    // empty arrays.
    ASSERT_EQ(m.skill_jump_count.size(), 100u);
    ASSERT_EQ(m.skill_jump_idx.size(), 100u);
    for (double v : m.skill_jump_inix) EXPECT_EQ(v, -1.0);
    for (std::int32_t v : m.skill_jump_idx) EXPECT_EQ(v, -1);

    // Record defaults, checked on the last slot of each pool.
    const class8_unit& u = m.unit[kUnits - 1];
    // These are the values of a record that no spawn has touched: hp 10 against hp_max 55, and
    // victim 0 where a spawned unit gets -1.
    EXPECT_EQ(u.hp, 10);
    EXPECT_EQ(u.hp_impact, -1);
    EXPECT_EQ(u.victim_id, -1);
    EXPECT_EQ(u.skill_ivar1, -1);
    EXPECT_EQ(u.skill_ivar2, -1);
    EXPECT_EQ(u.hp_max, 55);
    EXPECT_EQ(u.hp_projection, 55);
    EXPECT_EQ(u.team, 0);
    EXPECT_EQ(u.victim, 0);
    const class8_card& c = m.card[kCards - 1];
    EXPECT_EQ(c.die, 55555555);
    EXPECT_EQ(c.hp, 10);
    EXPECT_EQ(c.o, "");
    EXPECT_EQ(m.fire[kFires - 1].victim_id, 0);
    EXPECT_EQ(m.fire[kFires - 1].o, "");
    for (const auto& r : m.boton_skill) EXPECT_EQ(r.o, "");
    for (const auto& r : m.item_plus) EXPECT_EQ(r.bought, "");
    for (const auto& r : m.tree) EXPECT_EQ(r.o, "");
    for (const auto& r : m.coin_play) EXPECT_EQ(r.o, "");
    for (const auto& r : m.motion) EXPECT_EQ(r.o, "");
}

TEST(Startup, MissingSheetOrClipStopsWithTheFileNamed) {
    for (const char* path : {"bg/bgC2", "logo"}) {
        // Passing false leaves the start to the test, so the failing path can be set before
        // start_scene runs. A new world per path keeps the failures apart.
        test::TestWorld w(false);
        w.platform.resources.fail_path = path;
        std::string error;
        EXPECT_FALSE(start_scene(*w.m, error));
        // A false result is not enough: the message has to contain the path, so that the missing
        // asset can be found.
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// Goes through the real file loader instead of the test world's resources, with a folder that does
// not exist, so the load itself fails and last_error must name the sheet asked for.
TEST(Startup, AssetFolderWithoutAFileNamesIt) {
    platform::FileResources res("/nonexistent/rushfield-assets");
    std::vector<platform::SpriteFrame> frames;
    EXPECT_FALSE(res.load_sprites("logo", frames));
    EXPECT_NE(res.last_error().find("logo"), std::string::npos) << res.last_error();
}

}  // namespace
}  // namespace rf
