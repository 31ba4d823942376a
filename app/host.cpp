#include "app/host.h"

#include <algorithm>
#include <cmath>

#include "game/step/pipeline.h"
#include "game/core/startup.h"
#include "game/core/world.h"
#include "platform/particles.h"

namespace rf::app {

namespace {
constexpr std::uint64_t kEffectSeed = 0x2545f4914f6cdd1dULL;
}  // namespace

Host::Host(const Devices& d, std::uint64_t seed) : random(seed), effect_random_(kEffectSeed) {
    platform::Platform pf;
    pf.scene = &scene;
    pf.resources = d.resources;
    pf.audio = d.audio;
    pf.input = d.input;
    pf.store = d.store;
    pf.random = &random;
    pf.log = d.log;
    pf.app = &app;
    pf.ads = d.ads;
    world_ = std::make_unique<Main>(pf);
}

Host::~Host() = default;

bool Host::start(std::string& error) { return start_scene(*world_, error); }

// Whether a step ran since fps_before; if so its input is used up and it may end the turn.
bool Host::step_ran(double fps_before) {
    Main& m = *world_;
    if (m.fps == fps_before) return false;
    if (watcher != nullptr) watcher->step_ran(m);
    m.pf.input->step_seen();
    if (stop_after > 0 && m.fps >= static_cast<double>(stop_after)) m.pf.app->quit();
    return true;
}

int Host::turn(double elapsed_seconds) {
    Main& m = *world_;
    owed_ += elapsed_seconds;
    int steps = 0;
    m.pf.ads->deliver_events();
    double before = m.fps;
    if (watcher != nullptr) {
        // mouse_run only copies the input into the world, so the frame callback's own call
        // finds it done; sampled first, the watcher sees what the frame's step will see.
        mouse_run(m);
        watcher->step_starting(m, *m.pf.input);
    }
    frame_callback(m);
    if (step_ran(before)) ++steps;
    for (int n = 0; owed_ >= kStepSeconds && n < kMaxStepsPerTurn; ++n) {
        if (steps > 0 && m.pf.app->quit_requested()) break;
        m.pf.ads->deliver_events();
        before = m.fps;
        if (watcher != nullptr) watcher->step_starting(m, *m.pf.input);
        fixed_step_callback(m);
        if (step_ran(before)) ++steps;
        owed_ -= kStepSeconds;
    }
    if (owed_ >= kStepSeconds) owed_ = std::fmod(owed_, kStepSeconds);
    if (particles_)
        platform::simulate_effects(
            scene, static_cast<float>(std::min(elapsed_seconds, kMaxEffectSeconds)),
            effect_random_);
    if (show) show(scene);
    return steps;
}

}  // namespace rf::app
