#pragma once
// Our own small particle system. An effect object of the scene (platform/scene.h) carries a look:
// up to four emitters, each with its emission rate and start burst, lifetime, speed and spread,
// gravity and drag, size and colour over life, in world or local space. The game only writes the
// effect objects' plain data (place, turn, scale, start, stop, destroy); once per rendered frame
// the loop calls simulate_effects, and the renderer asks list_particles what to draw.
//
// All particle storage is allocated when the scene is made: nothing is allocated per frame.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/scene.h"

namespace rf::platform {

class Random;

enum class ParticleSpace : std::uint8_t {
    World,  // particles stay where they were emitted: trails, sparks, smoke
    Local,  // particles move with the effect object: the body of an arrow or a bomb
};

enum class ParticleShape : std::uint8_t {
    Disc,  // a soft round dot of diameter w
    Rect,  // a filled rectangle w × h, turned by the particle's angle
};

// One emitter of a look. Lengths are world units at the look's reference scale; angles are
// degrees counter-clockwise, 0 = the effect's local up (+y).
struct EmitterDef {
    ParticleSpace space = ParticleSpace::World;
    ParticleShape shape = ParticleShape::Disc;
    bool additive = false;    // drawn with additive blending (light, fire, sparkles)
    float offset_x = 0;       // where the emitter sits in the effect, local units
    float offset_y = 0;
    float area_x = 0;         // particles start anywhere within ± this box around the offset
    float area_y = 0;
    float rate = 0;           // particles per second while emitting
    int burst = 0;            // particles emitted at once when emission starts
    float duration = 0;       // seconds of steady emission after the start; 0 = for ever
    float life_min = 1;       // lifetime in seconds; a negative life lasts while the effect emits
    float life_max = 1;
    float speed_min = 0;      // start speed, units per second
    float speed_max = 0;
    float direction = 0;      // direction of the start velocity
    float spread = 0;         // the direction varies by up to ± spread / 2
    float gravity = 0;        // units per second², pulling towards world -y (negative lifts)
    float drag = 0;           // fraction of the velocity lost per second
    float size_start = 4;     // w at birth and at death; h = w × aspect for rectangles
    float size_end = 4;
    float size_jitter = 0;    // the size of each particle varies by up to ± this fraction
    float aspect = 1;
    float angle = 0;          // angle of a rectangle in the effect
    bool align_to_velocity = false;  // a rectangle's long side (h) follows its velocity
    Color color_start{};
    Color color_end{};
    int max_particles = 16;   // live particles at most; further ones are not emitted
};

inline constexpr int kMaxEmitters = 4;
// Live particles one effect object can hold, over all its emitters.
inline constexpr int kParticlesPerEffect = 192;

// What an effect object shows: its emitters, drawn in this order (later ones on top).
struct EffectLook {
    const char* name = "";
    float reference_scale = 1;  // the effect's scale at which the lengths above apply
    int emitter_count = 0;
    EmitterDef emitters[kMaxEmitters]{};
};

// A particle as the renderer draws it, in world units of the view.
struct DrawParticle {
    float x = 0, y = 0;  // centre
    float w = 0, h = 0;  // a disc uses w as its diameter
    float angle = 0;     // degrees counter-clockwise
    Color color{};
    ParticleShape shape = ParticleShape::Disc;
    bool additive = false;
    int sorting_order = 0;  // the effect's: shares one sequence with sprites and labels
    EffectRef effect = kNull;
};

// The particles of every effect object of a scene. Made with the scene; one block per effect
// handle, so an effect's particles never move and never allocate.
struct ParticleState {
    struct Particle {
        float x = 0, y = 0;    // world position, or local position for a local emitter
        float vx = 0, vy = 0;  // units per second, in the same space
        float age = 0, life = 0;
        float size_mul = 1;    // jitter, times the effect's scale at birth for world particles
        bool alive = false;
    };
    struct EmitterState {
        float carry = 0;  // the fraction of a particle owed by the rate
    };
    struct Slot {
        std::uint32_t serial = 0;  // which instance of the handle the particles belong to
        bool was_emitting = false;
        float time = 0;            // seconds since emission started
        EmitterState emitters[kMaxEmitters]{};
    };

    explicit ParticleState(std::size_t effect_capacity);

    std::size_t capacity() const { return slots.size(); }
    std::span<Particle> block(EffectRef e) {
        return {particles.data() + static_cast<std::size_t>(e) * kParticlesPerEffect,
                kParticlesPerEffect};
    }
    std::span<const Particle> block(EffectRef e) const {
        return {particles.data() + static_cast<std::size_t>(e) * kParticlesPerEffect,
                kParticlesPerEffect};
    }

    std::vector<Slot> slots;
    std::vector<Particle> particles;
};

// The "first emitter" of an effect object: the object itself when its look has an emitter, else
// kNull. Starting and stopping it plays and halts every emitter of the object together.
EffectRef first_emitter(const Scene& scene, EffectRef effect);
// Starts emission (the start bursts fire on the next simulated frame).
void start_emitter(Scene& scene, EffectRef emitter);
// Stops emission and clears the effect's particles: a stopped effect shows nothing.
void stop_emitter(Scene& scene, EffectRef emitter);

// Advances every live effect by dt seconds (clamped to 0.1 so a stall never floods).
// Deterministic: the same effects, the same dt and the same random source give the same particles.
void simulate_effects(Scene& scene, float dt, Random& random);

// Writes the particles to draw into out, in drawing order: by the effects' sorting orders, then
// by effect handle, emitter and slot. Returns how many were written (at most out.size()).
// The renderer draws an effect's particles just before the first sprite or label whose sorting
// order is not lower than the effect's.
std::size_t list_particles(const Scene& scene, std::span<DrawParticle> out);
// The same for one effect object, for a renderer that draws effect by effect at their places in
// its own sorted list; a hidden, stopped or destroyed effect lists nothing.
std::size_t list_effect_particles(const Scene& scene, EffectRef effect,
                                  std::span<DrawParticle> out);

// The number of live, visible particles of one effect (tests and probes).
int live_particles(const Scene& scene, EffectRef effect);

}  // namespace rf::platform
