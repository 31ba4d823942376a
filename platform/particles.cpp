/*
 * Moves the scene's particles and lists them for drawing. On each call simulate_effects compares
 * an effect with its slot, clears the block when the instance was replaced or emission ended, and
 * otherwise ages the old particles before adding new ones. Listing only reads that state and
 * places it in the world. Both sides divide a block through emitter_range and must go on agreeing
 * on it. Starting merely sets a flag for the next simulated frame, whereas stopping clears at
 * once.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace rf::platform {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kMaxFrameTime = 0.1f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// A draw from the closed interval that makes no draw when there is nothing to choose, so that
// looks without jitter keep the random sequence short.
float pick(Random& random, float a, float b) { return a == b ? a : random.range(a, b); }

// How much larger than its authored size the effect is shown.
float scale_factor(const Effect& e) {
    // A missing look or a reference of 0 counts as 1, which keeps the division defined. Scale 3 at
    // reference 2 shows the effect 1.5 times as large.
    const float ref = e.look != nullptr && e.look->reference_scale != 0 ? e.look->reference_scale : 1;
    return e.scale / ref;
}

// The particles of emitter k occupy [first, first + count) of the effect's block.
void emitter_range(const EffectLook& look, int k, int& first, int& count) {
    // Earlier emitters take their places first. With maxima of 100, 80 and 50 the ranges start at
    // 0, 100 and 180, and the third gets only the 12 places left of 192.
    int start = 0;
    for (int i = 0; i < k; ++i) start += std::max(0, look.emitters[i].max_particles);
    first = std::min(start, kParticlesPerEffect);
    count = std::clamp(look.emitters[k].max_particles, 0, kParticlesPerEffect - first);
}

void rotate(float& x, float& y, float degrees) {
    const float c = std::cos(degrees * kDegToRad);
    const float s = std::sin(degrees * kDegToRad);
    const float rx = x * c - y * s;
    const float ry = x * s + y * c;
    x = rx;
    y = ry;
}

// Resetting alive is enough, since spawn writes every field when a place is used again.
void clear_block(ParticleState& ps, EffectRef h) {
    for (ParticleState::Particle& p : ps.block(h)) p.alive = false;
}

// The order of the draws is part of the result: moving one gives different particles from the same
// random source.
void spawn(ParticleState::Particle& p, const EmitterDef& em, const Effect& e, Random& random) {
    float px = em.offset_x + (em.area_x > 0 ? random.range(-em.area_x, em.area_x) : 0.0f);
    float py = em.offset_y + (em.area_y > 0 ? random.range(-em.area_y, em.area_y) : 0.0f);
    const float dir = em.direction + pick(random, -em.spread * 0.5f, em.spread * 0.5f);
    const float speed = pick(random, em.speed_min, em.speed_max);
    // A negative life_min gives a life of -1, which advance never lets expire.
    const float life = em.life_min < 0 ? -1.0f : pick(random, em.life_min, em.life_max);
    const float jitter = 1.0f + pick(random, -em.size_jitter, em.size_jitter);
    // Direction 0 points up, hence the negated sine: direction 90 at speed 10 gives a velocity of
    // about (-10, 0).
    float vx = -std::sin(dir * kDegToRad) * speed;
    float vy = std::cos(dir * kDegToRad) * speed;

    // A world particle takes the effect's scale, turn and place once, at birth. Turning before
    // adding the place keeps the turn about the effect's own origin. A local particle stays in
    // authored units until it is listed.
    if (em.space == ParticleSpace::World) {
        const float k = scale_factor(e);
        px *= k;
        py *= k;
        rotate(px, py, e.rotation);
        px += e.x;
        py += e.y;
        vx *= k;
        vy *= k;
        rotate(vx, vy, e.rotation);
        p.size_mul = jitter * k;
    } else {
        p.size_mul = jitter;
    }
    p.x = px;
    p.y = py;
    p.vx = vx;
    p.vy = vy;
    p.age = 0;
    p.life = life;
    p.alive = true;
}

void emit(ParticleState& ps, EffectRef h, const Effect& e, int k, int n, Random& random) {
    const EffectLook& look = *e.look;
    int first = 0, count = 0;
    emitter_range(look, k, first, count);
    std::span<ParticleState::Particle> block = ps.block(h).subspan(static_cast<std::size_t>(first),
                                                                   static_cast<std::size_t>(count));
    // The search position is kept between spawns, as the places behind it are known to be taken,
    // so even a large burst passes over the range once.
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        while (at < block.size() && block[at].alive) ++at;
        if (at == block.size()) return;  // full: the rest is not emitted
        spawn(block[at], look.emitters[k], e, random);
    }
}

void advance(ParticleState& ps, EffectRef h, const EffectLook& look, float dt) {
    std::span<ParticleState::Particle> block = ps.block(h);
    for (int k = 0; k < look.emitter_count; ++k) {
        const EmitterDef& em = look.emitters[k];
        int first = 0, count = 0;
        emitter_range(look, k, first, count);
        // Drag 4 at dt 0.1 keeps 0.6 of the velocity. The floor at 0 makes very strong drag stop a
        // particle instead of reversing it.
        const float keep = std::max(0.0f, 1.0f - em.drag * dt);
        for (int i = first; i < first + count; ++i) {
            ParticleState::Particle& p = block[static_cast<std::size_t>(i)];
            if (!p.alive) continue;
            p.age += dt;
            if (p.life >= 0 && p.age >= p.life) {
                p.alive = false;
                continue;
            }
            p.vy -= em.gravity * dt;
            p.vx *= keep;
            p.vy *= keep;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
        }
    }
}

bool shows(const Scene& scene, EffectRef h) {
    if (h < scene.effect_template_count() || h >= static_cast<EffectRef>(scene.effects().size()))
        return false;
    if (static_cast<std::size_t>(h) >= scene.particles().capacity()) return false;
    const Effect& e = scene.effect(h);
    // A handle can pass to a new instance between frames. Until simulate_effects has stored the
    // new serial, the block may still hold the old instance's particles, and this comparison hides
    // them.
    return e.alive && e.active && e.emitting && e.look != nullptr &&
           scene.particles().slots[static_cast<std::size_t>(h)].serial == e.serial;
}

}  // namespace

ParticleState::ParticleState(std::size_t effect_capacity)
    : slots(effect_capacity), particles(effect_capacity * kParticlesPerEffect) {}

EffectRef first_emitter(const Scene& scene, EffectRef effect) {
    if (effect < 0 || effect >= static_cast<EffectRef>(scene.effects().size())) return kNull;
    const Effect& e = scene.effect(effect);
    if (!e.alive || e.look == nullptr || e.look->emitter_count <= 0) return kNull;
    return effect;
}

void start_emitter(Scene& scene, EffectRef emitter) {
    if (emitter < scene.effect_template_count() ||
        emitter >= static_cast<EffectRef>(scene.effects().size()))
        return;
    Effect& e = scene.effect(emitter);
    // Starting an effect that already emits does not repeat its bursts, because those depend on
    // the slot's was_emitting.
    if (e.alive) e.emitting = true;
}

void stop_emitter(Scene& scene, EffectRef emitter) {
    if (emitter < scene.effect_template_count() ||
        emitter >= static_cast<EffectRef>(scene.effects().size()))
        return;
    scene.effect(emitter).emitting = false;
    ParticleState& ps = scene.particles();
    if (static_cast<std::size_t>(emitter) >= ps.capacity()) return;
    clear_block(ps, emitter);
    ParticleState::Slot& slot = ps.slots[static_cast<std::size_t>(emitter)];
    // Resetting the slot here makes a stop and a start between two simulated frames count as a
    // fresh start with new bursts; simulate_effects alone would never notice the pause.
    slot.was_emitting = false;
    slot.time = 0;
    for (ParticleState::EmitterState& es : slot.emitters) es.carry = 0;
}

void simulate_effects(Scene& scene, float dt, Random& random) {
    // The negated test also turns NaN into 0. A dt of 0 still fires start bursts.
    if (!(dt > 0)) dt = 0;
    dt = std::min(dt, kMaxFrameTime);
    ParticleState& ps = scene.particles();
    const std::size_t n = std::min(scene.effects().size(), ps.capacity());
    for (std::size_t i = static_cast<std::size_t>(scene.effect_template_count()); i < n; ++i) {
        const EffectRef h = static_cast<EffectRef>(i);
        const Effect& e = scene.effect(h);
        ParticleState::Slot& slot = ps.slots[i];
        if (!e.alive || slot.serial != e.serial) {
            // Destroyed, or the handle now belongs to a newer instance.
            if (slot.serial != 0 || slot.was_emitting) clear_block(ps, h);
            // The fresh slot has was_emitting false, so a new instance that emits goes on to fire
            // its bursts in this same call. For a dead effect serial 0 marks the block as cleared,
            // which spares clearing it again each frame.
            slot = ParticleState::Slot{};
            slot.serial = e.alive ? e.serial : 0;
            if (!e.alive) continue;
        }
        if (e.look == nullptr || !e.emitting) {
            if (slot.was_emitting) clear_block(ps, h);
            slot.was_emitting = false;
            slot.time = 0;
            for (ParticleState::EmitterState& es : slot.emitters) es.carry = 0;
            continue;
        }
        // This comes after the stop handling, so a stopped effect is cleared even while inactive.
        // One that still emits keeps its time, carry and particles, and resumes from there.
        if (!e.active) continue;  // an inactive object neither plays nor shows

        const EffectLook& look = *e.look;
        const int emitters = std::clamp(look.emitter_count, 0, kMaxEmitters);
        if (!slot.was_emitting) {
            slot.was_emitting = true;
            slot.time = 0;
            for (int k = 0; k < emitters; ++k) {
                slot.emitters[k].carry = 0;
                emit(ps, h, e, k, look.emitters[k].burst, random);
            }
        } else {
            // Old particles move before new ones are added, so a particle is first shown at age 0
            // where it was born.
            advance(ps, h, look, dt);
        }
        for (int k = 0; k < emitters; ++k) {
            const EmitterDef& em = look.emitters[k];
            if (em.rate <= 0 || (em.duration > 0 && slot.time >= em.duration)) continue;
            float& carry = slot.emitters[k].carry;
            // Carry saves the fraction between frames: rate 20 at dt 0.0625 owes 1.25, so one is
            // emitted and 0.25 stays, and the fourth frame emits two. Particles refused by a full
            // range are not owed later.
            carry += em.rate * dt;
            const int count = static_cast<int>(carry);
            carry -= static_cast<float>(count);
            emit(ps, h, e, k, count, random);
        }
        slot.time += dt;
    }
}

std::size_t list_particles(const Scene& scene, std::span<DrawParticle> out) {
    const ParticleState& ps = scene.particles();
    const std::size_t n = std::min(scene.effects().size(), ps.capacity());

    // The visible effects in drawing order: by sorting order, ties by handle. An insertion sort
    // over a fixed buffer keeps this free of allocation; there are only a few dozen effects.
    EffectRef order[256];
    std::size_t shown = 0;
    for (std::size_t i = static_cast<std::size_t>(scene.effect_template_count());
         i < n && shown < std::size(order); ++i) {
        const EffectRef h = static_cast<EffectRef>(i);
        if (!shows(scene, h)) continue;
        std::size_t at = shown++;
        // Handles arrive in rising order and equal orders do not shift, which settles ties.
        // Handles 3, 4 and 5 with orders 5, 1 and 5 come out as 4, 3, 5.
        while (at > 0 && scene.effect(order[at - 1]).sorting_order > scene.effect(h).sorting_order) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = h;
    }

    std::size_t written = 0;
    for (std::size_t o = 0; o < shown && written < out.size(); ++o)
        written += list_effect_particles(scene, order[o], out.subspan(written));
    return written;
}

std::size_t list_effect_particles(const Scene& scene, EffectRef h, std::span<DrawParticle> out) {
    if (!shows(scene, h)) return 0;
    const ParticleState& ps = scene.particles();
    const Effect& e = scene.effect(h);
    const EffectLook& look = *e.look;
    const float k = scale_factor(e);
    std::span<const ParticleState::Particle> block = ps.block(h);
    std::size_t written = 0;
    for (int em_i = 0; em_i < std::clamp(look.emitter_count, 0, kMaxEmitters); ++em_i) {
        const EmitterDef& em = look.emitters[em_i];
        int first = 0, count = 0;
        emitter_range(look, em_i, first, count);
        for (int i = first; i < first + count; ++i) {
            const ParticleState::Particle& p = block[static_cast<std::size_t>(i)];
            if (!p.alive) continue;
            if (written == out.size()) return written;
            // At age 0.5 of a life of 2, t is 0.25, so a size going from 4 to 8 is 5. Particles
            // with a negative life keep their start size and colour.
            const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 0.0f;
            DrawParticle d;
            d.color = lerp(em.color_start, em.color_end, t);
            d.shape = em.shape;
            d.additive = em.additive;
            d.sorting_order = e.sorting_order;
            d.effect = h;
            float size = lerp(em.size_start, em.size_end, t) * p.size_mul;
            float x = p.x, y = p.y, vx = p.vx, vy = p.vy;
            float angle = em.angle + e.rotation;
            // Applied anew at each listing, so local particles follow the effect; world particles
            // already carry it. The velocity is turned but not scaled, as only its direction
            // matters below.
            if (em.space == ParticleSpace::Local) {
                size *= k;
                x *= k;
                y *= k;
                rotate(x, y, e.rotation);
                x += e.x;
                y += e.y;
                rotate(vx, vy, e.rotation);
            }
            // Reverses the direction formula in spawn: velocity (-10, 0) gives 90 degrees. A
            // particle at rest has no direction and keeps the emitter's angle.
            if (em.align_to_velocity && (vx != 0 || vy != 0))
                angle = std::atan2(-vx, vy) / kDegToRad;
            // An invisible particle is left out before it takes a place in out.
            if (size <= 0 || d.color.a <= 0) continue;
            d.x = x;
            d.y = y;
            d.w = size;
            d.h = em.shape == ParticleShape::Rect ? size * em.aspect : size;
            d.angle = angle;
            out[written++] = d;
        }
    }
    return written;
}

int live_particles(const Scene& scene, EffectRef effect) {
    if (!shows(scene, effect)) return 0;
    int count = 0;
    // Counts by alive alone, so a particle that listing leaves out for its size or alpha is
    // included.
    for (const ParticleState::Particle& p : scene.particles().block(effect))
        if (p.alive) ++count;
    return count;
}

}  // namespace rf::platform
