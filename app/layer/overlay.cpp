/*
 * Paints translucent rectangles straight onto the renderer and then text over them, so the order
 * of calls is the stacking order.
 */
#include "app/layer/overlay.h"

namespace rf::app {

namespace {

// A rectangle of the view given in world units (origin at the centre, y up).
SDL_FRect view_rect(float left, float top, float width, float height) {
    // Only the corner is converted; width and height pass through unscaled, and the rectangle
    // extends down from top.
    return SDL_FRect{platform::view_x(left), platform::view_y(top), width, height};
}

void fill(SDL_Renderer* r, const SDL_FRect& rect, Uint8 grey, Uint8 alpha) {
    // Without blending SDL would ignore alpha and paint the rectangle solid.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, grey, grey, grey, alpha);
    SDL_RenderFillRectF(r, &rect);
}

platform::TextLabel label(const char* text, float x, float y, int size, float alpha) {
    platform::TextLabel l;
    l.enabled = true;
    l.text = text;
    l.x = x;
    l.y = y;
    l.font_size = size;
    l.align = platform::TextAlign::UpperCenter;
    l.color = platform::Color{1, 1, 1, alpha};
    return l;
}

}  // namespace

void draw_pause_card(SDL_Renderer* renderer, platform::SceneRenderer& text) {
    fill(renderer, view_rect(-640, 360, 1280, 720), 0, 110);
    // Two units larger than the card on each side, so drawing the card next leaves only a thin
    // edge.
    fill(renderer, view_rect(-182, 82, 364, 164), 255, 60);  // a light rim
    fill(renderer, view_rect(-180, 80, 360, 160), 16, 225);
    text.draw_text(label(kPausedTitle, 0, 22, 56, 1));
    text.draw_text(label(kPausedHint, 0, -44, 22, 0.8f));
}

void draw_key_hint(SDL_Renderer* renderer, platform::SceneRenderer& text) {
    // From -326 down 34 units reaches -360, the view's bottom edge; the text's y, -343, is the
    // strip's middle.
    fill(renderer, view_rect(-640, -326, 1280, 34), 0, 120);
    text.draw_text(label(kKeyHint, 0, -343, 18, 0.9f));
}

}  // namespace rf::app
