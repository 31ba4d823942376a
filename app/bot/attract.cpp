/*
 * Counts quiet time on the home screen, then runs a second complete game with its own devices,
 * host and bot. idle starts it, frame moves it on and takes ends it. All of them go by demo_,
 * which is set only while a demonstration runs.
 */
#include "app/bot/attract.h"

#include "app/bot/bot.h"
#include "app/host.h"
#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"

namespace rf::app {

// The host is given the addresses of the devices, so they are declared before it and destroyed
// after it.
struct Attract::Demo {
    Demo(platform::Resources& resources, std::uint64_t seed)
        : host({&resources, &audio, &input, &store, &log, &ads}, seed), bot(seed) {}
    platform::HeadlessAudio audio;  // a demonstration plays silently
    BotInput input;
    platform::MemoryStore store;
    platform::HeadlessLog log;
    platform::HeadlessAds ads;
    Host host;
    Bot bot;
};

Attract::Attract(platform::Resources& resources) : resources_(resources) {}
// Defined here, where Demo is complete, as the unique_ptr needs to delete it.
Attract::~Attract() = default;

bool Attract::takes(const SDL_Event& e) {
    // Repeats of a held key do not count as a touch.
    const bool touch = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                       (e.type == SDL_KEYDOWN && e.key.repeat == 0);
    if (!touch) return false;
    idle_ = 0;
    if (!demo_) return false;
    demo_.reset();
    return true;
}

void Attract::idle(double seconds, const Main& game, platform::KeyValueStore& progress) {
    if (demo_) return;
    if (!text_is(game.section, sections::home) || !game.menu.empty()) {
        idle_ = 0;
        return;
    }
    idle_ += seconds;
    if (idle_ < idle_seconds) return;
    idle_ = 0;
    // The counter gives each demonstration a different seed, and moves on even when the start
    // below fails.
    auto demo = std::make_unique<Demo>(resources_, 0x9e3779b97f4a7c15ULL + demos_++);
    for (const auto& e : progress.entries()) {
        if (e.is_int) demo->store.set_int(e.key, e.int_value);
        else demo->store.set_string(e.key, e.string_value);
    }
    demo->host.world().ads.add_on = "off";
    std::string error;
    // idle_ is already zero, so the next try comes after another full wait, 30 seconds by default.
    if (!demo->host.start(error)) return;  // no demonstration, the home screen stays
    // The logo was seen already: the demonstration opens on its home screen.
    while (!text_is(demo->host.world().section, sections::home) && demo->host.world().fps < 1000)
        demo->host.turn(kStepSeconds);
    demo->host.move_particles(true);
    // Set after the skipped steps, so they are not shown; show is read at each call, so a later
    // change to it counts.
    demo->host.show = [this](const platform::Scene& scene) {
        if (show) show(scene);
    };
    demo_ = std::move(demo);
}

void Attract::frame(double seconds) {
    if (!demo_) return;
    Demo& d = *demo_;
    d.input.set(d.bot.next(d.host.world()));
    d.audio.next_step();
    d.log.next_step();
    d.host.turn(seconds);
    // A demonstration that ends its game (it never means to) gives the window back.
    if (d.host.app.quit_requested()) demo_.reset();
}

const Main* Attract::demo_world() const { return demo_ ? &demo_->host.world() : nullptr; }

}  // namespace rf::app
