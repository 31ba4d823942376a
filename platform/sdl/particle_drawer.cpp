/*
 * Turns the particles of one effect into quads and sends them to SDL in batches. draw lists the
 * particles, skips those that cannot show and writes four vertices for each of the others; flush
 * sends the waiting quads and empties the batch. The index list is written once by the
 * constructor, so quads_ alone says how much of both buffers is in use. ensure_dot makes the disc
 * texture when first needed and ties it to one renderer at a time.
 */
#include "platform/sdl/particle_drawer.h"

#include <algorithm>
#include <cmath>

namespace rf::platform {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
// The dot's side in texels: enough for a smooth rim at the sizes particles are drawn at.
constexpr int kDotSize = 32;

// Maps 0 to 1 onto 0 to 255, rounded to nearest, so 0.5 gives 128. Values outside are clamped
// first, since they would not fit the byte.
Uint8 channel(float c) {
    if (!(c > 0)) return 0;  // also NaN
    if (c >= 1) return 255;
    return static_cast<Uint8>(std::lround(c * 255.0f));
}

SDL_Color color_of(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// A white dot whose alpha is solid in its middle and fades out over its outer rim.
SDL_Surface* make_dot_surface() {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    if (SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    const float half = kDotSize / 2.0f;
    for (int y = 0; y < kDotSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kDotSize; ++x) {
            // Measured from the texel's centre, so the dot is symmetric: column 0 gives -0.96875
            // and column 31 gives 0.96875. A distance of 1 is the texture's edge; the corners lie
            // beyond it and come out transparent.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Solid to 45 % of the radius, then a smooth fall to nothing at the edge.
            float t = std::clamp((1.0f - r) / 0.55f, 0.0f, 1.0f);
            // Smoothstep flattens both ends of the fade, so no ring shows where it starts or
            // stops. A distance of 0.45 gives full alpha, 0.725 about half.
            t = t * t * (3 - 2 * t);
            const auto a = static_cast<Uint32>(std::lround(t * 255.0f));
            // The colour stays white even where alpha is 0, so linear scaling does not darken the
            // rim and the vertex colour alone tints the dot.
            row[x] = (a << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// The colour is not checked here because channel copes with NaN and infinity.
bool finite(const DrawParticle& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.w) && std::isfinite(p.h) &&
           std::isfinite(p.angle);
}
}  // namespace

ParticleDrawer::ParticleDrawer()
    : particles_(kParticlesPerEffect),
      vertices_(static_cast<std::size_t>(kParticlesPerEffect) * 4),
      indices_(static_cast<std::size_t>(kParticlesPerEffect) * 6) {
    for (int q = 0; q < kParticlesPerEffect; ++q) {
        // Each quad has its own four vertices and shares none: quad 1 gets the indices 4 5 6 6 7
        // 4.
        const int v = q * 4;
        int* i = &indices_[static_cast<std::size_t>(q) * 6];
        i[0] = v;
        i[1] = v + 1;
        i[2] = v + 2;
        i[3] = v + 2;
        i[4] = v + 3;
        i[5] = v;
    }
}

ParticleDrawer::~ParticleDrawer() {
    if (dot_ != nullptr) SDL_DestroyTexture(dot_);
}

bool ParticleDrawer::ensure_dot(SDL_Renderer* renderer) {
    if (dot_ != nullptr && dot_owner_ == renderer) return true;
    // Reached when the renderer has changed. The former one must still exist, as SDL frees a
    // renderer's textures along with it.
    if (dot_ != nullptr) SDL_DestroyTexture(dot_);
    dot_ = nullptr;
    dot_owner_ = renderer;
    SDL_Surface* s = make_dot_surface();
    // dot_ stays null after a failure, so the next draw tries again.
    if (s == nullptr) return false;
    dot_ = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (dot_ == nullptr) return false;
    ++textures_created_;
    SDL_SetTextureScaleMode(dot_, SDL_ScaleModeLinear);
    return true;
}

void ParticleDrawer::flush(SDL_Renderer* renderer) {
    // The batch is empty when the first particle of an effect starts one; then only the state is
    // reset.
    if (quads_ > 0) {
        const SDL_BlendMode mode = batch_additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (batch_ == Batch::Disc) {
            SDL_SetTextureBlendMode(dot_, mode);
            SDL_RenderGeometry(renderer, dot_, vertices_.data(), quads_ * 4, indices_.data(),
                               quads_ * 6);
        } else {
            // Untextured geometry takes its blending from the renderer's draw mode, textured
            // geometry from the texture.
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderGeometry(renderer, nullptr, vertices_.data(), quads_ * 4, indices_.data(),
                               quads_ * 6);
        }
    }
    quads_ = 0;
    batch_ = Batch::None;
}

void ParticleDrawer::draw(SDL_Renderer* renderer, const Scene& scene, EffectRef effect) {
    const std::size_t n = list_effect_particles(scene, effect, particles_);
    if (n == 0) return;
    SDL_BlendMode draw_mode = SDL_BLENDMODE_NONE;
    // flush may change this mode, so it is saved here and put back at the end for whatever is
    // drawn next.
    SDL_GetRenderDrawBlendMode(renderer, &draw_mode);
    const bool have_dot = ensure_dot(renderer);

    // Consecutive particles of the same shape and blending go out in one call; a change of
    // either starts a new call so that later particles still cover earlier ones.
    for (std::size_t k = 0; k < n; ++k) {
        const DrawParticle& p = particles_[k];
        if (!finite(p) || p.w <= 0 || p.h <= 0) continue;
        const bool disc = p.shape == ParticleShape::Disc;
        // Without the dot texture the discs are left out, but rectangles are still drawn.
        if (disc && !have_dot) continue;
        const float cx = view_x(p.x), cy = view_y(p.y);
        // The radius of a circle around the particle. For a rectangle it is half the diagonal,
        // which holds at any angle: 6 by 8 gives 5. Only particles wholly outside the view are
        // skipped.
        const float reach = disc ? p.w * 0.5f : 0.5f * std::sqrt(p.w * p.w + p.h * p.h);
        if (cx + reach < 0 || cy + reach < 0 || cx - reach > kViewWidth ||
            cy - reach > kViewHeight)
            continue;

        const Batch kind = disc ? Batch::Disc : Batch::Rect;
        if (kind != batch_ || p.additive != batch_additive_) {
            flush(renderer);
            batch_ = kind;
            batch_additive_ = p.additive;
        }
        const SDL_Color c = color_of(p.color);
        // Taken after the flush above, which may have set quads_ back to 0.
        SDL_Vertex* v = &vertices_[static_cast<std::size_t>(quads_) * 4];
        if (disc) {
            const float r = p.w * 0.5f;
            v[0] = {{cx - r, cy - r}, c, {0, 0}};
            v[1] = {{cx + r, cy - r}, c, {1, 0}};
            v[2] = {{cx + r, cy + r}, c, {1, 1}};
            v[3] = {{cx - r, cy + r}, c, {0, 1}};
        } else {
            // The corners turn counter-clockwise in the world, where y points up.
            const float co = std::cos(p.angle * kDegToRad), si = std::sin(p.angle * kDegToRad);
            const float hw = p.w * 0.5f, hh = p.h * 0.5f;
            // The corners run around the rectangle, as the fixed indices expect: both triangles
            // share the diagonal from corner 0 to corner 2.
            const float corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
            for (int i = 0; i < 4; ++i) {
                const float wx = corner[i][0] * co - corner[i][1] * si;
                const float wy = corner[i][0] * si + corner[i][1] * co;
                // The minus turns world y, which points up, into view y. With a 4 by 2 particle at
                // 90 degrees, corner (2, 1) turns to (-1, 2) and lands at (cx - 1, cy - 2).
                v[i] = {{cx + wx, cy - wy}, c, {0, 0}};
            }
        }
        ++quads_;
        ++particles_drawn_;
    }
    // Sends the last batch now, so none runs on into the next effect and whatever is drawn later
    // covers these particles.
    flush(renderer);
    SDL_SetRenderDrawBlendMode(renderer, draw_mode);
}

}  // namespace rf::platform
