#pragma once
// The backend with no window and no device: it takes its input from whoever drives it (the
// script runner, a test) and records what would have been shown, heard, logged and advertised.

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rf::platform {

class HeadlessInput final : public Input {
public:
    bool pointer_went_down() const override { return down; }
    bool pointer_went_up() const override { return up; }
    bool pointer_held() const override { return held; }
    double pointer_world_x() const override { return x; }
    double pointer_world_y() const override { return y; }
    bool back_key_down() const override { return back; }

    // A new rendered frame: edges and the back key last one frame; the position stays.
    void next_frame() { down = up = held = back = false; }

    bool down = false, up = false, held = false, back = false;
    double x = 0, y = 0;
};

class HeadlessAudio final : public Audio {
public:
    void play(int clip, bool loop) override {
        music = clip;
        looping = loop;
        playing = true;
        started.push_back(clip);
    }
    void play_one_shot(int clip) override { effects.push_back(clip); }
    void stop() override {
        playing = false;
        stopped = true;
    }
    // A new step: forget which clips were started.
    void next_step() {
        effects.clear();
        started.clear();
        stopped = false;
    }

    int music = -1;        // the source's clip
    bool looping = false;
    bool playing = false;
    bool stopped = false;  // stopped during this step
    std::vector<int> started;  // music clips started during this step
    std::vector<int> effects;  // one-shot clips started during this step
};

class HeadlessLog final : public Log {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    void next_step() { lines.clear(); }
    std::vector<std::string> lines;  // the lines of the current step
};

// A local ad network that serves nothing by itself: a driver makes it report events, which
// are queued and delivered between steps like a real network's.
class HeadlessAds final : public AdNetwork {
public:
    using Event = AdEvent;

    void configure(const std::string& app_id, const std::vector<std::string>& zone_ids,
                   AdHandlers handlers) override;
    void request_interstitial(const std::string& zone, const AdOptions* options) override;
    void show(AdRef ad) override;
    void deliver_events() override;

    // Queues an event as the network would report it.
    void report(Event e);

    bool configured = false;
    std::string app_id;
    std::vector<std::string> zone_ids;
    int requests = 0;            // interstitial requests made so far
    std::string last_zone;       // the zone of the last request
    bool last_with_options = false;  // whether it came with an options object
    std::vector<AdRef> shown;    // adverts shown, in order

private:
    AdHandlers handlers_;
    std::deque<Event> queue_;
    AdRef next_ad_ = 1;
    AdRef loaded_ = 0;
};

}  // namespace rf::platform
