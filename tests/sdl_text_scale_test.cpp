// Labels in a view shown larger than its 1280 x 720 units (a large window, a high-density
// screen) are rasterised at the pixels they are shown at, so they stay crisp, and keep their
// place and size in the view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/sdl/renderer.h"

namespace rf::platform {
namespace {

struct Drawn {
    long rasterisations = 0;  // after the frame
    bool raster_at_shown_size = false;
    int ink_top = -1, ink_bottom = -1;  // rows of the output with text on them
};

// Draws one label of size 30 at (0, 100) into an output `scale` times the view's size.
Drawn draw_label(int scale) {
    Drawn d;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth * scale, kViewHeight * scale,
                                                      32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(out, nullptr) << SDL_GetError();
    if (out == nullptr) return d;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    EXPECT_NE(r, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(r, kViewWidth, kViewHeight);
    {
        FileResources files(RUSHFIELD_ASSET_DIR);
        SceneRenderer renderer;
        std::string error;
        EXPECT_TRUE(renderer.init(r, files, error)) << error;
        Scene scene;
        LabelRef l = scene.instantiate_label(scene.text_template(), 0, 100, 0);
        TextLabel& label = scene.label(l);
        label.enabled = true;
        label.text = "Paused";
        label.font_size = 30;
        renderer.draw(scene);
        SDL_RenderFlush(r);
        TextCache& cache = renderer.text_cache();
        d.rasterisations = cache.rasterisations();
        cache.get("Paused", 30 * scale, TextAlign::UpperCenter);
        d.raster_at_shown_size = cache.rasterisations() == d.rasterisations;
    }
    for (int y = 0; y < out->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                          y * out->pitch);
        for (int x = 0; x < out->w; ++x) {
            if ((row[x] & 0xFF) > 128) {  // the blue channel of white text on black
                if (d.ink_top < 0) d.ink_top = y;
                d.ink_bottom = y;
                break;
            }
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
    return d;
}

TEST(SdlTextScale, LabelsAreRasterisedAtThePixelsTheyAreShownAt) {
    const Drawn one = draw_label(1);
    const Drawn two = draw_label(2);
    EXPECT_EQ(one.rasterisations, 1);
    EXPECT_TRUE(one.raster_at_shown_size);
    EXPECT_EQ(two.rasterisations, 1);
    EXPECT_TRUE(two.raster_at_shown_size) << "the text at twice the size was made from the start";
    // The same place and size in the view: twice as many output rows, from twice as far down.
    ASSERT_GT(one.ink_bottom, one.ink_top);
    const int h1 = one.ink_bottom - one.ink_top, h2 = two.ink_bottom - two.ink_top;
    EXPECT_NEAR(h2, 2 * h1, 3);
    EXPECT_NEAR(two.ink_top, 2 * one.ink_top, 3);
}

}  // namespace
}  // namespace rf::platform
