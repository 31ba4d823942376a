#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "tests/battle_world.h"

namespace rf::test {
namespace {

constexpr int kWarrior = 0, kArcher = 1, kBomber = 5;

struct ProjectileWorld : BattleWorld {
    class8_fire& fire(int slot) { return at(m->fire, slot); }
    platform::Effect& effect_of(int slot) { return platform.scene.effect(fire(slot).scene_obj); }

    std::vector<std::string> sounds() {
        std::vector<std::string> keys;
        for (int clip : platform.audio.effects) keys.emplace_back(m->sound.key_of_clip(clip));
        return keys;
    }
    // One projectile turn, with the sounds of that turn only.
    void turn_fire() {
        platform.audio.next_step();
        fire_run(*m);
    }

    int live_records() {
        int n = 0;
        for (const class8_fire& f : m->fire) n += f.o == "on";
        return n;
    }
    int live_effects() {
        int n = 0;
        const auto& fx = platform.scene.effects();
        for (std::size_t i = static_cast<std::size_t>(platform.scene.effect_template_count());
             i < fx.size(); ++i)
            n += fx[i].alive;
        return n;
    }
    // Every live record owns one live effect object of its own, and no other effect lives.
    void expect_effects_match_records() {
        std::vector<EffectRef> seen;
        for (const class8_fire& f : m->fire) {
            if (f.o != "on") continue;
            ASSERT_NE(f.scene_obj, platform::kNull) << f.kind;
            EXPECT_TRUE(platform.scene.effect(f.scene_obj).alive) << f.kind;
            for (EffectRef e : seen) EXPECT_NE(e, f.scene_obj) << "two records share an effect";
            seen.push_back(f.scene_obj);
        }
        EXPECT_EQ(live_effects(), static_cast<int>(seen.size()));
    }
};

TEST(FireAdd2, TakesDefaultsAndGivenParametersByPosition) {
    struct Case {
        std::vector<double> prm;
        double born, die, speed;
    };
    for (const Case& c : {Case{{}, 7, 5555, 16}, Case{{0}, 0, 5555, 16},
                          Case{{3, 40}, 3, 40, 16}, Case{{0, 20, 0.1}, 0, 20, 0.1}}) {
        ProjectileWorld w;
        fire_add2(*w.m, "ray", 10, -155, 10, -150, 0, 0, c.prm);
        ASSERT_EQ(w.m->ireturning, 1) << "slot 0 is never handed out";
        const class8_fire& f = w.fire(1);
        EXPECT_EQ(f.born, c.born);
        EXPECT_EQ(f.die, c.die);
        EXPECT_NEAR(std::hypot(f.vel_x, f.vel_y), c.speed, 1e-9);
        EXPECT_NEAR(f.vel_y, c.speed, 1e-9) << "straight up towards the target";
        EXPECT_EQ(f.dist, 5);
        EXPECT_EQ(f.grade2, 0);
        EXPECT_EQ(f.tick, 0);
        const platform::Effect& fx = w.effect_of(1);
        EXPECT_EQ(fx.template_name, "ps_ray");
        EXPECT_FALSE(fx.emitting) << "nothing is emitted before born";
        EXPECT_EQ(fx.sorting_order, 55);
        EXPECT_FLOAT_EQ(fx.y, 1400) << "made outside the view";
    }
}

TEST(FireAdd2, TurnsTheEffectAlongTheLaunchAndPicksTheTemplateByKind) {
    struct Case {
        const char* kind;
        const char* templ;
    };
    ProjectileWorld w;
    for (Case c : {Case{"arrow1", "ps_arrow"}, Case{"arrow effect", "ps_arrow"},
                   Case{"bomb", "ps_bomb"}, Case{"bomb explote", "ps_bomb_explote"},
                   Case{"population", "ps_population"}, Case{"ray", "ps_ray"},
                   Case{"heal", "ps_blank"}, Case{"anything", "ps_blank"}}) {
        // Launched up and to the right at 45°: clockwise from up, so the object turns by -45.
        fire_add2(*w.m, c.kind, 0, 0, 100, 100, 0, 0, {});
        const class8_fire& f = w.fire(w.m->ireturning);
        EXPECT_EQ(f.grade, 45) << c.kind;
        EXPECT_EQ(w.effect_of(w.m->ireturning).template_name, c.templ) << c.kind;
        EXPECT_FLOAT_EQ(w.effect_of(w.m->ireturning).rotation, -45) << c.kind;
    }
}

TEST(FireAdd2, TheFiftiethRecordIsRefused) {
    ProjectileWorld w;
    for (int i = 1; i <= 49; ++i) {
        fire_add2(*w.m, "ray", i, -155, i, -150, 0, 0, {0, 20, 0.1});
        ASSERT_EQ(w.m->ireturning, i);
    }
    const int effects = w.live_effects();
    fire_add2(*w.m, "ray", 0, -155, 0, -150, 0, 0, {0, 20, 0.1});
    EXPECT_EQ(w.m->ireturning, 0);
    EXPECT_EQ(w.fire(0).o, "");
    EXPECT_EQ(w.live_effects(), effects) << "no effect object for a refused record";
    EXPECT_EQ(w.live_records(), 49);
}

// An archer shoots a warrior 100 away: speed 16, born 7.
TEST(FireRun, ArrowWaitsFliesAndHitsAfterPassingItsTarget) {
    ProjectileWorld w;
    int archer = w.spawn(kArcher, 0, -255);
    int victim = w.spawn(kWarrior, 100, -255, 1);
    const double cy = w.unit(archer).center_y;
    const double hp = w.unit(victim).hp;
    fire_add2(*w.m, "arrow1", 0, -255 + cy, 100, -255 + cy, archer, victim, {});
    ASSERT_EQ(w.m->ireturning, 1);
    const double damage = w.fire(1).damage;
    EXPECT_EQ(damage, 30) << "15, doubled against a warrior";

    for (int turn = 0; turn < 7; ++turn) {
        w.turn_fire();
        EXPECT_EQ(w.fire(1).xx, 0) << "waiting in turn " << turn;
        EXPECT_FALSE(w.effect_of(1).emitting);
        EXPECT_TRUE(w.sounds().empty());
    }
    w.turn_fire();  // born: launched
    EXPECT_TRUE(w.effect_of(1).emitting);
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"Sound 2"});
    EXPECT_NEAR(w.fire(1).xx, 16, 1e-9);
    EXPECT_EQ(w.unit(victim).hp_projection, hp - damage) << "the launch reserves its damage";

    // At 16, 32, ..., 96 it closes in; the move to 112 would take it farther: that is the hit.
    for (int turn = 0; turn < 5; ++turn) {
        w.turn_fire();
        EXPECT_EQ(w.unit(victim).hp, hp) << "not yet at " << w.fire(1).xx;
        EXPECT_EQ(w.fire(1).kind, "arrow1");
    }
    EXPECT_NEAR(w.fire(1).xx, 96, 1e-9);
    const double before = w.fire(1).grade2;
    EXPECT_GT(before, 90) << "coming down near the end of its arc";
    // Its last tilt is taken where it ends, before the move it does not make.
    const double y = w.fire(1).yy;
    const double tilt = coord_to_grado(5, busca_arcomoveB(0, -255 + cy, 91, y, 100, -255 + cy) -
                                              busca_arcomoveB(0, -255 + cy, 96, y, 100, -255 + cy));
    EXPECT_GT(tilt, before);

    w.turn_fire();
    EXPECT_EQ(w.unit(victim).hp, hp - damage);

    // Its slot now holds the arrow left in the ground, where the arrow was before its last move.
    const class8_fire& stuck = w.fire(1);
    EXPECT_EQ(stuck.kind, "arrow effect");
    EXPECT_NEAR(stuck.xx, 96, 1e-9);
    EXPECT_EQ(stuck.yy, -255);
    EXPECT_EQ(stuck.obj_y, -250);
    EXPECT_EQ(stuck.grade2, tilt);
    EXPECT_EQ(w.live_records(), 1);
    w.expect_effects_match_records();
    const platform::Effect& fx = w.effect_of(1);
    EXPECT_FLOAT_EQ(fx.y, -255) << "shown at the ground line";
    EXPECT_FLOAT_EQ(fx.x, 96);
    EXPECT_FLOAT_EQ(fx.rotation, static_cast<float>(-tilt));
    EXPECT_FLOAT_EQ(fx.scale, 100);

    // It plays from its first turn and lasts 20 turns; it never hits anybody.
    w.turn_fire();
    EXPECT_TRUE(w.effect_of(1).emitting);
    for (int turn = 1; turn < 20; ++turn) w.turn_fire();
    EXPECT_EQ(w.fire(1).o, "on");
    w.turn_fire();
    EXPECT_EQ(w.fire(1).o, "");
    EXPECT_EQ(w.live_effects(), 0);
    EXPECT_EQ(w.unit(victim).hp, hp - damage);
}

TEST(FireRun, HitsOnlyTheUnitThatWasAimedAt) {
    enum class Then { Alive, Died, Replaced };
    struct Case {
        Then then;
        bool loses_hp;
    };
    for (Case c : {Case{Then::Alive, true}, Case{Then::Died, true}, Case{Then::Replaced, false}}) {
        ProjectileWorld w;
        w.m->fps = 100;
        int archer = w.spawn(kArcher, 0, -255);
        int victim = w.spawn(kWarrior, 100, -255, 1);
        fire_add2(*w.m, "arrow1", 0, -225, 100, -225, archer, victim, {});
        if (c.then != Then::Alive) w.unit(victim).o = "";
        if (c.then == Then::Replaced) {
            w.m->fps = 140;  // a newer unit, with a newer spawn stamp, in the same slot
            ASSERT_EQ(w.spawn(kWarrior, 100, -255, 1), victim);
        }
        const double hp = w.unit(victim).hp;
        for (int turn = 0; turn < 20; ++turn) fire_run(*w.m);
        EXPECT_EQ(w.unit(victim).hp, c.loses_hp ? hp - 30 : hp) << static_cast<int>(c.then);
    }
}

TEST(FireRun, BombSplashesTheVictimsTeamWithin200AndExplodes) {
    ProjectileWorld w;
    int bomber = w.spawn(kBomber, 0, -255, 1);
    int victim = w.spawn(kWarrior, 300, -255, 0);
    int near = w.spawn(kWarrior, 450, -255, 0);      // about 155 from where the bomb bursts
    int far = w.spawn(kWarrior, 520, -255, 0);       // about 220 away
    int same_side = w.spawn(kWarrior, 300, -255, 1);  // the bomber's own team
    const double cy = w.unit(bomber).center_y;
    fire_add2(*w.m, "bomb", 0, -255 + cy, 300, -255 + cy, bomber, victim, {0, 5555, 7});
    const double damage = w.fire(1).damage;
    EXPECT_EQ(damage, 35);

    w.turn_fire();
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"23"}) << "born 0: it flies at once";
    std::vector<double> hp;
    for (int u : {victim, near, far, same_side}) hp.push_back(w.unit(u).hp);
    int turns = 1;
    while (w.fire(1).kind == "bomb" && w.fire(1).o == "on" && turns < 100) {
        w.turn_fire();
        ++turns;
        if (w.fire(1).kind == "bomb") {
            EXPECT_EQ(w.unit(victim).hp, hp[0]);
        }
    }
    EXPECT_NEAR(turns, 44, 1) << "300 at 7 a turn";
    EXPECT_EQ(w.unit(victim).hp, hp[0] - damage) << "splash, not a direct hit: hit once";
    EXPECT_EQ(w.unit(near).hp, hp[1] - damage);
    EXPECT_EQ(w.unit(far).hp, hp[2]);
    EXPECT_EQ(w.unit(same_side).hp, hp[3]);

    // It leaves the arrow effect in its own slot and an explosion in the next.
    EXPECT_EQ(w.fire(1).kind, "arrow effect");
    ASSERT_EQ(w.fire(2).o, "on");
    EXPECT_EQ(w.fire(2).kind, "bomb explote");
    EXPECT_EQ(w.fire(2).born, 0);
    EXPECT_EQ(w.fire(2).die, 60);
    w.expect_effects_match_records();
    // Made in a later slot during the pass, the explosion had its first turn in it.
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"66"});
    EXPECT_EQ(w.fire(2).tick, 1);
    EXPECT_EQ(w.fire(1).tick, 0) << "the arrow effect took the slot already passed";

    // The explosion drifts 0.1 a turn to the point 5 above it and ends when it passes it.
    int life = 1;
    while (w.fire(2).o == "on" && life < 100) {
        w.turn_fire();
        ++life;
    }
    EXPECT_NEAR(life, 51, 1);
    EXPECT_EQ(w.unit(near).hp, hp[1] - damage) << "the explosion itself deals nothing";
    EXPECT_EQ(w.live_effects(), 0);
}

TEST(FireRun, PopulationSparkleHomesOnItsScreenPoint) {
    ProjectileWorld w;
    fire_add2(*w.m, "population", 460, -280, -5555, 5560, 0, 0, {0, 40, 0.1});
    const class8_fire before = w.fire(1);
    w.m->screen_x = 700;
    w.turn_fire();
    const class8_fire& f = w.fire(1);
    EXPECT_NEAR(f.xx, 460 + before.vel_x + (-150 - 460) * 0.12, 1e-9);
    EXPECT_NEAR(f.yy, -280 + before.vel_y + (350 + 280) * 0.12, 1e-9);
    EXPECT_FLOAT_EQ(w.effect_of(1).x, static_cast<float>(f.xx)) << "ignores the camera";
    for (int i = 1; i < 40; ++i) w.turn_fire();
    EXPECT_EQ(w.fire(1).o, "on");
    EXPECT_NEAR(w.fire(1).xx, -150, 10);
    EXPECT_NEAR(w.fire(1).yy, 350, 10);
    w.turn_fire();
    EXPECT_EQ(w.fire(1).o, "") << "ends at die 40";
}

TEST(FireRun, PlacesEffectsWithTheZoomAboutTheGroundLine) {
    struct Case {
        const char* kind;
        double x, y;              // the record's position
        double place_x, place_y;  // where the object is shown
        float scale;              // 0: left at the template's
        float rotation;           // the tilt (0 while waiting) or the launch direction kept
    };
    // Camera at 300, zoom 0.5, screen_y 10. Every record is launched up and to the right at
    // 45 degrees and still waits, so it sits at its launch point with its arc height 0.
    for (Case c :
         {Case{"arrow1", 500, -225, 100, -250, 50, 0}, Case{"bomb", 500, -225, 100, -250, 0, 0},
          Case{"arrow effect", 500, -255, 100, -265, 50, 0},
          Case{"bomb explote", 500, -55, 100, -165, 0, -45},
          Case{"ray", 300, -155, 0, -215, 0, -45}, Case{"heal", 500, -205, 200, -215, 0, -45},
          Case{"population", 40, 100, 40, 90, 0, -45}}) {
        SCOPED_TRACE(c.kind);
        ProjectileWorld w;
        int archer = w.spawn(kArcher, 0, -255);
        int victim = w.spawn(kWarrior, 900, -255, 1);
        fire_add2(*w.m, c.kind, c.x, c.y, c.x + 5, c.y + 5, archer, victim, {50, 60, 0.1});
        ASSERT_FLOAT_EQ(w.effect_of(1).rotation, -45);
        w.m->screen_x = 300;
        w.m->zoom = 0.5;
        w.m->screen_y = 10;
        fire_run(*w.m);
        const platform::Effect& fx = w.effect_of(1);
        EXPECT_FLOAT_EQ(fx.x, static_cast<float>(c.place_x));
        EXPECT_FLOAT_EQ(fx.y, static_cast<float>(c.place_y));
        EXPECT_FLOAT_EQ(fx.z, -55);
        EXPECT_FLOAT_EQ(fx.scale, c.scale == 0 ? 1.0f : c.scale);
        EXPECT_FLOAT_EQ(fx.rotation, c.rotation);
    }
}

TEST(FireRun, ArrowIsShownOnItsArcAndTiltsAlongIt) {
    ProjectileWorld w;
    int archer = w.spawn(kArcher, 0, -255);
    int victim = w.spawn(kWarrior, 800, -255, 1);
    fire_add2(*w.m, "arrow1", 0, -225, 800, -225, archer, victim, {0, 5555, 16});
    double last_tilt = 0;
    for (int turn = 0; turn < 60 && w.fire(1).kind == "arrow1"; ++turn) {
        fire_run(*w.m);
        const class8_fire& f = w.fire(1);
        if (f.kind != "arrow1") break;
        const double h = busca_arcomoveB(0, -225, f.xx, f.yy, 800, -225);
        EXPECT_NEAR(w.effect_of(1).y, f.yy + h, 1e-3);
        if (turn > 0) {
            EXPECT_GE(f.grade2, last_tilt) << "it turns down steadily";
        }
        last_tilt = f.grade2;
    }
    EXPECT_NEAR(busca_arcomoveB(0, 0, 400, 0, 800, 0), 400, 0.1) << "half the flight high";
    EXPECT_NEAR(busca_arcomoveB(0, 0, 0, 0, 800, 0), 0, 1e-9);
}

// The arc worked out for a record's shown point is used again by its next tilt; an arrow in
// the same slot of another world, or a record whose arc was changed between two turns, must
// still be turned and shown along its own arc.
TEST(FireRun, TiltsAlongItsOwnArcWhateverFliesInTheSameSlotElsewhere) {
    struct Seen {
        double grade2;
        float y;
        bool operator==(const Seen&) const = default;
    };
    auto launch = [](ProjectileWorld& w, double target_x) {
        int archer = w.spawn(kArcher, 0, -255);
        int victim = w.spawn(kWarrior, target_x, -255, 1);
        fire_add2(*w.m, "arrow1", 0, -225, target_x, -225, archer, victim, {0, 5555, 16});
    };
    auto seen = [](ProjectileWorld& w) { return Seen{w.fire(1).grade2, w.effect_of(1).y}; };
    // Alone, and the launch point moved on turn 10.
    auto alone = [&](double target_x, bool moved) {
        ProjectileWorld w;
        launch(w, target_x);
        std::vector<Seen> out;
        for (int turn = 0; turn < 30; ++turn) {
            if (moved && turn == 10) w.fire(1).x_ini = 100;
            fire_run(*w.m);
            out.push_back(seen(w));
        }
        return out;
    };
    const std::vector<Seen> near = alone(600, false);
    const std::vector<Seen> far = alone(900, true);
    ASSERT_NE(near, far);

    ProjectileWorld a, b;
    launch(a, 600);
    launch(b, 900);
    for (int turn = 0; turn < 30; ++turn) {
        if (turn == 10) b.fire(1).x_ini = 100;
        fire_run(*a.m);
        fire_run(*b.m);
        EXPECT_EQ(seen(a), near[static_cast<std::size_t>(turn)]) << "turn " << turn;
        EXPECT_EQ(seen(b), far[static_cast<std::size_t>(turn)]) << "turn " << turn;
    }
    // The tilt after the move is the one the moved arc gives.
    ProjectileWorld c;
    launch(c, 900);
    for (int turn = 0; turn < 10; ++turn) fire_run(*c.m);
    const class8_fire f = c.fire(1);
    const double h0 = busca_arcomoveB(100, -225, f.xx, f.yy, 900, -225);
    const double h5 = busca_arcomoveB(100, -225, f.xx - 5, f.yy, 900, -225);
    EXPECT_EQ(far[10].grade2, coord_to_grado(5, h5 - h0));
}

TEST(FireRun, RefreshesProjectedHitPointsEveryStep) {
    ProjectileWorld w;
    int u = w.spawn(kWarrior, 0, -255);
    w.unit(u).hp = 42;
    w.unit(u).hp_projection = -100;
    fire_run(*w.m);
    EXPECT_EQ(w.unit(u).hp_projection, 42);
}

// The scene hands destroyed handles out again, so a record must not keep one it let go.
TEST(FireRun, EndedRecordsForgetTheirObjectAndAReusedSlotClearsItsLeftover) {
    ProjectileWorld w;
    fire_add2(*w.m, "heal", 0, -155, 0, -150, 0, 0, {0, 1, 0.1});
    fire_run(*w.m);
    fire_run(*w.m);
    ASSERT_EQ(w.fire(1).o, "");
    EXPECT_EQ(w.fire(1).scene_obj, platform::kNull);
    EXPECT_EQ(w.live_effects(), 0);

    fire_add2(*w.m, "ray", 0, -155, 0, -150, 0, 0, {0, 20, 0.1});
    w.fire(1).o = "";  // cleared without its object, as a reset might
    fire_add2(*w.m, "ray", 0, -155, 0, -150, 0, 0, {0, 20, 0.1});
    ASSERT_EQ(w.m->ireturning, 1);
    EXPECT_EQ(w.live_effects(), 1) << "the leftover object was destroyed";
    w.expect_effects_match_records();
}

// Archers against warriors through the whole step pipeline, with the effects played every
// frame as the renderer would: the records and their objects stay in step.
TEST(FireRun, ABattleOfArchersKeepsRecordsAndEffectsInStep) {
    ProjectileWorld w;
    w.m->fps = 200;  // past the logo screen and its one-time loading
    w.m->inicio = "";
    platform::SeededRandom effects_random(4);
    for (int i = 0; i < 3; ++i) w.spawn(kArcher, -300 + 40 * i, -255);
    std::vector<int> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(w.spawn(kWarrior, 500 + 60 * i, -255, 1));
    int arrows = 0, stuck = 0, shown_flying = 0;
    double enemy_hp = 0;
    for (int e : enemies) enemy_hp += w.unit(e).hp;
    for (int step = 0; step < 400; ++step) {
        w.turn();
        platform::simulate_effects(w.platform.scene, 0.02f, effects_random);
        w.expect_effects_match_records();
        for (const class8_fire& f : w.m->fire) {
            if (f.o != "on") continue;
            if (f.kind == "arrow1" && f.tick == 1) ++arrows;
            if (f.kind == "arrow effect" && f.tick == 1) ++stuck;
            if (f.kind == "arrow1") {
                const int live = platform::live_particles(w.platform.scene, f.scene_obj);
                if (f.tick <= f.born) {
                    EXPECT_EQ(live, 0) << "an arrow is hidden until launched";
                }
                if (f.tick > f.born + 1 && live > 0) ++shown_flying;
            }
        }
    }
    double hp_now = 0;
    for (int e : enemies) hp_now += w.unit(e).o == "on" ? w.unit(e).hp : 0;
    EXPECT_GT(arrows, 3);
    EXPECT_GT(stuck, 0);
    EXPECT_GT(shown_flying, 0);
    EXPECT_LT(hp_now, enemy_hp);
}

}  // namespace
}  // namespace rf::test
