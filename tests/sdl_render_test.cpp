// The SDL renderer drawing a hand-built scene offscreen: where frames land by their pivot,
// scale and mirror, how tint and flash colour them, the shared sorting order of sprites, labels
// and effects, the particles of effects, and the label cache; then the mixer's music and
// effects, the input's edges and the back key across the steps of a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/desktop/realtime.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/text_cache.h"
#include "tests/file_bytes.h"
#include "tests/sdl_hint.h"
#include "tests/test_world.h"
#include "tests/scene_helpers.h"

namespace rf::platform {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgb(std::uint32_t rgba) {
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
            static_cast<int>((rgba >> 8) & 0xFF)};
}

::testing::AssertionResult near(const OffscreenRenderer& r, int x, int y, Rgb want, int tol = 2) {
    Rgb got = rgb(r.pixel(x, y));
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
           << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0},
    kWhite{255, 255, 255};

// A 64 x 16 test sheet: frame 0 is red on its left half and blue on its right half (pivot at
// (4, 12) from its top-left), frame 1 is white, frame 2 is green, each 16 x 16.
class SdlRender : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("rf_sdl_render_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0);
        auto fill = [&](int x, int w, Uint8 r, Uint8 g, Uint8 b) {
            SDL_Rect rect{x, 0, w, 16};
            SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
        };
        fill(0, 8, 255, 0, 0);
        fill(8, 8, 0, 0, 255);
        fill(16, 16, 255, 255, 255);
        fill(32, 16, 0, 255, 0);
        ASSERT_EQ(IMG_SavePNG(s, (root_ / "test.png").string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        std::ofstream(root_ / "test.sheet") << "rushfield-sheet 1\n"
                                               "image test.png\n"
                                               "size 64 16\n"
                                               "frame 0 0 0 16 16 4 12\n"
                                               "frame 1 16 0 16 16 8 8\n"
                                               "frame 2 32 0 16 16 8 8\n";
        resources_ = std::make_unique<FileResources>(root_);
        ASSERT_TRUE(resources_->load_sprites("test", frames_)) << resources_->last_error();
        ASSERT_EQ(frames_.size(), 3u);
        std::string error;
        renderer_ = OffscreenRenderer::create(*resources_, error);
        ASSERT_NE(renderer_, nullptr) << error;
    }

    // A blue sheet of 1600 x 400, one frame: a backdrop's size.
    void big_blue_sheet(std::vector<SpriteFrame>& big) {
        std::filesystem::create_directories(root_ / "big");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1600, 400, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (root_ / "big" / "big.png").string().c_str()), 0);
        SDL_FreeSurface(s);
        std::ofstream(root_ / "big" / "big.sheet")
            << "rushfield-sheet 1\nimage big.png\nsize 1600 400\nframe 0 0 0 1600 400 800 200\n";
        ASSERT_TRUE(resources_->load_sprites("big/big", big)) << resources_->last_error();
    }
    void TearDown() override {
        renderer_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A shown sprite of one of the test frames at a world position.
    SpriteObject& add(int frame, float x, float y, int order = 0) {
        ObjectRef r = scene_->instantiate_sprite(scene_->plane_template(), x, y, 0);
        SpriteObject& s = scene_->sprite(r);
        s.parent = scene_->folder();
        s.active = true;
        s.has_frame = true;
        s.frame = frames_[static_cast<std::size_t>(frame)];
        s.sorting_order = order;
        return s;
    }

    TextLabel& label(const std::string& text, float x, float y, int order = 0) {
        LabelRef r = scene_->instantiate_label(scene_->text_template(), x, y, 0);
        TextLabel& l = scene_->label(r);
        l.enabled = true;
        l.text = text;
        l.sorting_order = order;
        return l;
    }

    void render() { renderer_->render(*scene_); }

    // The bounding box of the pixels that are not black, in view pixels.
    struct Box {
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        bool empty() const { return x1 < x0; }
    };
    Box lit(int x0 = 0, int y0 = 0, int x1 = kViewWidth, int y1 = kViewHeight) const {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = rgb(renderer_->pixel(x, y));
                if (p.r + p.g + p.b > 60) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
            }
        return b;
    }

    std::filesystem::path root_;
    std::unique_ptr<FileResources> resources_;
    std::vector<SpriteFrame> frames_;
    std::unique_ptr<Scene> scene_ = std::make_unique<Scene>();
    std::unique_ptr<OffscreenRenderer> renderer_;
};

TEST_F(SdlRender, FramesHangFromTheirPivotScaledAndMirrored) {
    struct Case {
        const char* name;
        float scale_x, scale_y;
        bool flip;
        // Expected view rectangle [left, right) x [top, bottom) and the colour of its left half.
        int left, right, top, bottom;
        Rgb left_colour, right_colour;
    };
    // At world (0, 0) = view (640, 360); the pivot (4, 12) lands there.
    const Case cases[] = {
        {"natural size", 100, 100, false, 636, 652, 348, 364, kRed, kBlue},
        {"scaled 200 x 300", 200, 300, false, 632, 664, 324, 372, kRed, kBlue},
        // Mirrored, the pivot sits 16 - 4 = 12 from the left edge and blue comes first.
        {"mirrored", 100, 100, true, 628, 644, 348, 364, kBlue, kRed},
        {"mirrored and scaled 50", 50, 50, true, 634, 642, 354, 362, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        SpriteObject& s = add(0, 0, 0);
        s.scale_x = c.scale_x;
        s.scale_y = c.scale_y;
        s.flip = c.flip;
        render();
        // One pixel in from each edge and from the middle, clear of any filtering.
        int mid = (c.left + c.right) / 2;
        EXPECT_TRUE(near(*renderer_, c.left + 1, c.top + 1, c.left_colour));
        EXPECT_TRUE(near(*renderer_, mid - 2, c.bottom - 2, c.left_colour));
        EXPECT_TRUE(near(*renderer_, mid + 1, c.top + 1, c.right_colour));
        EXPECT_TRUE(near(*renderer_, c.right - 2, c.bottom - 2, c.right_colour));
        EXPECT_TRUE(near(*renderer_, c.left - 1, c.top, kBlack));
        EXPECT_TRUE(near(*renderer_, c.right, c.top, kBlack));
        EXPECT_TRUE(near(*renderer_, mid, c.top - 1, kBlack));
        EXPECT_TRUE(near(*renderer_, mid, c.bottom, kBlack));
    }
}

TEST_F(SdlRender, WorldIsCentredWithYUp) {
    add(1, -600, 300);  // white, centred pivot: view (40, 60)
    render();
    EXPECT_TRUE(near(*renderer_, 40, 60, kWhite));
    EXPECT_TRUE(near(*renderer_, 32, 52, kWhite));
    EXPECT_TRUE(near(*renderer_, 31, 60, kBlack));
    EXPECT_TRUE(near(*renderer_, 40, 68, kBlack));
    EXPECT_TRUE(near(*renderer_, 640, 360, kBlack));
}

TEST_F(SdlRender, TintAndFlashColourTheSprite) {
    struct Case {
        const char* name;
        int frame;
        Color tint;
        Color flash;
        float amount;
        Rgb left, right;  // the frame's left and right halves
    };
    const Case cases[] = {
        {"tint multiplies", 1, {1, 0.5f, 0, 1}, {}, 0, {255, 128, 0}, {255, 128, 0}},
        {"tint alpha fades over the black", 1, {1, 1, 1, 0.5f}, {}, 0, {128, 128, 128},
         {128, 128, 128}},
        {"no flash leaves the colours", 0, {}, {0, 1, 0, 1}, 0, kRed, kBlue},
        {"full flash is the flash colour", 0, {}, {0, 1, 0, 1}, 1, kGreen, kGreen},
        {"half flash is halfway", 0, {}, {0, 1, 0, 1}, 0.5f, {128, 128, 0}, {0, 128, 128}},
        {"flash over a tint", 1, {1, 0, 0, 1}, {0, 0, 1, 1}, 0.25f, {191, 0, 64}, {191, 0, 64}},
        {"an amount above 1 is the whole flash", 0, {}, {1, 1, 0, 1}, 3, {255, 255, 0},
         {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        SpriteObject& s = add(c.frame, 0, 0);
        s.tint = c.tint;
        s.flash_color = c.flash;
        s.flash_amount = c.amount;
        render();
        // Frame 0 spans x 636..651 (left half 636..643); frame 1 spans 632..647.
        int lx = c.frame == 0 ? 638 : 634, rx = c.frame == 0 ? 649 : 645;
        EXPECT_TRUE(near(*renderer_, lx, 356, c.left, 3));
        EXPECT_TRUE(near(*renderer_, rx, 356, c.right, 3));
        EXPECT_TRUE(near(*renderer_, 620, 356, kBlack));  // the flash stays inside the sprite
    }
}

TEST_F(SdlRender, FlashFollowsTheSilhouetteNotTheRectangle) {
    // A sheet whose only frame is a 16 x 16 square with a transparent right half.
    std::filesystem::create_directories(root_ / "half");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect left{0, 0, 8, 16};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (root_ / "half" / "half.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(root_ / "half" / "half.sheet")
        << "rushfield-sheet 1\nimage half.png\nsize 16 16\nframe 0 0 0 16 16 8 8\n";
    std::vector<SpriteFrame> more;
    ASSERT_TRUE(resources_->load_sprites("half/half", more)) << resources_->last_error();
    // Loaded after the renderer was made: the next frame uploads it.
    SpriteObject& sprite = add(0, 0, 0);
    sprite.frame = more[0];
    sprite.flash_color = {1, 1, 1, 1};
    sprite.flash_amount = 1;
    render();
    EXPECT_TRUE(near(*renderer_, 636, 360, kWhite));
    EXPECT_TRUE(near(*renderer_, 644, 360, kBlack));  // transparent pixels do not flash
}

TEST_F(SdlRender, DenseSheetsShowAtTheirNaturalSizeAlsoWhereTheViewCutsThem) {
    // A sheet of two pixels per unit: its frame is 32 x 8 units (64 x 16 pixels) in four
    // bands of 8 units, red, green, blue and clear, with the pivot at its centre.
    std::filesystem::create_directories(root_ / "dense");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    const Uint8 bands[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        SDL_Rect r{16 * i, 0, 16, 16};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, bands[i][0], bands[i][1], bands[i][2], 255));
    }
    ASSERT_EQ(IMG_SavePNG(s, (root_ / "dense" / "dense.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(root_ / "dense" / "dense.sheet")
        << "rushfield-sheet 1\nimage dense.png\nsize 64 16\ndensity 2\nframe 0 0 0 32 8 16 4\n";
    std::vector<SpriteFrame> dense;
    ASSERT_TRUE(resources_->load_sprites("dense/dense", dense)) << resources_->last_error();
    ASSERT_EQ(dense[0].pixel_w, 64);

    const Rgb kClear = kBlack, kYellow{255, 255, 0};
    struct Case {
        const char* name;
        float centre;  // view x of the pivot
        float scale;
        bool flip;
        bool flash;    // a full yellow flash
        // Where each band lands: the view x of the first band's left edge and a band's width.
        int first_left, band;
    };
    const Case cases[] = {
        {"inside the view", 640, 100, false, false, 624, 8},
        {"at 200 %", 640, 200, false, false, 608, 16},
        {"cut by the left edge", 4, 100, false, false, -12, 8},
        {"cut by the left edge at 250 %", 10, 250, false, false, -30, 20},
        {"mirrored, cut by the left edge", 4, 100, true, false, -12, 8},
        {"cut by the right edge", 1276, 100, false, false, 1260, 8},
        {"mirrored, cut by the right edge at 200 %", 1270, 200, true, false, 1238, 16},
        {"flashing, cut by the left edge", 4, 100, false, true, -12, 8},
        {"flashing and mirrored, cut by the right edge", 1276, 100, true, true, 1260, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        SpriteObject& sprite = add(0, world_x_of(c.centre), 0);
        sprite.frame = dense[0];
        sprite.scale_x = sprite.scale_y = c.scale;
        sprite.flip = c.flip;
        if (c.flash) {
            sprite.flash_color = {1, 1, 0, 1};
            sprite.flash_amount = 1;
        }
        render();
        Rgb want[4] = {kRed, kGreen, kBlue, kClear};
        if (c.flash) want[0] = want[1] = want[2] = kYellow;
        for (int band = 0; band < 4; ++band) {
            // Mirrored, the last band comes first.
            const int slot = c.flip ? 3 - band : band;
            const int left = c.first_left + slot * c.band;
            for (int x : {left + 2, left + c.band - 3}) {
                if (x < 0 || x >= kViewWidth) continue;
                EXPECT_TRUE(near(*renderer_, x, 360, want[band], 3)) << "band " << band << " at x " << x;
            }
        }
        // Its height is 8 units times the scale around the pivot.
        const int half = static_cast<int>(4 * c.scale / 100);
        const int x = c.first_left + (c.flip ? 2 : 1) * c.band + c.band / 2;  // the green band
        if (x < 0 || x >= kViewWidth) continue;
        EXPECT_TRUE(near(*renderer_, x, 360 - half + 1, c.flash ? kYellow : kGreen, 3));
        EXPECT_TRUE(near(*renderer_, x, 360 + half - 2, c.flash ? kYellow : kGreen, 3));
        EXPECT_TRUE(near(*renderer_, x, 360 - half - 1, kBlack));
        EXPECT_TRUE(near(*renderer_, x, 360 + half, kBlack));
    }
}

TEST_F(SdlRender, SheetsAndFlashesAreUploadedOnFirstUseOnly) {
    // A sheet of a backdrop's size beside the small test sheet.
    std::vector<SpriteFrame> big;
    ASSERT_NO_FATAL_FAILURE(big_blue_sheet(big));
    std::string error;
    renderer_ = OffscreenRenderer::create(*resources_, error);  // knows both sheets now
    ASSERT_NE(renderer_, nullptr) << error;

    const long at_start = renderer_->textures_created();
    render();
    EXPECT_EQ(renderer_->textures_created(), at_start) << "nothing shown, nothing uploaded";
    SpriteObject& unit = add(1, -300, 0, 1);
    render();
    EXPECT_EQ(renderer_->textures_created(), at_start + 1) << "the small sheet on its first use";

    SpriteObject& backdrop = add(0, 0, 0, 0);
    backdrop.frame = big[0];
    render();
    EXPECT_TRUE(near(*renderer_, 100, 360, kBlue));
    EXPECT_EQ(renderer_->textures_created(), at_start + 2);

    unit.flash_color = {0, 1, 0, 1};
    unit.flash_amount = 1;
    render();
    EXPECT_TRUE(near(*renderer_, 340, 360, kGreen));
    EXPECT_EQ(renderer_->textures_created(), at_start + 3);
    for (int i = 0; i < 3; ++i) render();
    EXPECT_EQ(renderer_->textures_created(), at_start + 3);
}

// When a sheet has to be uploaded, the sheets the frame does not show go first: the screen
// just left gives its memory back before the next screen takes it.
TEST_F(SdlRender, ASheetUploadReleasesTheSheetsTheFrameDoesNotShow) {
    std::vector<SpriteFrame> big;
    ASSERT_NO_FATAL_FAILURE(big_blue_sheet(big));

    SpriteObject& unit = add(1, -300, 0, 1);
    render();
    const long made = renderer_->textures_created();
    // The small sheet leaves the screen for a moment: kept while nothing new is uploaded.
    unit.active = false;
    for (int i = 0; i < 5; ++i) render();
    unit.active = true;
    render();
    EXPECT_EQ(renderer_->textures_created(), made);
    // It leaves again, and the next frame shows the backdrop, which is uploaded: the small
    // sheet goes then, and comes back on its next use, drawn as before.
    unit.active = false;
    SpriteObject& backdrop = add(0, 0, 0, 0);
    backdrop.frame = big[0];
    render();
    EXPECT_EQ(renderer_->textures_created(), made + 1);
    unit.active = true;
    render();
    EXPECT_EQ(renderer_->textures_created(), made + 2);
    EXPECT_TRUE(near(*renderer_, 100, 360, kBlue));
    EXPECT_FALSE(near(*renderer_, 340, 360, kBlue)) << "the small sheet is drawn over it";
}

TEST_F(SdlRender, IdleLargeSheetsAreReleasedAndUploadedAgainOnUse) {
    std::vector<SpriteFrame> big;
    ASSERT_NO_FATAL_FAILURE(big_blue_sheet(big));

    SpriteObject& unit = add(1, -300, 0, 1);
    unit.flash_color = {0, 1, 0, 1};
    unit.flash_amount = 1;
    SpriteObject& backdrop = add(0, 0, 0, 0);
    backdrop.frame = big[0];
    render();
    const long made = renderer_->textures_created();
    struct Step {
        const char* name;
        int hidden_frames;  // frames without the backdrop before it shows again
        bool off_view;      // hidden by moving it out of the view, still active
        long uploads;       // textures made by showing it again
    };
    const Step steps[] = {
        {"hidden for a moment: kept", 10, false, 0},
        {"hidden for half a second: kept", 29, false, 0},
        {"hidden for longer: released, uploaded again", 40, false, 1},
        {"and kept again while in use", 0, false, 0},
        {"outside the view but shown: kept", 40, true, 0},
    };
    long before = made;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        if (st.off_view)
            backdrop.x = 5000;
        else
            backdrop.active = false;
        for (int i = 0; i < st.hidden_frames; ++i) render();
        backdrop.active = true;
        backdrop.x = 0;
        render();
        EXPECT_TRUE(near(*renderer_, 100, 360, kBlue));
        EXPECT_TRUE(near(*renderer_, 340, 360, kGreen)) << "the small sheet and its flash";
        EXPECT_EQ(renderer_->textures_created(), before + st.uploads);
        before = renderer_->textures_created();
    }
}

TEST_F(SdlRender, SortingOrderDecidesWhatCovers) {
    struct Case {
        const char* name;
        int green_order, white_order;
        bool green_first;  // green is made first (lower index)
        Rgb seen;
    };
    const Case cases[] = {
        {"higher order on top though made first", 5, 3, true, kGreen},
        {"higher order on top when made last", 3, 5, true, kWhite},
        {"equal orders: the later object on top", 4, 4, true, kWhite},
        {"equal orders: the later object on top, swapped", 4, 4, false, kGreen},
        {"negative orders sort below zero", -2, 0, false, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        if (c.green_first) {
            add(2, 0, 0, c.green_order);
            add(1, 0, 0, c.white_order);
        } else {
            add(1, 0, 0, c.white_order);
            add(2, 0, 0, c.green_order);
        }
        render();
        EXPECT_TRUE(near(*renderer_, 640, 360, c.seen));
    }
}

TEST_F(SdlRender, HiddenObjectsDrawNothing) {
    SpriteObject& inactive = add(1, -200, 0);
    inactive.active = false;
    SpriteObject& no_frame = add(1, 0, 0);
    no_frame.has_frame = false;
    add(1, 200, 0).parent = scene_->plane_template();  // the template itself is never shown
    TextLabel& disabled = label("Hidden", 0, 200);
    disabled.enabled = false;
    render();
    EXPECT_TRUE(lit().empty());
}

TEST_F(SdlRender, SpritesWithoutAUsableFrameAreSkipped) {
    // Marked as showing a frame, but the frame names no sheet, a sheet that does not exist, or
    // has no size: each is passed over, and the sprites around it still draw.
    struct Case {
        const char* name;
        int sheet, w, h;
    };
    const Case cases[] = {
        {"no sheet", -1, 16, 16},
        {"unknown sheet", 99, 16, 16},
        {"no width", 0, 0, 16},
        {"no height", 0, 16, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        add(1, -200, 0, 0);
        SpriteObject& bad = add(1, 0, 0, 1);
        bad.frame.sheet = c.sheet;
        bad.frame.w = c.w;
        bad.frame.h = c.h;
        add(2, 200, 0, 2);
        render();
        EXPECT_TRUE(near(*renderer_, 440, 360, kWhite));
        EXPECT_TRUE(near(*renderer_, 640, 360, kBlack));
        EXPECT_TRUE(near(*renderer_, 840, 360, kGreen));
    }
}

TEST_F(SdlRender, LabelsSitByTheirPivotAndAlignment) {
    struct Case {
        const char* name;
        float pivot_x, pivot_y;
        TextAlign align;
    };
    const Case cases[] = {
        {"centre", 0.5f, 0.5f, TextAlign::UpperCenter},
        {"left edge at x", 0, 0.5f, TextAlign::UpperLeft},
        {"right edge at x", 1, 0.5f, TextAlign::UpperRight},
        {"top at y", 0.5f, 1, TextAlign::UpperCenter},
        {"bottom at y", 0.5f, 0, TextAlign::UpperCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        TextLabel& l = label("HHHH", 0, 0);
        l.pivot_x = c.pivot_x;
        l.pivot_y = c.pivot_y;
        l.align = c.align;
        l.font_size = 40;
        render();
        Box b = lit();
        ASSERT_FALSE(b.empty());
        int w = b.x1 - b.x0, h = b.y1 - b.y0;
        EXPECT_GT(w, 60);  // four capitals at 40 px
        EXPECT_GT(h, 20);
        // The glyphs sit inside the text's rectangle, a few pixels from its edges.
        if (c.pivot_x == 0.5f) {
            EXPECT_NEAR((b.x0 + b.x1) / 2.0, 640, 3);
        } else if (c.pivot_x == 0) {
            EXPECT_GE(b.x0, 640);
            EXPECT_LE(b.x0, 646);
        } else {
            EXPECT_LE(b.x1, 640);
            EXPECT_GE(b.x1, 634);
        }
        if (c.pivot_y == 0.5f) {
            EXPECT_NEAR((b.y0 + b.y1) / 2.0, 360, 6);
        } else if (c.pivot_y == 1) {
            EXPECT_GE(b.y0, 360);
            EXPECT_LT(b.y0, 375);
        } else {
            EXPECT_LE(b.y1, 360);
            EXPECT_GT(b.y1, 345);
        }
    }
}

TEST_F(SdlRender, LabelLinesBreakAndAlignWithinTheWidest) {
    for (TextAlign align : {TextAlign::UpperLeft, TextAlign::UpperCenter, TextAlign::UpperRight}) {
        SCOPED_TRACE(static_cast<int>(align));
        scene_ = std::make_unique<Scene>();
        TextLabel& l = label("HHHHHH\nH", 0, 0);
        l.align = align;
        l.font_size = 30;
        render();
        Box all = lit();
        ASSERT_FALSE(all.empty());
        // The second line lies below the first with a dark gap between them.
        int mid = (all.y0 + all.y1) / 2;
        Box first = lit(0, 0, kViewWidth, mid);
        Box second = lit(0, mid, kViewWidth, kViewHeight);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_GT(second.y0, first.y1);
        EXPECT_LT(second.x1 - second.x0, (first.x1 - first.x0) / 3);
        double first_mid = (first.x0 + first.x1) / 2.0, second_mid = (second.x0 + second.x1) / 2.0;
        if (align == TextAlign::UpperLeft) {
            EXPECT_NEAR(second.x0, first.x0, 2);
        } else if (align == TextAlign::UpperCenter) {
            EXPECT_NEAR(second_mid, first_mid, 2);
        } else {
            EXPECT_NEAR(second.x1, first.x1, 2);
        }
    }
}

TEST_F(SdlRender, FurtherLinesRunOnBelowTheFirst) {
    for (float pivot_y : {0.5f, 1.0f, 0.0f}) {
        SCOPED_TRACE(pivot_y);
        auto box_of = [&](const std::string& text, float y) {
            scene_ = std::make_unique<Scene>();
            TextLabel& l = label(text, 0, y);
            l.pivot_x = 0;
            l.pivot_y = pivot_y;
            l.align = TextAlign::UpperLeft;
            l.font_size = 35;
            render();
            return lit();
        };
        Box one = box_of("HHHH", 0);
        Box two = box_of("HHHH\nHHHH", 0);
        ASSERT_FALSE(one.empty());
        ASSERT_FALSE(two.empty());
        EXPECT_EQ(two.y0, one.y0) << "the first line stays where a one-line text sits";
        EXPECT_GT(two.y1, one.y1 + 30) << "the second line lies below it";
    }
    // A shop row: the title line at y + 45 and a two-line description at y - 5 do not touch.
    scene_ = std::make_unique<Scene>();
    auto row_label = [&](const std::string& text, float y) -> TextLabel& {
        TextLabel& l = label(text, -337.5f, y);
        l.pivot_x = 0;
        l.pivot_y = 0.5f;
        l.align = TextAlign::UpperLeft;
        l.font_size = 35;
        return l;
    };
    row_label("Population", 210);
    render();
    Box title = lit();
    scene_ = std::make_unique<Scene>();
    row_label(" Increase your population units \n for just 4 cell of energy", 160);
    render();
    Box desc = lit();
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(desc.empty());
    EXPECT_GT(desc.y0, title.y1);
}

TEST_F(SdlRender, LabelsTakeTheirColourAndShareTheSortingOrder) {
    TextLabel& l = label("HHHH", 0, 0, 2);
    l.font_size = 60;
    l.color = {1, 0, 0, 1};
    render();
    Box b = lit();
    ASSERT_FALSE(b.empty());
    int reds = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) {
            Rgb p = rgb(renderer_->pixel(x, y));
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
            if (p.r == 255) ++reds;
        }
    EXPECT_GT(reds, 50);

    // A white square below the label (order 1) shows red text on it; above it (order 3) it
    // hides the text; at the label's own order the label, a label, stays on top.
    Rgb seen[3];
    int orders[3] = {1, 3, 2};
    // Find a pixel of a glyph's stem.
    int gx = -1, gy = -1;
    for (int y = b.y0; y <= b.y1 && gx < 0; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            if (rgb(renderer_->pixel(x, y)).r == 255) {
                gx = x;
                gy = y;
                break;
            }
    ASSERT_GE(gx, 0);
    for (int i = 0; i < 3; ++i) {
        scene_ = std::make_unique<Scene>();
        TextLabel& again = label("HHHH", 0, 0, 2);
        again.font_size = 60;
        again.color = {1, 0, 0, 1};
        SpriteObject& square = add(1, static_cast<float>(gx - 640), static_cast<float>(360 - gy),
                                   orders[i]);
        square.scale_x = square.scale_y = 200;
        render();
        seen[i] = rgb(renderer_->pixel(gx, gy));
    }
    EXPECT_EQ(seen[0].r, 255) << "label above the square";
    EXPECT_EQ(seen[0].g, 0);
    EXPECT_EQ(seen[1].g, 255) << "square above the label";
    EXPECT_EQ(seen[2].g, 0) << "equal orders: labels over sprites";
}

TEST_F(SdlRender, UnchangedLabelIsRasterisedOnce) {
    TextLabel& l = label("Gold 120", 0, 0);
    long before = renderer_->text_rasterisations();
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 1);
    std::uint32_t pixel_once = 0;
    Box b = lit();
    ASSERT_FALSE(b.empty());
    pixel_once = renderer_->pixel((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    render();
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 1);
    EXPECT_EQ(renderer_->pixel((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2), pixel_once);

    // Moving or recolouring does not rasterise again; new text, size or alignment does.
    l.x = 100;
    l.color = {0, 1, 0, 1};
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 1);
    l.text = "Gold 121";
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 2);
    l.font_size = 42;
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 3);
    l.align = TextAlign::UpperRight;
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 4);
    // Back to an earlier text: still cached.
    l.text = "Gold 120";
    l.font_size = 30;
    l.align = TextAlign::UpperCenter;
    render();
    EXPECT_EQ(renderer_->text_rasterisations(), before + 4);
}

// White letters over the brightest backdrop still read: a thin dark outline frames them.
TEST_F(SdlRender, LabelsKeepADarkOutlineOverAWhiteBackdrop) {
    SpriteObject& square = add(1, 0, 0, 0);  // white, 320 x 320 around the centre
    square.scale_x = square.scale_y = 2000;
    TextLabel& l = label("HHHH", 0, 0, 1);
    l.font_size = 40;
    render();
    int dark = 0;
    for (int y = 320; y < 400; ++y)
        for (int x = 480; x < 800; ++x) {
            Rgb p = rgb(renderer_->pixel(x, y));
            if (p.r + p.g + p.b < 120) ++dark;
        }
    EXPECT_GT(dark, 150) << "the outline around four capitals";
    // Without the square, the letters' dark frame is all that is not lit: the lit letters sit
    // where they sat before the outline, a few pixels right of the pivot.
    scene_ = std::make_unique<Scene>();
    TextLabel& alone = label("HHHH", 0, 0, 1);
    alone.font_size = 40;
    alone.pivot_x = 0;
    alone.align = TextAlign::UpperLeft;
    render();
    int white_x0 = kViewWidth;
    for (int y = 320; y < 400; ++y)
        for (int x = 600; x < 800; ++x)
            if (rgb(renderer_->pixel(x, y)).r > 200) white_x0 = std::min(white_x0, x);
    EXPECT_GE(white_x0, 641);
    EXPECT_LE(white_x0, 646);
}

// The house advert's card is drawn over the whole frame, after everything the scene shows.
TEST_F(SdlRender, TheHouseAdvertsCardCoversTheGameWhileItShows) {
    SpriteObject& square = add(2, 0, 0, 50);  // green over the whole view
    square.scale_x = 9000;
    square.scale_y = 5000;
    HouseAds ads;
    ads.configure("", {}, {});
    HouseAdCard card(ads);
    renderer_->set_overlay_drawer(&card);
    render();
    EXPECT_TRUE(near(*renderer_, 640, 360, kGreen)) << "no card before a show";

    AdOptions o;
    o.popup_before = true;
    ads.request_interstitial("", &o);
    ads.advance(HouseAds::kReadySeconds);
    ads.show(1);
    render();
    Rgb dimmed = rgb(renderer_->pixel(20, 700));
    EXPECT_EQ(dimmed.r, 0);
    EXPECT_GT(dimmed.g, 40) << "the game shows dimmed around the popup";
    EXPECT_LT(dimmed.g, 160);
    Rgb dialog = rgb(renderer_->pixel(300, 200));
    EXPECT_LT(dialog.g, 80) << "the popup's dark panel";
    EXPECT_GT(dialog.b, dialog.g);

    ads.press(HouseAds::kContinueButton.x, HouseAds::kContinueButton.y);
    render();
    Rgb sky = rgb(renderer_->pixel(640, 5));
    EXPECT_LT(sky.g, 100) << "the card's own sky hides the game";
    EXPECT_GT(sky.b, 100);
    Rgb ground = rgb(renderer_->pixel(640, 700));
    EXPECT_NE(ground.g, 255);

    ads.advance(HouseAds::kCountdownSeconds);
    ads.back();
    render();
    EXPECT_TRUE(near(*renderer_, 640, 360, kGreen)) << "closed, the game shows again";
    renderer_->set_overlay_drawer(nullptr);
}

TEST_F(SdlRender, EmptyLabelDrawsNothing) {
    label("", 0, 0);
    long before = renderer_->text_rasterisations();
    render();
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(renderer_->text_rasterisations(), before);
}

// Fills a 20 x 20 magenta square at each effect it is asked to draw.
class SquareDrawer final : public EffectDrawer {
public:
    void draw(SDL_Renderer* r, const Scene& scene, EffectRef effect) override {
        drawn.push_back(effect);
        const Effect& e = scene.effect(effect);
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_FRect rect{view_x(e.x) - 10, view_y(e.y) - 10, 20, 20};
        SDL_RenderFillRectF(r, &rect);
    }
    std::vector<EffectRef> drawn;
};

TEST_F(SdlRender, EffectsTakeTheirPlaceInTheOrder) {
    add(1, 0, 0, 1);                       // white, below the effect
    add(2, 8, 0, 3);                       // green, above it, covering its right part
    EffectRef fx = scene_->instantiate_effect(scene_->effect_template("ps_bomb"), 0, 0, 0);
    ASSERT_NE(fx, kNull);
    scene_->effect(fx).sorting_order = 2;
    EffectRef gone = scene_->instantiate_effect(scene_->effect_template("ps_ray"), 300, 0, 0);
    scene_->destroy_effect(gone);

    render();  // without a drawer an effect shows nothing
    EXPECT_TRUE(near(*renderer_, 635, 360, kWhite));

    SquareDrawer drawer;
    renderer_->set_effect_drawer(&drawer);
    render();
    ASSERT_EQ(drawer.drawn.size(), 1u);  // templates and destroyed effects are not drawn
    EXPECT_EQ(drawer.drawn[0], fx);
    EXPECT_TRUE(near(*renderer_, 635, 360, {255, 0, 255}));  // over the white sprite
    EXPECT_TRUE(near(*renderer_, 645, 360, kGreen));         // under the green one

    // At an equal order the effect goes first: the sprite and the label of that order cover it.
    scene_->effect(fx).sorting_order = 1;
    render();
    EXPECT_TRUE(near(*renderer_, 635, 360, kWhite));
    EXPECT_TRUE(near(*renderer_, 645, 360, kGreen));
    scene_->effect(fx).sorting_order = 3;
    render();
    EXPECT_TRUE(near(*renderer_, 645, 360, kGreen));
    TextLabel& l = label("HHHH", 0, 0, 3);
    l.font_size = 60;
    l.color = {0, 0, 1, 1};
    render();
    bool blue = false;
    for (int x = 630; x < 650 && !blue; ++x)
        for (int y = 350; y < 370 && !blue; ++y) blue = rgb(renderer_->pixel(x, y)).b == 255;
    EXPECT_TRUE(blue) << "the label of the effect's order covers it";
    renderer_->set_effect_drawer(nullptr);
}

// One emitter of a test look: a single particle in the effect's own space that lives while the
// effect plays, so that where and how it is drawn can be read off the pixels.
EmitterDef still_particle(ParticleShape shape, float size, float aspect, Color color,
                          bool additive = false) {
    EmitterDef em;
    em.space = ParticleSpace::Local;
    em.shape = shape;
    em.additive = additive;
    em.burst = 1;
    em.life_min = em.life_max = -1;
    em.size_start = em.size_end = size;
    em.aspect = aspect;
    em.color_start = em.color_end = color;
    em.max_particles = 1;
    return em;
}

class SdlParticles : public SdlRender {
protected:
    // A playing effect at a world position showing the given look, moved one frame on.
    Effect& play(const EffectLook& look, float x, float y, int order = 0) {
        EffectRef fx = scene_->instantiate_effect(scene_->effect_template("ps_blank"), x, y, 0);
        Effect& e = scene_->effect(fx);
        e.look = &look;
        e.active = true;
        e.sorting_order = order;
        start_emitter(*scene_, fx);
        return e;
    }
    void frame() {
        simulate_effects(*scene_, 0.02f, random_);
        renderer_->render(*scene_);
    }
    SeededRandom random_{7};
};

TEST_F(SdlParticles, RectanglesSitAtTheEffectTurnedCounterClockwise) {
    EffectLook look;
    look.emitter_count = 1;
    look.emitters[0] = still_particle(ParticleShape::Rect, 40, 0.5f, {1, 0, 0, 1});  // 40 x 20
    renderer_->show_particles();
    struct Case {
        const char* name;
        float rotation;
        Box want;  // lit pixels, inclusive, in the view
    };
    // World (100, 50) is view (740, 310).
    const Case cases[] = {
        {"unturned", 0, {720, 300, 759, 319}},
        {"a quarter turn", 90, {730, 290, 749, 329}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        Effect& e = play(look, 100, 50);
        e.rotation = c.rotation;
        frame();
        Box b = lit();
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR(b.x0, c.want.x0, 1);
        EXPECT_NEAR(b.y0, c.want.y0, 1);
        EXPECT_NEAR(b.x1, c.want.x1, 1);
        EXPECT_NEAR(b.y1, c.want.y1, 1);
        EXPECT_TRUE(near(*renderer_, 740, 310, kRed));
    }

    // An eighth of a turn, counter-clockwise with y up: a long thin bar runs from lower left to
    // upper right on the screen.
    look.emitters[0] = still_particle(ParticleShape::Rect, 60, 0.1f, {1, 1, 1, 1});
    scene_ = std::make_unique<Scene>();
    play(look, 0, 0).rotation = 45;
    frame();
    EXPECT_TRUE(near(*renderer_, 655, 345, kWhite, 40));
    EXPECT_TRUE(near(*renderer_, 625, 375, kWhite, 40));
    EXPECT_TRUE(near(*renderer_, 655, 375, kBlack));
    EXPECT_TRUE(near(*renderer_, 625, 345, kBlack));
}

TEST_F(SdlParticles, DiscsAreSoftRoundDotsOfTheirDiameter) {
    EffectLook look;
    look.emitter_count = 1;
    look.emitters[0] = still_particle(ParticleShape::Disc, 40, 1, {0, 1, 0, 1});
    renderer_->show_particles();
    play(look, -200, 100);  // view (440, 260)
    frame();
    EXPECT_TRUE(near(*renderer_, 440, 260, kGreen));
    EXPECT_TRUE(near(*renderer_, 445, 255, kGreen));
    // Round: the corners of its square stay dark, and nothing lies beyond the diameter.
    EXPECT_TRUE(near(*renderer_, 440 - 17, 260 - 17, kBlack, 10));
    EXPECT_TRUE(near(*renderer_, 440 + 17, 260 + 17, kBlack, 10));
    Box b = lit();
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x0, 420);
    EXPECT_LE(b.x1, 460);
    EXPECT_GE(b.y0, 240);
    EXPECT_LE(b.y1, 280);
    EXPECT_GT(b.x1 - b.x0, 24);  // the solid middle and most of the rim show
}

TEST_F(SdlParticles, BlendingAndAlphaOverASprite) {
    struct Case {
        const char* name;
        ParticleShape shape;
        bool additive;
        float alpha;
        Rgb seen;  // over the red half of frame 0
    };
    const Case cases[] = {
        {"a rectangle covers", ParticleShape::Rect, false, 1, kGreen},
        {"a rectangle at half alpha", ParticleShape::Rect, false, 0.5f, {128, 128, 0}},
        {"an additive rectangle adds", ParticleShape::Rect, true, 1, {255, 255, 0}},
        {"an additive rectangle at half alpha", ParticleShape::Rect, true, 0.5f, {255, 128, 0}},
        {"a disc covers", ParticleShape::Disc, false, 1, kGreen},
        {"an additive disc adds", ParticleShape::Disc, true, 1, {255, 255, 0}},
    };
    renderer_->show_particles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_ = std::make_unique<Scene>();
        add(0, 0, 0, 0).scale_x = 400;  // red from view x 624 to 655
        EffectLook look;
        look.emitter_count = 1;
        look.emitters[0] = still_particle(c.shape, 12, 1, {0, 1, 0, c.alpha}, c.additive);
        play(look, -4, 4, 1);  // view (636, 356), on the red part
        frame();
        EXPECT_TRUE(near(*renderer_, 636, 356, c.seen, 3));
    }
}

TEST_F(SdlParticles, LaterEmittersCoverEarlierOnesAndHiddenEffectsShowNothing) {
    EffectLook look;
    look.emitter_count = 2;
    look.emitters[0] = still_particle(ParticleShape::Rect, 20, 1, {1, 0, 0, 1});
    look.emitters[1] = still_particle(ParticleShape::Disc, 16, 1, {0, 0, 1, 1}, true);
    renderer_->show_particles();
    Effect& e = play(look, 0, 0);
    frame();
    EXPECT_TRUE(near(*renderer_, 640, 360, {255, 0, 255}));  // blue added over red
    EXPECT_TRUE(near(*renderer_, 632, 352, kRed));

    e.active = false;
    frame();
    EXPECT_TRUE(lit().empty());
    e.active = true;
    stop_emitter(*scene_, static_cast<EffectRef>(&e - scene_->effects().data()));
    frame();
    EXPECT_TRUE(lit().empty());  // a stopped effect shows nothing
}

TEST_F(SdlParticles, SteadyFramesMakeNoTextures) {
    EffectLook look;
    look.emitter_count = 2;
    look.emitters[0] = still_particle(ParticleShape::Disc, 10, 1, {1, 1, 1, 1});
    look.emitters[1] = still_particle(ParticleShape::Rect, 10, 2, {1, 1, 1, 1}, true);
    renderer_->show_particles();
    for (int i = 0; i < 10; ++i) play(look, -300.0f + 60.0f * static_cast<float>(i), 0);
    label("Gold 120", 0, 200);
    add(0, 0, -200);
    frame();
    long made = renderer_->textures_created();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(renderer_->textures_created(), made);
}

TEST_F(SdlRender, WritesTheFrameAsPng) {
    add(0, 0, 0);
    render();
    std::string file = (root_ / "frame.png").string();
    std::string error;
    ASSERT_TRUE(renderer_->write_png(file, error)) << error;
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, kViewWidth);
    EXPECT_EQ(png->h, kViewHeight);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    auto at = [&](int x, int y) {
        return static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
    };
    EXPECT_EQ(at(637, 349), 0xFFFF0000u);
    EXPECT_EQ(at(650, 362), 0xFF0000FFu);
    EXPECT_EQ(at(10, 10), 0xFF000000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);

    std::string bad = (root_ / "no such folder" / "frame.png").string();
    EXPECT_FALSE(renderer_->write_png(bad, error));
    EXPECT_NE(error.find(bad), std::string::npos) << error;
}

// A sheet is decoded on its first use: a damaged image is named then, once, and shows nothing;
// the rest of the frame is drawn.
TEST(SdlRenderSetup, ADamagedSheetImageIsNamedOnFirstUse) {
    auto root = std::filesystem::temp_directory_path() /
                ("rf_sdl_render_missing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // A PNG header of the stated size with nothing behind it: the manifest check passes, the
    // decoder fails.
    {
        std::ofstream png(root / "broken.png", std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    16,   0, 0, 0, 16};
        png.write(reinterpret_cast<const char*>(head), sizeof head);
        std::ofstream(root / "broken.sheet")
            << "rushfield-sheet 1\nimage broken.png\nsize 16 16\nframe 0 0 0 16 16 8 8\n";
    }
    FileResources resources(root);
    std::vector<SpriteFrame> frames;
    ASSERT_TRUE(resources.load_sprites("broken", frames)) << resources.last_error();
    std::string error;
    auto r = OffscreenRenderer::create(resources, error);
    ASSERT_NE(r, nullptr) << error;
    Scene scene;
    test::show_at_centre(scene, frames[0]);
    HeadlessLog log;
    r->set_log(&log);
    r->render(scene);
    r->render(scene);
    ASSERT_EQ(log.lines.size(), 1u) << "once";
    EXPECT_NE(log.lines[0].find("broken.png"), std::string::npos) << log.lines[0];
    EXPECT_EQ(r->pixel(640, 360), 0x000000FFu) << "nothing drawn for it";
    std::filesystem::remove_all(root);
}

// The labels' font is part of the game: when it will not load, the renderer is not made and
// the message names the file, whatever is wrong with it.
TEST(SdlRenderSetup, AFontThatFailsToLoadIsNamed) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a font", "these bytes are no TrueType font at all"},
        {"an empty file", ""},
        {"a font cut short", std::string("\x00\x01\x00\x00\x00\x0f\x00\x80", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = std::filesystem::temp_directory_path() /
                    ("rf_sdl_font_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "fonts");
        const std::filesystem::path font = root / "fonts" / "DejaVuSans.ttf";
        std::ofstream(font, std::ios::binary) << c.bytes;
        FileResources resources(root);
        LabelFont found;
        std::string error;
        ASSERT_TRUE(read_label_font(resources.files(), found, error)) << error;
        ASSERT_EQ(found.name, font.string()) << "the game's own font comes first";
        EXPECT_EQ(OffscreenRenderer::create(resources, error), nullptr);
        EXPECT_EQ(error.rfind("cannot load '" + font.string() + "': ", 0), 0u) << error;
        std::filesystem::remove_all(root);
    }

    // Font bytes that are not there at all, handed to the cache directly.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    {
        TextCache cache;
        std::string error;
        LabelFont none;
        none.name = "/nonexistent/font.ttf";
        EXPECT_FALSE(cache.init(r, std::move(none), error));
        EXPECT_EQ(error.rfind("cannot load '/nonexistent/font.ttf': ", 0), 0u) << error;
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// A folder where the game's own font should be: the labels fall back to the system's copy of
// the same face rather than failing, and say where the font came from.
TEST(SdlRenderSetup, AFolderInPlaceOfTheFontFallsBackToTheSystemCopy) {
    const std::filesystem::path system_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(system_font)) GTEST_SKIP() << "no system copy of the font";
    auto root = std::filesystem::temp_directory_path() /
                ("rf_sdl_font_dir_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "fonts" / "DejaVuSans.ttf");
    FileResources resources(root);
    LabelFont found;
    std::string error;
    ASSERT_TRUE(read_label_font(resources.files(), found, error)) << error;
    EXPECT_EQ(found.name, system_font.string());
    EXPECT_FALSE(found.bytes.empty());
    std::filesystem::remove_all(root);
}

// The cache on its own: a bounded number of texts, the one used longest ago goes first.
TEST(TextCacheTest, EvictsTheLeastRecentlyUsedText) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    {
        FolderFiles none(std::filesystem::temp_directory_path());
        TextCache cache(2);
        std::string error;
        LabelFont font;
        ASSERT_TRUE(read_label_font(none, font, error)) << error;
        ASSERT_TRUE(cache.init(r, std::move(font), error)) << error;
        auto raster = [&](const char* text) {
            long before = cache.rasterisations();
            const TextCache::Text* t = cache.get(text, 30, TextAlign::UpperCenter);
            EXPECT_TRUE(t != nullptr && t->texture != nullptr) << text;
            return cache.rasterisations() - before;
        };
        EXPECT_EQ(raster("A"), 1);
        EXPECT_EQ(raster("B"), 1);
        EXPECT_EQ(raster("A"), 0);  // A is now the most recent
        EXPECT_EQ(raster("C"), 1);  // the cache is full: B goes, not A
        EXPECT_EQ(cache.size(), 2u);
        EXPECT_EQ(raster("A"), 0);
        EXPECT_EQ(raster("B"), 1);
        EXPECT_EQ(cache.get("", 30, TextAlign::UpperCenter), nullptr);
        // Blank lines take room but show nothing.
        const TextCache::Text* blank = cache.get("\n\n", 30, TextAlign::UpperLeft);
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->texture, nullptr);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}


// A mono 16-bit WAV of a quarter second of a square wave.
void write_wav(const std::filesystem::path& file, double seconds = 0.25) {
    const int rate = 22050, samples = static_cast<int>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16((i / 50) % 2 != 0 ? 8000 : static_cast<std::uint16_t>(-8000));
}

// Holds the open audio device: while held, SDL mixes nothing, so no clip plays on or ends,
// however long the test takes. The mixer's own calls from this thread still go through.
class HeldDevice {
public:
    HeldDevice() {
        for (SDL_AudioDeviceID id = 1; id <= 32; ++id) {
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
            EXPECT_EQ(id_, 0u) << "more than one audio device is open";
            id_ = id;
        }
        EXPECT_NE(id_, 0u) << "no audio device is open";
        if (id_ != 0) SDL_LockAudioDevice(id_);
    }
    ~HeldDevice() {
        if (id_ != 0) SDL_UnlockAudioDevice(id_);
    }
    HeldDevice(const HeldDevice&) = delete;
    HeldDevice& operator=(const HeldDevice&) = delete;

private:
    SDL_AudioDeviceID id_ = 0;
};

// The mixer on SDL's dummy driver: it plays (silently) as a device would.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("rf_sdl_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "sound");
        for (const char* name : {"music1", "music2", "hit"})
            write_wav(root_ / "sound" / (std::string(name) + ".wav"));
        // A driver that does not exist: the mixer must fall back by itself. Only an override
        // beats SDL_AUDIODRIVER in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
        note_ = audio_.open();
        driver_after_open_ = test::hint_text(SDL_HINT_AUDIODRIVER);
        files_ = std::make_unique<FileResources>(root_);
        resources_ = std::make_unique<SdlResources>(*files_, audio_, nullptr);
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root_;
    MixerAudio audio_;
    std::string note_;
    std::string driver_after_open_;  // the driver hint as open() left it
    std::unique_ptr<FileResources> files_;
    std::unique_ptr<SdlResources> resources_;
};

TEST_F(SdlAudio, FallsBackToTheDummyDriverAndSaysSo) {
    ASSERT_TRUE(audio_.is_open());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    // The words of the fallback, which the dummy driver chosen by name does not say.
    EXPECT_NE(note_.find("sound is off, using the dummy driver"), std::string::npos) << note_;
    EXPECT_EQ(note_.find("was chosen"), std::string::npos) << note_;
    EXPECT_EQ(note_.find('\n'), std::string::npos) << "one line";
    // The dummy driver stood in for this device only: the choice is the environment's again,
    // so the next open asks for a real device.
    const char* env = SDL_getenv("SDL_AUDIODRIVER");
    EXPECT_EQ(driver_after_open_, env != nullptr ? env : "");
}

// The dummy driver asked for by name (SDL_AUDIODRIVER=dummy) plays nothing either: one line
// says so, and the clips still play as far as the game can tell.
TEST(SdlAudioChosen, TheDummyDriverByNameIsNamedInOneLine) {
    test::ScopedHint dummy(SDL_HINT_AUDIODRIVER, "dummy");
    MixerAudio audio;
    std::string note = audio.open();
    ASSERT_TRUE(audio.is_open());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_EQ(note, "no audio device (the dummy driver was chosen): sound is off");
}

TEST_F(SdlAudio, MusicIsReplacedAndEffectsOverlapWithoutTouchingIt) {
    ASSERT_TRUE(audio_.is_open());
    int music1 = resources_->load_clip("sound/music1");
    int music2 = resources_->load_clip("sound/music2");
    int hit = resources_->load_clip("sound/hit");
    ASSERT_GE(music1, 0);
    ASSERT_GE(music2, 0);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(resources_->load_clip("sound/missing"), -1);
    EXPECT_NE(resources_->last_error().find("missing.wav"), std::string::npos);
    ASSERT_NE(audio_.chunk(hit), nullptr);

    const int music = MixerAudio::kMusicChannel;
    HeldDevice held;  // the quarter-second clips must not end while the test looks
    audio_.play(music1, true);
    EXPECT_EQ(Mix_Playing(music), 1);
    EXPECT_EQ(Mix_GetChunk(music), audio_.chunk(music1));

    audio_.play_one_shot(hit);
    audio_.play_one_shot(hit);
    EXPECT_EQ(Mix_Playing(-1), 3);  // the music and two overlapping effects
    EXPECT_EQ(Mix_GetChunk(music), audio_.chunk(music1));

    audio_.play(music2, true);  // replaces the music only
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_EQ(Mix_GetChunk(music), audio_.chunk(music2));

    // Effects play at 3/8 of full volume so that several together do not clip.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        EXPECT_EQ(Mix_Volume(c, -1), c == music ? MIX_MAX_VOLUME : MIX_MAX_VOLUME * 3 / 8) << c;

    audio_.stop();
    EXPECT_EQ(Mix_Playing(-1), 0);

    // An unknown clip stops the music and plays nothing; it never crashes.
    audio_.play(music1, false);
    audio_.play(99, true);
    audio_.play_one_shot(-1);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// The music's clips are megabytes each: a large clip is only checked at start. As music it plays
// while its file is read, holding no samples of its own; as an effect it is decoded when
// played, and let go when another large one is; the small clips are decoded at once.
TEST(SdlAudioLarge, LargeClipsPlayFromTheirFilesAndAreNotKeptDecoded) {
    test::ScopedHint dummy(SDL_HINT_AUDIODRIVER, "dummy");
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_sdl_audio_large_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sound");
    write_wav(root / "sound" / "music1.wav");           // 11 kB
    write_wav(root / "sound" / "music2.wav");
    write_wav(root / "sound" / "hit.wav", 0.02);        // under 1 kB
    std::ofstream(root / "sound" / "bad.wav", std::ios::binary)
        << "RIFF" << std::string(4, '\xff') << "WAVE" << std::string(6000, 'x');

    MixerAudio audio(4096);
    audio.open();
    ASSERT_TRUE(audio.is_open());
    FileResources files(root);
    HeadlessLog log;
    {
        SdlResources resources(files, audio, &log);
        const int music1 = resources.load_clip("sound/music1");
        const int music2 = resources.load_clip("sound/music2");
        const int hit = resources.load_clip("sound/hit");
        ASSERT_GE(music1, 0);
        ASSERT_GE(music2, 0);
        ASSERT_GE(hit, 0);
        EXPECT_EQ(audio.chunk(music1), nullptr) << "not decoded at start";
        EXPECT_EQ(audio.chunk(music2), nullptr);
        EXPECT_NE(audio.chunk(hit), nullptr);
        EXPECT_TRUE(log.lines.empty());
        // A damaged large clip is said at start, as any other clip is.
        resources.load_clip("sound/bad");
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("bad.wav"), std::string::npos) << log.lines[0];

        const int music = MixerAudio::kMusicChannel;
        HeldDevice held;
        audio.play(music1, true);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "played from its file";
        EXPECT_EQ(audio.chunk(music1), nullptr) << "with no samples held";
        audio.play_one_shot(hit);
        EXPECT_EQ(Mix_Playing(-1), 1);
        audio.play(hit, false);  // a small clip as music takes the music's place
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(Mix_GetChunk(music), audio.chunk(hit));
        audio.play(music2, true);
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_Playing(music), 0);
        audio.pause(true);
        EXPECT_EQ(Mix_PausedMusic(), 1);
        audio.pause(false);
        EXPECT_EQ(Mix_PausedMusic(), 0);

        // As an effect, a large clip is decoded, and the previous one let go.
        audio.play_one_shot(music1);
        ASSERT_NE(audio.chunk(music1), nullptr);
        audio.play_one_shot(music2);
        EXPECT_EQ(audio.chunk(music1), nullptr) << "the previous large clip is let go";
        EXPECT_NE(audio.chunk(music2), nullptr);
        EXPECT_EQ(Mix_PlayingMusic(), 1) << "the music plays on";

        audio.stop();
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(Mix_Playing(-1), 0);

        // A file gone after the start: silence, said once, naming the file.
        std::filesystem::remove(root / "sound" / "music1.wav");
        audio.play(music1, true);
        audio.play(music1, true);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(Mix_Playing(music), 0);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[1].find("music1.wav"), std::string::npos) << log.lines[1];
        EXPECT_NE(log.lines[1].find("it plays as silence"), std::string::npos) << log.lines[1];
    }
    std::filesystem::remove_all(root);
}

// A clip already in the device's layout plays from the file's own bytes: every sample as the
// file holds it, and a stray byte after the last whole frame left out.
TEST(SdlAudioLarge, AClipInTheDevicesLayoutPlaysTheFilesSamples) {
    test::ScopedHint dummy(SDL_HINT_AUDIODRIVER, "dummy");
    MixerAudio audio;
    audio.open();
    ASSERT_TRUE(audio.is_open());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    if (format != AUDIO_S16LSB) GTEST_SKIP() << "the device does not take 16-bit samples";
    std::string samples;
    for (int i = 0; i < 3000 * channels; ++i) {
        const auto v = static_cast<std::uint16_t>(i * 37);
        samples += static_cast<char>(v & 0xff);
        samples += static_cast<char>(v >> 8);
    }
    auto le = [](std::uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>(v >> (8 * i));
        return out;
    };
    const std::string data = samples + "x";  // one byte more than the whole frames
    const std::string wav = "RIFF" + le(static_cast<std::uint32_t>(36 + data.size()), 4) + "WAVEfmt " + le(16, 4) +
                            le(1, 2) + le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
                            le(static_cast<std::uint32_t>(rate * channels * 2), 4) + le(static_cast<std::uint32_t>(channels * 2), 2) +
                            le(16, 2) + "data" + le(static_cast<std::uint32_t>(data.size()), 4) + data;
    std::string why;
    ASSERT_TRUE(audio.load(0, wav, why)) << why;
    const Mix_Chunk* c = audio.chunk(0);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->alen, samples.size());
    EXPECT_EQ(std::memcmp(c->abuf, samples.data(), samples.size()), 0);
}

// The browser's page ships its sounds as Ogg Vorbis under the same names: they are decoded as
// they are, never taken for damaged WAV files; a large one plays as music read from its file.
TEST(SdlAudioLarge, OggVorbisClipsPlay) {
    test::ScopedHint dummy(SDL_HINT_AUDIODRIVER, "dummy");
    const std::string ogg = test::read_all(std::string(RUSHFIELD_TEST_DATA) + "/clip.ogg");
    ASSERT_EQ(ogg.compare(0, 4, "OggS"), 0);
    {
        MixerAudio audio;
        audio.open();
        ASSERT_TRUE(audio.is_open());
        std::string why;
        ASSERT_TRUE(audio.load(0, ogg, why)) << why;
        ASSERT_NE(audio.chunk(0), nullptr);
        EXPECT_GT(audio.chunk(0)->alen, ogg.size()) << "decoded";
    }
    // Ten times its size over the limit: played as music from its file.
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_sdl_audio_ogg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sound");
    std::ofstream(root / "sound" / "music.wav", std::ios::binary) << ogg;
    MixerAudio audio(ogg.size() * 5);
    audio.open();
    FileResources files(root);
    HeadlessLog log;
    SdlResources resources(files, audio, &log);
    const int music = resources.load_clip("sound/music");
    ASSERT_GE(music, 0);
    EXPECT_EQ(audio.chunk(music), nullptr);
    audio.play(music, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    audio.stop();
    std::filesystem::remove_all(root);
}

TEST(SdlInputTest, PressesAndReleasesLastOneFrame) {
    SdlInput in;
    auto button = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        return e;
    };
    in.begin_frame();
    in.handle(button(SDL_MOUSEBUTTONDOWN));
    in.handle(button(SDL_MOUSEBUTTONUP));  // a tap inside one frame
    EXPECT_TRUE(in.pointer_went_down());
    EXPECT_TRUE(in.pointer_went_up());
    EXPECT_FALSE(in.pointer_held());

    in.begin_frame();
    EXPECT_FALSE(in.pointer_went_down());
    EXPECT_FALSE(in.pointer_went_up());
    in.handle(button(SDL_MOUSEBUTTONDOWN));
    in.begin_frame();
    EXPECT_FALSE(in.pointer_went_down());
    EXPECT_TRUE(in.pointer_held());  // held across frames until released

    // Focus lost while held: the release will never come, so it counts as one.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.handle(focus);
    EXPECT_TRUE(in.pointer_went_up());
    EXPECT_FALSE(in.pointer_held());

    // Other buttons are not the pointer.
    in.begin_frame();
    SDL_Event right = button(SDL_MOUSEBUTTONDOWN);
    right.button.button = SDL_BUTTON_RIGHT;
    in.handle(right);
    EXPECT_FALSE(in.pointer_went_down());
}

TEST(SdlInputTest, FirstFingerIsThePointerInWorldUnits) {
    SdlInput in;
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // fractions of the view, as SDL hands them over with a logical size
        e.tfinger.y = y;
        return e;
    };
    in.begin_frame();
    in.handle(finger(SDL_FINGERDOWN, 7, 0.75f, 0.25f));
    in.handle(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger is ignored
    in.end_frame(nullptr);
    EXPECT_TRUE(in.pointer_went_down());
    EXPECT_TRUE(in.pointer_held());
    EXPECT_DOUBLE_EQ(in.pointer_world_x(), 320);  // 0.75 * 1280 - 640
    EXPECT_DOUBLE_EQ(in.pointer_world_y(), 180);  // 360 - 0.25 * 720

    in.begin_frame();
    in.handle(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    EXPECT_FALSE(in.pointer_went_up());
    in.handle(finger(SDL_FINGERMOTION, 7, 0, 1));
    in.handle(finger(SDL_FINGERUP, 7, 0, 1));
    in.end_frame(nullptr);
    EXPECT_TRUE(in.pointer_went_up());
    EXPECT_FALSE(in.pointer_held());
    EXPECT_DOUBLE_EQ(in.pointer_world_x(), -640);
    EXPECT_DOUBLE_EQ(in.pointer_world_y(), -360);
}

TEST(SdlInputTest, BackKeys) {
    struct Case {
        SDL_Keycode key;
        Uint8 repeat;
        bool back;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, 0, true},   {SDLK_BACKSPACE, 0, true}, {SDLK_AC_BACK, 0, true},
        {SDLK_a, 0, false},       {SDLK_F11, 0, false},      {SDLK_ESCAPE, 1, false},
    };
    for (const Case& c : cases) {
        SdlInput in;
        in.begin_frame();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.key;
        e.key.repeat = c.repeat;
        in.handle(e);
        EXPECT_EQ(in.back_key_down(), c.back)
            << SDL_GetKeyName(c.key) << " repeat " << int{c.repeat};
        // Kept over frames that run no step, used up by the first step that runs.
        in.begin_frame();
        EXPECT_EQ(in.back_key_down(), c.back);
        in.step_seen();
        EXPECT_FALSE(in.back_key_down());
        in.begin_frame();
        EXPECT_FALSE(in.back_key_down());
    }
}

// The window's loop over a started world: the back key leaves a battle for the home screen,
// and a second back there would quit. A press in a frame that runs no step must reach the next
// step, and only the first step of a frame that runs two.
TEST(SdlFrameSteps, TheBackKeyReachesExactlyOneStep) {
    constexpr double kStep = app::kStepSeconds;
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    Main& m = *w.m;
    app::Host& host = w.host;
    SdlInput in;
    m.pf.input = &in;
    auto battle = [&] {
        m.fps = 1000;
        m.section = "play";
        m.inicio = "";
        m.menu = "";
    };
    auto back = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        in.handle(e);
    };
    battle();

    // A fast frame: the clock owes no step yet.
    in.begin_frame();
    back();
    EXPECT_EQ(host.turn(kStep * 0.4), 0);
    EXPECT_EQ(m.section, "play");
    EXPECT_TRUE(in.back_key_down());

    // The next frame owes two steps: the first leaves the battle, the second stays home.
    in.begin_frame();
    EXPECT_EQ(host.turn(kStep * 1.7), 2);
    EXPECT_EQ(m.fps, 1002);
    EXPECT_EQ(m.section, "home");
    EXPECT_FALSE(w.platform.app.quit_requested());
    EXPECT_NEAR(host.owed(), kStep * 0.1, 1e-9);

    // A press in a frame of three steps: again only the first sees it.
    battle();
    in.begin_frame();
    back();
    EXPECT_EQ(host.turn(kStep * 3.4), 3);
    EXPECT_EQ(m.section, "home");
    EXPECT_FALSE(w.platform.app.quit_requested());
    EXPECT_NEAR(host.owed(), kStep * 0.5, 1e-9);

    // Steps that follow the frames use it up too.
    battle();
    m.updatefix = "";
    in.begin_frame();
    back();
    EXPECT_EQ(host.turn(0), 1);
    EXPECT_EQ(m.section, "home");
    EXPECT_FALSE(in.back_key_down());
    in.begin_frame();
    EXPECT_EQ(host.turn(0), 1);
    EXPECT_FALSE(w.platform.app.quit_requested());

    // On the home screen the key quits, and no step runs after that in the frame.
    m.updatefix = "on";
    in.begin_frame();
    back();
    EXPECT_EQ(host.turn(kStep * 1.5), 1);
    EXPECT_TRUE(w.platform.app.quit_requested());
}

}  // namespace
}  // namespace rf::platform
