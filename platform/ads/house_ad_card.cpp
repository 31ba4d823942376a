// Draws the house advert: a dusk battlefield with a marching army, the game's name and a line
// about the item shop, a countdown that turns into a close button; before and after it a small
// popup over the dimmed game. Everything is drawn with plain shapes and the label font.
#include "platform/ads/house_ad_card.h"

#include <cmath>
#include <string>

#include "platform/sdl/input.h"
#include "platform/sdl/shapes.h"

namespace rf::platform {

namespace {

using shapes::Rgba;
using shapes::vertex;

// A rectangle in world units (centre and size) with a colour at its top and one at its bottom.
void fill_box(SDL_Renderer* r, float cx, float cy, float w, float h, Rgba top, Rgba bottom) {
    const float l = cx - w / 2, rt = cx + w / 2, t = cy + h / 2, b = cy - h / 2;
    // Corners run clockwise from the top left, and two triangles share the diagonal from 0 to 2.
    // The colours sit on the corners, so the renderer blends from top to bottom.
    SDL_Vertex v[4] = {vertex(l, t, top), vertex(rt, t, top), vertex(rt, b, bottom),
                       vertex(l, b, bottom)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

void fill_box(SDL_Renderer* r, const AdButton& b, Rgba c) {
    fill_box(r, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
             static_cast<float>(b.h), c, c);
}

void fill_circle(SDL_Renderer* r, float cx, float cy, float radius, Rgba c) {
    shapes::disc(r, cx, cy, radius, c, 48);
}

// A bar from (x0, y0) to (x1, y1), `width` across.
void fill_bar(SDL_Renderer* r, float x0, float y0, float x1, float y1, float width, Rgba c) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A bar without length has no direction, and the division below would be by zero.
    if (len <= 0) return;
    // Half the width along the bar's normal. A level bar 10 long and 4 wide gives an offset of (0,
    // 2), so its edges lie 2 above and 2 below the line.
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    SDL_Vertex v[4] = {vertex(x0 + nx, y0 + ny, c), vertex(x1 + nx, y1 + ny, c),
                       vertex(x1 - nx, y1 - ny, c), vertex(x0 - nx, y0 - ny, c)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

// A line of text centred on (cx, cy), white with the label font's dark outline.
void text_at(SDL_Renderer* r, TextCache& cache, std::string_view s, int size, float cx, float cy,
             Rgba tint = {255, 255, 255, 255}) {
    const TextCache::Text* t = cache.get(s, size, TextAlign::UpperCenter);
    if (t == nullptr || t->texture == nullptr) return;
    // The texture is larger than the text by pad on each side, for the outline. Centring uses the
    // text's own size and then steps back by pad: at view x 640 with w 100 and pad 3, the texture
    // starts at 587 and is 106 wide.
    const float pad = static_cast<float>(t->pad);
    SDL_FRect dst{std::round(view_x(cx) - static_cast<float>(t->w) / 2) - pad,
                  std::round(view_y(cy) - static_cast<float>(t->h) / 2) - pad,
                  static_cast<float>(t->w) + 2 * pad, static_cast<float>(t->h) + 2 * pad};
    // SDL keeps these modulations on the texture, and the texture comes from a cache, so both are
    // set on each draw; otherwise a tint from an earlier draw would carry over.
    SDL_SetTextureColorMod(t->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t->texture, tint.a);
    SDL_RenderCopyF(r, t->texture, nullptr, &dst);
}

constexpr Rgba kInk{24, 28, 44, 255};
constexpr Rgba kGold{240, 172, 44, 255};

// The view's far hills and near ground as bands of triangles.
void draw_land(SDL_Renderer* r) {
    const Rgba far{96, 112, 132, 255}, near{66, 104, 70, 255}, near_low{44, 74, 50, 255};
    // Hills stand 180 apart on bases 320 wide, so neighbours overlap and leave no gap along the
    // horizon.
    for (int i = -4; i < 4; ++i) {
        const float x = static_cast<float>(i) * 180 + 60;
        const float peak = 40 + 40 * static_cast<float>((i * 7 + 12) % 3);
        SDL_Vertex v[3] = {vertex(x - 160, -150, far), vertex(x, -150 + peak, far),
                           vertex(x + 160, -150, far)};
        SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
    }
    // Spans y from -360 to -150. It is drawn after the hills so that their bases end exactly at
    // its top edge.
    fill_box(r, 0, -255, 1280, 210, near, near_low);
}

// A column of soldiers with spears and a banner, walking to the right, in silhouette.
void draw_army(SDL_Renderer* r) {
    for (int i = 0; i < 7; ++i) {
        // Soldiers stand at x from -560 to -140, their feet at the ground's top edge, -150. The
        // last is at the pole of the standard, so the banner leads the column.
        const float x = -560 + static_cast<float>(i) * 70, y = -150;
        fill_box(r, x, y + 26, 22, 40, kInk, kInk);  // body
        fill_circle(r, x + 2, y + 58, 12, kInk);    // head
        fill_bar(r, x - 6, y + 6, x - 10, y - 4, 7, kInk);  // legs
        fill_bar(r, x + 6, y + 6, x + 12, y - 4, 7, kInk);
        fill_bar(r, x + 16, y - 2, x + 26, y + 86, 4, kInk);  // spear
    }
    fill_bar(r, -140, -150, -140, -20, 5, kInk);  // the standard
    SDL_Vertex flag[3] = {vertex(-138, -22, kGold), vertex(-80, -42, kGold),
                          vertex(-138, -62, kGold)};
    SDL_RenderGeometry(r, nullptr, flag, 3, nullptr, 0);
}

// Nothing here tests depth, so the order is the layering: sky, sun, land, army, then text and
// button. The sun reaches down to -160, and the land drawn over it hides the part below -150.
void draw_card(SDL_Renderer* r, TextCache& text, const HouseAds& ads) {
    fill_box(r, 0, 0, 1280, 720, {38, 64, 128, 255}, {236, 150, 96, 255});
    fill_circle(r, -300, -40, 120, {255, 214, 140, 255});
    draw_land(r);
    draw_army(r);

    text_at(r, text, "RUSHFIELD", 96, 240, 190);
    text_at(r, text, "Lead your army further.", 36, 240, 90);
    text_at(r, text, "Five upgrades wait in the item shop.", 30, 240, 40);

    fill_box(r, -596, 326, 64, 40, {0, 0, 0, 140}, {0, 0, 0, 140});
    text_at(r, text, "Ad", 26, -596, 326);

    const AdButton& b = HouseAds::kCloseButton;
    const float cx = static_cast<float>(b.x), cy = static_cast<float>(b.y);
    fill_circle(r, cx, cy, 38, {0, 0, 0, 150});
    // The same disc holds either the cross or the remaining seconds, chosen by the state in
    // HouseAds, so the cross appears only once closing is allowed.
    if (ads.can_close()) {
        const Rgba white{255, 255, 255, 255};
        fill_bar(r, cx - 15, cy - 15, cx + 15, cy + 15, 6, white);
        fill_bar(r, cx - 15, cy + 15, cx + 15, cy - 15, 6, white);
    } else {
        text_at(r, text, std::to_string(ads.seconds_left()), 34, cx, cy);
    }
}

void draw_popup(SDL_Renderer* r, TextCache& text, const char* title, const char* line,
                const AdButton& button, const char* label) {
    fill_box(r, 0, 0, 1280, 720, {0, 0, 0, 150}, {0, 0, 0, 150});
    // Two boxes with one centre: 720 by 340 under 708 by 328 leaves a frame 6 wide on each side.
    fill_box(r, 0, 20, 720, 340, {226, 210, 170, 255}, {226, 210, 170, 255});
    fill_box(r, 0, 20, 708, 328, {44, 52, 78, 255}, {28, 32, 52, 255});
    text_at(r, text, title, 38, 0, 120);
    text_at(r, text, line, 28, 0, 50);
    fill_box(r, button, kGold);
    text_at(r, text, label, 36, static_cast<float>(button.x), static_cast<float>(button.y));
}

}  // namespace

void HouseAdCard::draw(SDL_Renderer* renderer, TextCache& text) {
    if (!ads_.showing()) return;
    // Shapes without a texture use the renderer's blend mode. Without blending, the alpha of 150
    // would be ignored and the dimming layer would cover the game in solid black.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    switch (ads_.stage()) {
        case HouseAds::Stage::PopupBefore:
            draw_popup(renderer, text, "A short message from Rushfield",
                       "It can be closed after five seconds.", HouseAds::kContinueButton,
                       "Continue");
            break;
        case HouseAds::Stage::Playing:
            draw_card(renderer, text, ads_);
            break;
        case HouseAds::Stage::PopupAfter:
            draw_popup(renderer, text, "Thanks for watching!", "Back to the game.",
                       HouseAds::kOkButton, "OK");
            break;
        case HouseAds::Stage::Closed:
            break;
    }
}

// Turns mouse, touch and key events into press, release and back calls on HouseAds, whose answer
// becomes the result. Events of other kinds return false and are left to the game.
bool HouseAdCard::handle(const SDL_Event& e, SDL_Renderer* renderer) {
    double x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under this id. Dropping those keeps one
            // tap from counting twice, since the finger events below handle it.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            window_to_world(renderer, e.button.x, e.button.y, x, y);
            return ads_.press(x, y);
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            return ads_.release();
        case SDL_FINGERDOWN:
            // With a logical size set, fingers come as fractions of the view.
            return ads_.press(world_x_of(e.tfinger.x * static_cast<float>(kViewWidth)),
                              world_y_of(e.tfinger.y * static_cast<float>(kViewHeight)));
        case SDL_FINGERUP:
            return ads_.release();
        case SDL_KEYDOWN:
            // A held key sends repeated key-down events; only the first may count as a step back.
            if (e.key.repeat != 0) return false;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK)
                return ads_.back();
            return false;
        default:
            return false;
    }
}

}  // namespace rf::platform
