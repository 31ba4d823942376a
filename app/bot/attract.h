#pragma once
// The window's attract mode: when the home screen has waited untouched for a while, the bot
// plays a demonstration game of its own in the window until the player touches anything. The
// demonstration runs silently on a copy of the player's progress kept in memory, so the
// player's own game waits where it was and the progress stays exactly as it was.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform.h"
#include "platform/scene.h"

namespace rf {
struct Main;
}

namespace rf::app {

class Attract {
public:
    explicit Attract(platform::Resources& resources);
    ~Attract();

    // Seconds the bare home screen waits untouched before the demonstration starts.
    double idle_seconds = 30;
    // Shows the demonstration's scene at the end of each of its frames.
    std::function<void(const platform::Scene&)> show;

    // A press, a finger or a key of the player: the demonstration ends, and what ended it
    // goes nowhere else (true). Any of them also restarts the idle count.
    bool takes(const SDL_Event& e);
    // Counts the time the player's game has waited on the bare home screen, and starts the
    // demonstration, on a copy of `progress`, once it is due.
    void idle(double seconds, const Main& game, platform::KeyValueStore& progress);
    bool running() const { return demo_ != nullptr; }
    // One frame of the demonstration: the bot's hand, its turn of the clock, its scene shown.
    void frame(double seconds);
    // The demonstration's world, while it runs (for tests).
    const Main* demo_world() const;

private:
    struct Demo;
    platform::Resources& resources_;
    std::unique_ptr<Demo> demo_;
    double idle_ = 0;
    std::uint64_t demos_ = 0;
};

}  // namespace rf::app
