#pragma once
// The particle-effect templates the projectiles are made from.

#include "platform/scene.h"

namespace rf {

struct Main;

struct function_cs {
    explicit function_cs(Main& m) : m_(m) {}

    // Gives the scene's six effect templates their looks and copies them into the fields the
    // projectile routine reads.
    void start();

    platform::EffectRef ps_blank_B = platform::kNull;
    platform::EffectRef ps_arrow_B = platform::kNull;
    platform::EffectRef ps_bomb_B = platform::kNull;
    platform::EffectRef ps_bomb_explote_B = platform::kNull;
    platform::EffectRef ps_population_B = platform::kNull;
    platform::EffectRef ps_ray_B = platform::kNull;

private:
    Main& m_;
};

}  // namespace rf
