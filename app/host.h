#pragma once
// The host: one of each platform service the game runs on, the world made over them, and one
// turn of the game loop given the time that has passed. The window, the script runner, the
// tests and the benchmarks all run the game through it. Each brings the services that differ
// between them (resources, audio, input, store, log, ad network) and says how a frame is shown;
// the host adds the scene, the random source and the quit request, which are the same for all.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace rf {
struct Main;
}

namespace rf::app {

// The fixed step: 50 a second.
inline constexpr double kStepSeconds = 1.0 / 50.0;
// A stall (a dragged window, a slow disk) costs at most this many steps in one turn; the rest
// of the backlog is dropped instead of spiralling.
inline constexpr int kMaxStepsPerTurn = 5;
// Particles never jump further than this in one turn, however long the turn took.
inline constexpr double kMaxEffectSeconds = 0.1;

// The application around the game: the game asks to quit, the loop reads it after each step.
class QuitFlag final : public platform::App {
public:
    void quit() override { quit_ = true; }
    bool quit_requested() const override { return quit_; }

private:
    bool quit_ = false;
};

// Sees each step a turn runs, with what it was given: the script recorder (--record).
class StepWatcher {
public:
    virtual ~StepWatcher() = default;
    // Before a callback that may run a step: the ad events are delivered and the pointer is
    // in the world as the step will see it; input is the back key's source.
    virtual void step_starting(const Main& m, const platform::Input& input) = 0;
    // The callback ran a step; m.fps is its number.
    virtual void step_ran(const Main& m) = 0;
};

class Host {
public:
    // The services a front end brings. Each must outlive the host.
    struct Devices {
        platform::Resources* resources = nullptr;
        platform::Audio* audio = nullptr;
        platform::Input* input = nullptr;
        platform::KeyValueStore* store = nullptr;
        platform::Log* log = nullptr;
        platform::AdNetwork* ads = nullptr;
    };

    Host(const Devices& devices, std::uint64_t seed);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Main& world() { return *world_; }
    const Main& world() const { return *world_; }

    // Starts every scene script; false with a message naming the file that failed.
    bool start(std::string& error);

    // One loop turn after elapsed_seconds of real time. The ad network's queued events are
    // delivered before every step the turn may run: before the frame callback (which samples
    // the pointer, and steps when steps follow the frames), then before each fixed step the
    // clock owes, at most kMaxStepsPerTurn of them. After each step the input's one-step
    // presses are used up; a step that asks to quit, or that reaches stop_after, ends the
    // turn's steps. Then the particles move, when shown, and the frame is shown. Returns the
    // number of steps run.
    int turn(double elapsed_seconds);

    // Seconds of real time not yet paid for by a fixed step.
    double owed() const { return owed_; }
    // The time that passed while the game was paused is owed nothing: the next turn starts
    // afresh, with no burst of steps to catch up.
    void forget_owed() { owed_ = 0; }

    // Particles move each turn by the turn's time (at most kMaxEffectSeconds), from a random
    // source of their own so that the game never depends on the frame rate. Off until asked:
    // without frames to show (the headless runner) nothing moves them.
    void move_particles(bool on) { particles_ = on; }
    // Draws the scene at the end of every turn; none by default.
    std::function<void(const platform::Scene&)> show;
    // With a value above 0, the game quits once this step has run (the window's --steps).
    long stop_after = 0;
    // Sees every step; none by default. It must outlive its use.
    StepWatcher* watcher = nullptr;

    platform::Scene scene;
    platform::SeededRandom random;
    QuitFlag app;

private:
    bool step_ran(double fps_before);

    std::unique_ptr<Main> world_;
    double owed_ = 0;
    bool particles_ = false;
    platform::SeededRandom effect_random_;
};

}  // namespace rf::app
