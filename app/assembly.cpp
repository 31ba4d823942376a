/*
 * Puts the store, recorder, bot, step watchers and adverts around one host. keep_store comes
 * before log_saves and start_recording, which work on the keeping store. make_host takes up
 * whatever store and recorded ad network exist by then, so it follows both, and watch_steps and
 * set_up_ads need the host it made.
 */
#include "app/assembly.h"

#include <chrono>

#include "app/ad_setup.h"
#include "app/save_log.h"
#include "game/core/world.h"

namespace rf::app {

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
}

std::uint64_t game_seed(const Options& options) {
    return options.seed_given ? options.seed : clock_seed();
}

bool check_inputs(const Options& options, std::string& error) {
    // A negative descriptor means no save log was asked for, so there is nothing to check.
    if (options.save_log_fd < 0) return true;
    std::string why;
    if (fd_writable(options.save_log_fd, why)) return true;
    error = "--save-log: " + why;
    return false;
}

platform::KeepingStore& Assembly::keep_store(std::unique_ptr<platform::KeyValueStore> lasting,
                                             platform::Log* log) {
    // Moved into the member first: the keeping store is built on the object that lasting_ owns.
    lasting_ = std::move(lasting);
    keeping_ = std::make_unique<platform::KeepingStore>(*lasting_, log);
    return *keeping_;
}

void Assembly::log_saves(const Options& options) {
    // The app:: is needed, because inside the class the plain name finds this method.
    if (options.save_log_fd >= 0) app::log_saves(*keeping_, options.save_log_fd);
}

bool Assembly::start_recording(const Options& options, std::uint64_t seed, bool ads_on,
                               platform::AdNetwork& network, std::string& error) {
    if (options.record.empty()) return true;
    // On failure recording_ stays false and recording_ads_ null, so make_host would keep the front
    // end's own network.
    if (!recorder_.open(options.record, error)) return false;
    recorder_.start(seed, ads_on, *keeping_);
    recording_ads_ = std::make_unique<RecordingAds>(network, recorder_);
    recording_ = true;
    return true;
}

Bot* Assembly::make_bot(const Options& options, std::uint64_t seed) {
    if (options.bot) bot_ = std::make_unique<Bot>(options.bot_seed_given ? options.bot_seed : seed);
    return bot_.get();
}

Host& Assembly::make_host(Host::Devices devices, std::uint64_t seed) {
    // devices is a copy, so the caller's own set keeps its store and ads.
    if (keeping_ != nullptr) devices.store = keeping_.get();
    if (recording_ads_ != nullptr) devices.ads = recording_ads_.get();
    host_ = std::make_unique<Host>(devices, seed);
    return *host_;
}

void Assembly::watch_steps(bool layer_shown) {
    if (!recording_ && !layer_shown) return;
    // A null pointer stands for the watcher that is not wanted.
    watchers_ = std::make_unique<BothWatchers>(recording_ ? &recorder_ : nullptr,
                                               layer_shown ? &layer_watch_ : nullptr);
    host_->watcher = watchers_.get();
}

bool Assembly::set_up_ads(const Options& options, bool ads_on, std::string& error) {
    Options ad_options = options;
    ad_options.ads_on = ads_on;
    return setup_ads(ad_options, host_->world().ads, error);
}

}  // namespace rf::app
