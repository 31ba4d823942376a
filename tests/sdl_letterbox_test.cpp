// The pointer is mapped into the view through the letterbox: whatever the window's size and
// aspect, the view's centre is the world's origin and its edges are ±640, ±360.

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/sdl/input.h"
#include "platform/sdl/renderer.h"
#include "tests/sdl_hint.h"

namespace rf::platform {
namespace {

struct Case {
    const char* what;
    int out_w, out_h;   // the window's drawable size
    int wx, wy;         // a pointer position in it
    double x, y;        // where it lands in the world
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Letterbox : public ::testing::TestWithParam<Case> {};

TEST_P(Letterbox, PointerLandsOnTheViewWhateverTheWindow) {
    const Case& c = GetParam();
    // A window needs a video driver; SDL's offscreen one needs no display, whatever display
    // the environment names.
    test::ScopedHint driver(SDL_HINT_VIDEODRIVER, "offscreen");
    test::ScopedHint software(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // no GL behind the window
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("letterbox", 0, 0, c.out_w, c.out_h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_RenderSetLogicalSize(renderer, kViewWidth, kViewHeight), 0) << SDL_GetError();
    double x = 0, y = 0;
    window_to_world(renderer, c.wx, c.wy, x, y);
    // SDL places the picture on whole pixels, so a point may be off by half a window pixel.
    EXPECT_NEAR(x, c.x, 0.65) << c.what;
    EXPECT_NEAR(y, c.y, 0.65) << c.what;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A 1000 × 1000 window shows the view 781.25 wide and 562 high with bars of 219 above and below; a 2560 × 720 window shows it 1280 wide with bars of 640 left and right.
INSTANTIATE_TEST_SUITE_P(
    Windows, Letterbox,
    ::testing::Values(Case{"the view's own size: the top-left corner", 1280, 720, 0, 0, -640, 360},
                      Case{"the view's own size: the centre", 1280, 720, 640, 360, 0, 0},
                      Case{"twice the size: a quarter in", 2560, 1440, 640, 360, -320, 180},
                      Case{"square: the centre", 1000, 1000, 500, 500, 0, 0},
                      Case{"square: the top edge of the picture", 1000, 1000, 500, 219, 0, 360},
                      Case{"square: the left edge", 1000, 1000, 0, 500, -640, 0},
                      Case{"wide: the left edge of the picture", 2560, 720, 640, 360, -640, 0},
                      Case{"wide: the right bar lies beyond the view", 2560, 720, 2400, 0, 1120, 360}));

}  // namespace
}  // namespace rf::platform
