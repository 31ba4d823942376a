/*
 * Six particle effects are described here as constant tables and attached to the scene's effect
 * templates at start-up. Each look is a list of emitters, and kLooks pairs a look with the name of
 * the template that wears it. start() walks that table, stores a pointer to the look in each
 * template it finds, then looks up the same six names again and keeps the handles in its object's
 * fields. Instances take the look from their template, so start() has to run before the first
 * effect is spawned. The tables last for the whole run, so the stored pointers stay valid and
 * nobody frees them.
 */
#include "game/services/function_cs.h"

#include "game/core/world.h"
#include "platform/particles.h"

namespace rf {

namespace {

using platform::Color;
using platform::EffectLook;
using platform::EmitterDef;
using platform::ParticleShape;
using platform::ParticleSpace;

// White with zero alpha, not black with zero alpha. It is the end colour of the arrow's trail,
// which starts at {1, 1, 1, 0.45}: the three colour channels are equal at both ends, so over a
// particle's life only the alpha changes, from 0.45 to 0, and the trail thins out while staying
// white. With black channels here it would also darken on the way.
constexpr Color kClear{1, 1, 1, 0};

// A generic short sparkle: the coin glow over a unit ("heal") and any kind without its own look.
constexpr EffectLook kBlank{
    .name = "ps_blank",
    .reference_scale = 1,
    .emitter_count = 1,
    .emitters = {
        EmitterDef{.space = ParticleSpace::World, .additive = true, .area_x = 14, .area_y = 6,
                   .rate = 25, .burst = 5, .life_min = 0.3f, .life_max = 0.55f,
                   .speed_min = 30, .speed_max = 70, .spread = 50, .gravity = -30,
                   .size_start = 7, .size_end = 0, .size_jitter = 0.3f,
                   .color_start = {1, 0.95f, 0.5f, 1}, .color_end = {1, 0.75f, 0.2f, 0},
                   .max_particles = 16},
    },
};

// An arrow pointing along its local up, 44 long at scale 100, with a short pale trail. The body
// is made of particles that live as long as the emitter plays, in the arrow's own space, so it
// turns and scales with the object.
constexpr EffectLook kArrow{
    .name = "ps_arrow",
    .reference_scale = 100,
    .emitter_count = 4,
    .emitters = {
        EmitterDef{.space = ParticleSpace::World, .offset_y = -18, .rate = 70,
                   .life_min = 0.18f, .life_max = 0.28f, .size_start = 5, .size_end = 1,
                   .color_start = {1, 1, 1, 0.45f}, .color_end = kClear, .max_particles = 24},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect, .burst = 1,
                   .life_min = -1, .life_max = -1, .size_start = 2.5f, .size_end = 2.5f,
                   .aspect = 15, .color_start = {0.55f, 0.36f, 0.18f, 1},
                   .color_end = {0.55f, 0.36f, 0.18f, 1}, .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect, .offset_y = -15,
                   .burst = 1, .life_min = -1, .life_max = -1, .size_start = 7, .size_end = 7,
                   .aspect = 1.4f, .color_start = {0.92f, 0.9f, 0.85f, 1},
                   .color_end = {0.92f, 0.9f, 0.85f, 1}, .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect, .offset_y = 19,
                   .burst = 1, .life_min = -1, .life_max = -1, .size_start = 6, .size_end = 6,
                   .angle = 45, .color_start = {0.75f, 0.78f, 0.82f, 1},
                   .color_end = {0.75f, 0.78f, 0.82f, 1}, .max_particles = 1},
    },
};

// A round black bomb with a fuse that throws sparks.
constexpr EffectLook kBomb{
    .name = "ps_bomb",
    .reference_scale = 1,
    .emitter_count = 4,
    .emitters = {
        EmitterDef{.space = ParticleSpace::Local, .burst = 1, .life_min = -1, .life_max = -1,
                   .size_start = 24, .size_end = 24, .color_start = {0.12f, 0.12f, 0.15f, 1},
                   .color_end = {0.12f, 0.12f, 0.15f, 1}, .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .offset_x = -5, .offset_y = 5, .burst = 1,
                   .life_min = -1, .life_max = -1, .size_start = 7, .size_end = 7,
                   .color_start = {0.55f, 0.55f, 0.6f, 0.9f},
                   .color_end = {0.55f, 0.55f, 0.6f, 0.9f}, .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect, .offset_x = 6,
                   .offset_y = 13, .burst = 1, .life_min = -1, .life_max = -1, .size_start = 3,
                   .size_end = 3, .aspect = 3, .angle = -30,
                   .color_start = {0.6f, 0.45f, 0.25f, 1}, .color_end = {0.6f, 0.45f, 0.25f, 1},
                   .max_particles = 1},
        EmitterDef{.space = ParticleSpace::World, .additive = true, .offset_x = 8,
                   .offset_y = 18, .rate = 45, .life_min = 0.15f, .life_max = 0.35f,
                   .speed_min = 30, .speed_max = 90, .spread = 360, .gravity = 60,
                   .size_start = 5, .size_end = 1, .size_jitter = 0.3f,
                   .color_start = {1, 0.95f, 0.5f, 1}, .color_end = {1, 0.35f, 0.05f, 0},
                   .max_particles = 20},
    },
};

// The bomb's blast: dark smoke, a flash, fire thrown out and rising, and a few hot splinters.
constexpr EffectLook kBombExplote{
    .name = "ps_bomb_explote",
    .reference_scale = 1,
    .emitter_count = 4,
    .emitters = {
        EmitterDef{.space = ParticleSpace::World, .area_x = 20, .area_y = 12, .burst = 26,
                   .life_min = 0.9f, .life_max = 1.7f, .speed_min = 40, .speed_max = 140,
                   .spread = 360, .gravity = -70, .drag = 1.2f, .size_start = 36,
                   .size_end = 90, .size_jitter = 0.3f,
                   .color_start = {0.28f, 0.24f, 0.22f, 0.8f},
                   .color_end = {0.6f, 0.58f, 0.56f, 0}, .max_particles = 28},
        EmitterDef{.space = ParticleSpace::Local, .additive = true, .burst = 1,
                   .life_min = 0.3f, .life_max = 0.3f, .size_start = 90, .size_end = 210,
                   .color_start = {1, 0.95f, 0.7f, 0.9f}, .color_end = {1, 0.6f, 0.2f, 0},
                   .max_particles = 1},
        EmitterDef{.space = ParticleSpace::World, .additive = true, .burst = 36,
                   .life_min = 0.4f, .life_max = 0.8f, .speed_min = 110, .speed_max = 330,
                   .spread = 360, .gravity = -120, .drag = 2.5f, .size_start = 32,
                   .size_end = 8, .size_jitter = 0.4f, .color_start = {1, 0.85f, 0.35f, 1},
                   .color_end = {0.9f, 0.15f, 0, 0}, .max_particles = 40},
        EmitterDef{.space = ParticleSpace::World, .shape = ParticleShape::Rect,
                   .additive = true, .burst = 14, .life_min = 0.4f, .life_max = 0.8f,
                   .speed_min = 220, .speed_max = 420, .spread = 160, .gravity = 700,
                   .size_start = 3, .size_end = 2, .aspect = 4, .align_to_velocity = true,
                   .color_start = {1, 0.9f, 0.5f, 1}, .color_end = {1, 0.4f, 0.1f, 0},
                   .max_particles = 16},
    },
};

// A green-gold light that flies to the unit counter, shedding rising sparkles.
constexpr EffectLook kPopulation{
    .name = "ps_population",
    .reference_scale = 1,
    .emitter_count = 4,
    .emitters = {
        EmitterDef{.space = ParticleSpace::World, .additive = true, .area_x = 8, .area_y = 8,
                   .rate = 70, .life_min = 0.4f, .life_max = 0.8f, .speed_min = 15,
                   .speed_max = 50, .spread = 90, .gravity = -90, .size_start = 7,
                   .size_end = 0, .size_jitter = 0.4f, .color_start = {0.75f, 1, 0.6f, 1},
                   .color_end = {0.3f, 0.85f, 1, 0}, .max_particles = 64},
        EmitterDef{.space = ParticleSpace::World, .shape = ParticleShape::Rect,
                   .additive = true, .rate = 20, .life_min = 0.5f, .life_max = 0.9f,
                   .speed_min = 40, .speed_max = 80, .spread = 40, .gravity = -40,
                   .size_start = 5, .size_end = 0, .angle = 45,
                   .color_start = {1, 1, 0.7f, 1}, .color_end = {1, 0.9f, 0.3f, 0},
                   .max_particles = 20},
        EmitterDef{.space = ParticleSpace::Local, .additive = true, .burst = 1,
                   .life_min = -1, .life_max = -1, .size_start = 30, .size_end = 30,
                   .color_start = {0.7f, 1, 0.7f, 0.7f}, .color_end = {0.7f, 1, 0.7f, 0.7f},
                   .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .additive = true, .burst = 1,
                   .life_min = -1, .life_max = -1, .size_start = 12, .size_end = 12,
                   .color_start = {1, 1, 1, 1}, .color_end = {1, 1, 1, 1}, .max_particles = 1},
    },
};

// A column of light from the ground to above the view, fading over its short life, with motes
// streaming up and a glow where it meets the ground (placed 100 above the ground line).
constexpr EffectLook kRay{
    .name = "ps_ray",
    .reference_scale = 1,
    .emitter_count = 4,
    .emitters = {
        EmitterDef{.space = ParticleSpace::Local, .additive = true, .offset_y = -100,
                   .burst = 1, .life_min = 0.4f, .life_max = 0.4f, .size_start = 90,
                   .size_end = 140, .color_start = {1, 0.9f, 0.5f, 0.7f},
                   .color_end = {1, 0.7f, 0.2f, 0}, .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect,
                   .additive = true, .offset_y = 210, .burst = 1, .life_min = 0.4f,
                   .life_max = 0.4f, .size_start = 70, .size_end = 70, .aspect = 9.2f,
                   .color_start = {1, 0.95f, 0.6f, 0.55f}, .color_end = {1, 0.8f, 0.3f, 0},
                   .max_particles = 1},
        EmitterDef{.space = ParticleSpace::Local, .shape = ParticleShape::Rect,
                   .additive = true, .offset_y = 210, .burst = 1, .life_min = 0.4f,
                   .life_max = 0.4f, .size_start = 20, .size_end = 20, .aspect = 32,
                   .color_start = {1, 1, 1, 0.9f}, .color_end = {1, 1, 0.8f, 0},
                   .max_particles = 1},
        EmitterDef{.space = ParticleSpace::World, .additive = true, .offset_y = 150,
                   .area_x = 26, .area_y = 200, .rate = 120, .life_min = 0.2f,
                   .life_max = 0.4f, .speed_min = 150, .speed_max = 350, .spread = 10,
                   .size_start = 6, .size_end = 1, .color_start = {1, 1, 0.8f, 1},
                   .color_end = {1, 0.9f, 0.4f, 0}, .max_particles = 48},
    },
};

// One row of the table below: the template's name in the scene and the look it receives. The look
// is held by pointer because an EffectLook is a large block that need not be copied into the
// table. The looks share a pattern worth keeping: a part that must stay whole, such as the bomb's
// body, is a burst of one with both lives at -1, max_particles 1 and the same size and colour at
// start and end, while sparks, smoke and trails have positive lives and fade to alpha 0.
struct TemplateLook {
    const char* name;
    const EffectLook* look;
};

// The names are the keys start() searches the scene with, so they must match the template names
// letter for letter; the name inside each look repeats the same text but is not what start()
// reads. The order of the rows does not matter, since each is handled by itself. A new effect
// needs a row here, a field in function_cs and a lookup in start(): a row alone dresses the
// template but leaves no handle to spawn it from. In each look emitter_count is written by hand
// and equals the length of its list, so change the two together.
constexpr TemplateLook kLooks[] = {
    {"ps_blank", &kBlank},           {"ps_arrow", &kArrow},
    {"ps_bomb", &kBomb},             {"ps_bomb_explote", &kBombExplote},
    {"ps_population", &kPopulation}, {"ps_ray", &kRay},
};

}  // namespace

// Works in two passes over the same six names: the first sets the looks, the second fills the
// fields. It needs the scene in m_.pf to be set and its templates to be in place already, because
// it only finds templates and creates none. Running it again would store the same pointers and
// handles once more. It returns nothing, so a template the scene lacks does not stop the start; it
// can be noticed only by its field being platform::kNull.
void function_cs::start() {
    // The scene pointer is dereferenced without a test, so the platform has to supply the scene
    // before this call.
    platform::Scene& scene = *m_.pf.scene;
    // The scene's six templates get their looks; every instance copies the look with it.
    for (const TemplateLook& t : kLooks) {
        // The lookup is by name, and platform::kNull is the answer tested for when the scene has
        // no such template.
        platform::EffectRef e = scene.effect_template(t.name);
        // A null handle must not reach scene.effect(), so a missing template is passed over and
        // the rest still get their looks. The template is changed in place, and what is stored is
        // the address of the constant look, not a copy: for "ps_bomb" the template ends up
        // pointing at kBomb, shared by whoever reads that template.
        if (e != platform::kNull) scene.effect(e).look = t.look;
    }
    // The fields hold handles to the templates themselves, so a projectile made from ps_bomb_B
    // starts from the template that was given kBomb above. Each field is tied to its name by hand,
    // and a swapped pair would compile and simply show the wrong effect, for instance an arrow
    // where a bomb should fly.
    ps_blank_B = scene.effect_template("ps_blank");
    ps_arrow_B = scene.effect_template("ps_arrow");
    ps_bomb_B = scene.effect_template("ps_bomb");
    ps_bomb_explote_B = scene.effect_template("ps_bomb_explote");
    ps_population_B = scene.effect_template("ps_population");
    ps_ray_B = scene.effect_template("ps_ray");
}

}  // namespace rf
