/*
 * Drives the particle simulation frame by frame and checks both the live count and the draw list
 * it yields. The first group attaches small hand-made looks to a blank effect, so that counts,
 * positions and sizes can be worked out by hand; the second uses the looks that a started game
 * world provides. A test instantiates an effect, starts its emitter, advances the scene with a
 * seeded random source, then reads the result. Starting alone shows nothing: particles appear with
 * the first simulated frame after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/particles.h"
#include "platform/random.h"
#include "tests/test_world.h"

namespace rf::platform {
namespace {

// One simulated frame in seconds, so 50 frames make one second. The frame counts and ages below
// are worked out from it.
constexpr float kFrame = 0.02f;

// A plain emitter to measure the simulation with: no jitter unless a test asks for it.
EffectLook one_emitter(EmitterDef em) {
    EffectLook look;
    look.name = "test";
    look.emitter_count = 1;
    look.emitters[0] = em;
    return look;
}

// The effect keeps a pointer to the look, not a copy, so the look must outlive every simulation
// and listing of the effect. The tests hold it in a local of their own for that reason.
EffectRef make_effect(Scene& scene, const EffectLook& look, float x = 0, float y = 0) {
    EffectRef e = scene.instantiate_effect(scene.effect_template("ps_blank"), x, y, 0);
    scene.effect(e).look = &look;
    return e;
}

// The static buffer is overwritten by each call; copying the filled part into a vector lets a test
// hold several results side by side. At most 4096 particles come back.
std::vector<DrawParticle> drawn(const Scene& scene) {
    static std::array<DrawParticle, 4096> buffer;
    std::size_t n = list_particles(scene, buffer);
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)};
}

void run(Scene& scene, Random& random, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) simulate_effects(scene, dt, random);
}

TEST(Particles, BurstAtStartThenSteadyRateBoundedByLifetime) {
    Scene scene;
    SeededRandom random(3);
    EffectLook look = one_emitter({.rate = 50, .burst = 6, .life_min = 0.5f, .life_max = 0.5f,
                                   .max_particles = 100});
    EffectRef e = make_effect(scene, look);
    start_emitter(scene, first_emitter(scene, e));

    run(scene, random, 1);
    // The burst plus the first frame's share of the rate (50/s × 0.02 s = 1).
    EXPECT_GE(live_particles(scene, e), 6);
    EXPECT_LE(live_particles(scene, e), 7);

    // 100 frames of 0.02 s have now run. The burst died after 0.5 s, and 50/s over a lifetime of
    // 0.5 s leaves 25; the tolerance of 2 allows for births and deaths that fall on a frame
    // boundary.
    run(scene, random, 99);  // two seconds in: only the rate's particles of the last 0.5 s live
    EXPECT_NEAR(live_particles(scene, e), 25, 2);
}

TEST(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    Scene scene;
    SeededRandom random(3);
    // The look sets no rate, and the exact counts of 5 and then 0 depend on the burst being the
    // only source of particles.
    EffectLook look = one_emitter({.burst = 5, .life_min = 0.3f, .life_max = 0.3f});
    EffectRef e = make_effect(scene, look);
    start_emitter(scene, e);
    run(scene, random, 1);  // emitted, age 0
    run(scene, random, 14);  // age 0.28
    EXPECT_EQ(live_particles(scene, e), 5);
    run(scene, random, 2);  // age 0.32
    EXPECT_EQ(live_particles(scene, e), 0);
}

TEST(Particles, SizeColourGravityAndDragOverLife) {
    Scene scene;
    SeededRandom random(3);
    EffectLook look = one_emitter({.burst = 1, .life_min = 1, .life_max = 1, .speed_min = 100,
                                   .speed_max = 100, .gravity = 100, .size_start = 10,
                                   .size_end = 30, .color_start = {1, 0, 0, 1},
                                   .color_end = {0, 0, 1, 0}});
    EffectRef e = make_effect(scene, look, 50, 20);
    start_emitter(scene, e);
    run(scene, random, 1);
    // The first frame emits at age 0, so 25 more give 25 × 0.02 = 0.5 s of a life of 1 s. Size is
    // then halfway from 10 to 30, which is 20, and red, blue and alpha are each halfway between 1
    // and 0.
    run(scene, random, 25);  // half its life
    auto d = drawn(scene);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0].w, 20, 1e-3);
    EXPECT_NEAR(d[0].color.r, 0.5, 1e-4);
    EXPECT_NEAR(d[0].color.b, 0.5, 1e-4);
    EXPECT_NEAR(d[0].color.a, 0.5, 1e-4);
    EXPECT_FLOAT_EQ(d[0].x, 50);  // straight up (direction 0)
    // Launched up at 100/s against a pull of 100/s²: about 100 t - 50 t² after half a second.
    EXPECT_NEAR(d[0].y, 20 + 100 * 0.5 - 50 * 0.25, 1.5);
}

// Replays one scripted scene three times, twice with the same seed. The look uses spread, size
// jitter and ranges of life and speed, so the draws from the random source shape the outcome.
TEST(Particles, SameSeedAndFramesGiveTheSameParticles) {
    EffectLook look = one_emitter({.area_x = 20, .area_y = 5, .rate = 120, .burst = 10,
                                   .life_min = 0.2f, .life_max = 0.9f, .speed_min = 10,
                                   .speed_max = 90, .spread = 360, .gravity = 30,
                                   .size_jitter = 0.5f, .max_particles = 120});
    auto play = [&](std::uint64_t seed) {
        Scene scene;
        SeededRandom random(seed);
        EffectRef a = make_effect(scene, look, -100, 0);
        EffectRef b = make_effect(scene, look, 100, 0);
        start_emitter(scene, a);
        start_emitter(scene, b);
        // Movement, rotation and the uneven frame times depend only on the frame index, which
        // leaves the seed as the one difference between plays. Both effects draw from the same
        // source, so the order in which they are simulated matters too.
        for (int i = 0; i < 80; ++i) {
            scene.effect(a).x += 3;
            scene.effect(b).rotation += 2;
            simulate_effects(scene, i % 3 == 0 ? 0.016f : 0.021f, random);
        }
        return drawn(scene);
    };
    auto first = play(11), second = play(11), other = play(12);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    // Compared exactly, without tolerance: a replay has to repeat every bit. The size check above
    // keeps second[i] in range.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].w, second[i].w);
        EXPECT_EQ(first[i].color, second[i].color);
    }
    bool differs = other.size() != first.size();
    // The loop is entered only when both lists have the same length, which keeps other[i] in
    // range.
    for (std::size_t i = 0; !differs && i < first.size(); ++i) differs = other[i].x != first[i].x;
    EXPECT_TRUE(differs) << "another seed should scatter the particles differently";
}

TEST(Particles, StoppedEmitterShowsNothingAndRestartsWithItsBurst) {
    Scene scene;
    SeededRandom random(5);
    EffectLook look = one_emitter({.rate = 30, .burst = 4, .life_min = -1, .life_max = -1});
    EffectRef e = make_effect(scene, look);
    ASSERT_EQ(first_emitter(scene, e), e);
    stop_emitter(scene, e);
    run(scene, random, 20);
    EXPECT_EQ(live_particles(scene, e), 0);
    EXPECT_TRUE(drawn(scene).empty());

    start_emitter(scene, e);
    // 10 frames are 0.2 s, in which 30/s adds about 6 to the burst of 4. A count above 4 therefore
    // shows that the rate runs as well as the burst.
    run(scene, random, 10);
    EXPECT_GT(live_particles(scene, e), 4);

    stop_emitter(scene, e);  // gone at once, before any further frame
    EXPECT_TRUE(drawn(scene).empty());
    run(scene, random, 3);
    EXPECT_TRUE(drawn(scene).empty());

    start_emitter(scene, e);
    run(scene, random, 1);
    EXPECT_GE(live_particles(scene, e), 4) << "a restart fires the start burst again";
}

TEST(Particles, InactiveOrDestroyedEffectsShowNothingAndAReusedHandleStartsEmpty) {
    Scene scene;
    SeededRandom random(5);
    EffectLook look = one_emitter({.burst = 3, .life_min = -1, .life_max = -1});
    EffectRef e = make_effect(scene, look);
    start_emitter(scene, e);
    run(scene, random, 1);
    ASSERT_EQ(live_particles(scene, e), 3);

    // Deactivating only hides the particles: all three are listed again once the effect is active,
    // with no frame simulated in between.
    scene.effect(e).active = false;
    EXPECT_TRUE(drawn(scene).empty());
    scene.effect(e).active = true;
    EXPECT_EQ(drawn(scene).size(), 3u);

    scene.destroy_effect(e);
    EXPECT_TRUE(drawn(scene).empty());
    // The handle comes back for the next instance, which must not show the old particles.
    EffectRef again = make_effect(scene, look);
    // The rest of the test means something only if the new instance really got the old handle.
    ASSERT_EQ(again, e);
    start_emitter(scene, again);
    EXPECT_TRUE(drawn(scene).empty()) << "not simulated yet";
    run(scene, random, 1);
    EXPECT_EQ(live_particles(scene, again), 3);
}

TEST(Particles, LocalParticlesFollowTheObjectWorldParticlesStayBehind) {
    Scene scene;
    SeededRandom random(5);
    EffectLook look;
    look.emitter_count = 2;
    // The object's scale is measured against this: scale 100 shows the look at its own size, scale
    // 50 at half of it.
    look.reference_scale = 100;
    look.emitters[0] = {.space = ParticleSpace::World, .rate = 50, .life_min = 5, .life_max = 5,
                        .max_particles = 64};
    look.emitters[1] = {.space = ParticleSpace::Local, .offset_y = 20, .burst = 1,
                        .life_min = -1, .life_max = -1, .size_start = 6, .size_end = 6};
    EffectRef e = make_effect(scene, look);
    scene.effect(e).scale = 100;
    start_emitter(scene, e);
    run(scene, random, 1);

    // Turned a quarter clockwise, moved and shown at half size.
    Effect& fx = scene.effect(e);
    fx.rotation = -90;
    fx.x = 300;
    fx.y = -100;
    fx.scale = 50;
    run(scene, random, 1);
    auto d = drawn(scene);
    ASSERT_GE(d.size(), 2u);
    const DrawParticle& body = d.back();  // later emitters draw on top
    // The local offset (0, 20) turned by -90 degrees becomes (20, 0), and half size makes it (10,
    // 0), added to the object's (300, -100). The width of 6 likewise becomes 3.
    EXPECT_NEAR(body.x, 300 + 10, 1e-3);
    EXPECT_NEAR(body.y, -100, 1e-3);
    EXPECT_NEAR(body.w, 3, 1e-4);
    // The first world particle was emitted at the origin and stays there.
    EXPECT_NEAR(d.front().x, 0, 1e-3);
    EXPECT_NEAR(d.front().y, 0, 1e-3);
}

TEST(Particles, ListIsOrderedBySortingOrderForTheRenderer) {
    Scene scene;
    SeededRandom random(5);
    EffectLook look = one_emitter({.burst = 1, .life_min = -1, .life_max = -1});
    // The effect with the higher sorting order is created and started first, so creation order
    // alone would give the wrong list.
    EffectRef late = make_effect(scene, look);
    EffectRef early = make_effect(scene, look);
    scene.effect(late).sorting_order = 55;
    scene.effect(early).sorting_order = 10;
    start_emitter(scene, late);
    start_emitter(scene, early);
    run(scene, random, 1);
    auto d = drawn(scene);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].effect, early);
    EXPECT_EQ(d[0].sorting_order, 10);
    EXPECT_EQ(d[1].effect, late);
    EXPECT_EQ(d[1].sorting_order, 55);

    // Effect by effect, as a renderer with its own sorted list asks.
    std::array<DrawParticle, 8> one{};
    EXPECT_EQ(list_effect_particles(scene, late, one), 1u);
    EXPECT_EQ(one[0].effect, late);
    scene.destroy_effect(late);
    EXPECT_EQ(list_effect_particles(scene, late, one), 0u);
    EXPECT_EQ(list_effect_particles(scene, scene.effect_template("ps_arrow"), one), 0u)
        << "a template itself never shows";
}

TEST(Particles, FullEmitterAndFullListRefuseQuietly) {
    Scene scene;
    SeededRandom random(5);
    EffectLook look = one_emitter({.rate = 1000, .burst = 50, .life_min = -1, .life_max = -1,
                                   .max_particles = 8});
    EffectRef e = make_effect(scene, look);
    start_emitter(scene, e);
    // Each frame's share of the rate is 1000 × 0.02 = 20 on top of a burst of 50, far beyond the
    // limit of 8, and a lifetime of -1 frees no place.
    run(scene, random, 10);
    EXPECT_EQ(live_particles(scene, e), 8);
    std::array<DrawParticle, 3> small{};
    // The result is the number of entries written, cut to the 3 that fit, not the 8 that are
    // alive.
    EXPECT_EQ(list_particles(scene, small), 3u);
}

// Each of the game's six looks is invisible while stopped and shows once started.
TEST(EffectTemplates, EachLookIsHiddenUntilStartedThenShows) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    Scene& s = w.platform.scene;
    SeededRandom random(2);
    for (const char* name : kEffectTemplates) {
        SCOPED_TRACE(name);
        EffectRef e = s.instantiate_effect(s.effect_template(name), 0, 0, 0);
        ASSERT_NE(s.effect(e).look, nullptr);
        EffectRef em = first_emitter(s, e);
        ASSERT_EQ(em, e);
        // Stopped explicitly, so the hidden half of the test does not depend on the state in which
        // instantiation leaves the emitter.
        stop_emitter(s, em);
        run(s, random, 5);
        EXPECT_EQ(live_particles(s, e), 0);
        start_emitter(s, em);
        run(s, random, 5);
        EXPECT_GT(live_particles(s, e), 0);
        s.destroy_effect(e);
    }
}

TEST(EffectTemplates, ArrowPointsAlongItsTurnWithItsHeadInFrontAndATrailBehind) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    Scene& s = w.platform.scene;
    SeededRandom random(2);
    EffectRef e = s.instantiate_effect(s.effect_template("ps_arrow"), 0, 0, 0);
    s.effect(e).scale = 100;
    s.effect(e).rotation = -90;  // its local up turned to point right
    start_emitter(s, e);
    for (int i = 0; i < 10; ++i) {
        // Moved before each simulated frame, 8 units at a time and 80 in all, so trail discs from
        // earlier frames are left behind the arrow's final x.
        s.effect(e).x += 8;  // flying right
        simulate_effects(s, kFrame, random);
    }
    const float ex = s.effect(e).x;
    int discs = 0;
    const DrawParticle* front = nullptr;
    const DrawParticle* shaft = nullptr;
    const auto particles = drawn(s);  // front and shaft point into it
    for (const DrawParticle& d : particles) {
        if (d.shape == ParticleShape::Disc) {
            ++discs;
            EXPECT_LT(d.x, ex) << "the trail lies behind the arrow";
            continue;
        }
        // Among the shapes that are not discs, the one furthest right is taken as the head, and a
        // height above 30 picks out the shaft.
        if (front == nullptr || d.x > front->x) front = &d;
        if (d.h > 30) shaft = &d;
    }
    EXPECT_GT(discs, 0);
    ASSERT_NE(front, nullptr);
    EXPECT_NEAR(front->x, ex + 19, 0.5) << "the head leads";
    EXPECT_NEAR(front->y, 0, 0.5);
    ASSERT_NE(shaft, nullptr);
    EXPECT_NEAR(shaft->angle, -90, 1e-3) << "the shaft lies along the flight";
    EXPECT_NEAR(shaft->x, ex, 0.5);

    // No frame is simulated after this change, so the listing itself has to apply the scale: the
    // head's lead of 19 shrinks to 9.5. Discs are left out of the maximum because they belong to
    // the trail.
    s.effect(e).scale = 50;  // the zoom halves it
    auto half = drawn(s);
    float max_x = -1e9f;
    for (const DrawParticle& d : half)
        if (d.shape == ParticleShape::Rect) max_x = std::max(max_x, d.x);
    EXPECT_NEAR(max_x, ex + 9.5, 0.5);
}

}  // namespace
}  // namespace rf::platform
