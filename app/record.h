#pragma once
// --record FILE: the seed, the progress the game starts from and every input of the run,
// written as a script that `--script FILE` replays to the same game. A step's input is written
// as that step saw it (every press and release since the last step, the pointer where it was
// last sampled, the back key, the ad events delivered before it), in the verbs of the runner,
// whose steps each see one frame of input.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/host.h"
#include "platform/platform.h"

namespace rf::app {

class ScriptRecorder final : public StepWatcher {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder() override;
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts the file; false with a message naming it. A file of the disk is written under a
    // name beside it and takes its own name when the run ends whole.
    bool open(const std::string& file, std::string& error);
    // The start-up lines: before the scene scripts start, with the store as they will find it.
    void start(std::uint64_t seed, bool ads_on, platform::KeyValueStore& store);
    // The run has ended after the last step that ran: its step is written so that a replay
    // runs as far, and the file is closed, on the disk, under its name. False with a message
    // naming the file when any of it could not be written (nothing is then left under its
    // name); the other form says so on stderr.
    bool finish(long last_step, std::string& error);
    void finish(long last_step);

    // An ad event the network delivered; it belongs to the next step.
    enum class AdEvent { Ready, Expire, Reward };
    void ad_event(AdEvent e) { ads_.push_back(e); }

    // The sound switches that are off as the first step starts are written as that step's
    // first lines, so that the replay hears what the player heard.
    void step_starting(const Main& m, const platform::Input& input) override;
    void step_ran(const Main& m) override;

    // Whether anything failed to be written (a full disk); finish says so.
    bool failed() const { return failed_; }

private:
    void write_pointer(const char* verb, long step);
    void write(const std::string& line);
    void fail();  // the first failure's reason is kept, from errno

    std::FILE* file_ = nullptr;
    std::string name_;     // as given
    std::string target_;   // the file the recording becomes
    std::string partial_;  // where it is written until then; "" when written straight
    bool failed_ = false;
    std::string why_;
    // What the step about to run sees.
    bool down_ = false, up_ = false, hold_ = false, back_ = false;
    double x_ = 0, y_ = 0;
    std::vector<AdEvent> ads_;
    // Where the replay's pointer is: the runner keeps the last position it was given.
    double at_x_ = 0, at_y_ = 0;
    long last_written_ = 0;
    bool switches_written_ = false;
    std::string line_;
};

// An ad network that tells the recorder of each event it delivers, then hands it on.
class RecordingAds final : public platform::AdNetwork {
public:
    RecordingAds(platform::AdNetwork& inner, ScriptRecorder& recorder)
        : inner_(inner), recorder_(recorder) {}

    void configure(const std::string& app_id, const std::vector<std::string>& zone_ids,
                   platform::AdHandlers handlers) override;
    void request_interstitial(const std::string& zone, const platform::AdOptions* o) override {
        inner_.request_interstitial(zone, o);
    }
    void show(platform::AdRef ad) override { inner_.show(ad); }
    void deliver_events() override { inner_.deliver_events(); }

private:
    platform::AdNetwork& inner_;
    ScriptRecorder& recorder_;
};

}  // namespace rf::app
