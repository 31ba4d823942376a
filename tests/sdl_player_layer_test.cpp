// The player's layer on the real renderer: off, the frame is the game's alone, pixel for pixel;
// on, each side's units carry their own mark; and a battle plays the same either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/layer/player_layer_draw.h"
#include "app/runner/runner.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/sdl/offscreen.h"
#include "tests/battle_world.h"
#include "tests/sdl_hint.h"

namespace rf::app {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgb(std::uint32_t rgba) {
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
            static_cast<int>((rgba >> 8) & 0xFF)};
}

std::vector<std::uint32_t> frame(const platform::OffscreenRenderer& r) {
    std::vector<std::uint32_t> px;
    px.reserve(1280 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) px.push_back(r.pixel(x, y));
    return px;
}

class LayerOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer_ = platform::OffscreenRenderer::create(resources_, error);
        ASSERT_NE(renderer_, nullptr) << error;
        // A melee: one of the player's warriors and an enemy's, the same picture for both.
        mine_ = world_.spawn(0, -200, -255, 0);
        theirs_ = world_.spawn(0, 200, -255, 1);
        world_.m->screen_x = 0;
        world_.m->zoom = 1;
        world_.m->unit_total_1 = 1;  // the battle goes on: no result panel
    }
    // Where the layer marks a unit: over its head, in the view's pixels.
    static SDL_Point mark_of(const class8_unit& u) {
        return SDL_Point{static_cast<int>(640 + u.xx),
                         static_cast<int>(360 - (u.yy + 2 * u.center_y + 22))};
    }

    test::ScopedHint software_{SDL_HINT_RENDER_DRIVER, "software"};
    platform::FileResources resources_{RUSHFIELD_ASSET_DIR};
    std::unique_ptr<platform::OffscreenRenderer> renderer_;
    test::BattleWorld world_;
    platform::Scene scene_;
    int mine_ = 0, theirs_ = 0;
};

TEST_F(LayerOnScreen, OffItLeavesTheGamesFrameAsItWas) {
    renderer_->render(scene_);
    const std::vector<std::uint32_t> alone = frame(*renderer_);

    FrontLayers layers;
    layers.world = world_.m;
    layers.layer_on = false;
    renderer_->set_overlay_drawer(&layers);
    renderer_->render(scene_);
    EXPECT_TRUE(frame(*renderer_) == alone) << "a pixel changed with the layer off";

    layers.layer_on = true;
    renderer_->render(scene_);
    EXPECT_FALSE(frame(*renderer_) == alone) << "the layer on draws the marks";
    renderer_->set_overlay_drawer(nullptr);
}

TEST_F(LayerOnScreen, EachSideCarriesItsOwnMarkOverItsUnits) {
    renderer_->render(scene_);
    const std::vector<std::uint32_t> alone = frame(*renderer_);
    FrontLayers layers;
    layers.world = world_.m;
    renderer_->set_overlay_drawer(&layers);
    renderer_->render(scene_);
    // The player's chevron is sky blue (its arm lies a little right of its centre), the
    // enemy's diamond amber: blue over red for one, red over blue for the other.
    const SDL_Point p = mark_of(world_.unit(mine_));
    const Rgb mine = rgb(renderer_->pixel(p.x + 5, p.y));
    EXPECT_GT(mine.b, 200);
    EXPECT_LT(mine.r, 120);
    const SDL_Point q = mark_of(world_.unit(theirs_));
    const Rgb theirs = rgb(renderer_->pixel(q.x, q.y));
    EXPECT_GT(theirs.r, 200);
    EXPECT_LT(theirs.b, 80);
    // No mark where no unit stands.
    EXPECT_EQ(renderer_->pixel(640, q.y), alone[static_cast<std::size_t>(q.y * 1280 + 640)]);

    // A unit gone takes its mark with it.
    world_.unit(theirs_).o = "";
    renderer_->render(scene_);
    EXPECT_EQ(renderer_->pixel(q.x, q.y), alone[static_cast<std::size_t>(q.y * 1280 + q.x)]);
    renderer_->set_overlay_drawer(nullptr);
}

// Fills the whole view with one colour: a card over the game, or a line under the cards.
class Fill final : public platform::OverlayDrawer {
public:
    explicit Fill(Uint8 red) : red_(red) {}
    void draw(SDL_Renderer* r, platform::TextCache&) override {
        SDL_SetRenderDrawColor(r, red_, 0, 0, 255);
        SDL_RenderFillRect(r, nullptr);
    }

private:
    Uint8 red_;
};

TEST_F(LayerOnScreen, TheCardCoversEveryOtherLayer) {
    Fill card(200), hint(100);
    FrontLayers layers;
    layers.world = world_.m;
    layers.card = &card;
    layers.under_cards = [&hint](SDL_Renderer* r, platform::TextCache& t) { hint.draw(r, t); };
    renderer_->set_overlay_drawer(&layers);
    renderer_->render(scene_);
    const SDL_Point p = mark_of(world_.unit(mine_));
    EXPECT_EQ(rgb(renderer_->pixel(p.x + 5, p.y)).r, 200) << "the card over the marks";
    EXPECT_EQ(rgb(renderer_->pixel(640, 700)).r, 200) << "the card over the key line";
    layers.card = nullptr;
    renderer_->render(scene_);
    EXPECT_EQ(rgb(renderer_->pixel(640, 700)).r, 100) << "the key line over the marks";
    renderer_->set_overlay_drawer(nullptr);
}

std::string run(const std::string& script, bool plain) {
    Options o;
    o.mode = Options::Mode::Offscreen;
    o.assets = RUSHFIELD_ASSET_DIR;
    o.seed = 3;
    o.seed_given = true;
    o.plain = plain;
    std::ostringstream out, err;
    EXPECT_EQ(run_script(o, script, "t.txt", out, err), kExitOk) << err.str();
    return out.str() + err.str();
}

TEST(LayerAndRules, ABattlePlaysTheSameWithTheLayerOnOrOff) {
    // A battle with purchases, refused presses (no energy left, a skill recharging), drops,
    // marches and the medal, dumped whole every 25 steps.
    std::string script =
        "200 tap 0 100\n"
        "210 set food 12\n"
        "215 tap -450 200\n220 tap 100 -150\n"
        "230 tap -450 100\n235 tap -450 100\n236 tap 50 -150\n"
        "240 tap 82.5 -306\n241 tap 82.5 -306\n250 tap 300 -150\n"
        "330 tap 172.5 -306\n400 tap 300 0\n";
    for (int s = 200; s <= 1100; s += 25) script += std::to_string(s) + " dump unit boton_skill food fps\n";
    const std::string on = run(script, false);
    EXPECT_NE(on.find("\"fps\":1100"), std::string::npos);
    EXPECT_EQ(on, run(script, true));
}

}  // namespace
}  // namespace rf::app
