#pragma once
// The parts of a front end that are the same whichever loop drives the game: the store chain
// (the lasting store, then the keeping store, then the save log), the recorder, the bot, the
// step watchers, the adverts' settings and the host. A front end brings its loop and its
// platform's devices and puts the rest together here, in one order: first every outside input
// is checked (check_inputs, beside check_outputs of app/outputs.h), then the store is opened
// (keep_store), then the rest (log_saves, start_recording, make_bot, make_host, watch_steps,
// set_up_ads). Nothing is opened or written before what it depends on has been checked.

#include <cstdint>
#include <memory>
#include <string>

#include "app/bot/bot.h"
#include "app/host.h"
#include "app/options.h"
#include "app/layer/player_layer.h"
#include "app/record.h"
#include "platform/keeping_store.h"
#include "platform/platform.h"

namespace rf::app {

// A seed from the wall clock, for a game started without --seed.
std::uint64_t clock_seed();
// The game's seed: the command line's, else the clock's.
std::uint64_t game_seed(const Options& options);

// Checks the outside inputs the assembly takes from the command line (the save log's
// descriptor); false with the message to show.
bool check_inputs(const Options& options, std::string& error);

class Assembly {
public:
    // With a recorder of its own, or one that outlives the assembly: a runner says how far the
    // run went once everything else is over.
    Assembly() : recorder_(own_recorder_) {}
    explicit Assembly(ScriptRecorder& recorder) : recorder_(recorder) {}
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    // The lasting store the front end opened (SQLite, the browser's, or memory), behind the
    // keeping store: what it cannot take yet is kept and offered again. log outlives the
    // assembly.
    platform::KeepingStore& keep_store(std::unique_ptr<platform::KeyValueStore> lasting,
                                       platform::Log* log);
    // Every save the keeping store passes on is written to --save-log's descriptor, when one
    // was given (check_inputs has checked it).
    void log_saves(const Options& options);
    // Opens --record's file, when one was given, and writes its start-up lines; the recorder
    // then sees the ad events that `network` delivers. False with the message to show.
    bool start_recording(const Options& options, std::uint64_t seed, bool ads_on,
                         platform::AdNetwork& network, std::string& error);
    // The bot's hand, with --bot: from --bot-seed, else the game's seed. Null without --bot.
    Bot* make_bot(const Options& options, std::uint64_t seed);
    // The host over the front end's devices, with the keeping store and, while recording, the
    // recorder's view of the ad network in place of theirs.
    Host& make_host(Host::Devices devices, std::uint64_t seed);
    // The recorder and, where the player's layer is shown, the layer's watch see every step.
    void watch_steps(bool layer_shown);
    // The ad settings of the command line, with ads_on as the run's own switch.
    bool set_up_ads(const Options& options, bool ads_on, std::string& error);

    platform::KeepingStore* store() { return keeping_.get(); }
    bool recording() const { return recording_; }
    ScriptRecorder& recorder() { return recorder_; }
    Bot* bot() { return bot_.get(); }
    LayerWatch& layer_watch() { return layer_watch_; }
    Host* host() { return host_.get(); }

private:
    // Declared so that each part goes after what it uses: the host last, the lasting store first.
    std::unique_ptr<platform::KeyValueStore> lasting_;
    std::unique_ptr<platform::KeepingStore> keeping_;
    ScriptRecorder own_recorder_;
    ScriptRecorder& recorder_;
    std::unique_ptr<RecordingAds> recording_ads_;
    bool recording_ = false;
    std::unique_ptr<Bot> bot_;
    // What the player's layer follows of the steps: refused presses, the first battle's hints.
    LayerWatch layer_watch_;
    std::unique_ptr<BothWatchers> watchers_;
    std::unique_ptr<Host> host_;
};

}  // namespace rf::app
