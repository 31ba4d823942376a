#include "app/layer/player_layer_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/sdl/shapes.h"

namespace rf::app {

namespace {

using platform::shapes::Rgba;
using platform::shapes::vertex;

// Sides: the player's units in sky blue under a chevron pointing the way the army marches,
// the enemy's in amber under a diamond. Shape tells them apart without colour, and neither
// pair is red against green; both sit on a dark rim that reads over sky, sand and grass.
constexpr Rgba kRim{12, 16, 28, 235};
constexpr Rgba kPlayer{70, 200, 255, 255};
constexpr Rgba kEnemy{255, 170, 30, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kPanel{14, 18, 32, 200};


Rgba faded(Rgba c, float alpha) {
    c.a = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a));
    return c;
}

void polygon(SDL_Renderer* r, const float (*pts)[2], int n, float cx, float cy, float k, Rgba c) {
    SDL_Vertex v[8];
    int idx[18];
    for (int i = 0; i < n; ++i) v[i] = vertex(cx + pts[i][0] * k, cy + pts[i][1] * k, c);
    for (int i = 0; i + 2 < n; ++i) {
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = i + 2;
    }
    SDL_RenderGeometry(r, nullptr, v, n, idx, (n - 2) * 3);
}

void box(SDL_Renderer* r, float cx, float cy, float w, float h, Rgba c) {
    const float pts[4][2] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    polygon(r, pts, 4, cx, cy, 1, c);
}

void disc(SDL_Renderer* r, float cx, float cy, float radius, Rgba c) {
    platform::shapes::disc(r, cx, cy, radius, c, 32);
}

void ring(SDL_Renderer* r, float cx, float cy, float radius, float width, Rgba c) {
    constexpr int kSides = 40;
    SDL_Vertex v[kSides * 2];
    int idx[kSides * 6];
    for (int i = 0; i < kSides; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kSides;
        const float ca = std::cos(a), sa = std::sin(a);
        v[i * 2] = vertex(cx + (radius - width / 2) * ca, cy + (radius - width / 2) * sa, c);
        v[i * 2 + 1] = vertex(cx + (radius + width / 2) * ca, cy + (radius + width / 2) * sa, c);
        const int j = (i + 1) % kSides;
        const int q[6] = {i * 2, i * 2 + 1, j * 2 + 1, i * 2, j * 2 + 1, j * 2};
        std::copy(q, q + 6, idx + i * 6);
    }
    SDL_RenderGeometry(r, nullptr, v, kSides * 2, idx, kSides * 6);
}

void bar(SDL_Renderer* r, float x0, float y0, float x1, float y1, float width, Rgba c) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    const float pts[4][2] = {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny},
                             {x0 - nx, y0 - ny}};
    polygon(r, pts, 4, 0, 0, 1, c);
}

// A line of text centred on (cx, cy) in the label font's white with its dark outline.
void text_at(SDL_Renderer* r, platform::TextCache& cache, std::string_view s, int size, float cx,
             float cy, Rgba tint = kWhite) {
    const platform::TextCache::Text* t = cache.get(s, size, platform::TextAlign::UpperCenter);
    if (t == nullptr || t->texture == nullptr) return;
    const float pad = static_cast<float>(t->pad);
    SDL_FRect dst{std::round(platform::view_x(cx) - static_cast<float>(t->w) / 2) - pad,
                  std::round(platform::view_y(cy) - static_cast<float>(t->h) / 2) - pad,
                  static_cast<float>(t->w) + 2 * pad, static_cast<float>(t->h) + 2 * pad};
    SDL_SetTextureColorMod(t->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t->texture, tint.a);
    SDL_RenderCopyF(r, t->texture, nullptr, &dst);
    SDL_SetTextureColorMod(t->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t->texture, 255);
}

// A battlefield point on the view, as the display list places its moving slots: the camera's
// offset and the zoom about the ground line.
SDL_FPoint on_view(const Main& m, double x, double y) {
    return SDL_FPoint{static_cast<float>((x - m.screen_x) * m.zoom),
                      static_cast<float>((y - m.screen_y) * m.zoom + (1 - m.zoom) * kGroundY)};
}

// The chevron points right, the way the player's army marches; the diamond is the enemy's.
constexpr float kChevron[6][2] = {{-9, 9}, {-3, 9}, {7, 0}, {-3, -9}, {-9, -9}, {1, 0}};
constexpr float kDiamond[4][2] = {{0, 9}, {8, 0}, {0, -9}, {-8, 0}};

void chevron(SDL_Renderer* r, float x, float y, float k, Rgba c) {
    // Two quads: the upper arm and the lower arm, meeting at the tip.
    const float up[4][2] = {{kChevron[0][0], kChevron[0][1]}, {kChevron[1][0], kChevron[1][1]},
                            {kChevron[2][0], kChevron[2][1]}, {kChevron[5][0], kChevron[5][1]}};
    const float down[4][2] = {{kChevron[5][0], kChevron[5][1]}, {kChevron[2][0], kChevron[2][1]},
                              {kChevron[3][0], kChevron[3][1]}, {kChevron[4][0], kChevron[4][1]}};
    polygon(r, up, 4, x, y, k, c);
    polygon(r, down, 4, x, y, k, c);
}

void side_marks(SDL_Renderer* r, const Main& m) {
    // Under its mark a unit is shown at this size, so the mark grows a little with the zoom.
    const float k = static_cast<float>(0.95 + 0.35 * m.zoom);
    // The enemy's first, so that the player's own read on top where the two sides meet.
    for (int pass = 0; pass < 2; ++pass) {
        const bool player = pass == 1;
        for (int i = 1; i < kUnits; ++i) {
            const class8_unit& u = m.unit[static_cast<std::size_t>(i)];
            if (!text_is(u.o, "on") || (u.team == 0) != player) continue;
            // Just above the head and its health bar: the body's centre is center_y over
            // the feet, and it is about as tall again above that.
            const SDL_FPoint p = on_view(m, u.xx, u.yy + 2 * u.center_y + 22);
            if (player) {
                chevron(r, p.x, p.y, k * 1.45f, kRim);
                chevron(r, p.x + 0.6f * k, p.y, k, kPlayer);
            } else {
                polygon(r, kDiamond, 4, p.x, p.y, k * 1.4f, kRim);
                polygon(r, kDiamond, 4, p.x, p.y, k * 0.95f, kEnemy);
            }
        }
    }
}

// How long a refusal's cue stays, in steps, and how far its cost shakes.
constexpr double kCueSteps = 40;

void button_costs(SDL_Renderer* r, platform::TextCache& text, const Main& m,
                  const LayerWatch* watch) {
    const double since = watch != nullptr && watch->refused_button >= 0
                             ? m.fps - watch->refused_at
                             : kCueSteps;
    for (int i = 0; i < kBattleButtonCount; ++i) {
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(i)];
        if (!text_is(b.o, "on")) continue;
        const bool cue = since >= 0 && since < kCueSteps && watch->refused_button == i;
        float x = static_cast<float>(b.xx) + 30, y = static_cast<float>(b.yy) - 30;
        if (cue) x += 6 * static_cast<float>(std::sin(since * 1.9) * (1 - since / kCueSteps));
        const bool affordable = b.cost <= m.food;
        const bool flash = cue && static_cast<long>(since / 5) % 2 == 0;
        disc(r, x, y, 15, flash ? kWhite : kRim);
        ring(r, x, y, 15, 2, affordable ? kWhite : Rgba{150, 150, 150, 255});
        const std::string cost = std::to_string(static_cast<long>(std::lround(b.cost)));
        text_at(r, text, cost, 18, x, y,
                flash ? Rgba{20, 20, 20, 255} : affordable ? kWhite : Rgba{170, 170, 170, 255});
        if (cue) {
            // Above the button, or beside the column of unit buttons at the view's left edge.
            const std::string_view why = refusal_text(watch->refused_why);
            const float tx = i < kUnitButtons ? static_cast<float>(b.xx) + 200
                                                  : static_cast<float>(b.xx);
            const float ty = i < kUnitButtons ? static_cast<float>(b.yy)
                                                  : static_cast<float>(b.yy) + 70;
            const float a = static_cast<float>(std::min(1.0, (kCueSteps - since) / 10));
            box(r, tx, ty, 14 * static_cast<float>(why.size()) + 24, 34, faded(kPanel, a));
            text_at(r, text, why, 22, tx, ty, faded(kWhite, a));
        }
    }
}

// Where a hint points: a pulsing ring around what to tap.
void pulse(SDL_Renderer* r, const Main& m, float x, float y, float radius) {
    const float t = static_cast<float>(std::fmod(m.fps, 50.0) / 50.0);
    ring(r, x, y, radius + 10 * t, 5, faded(Rgba{255, 240, 120, 255}, 1 - t));
    ring(r, x, y, radius, 3, Rgba{255, 240, 120, 220});
}

void first_battle_hint(SDL_Renderer* r, platform::TextCache& text, const Main& m,
                       const LayerWatch& watch) {
    using Hint = FirstBattleHints::Hint;
    const Hint h = watch.hints.current();
    if (h == Hint::None) return;
    const std::string_view line = hint_text(h);
    box(r, 0, 150, 14 * static_cast<float>(line.size()) + 40, 50, kPanel);
    text_at(r, text, line, 26, 0, 150);
    switch (h) {
        case Hint::BuyUnits:
            for (int i = 0; i < kUnitButtons; ++i) {
                const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(i)];
                pulse(r, m, static_cast<float>(b.xx), static_cast<float>(b.yy), 46);
            }
            break;
        case Hint::DropUnits:
        case Hint::SendArmy:
            pulse(r, m, 250, -200, 40);
            break;
        case Hint::Skills:
            for (int i = kUnitButtons; i < kBattleButtonCount; ++i) {
                const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(i)];
                pulse(r, m, static_cast<float>(b.xx), static_cast<float>(b.yy), 42);
            }
            break;
        case Hint::Medal: {
            const auto& g = m.poring_gift_ar;
            const SDL_FPoint p = on_view(m, g[1], g[2] + g[4]);
            pulse(r, m, p.x, p.y, 50);
            break;
        }
        case Hint::None:
            break;
    }
}

// The shop's rows: where the tap lands on an owned row, what it does.
void shop_rows(SDL_Renderer* r, platform::TextCache& text, const Main& m) {
    if (!m.menu.empty()) return;
    constexpr int kRows = 5;
    for (int i = 0; i < kRows; ++i) {
        const class8_item_plus& it = m.item_plus[static_cast<std::size_t>(i)];
        if (!text_is(it.bought, "on")) continue;
        // The row has come in, and its button's spot lies between the list's header and
        // footer.
        if (m.section_effect <= 3 * i + 30) continue;
        const float y = static_cast<float>(m.scroll_y + 165 - 155 * i);
        const float spot_y = y + 25;
        if (spot_y > 218 || spot_y < -174) continue;
        if (it.select > -1) {
            // Under the equipped mark.
            box(r, 398.75f, y - 38, 72, 30, Rgba{20, 70, 120, 220});
            text_at(r, text, "Worn", 20, 398.75f, y - 38);
        } else {
            // Where the buy button was: the spot that equips it.
            box(r, 398.75f, spot_y - 10, 100, 82, Rgba{240, 220, 150, 230});
            box(r, 398.75f, spot_y - 10, 94, 76, kPanel);
            text_at(r, text, "Tap to\nequip", 22, 398.75f, spot_y - 10);
        }
    }
}

// A slash over the sound and music buttons of the settings row while they are off.
void mute_marks(SDL_Renderer* r, const Main& m) {
    if (!text_is(m.button_cfg, "on") || text_is(m.section, sections::logo)) return;
    const float s = text_is(m.section, sections::play) ? -1.0f : 1.0f;
    struct Switch {
        const std::string& muted;
        float x, y;
    };
    const Switch switches[] = {{m.mute_sound, 303.75f, -305 * s}, {m.mute_music, 318.75f, -236 * s}};
    for (const Switch& sw : switches) {
        if (!text_is(sw.muted, "on")) continue;
        bar(r, sw.x - 26, sw.y + 26, sw.x + 26, sw.y - 26, 12, kRim);
        bar(r, sw.x - 24, sw.y + 24, sw.x + 24, sw.y - 24, 6, Rgba{255, 120, 60, 255});
    }
}

}  // namespace

void draw_player_layer(SDL_Renderer* renderer, platform::TextCache& text, const Main& m,
                       const LayerWatch* watch) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Once the army is gone the result panel has the screen.
    if (text_is(m.section, sections::play) && !battle_over(m)) {
        side_marks(renderer, m);
        // The hint's rings go under the costs they point at.
        if (watch != nullptr) first_battle_hint(renderer, text, m, *watch);
        button_costs(renderer, text, m, watch);
    }
    if (text_is(m.section, sections::item)) shop_rows(renderer, text, m);
    mute_marks(renderer, m);
}

}  // namespace rf::app
