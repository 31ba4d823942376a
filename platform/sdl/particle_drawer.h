#pragma once
// Draws the particles of effect objects with SDL_RenderGeometry: discs as a small soft dot
// texture, rectangles as two untextured triangles turned by their angle, each in its colour
// and, where the emitter asks, with additive blending. Particles go through the same mapping
// as the sprites (world units, origin at the centre, y up, into the 1280 x 720 view).
//
// Every buffer is sized for the most particles one effect can hold when the drawer is made, so
// drawing allocates nothing. The dot texture is made on first use with the renderer it is drawn
// with: destroy the drawer before that renderer.

#include <SDL.h>

#include <vector>

#include "platform/particles.h"
#include "platform/sdl/renderer.h"

namespace rf::platform {

class ParticleDrawer final : public EffectDrawer {
public:
    ParticleDrawer();
    ~ParticleDrawer() override;
    ParticleDrawer(const ParticleDrawer&) = delete;
    ParticleDrawer& operator=(const ParticleDrawer&) = delete;

    void draw(SDL_Renderer* renderer, const Scene& scene, EffectRef effect) override;

    // Textures this drawer has made so far (the dot, once per renderer).
    long textures_created() const { return textures_created_; }
    // Particles drawn since the drawer was made.
    long particles_drawn() const { return particles_drawn_; }

private:
    enum class Batch { None, Disc, Rect };

    bool ensure_dot(SDL_Renderer* renderer);
    void flush(SDL_Renderer* renderer);

    std::vector<DrawParticle> particles_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;  // 0 1 2 2 3 0 for every quad, made once
    Batch batch_ = Batch::None;
    bool batch_additive_ = false;
    int quads_ = 0;
    SDL_Renderer* dot_owner_ = nullptr;
    SDL_Texture* dot_ = nullptr;
    long textures_created_ = 0;
    long particles_drawn_ = 0;
};

}  // namespace rf::platform
