#pragma once
// Plain shapes drawn with SDL's geometry, in world units of the view (origin at the centre, y
// up): the advert's card and the player's layer draw with them.
#include <SDL.h>

#include <cmath>

#include "platform/sdl/input.h"

namespace rf::platform::shapes {

struct Rgba {
    Uint8 r, g, b, a;
};

inline SDL_Vertex vertex(float wx, float wy, Rgba c) {
    return SDL_Vertex{{view_x(wx), view_y(wy)}, {c.r, c.g, c.b, c.a}, {0, 0}};
}

// A disc about (cx, cy) made of `sides` triangles (at most 64).
inline void disc(SDL_Renderer* r, float cx, float cy, float radius, Rgba c, int sides) {
    constexpr int kMost = 64;
    if (sides > kMost) sides = kMost;
    SDL_Vertex v[kMost + 1];
    int idx[kMost * 3];
    v[0] = vertex(cx, cy, c);
    for (int i = 0; i < sides; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / sides;
        v[i + 1] = vertex(cx + radius * std::cos(a), cy + radius * std::sin(a), c);
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = (i + 1) % sides + 1;
    }
    SDL_RenderGeometry(r, nullptr, v, sides + 1, idx, sides * 3);
}

}  // namespace rf::platform::shapes
