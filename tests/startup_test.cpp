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
    std::set<int> filled;
    for (const CatalogueEntry& e : kCatalogue) {
        filled.insert(e.index);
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
    EXPECT_EQ(find_sprite(m, "unit cavalry"), -1);
    EXPECT_EQ(find_sprite(m, ""), -1);
    // Every sheet is loaded once, in catalogue order.
    ASSERT_EQ(w.platform.resources.loaded.size(), 34u);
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
    EXPECT_EQ(m.GO_plane1B, m.GO_plane1);
    EXPECT_EQ(m.MyTextB, m.MyText);
    EXPECT_EQ(m.folderB, m.folder);
    EXPECT_EQ(m.MyCanvasB, m.MyCanvas);
    EXPECT_NE(m.class_ads, nullptr);
    EXPECT_NE(m.class_function, nullptr);
    EXPECT_EQ(m.fps, 0);
}

TEST(Startup, MissingSheetOrClipStopsWithTheFileNamed) {
    for (const char* path : {"bg/bgC2", "logo"}) {
        test::TestWorld w(false);
        w.platform.resources.fail_path = path;
        std::string error;
        EXPECT_FALSE(start_scene(*w.m, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(Startup, AssetFolderWithoutAFileNamesIt) {
    platform::FileResources res("/nonexistent/rushfield-assets");
    std::vector<platform::SpriteFrame> frames;
    EXPECT_FALSE(res.load_sprites("logo", frames));
    EXPECT_NE(res.last_error().find("logo"), std::string::npos) << res.last_error();
}

}  // namespace
}  // namespace rf
