#include "game/services/function_cs.h"

#include "game/core/world.h"

namespace rf {

void function_cs::start() {
    const platform::Scene& scene = *m_.pf.scene;
    ps_blank_B = scene.effect_template("ps_blank");
    ps_arrow_B = scene.effect_template("ps_arrow");
    ps_bomb_B = scene.effect_template("ps_bomb");
    ps_bomb_explote_B = scene.effect_template("ps_bomb_explote");
    ps_population_B = scene.effect_template("ps_population");
    ps_ray_B = scene.effect_template("ps_ray");
}

}  // namespace rf
