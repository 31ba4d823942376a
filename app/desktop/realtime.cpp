#include "app/desktop/realtime.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/assembly.h"
#include "app/bot/attract.h"
#include "app/bot/bot.h"
#include "app/exit_codes.h"
#include "app/desktop/game_window.h"
#include "app/desktop/hangup.h"
#include "app/host.h"
#include "app/keys.h"
#include "app/layer/player_layer.h"
#include "app/record.h"
#include "app/runner/runner.h"
#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_files.h"
#include "platform/stream_log.h"
#if RUSHFIELD_HAVE_SQLITE
#include "platform/store/sqlite_store.h"
#endif

namespace rf::app {

namespace {

// The window's file keeps the sound switches and the hints as they are now.
void remember_switches(WindowSettings& s, const Main& m, const LayerWatch& watch) {
    s.sound_off = text_is(m.mute_sound, "on");
    s.music_off = text_is(m.mute_music, "on");
    if (watch.hints.seen()) s.hints_seen = true;
}

int cannot_start(const std::string& why) {
    std::fprintf(stderr, "rushfield: %s\n", why.c_str());
    return kExitEnvironment;
}

// The keys of the desktop's hint are for the home screen with nothing open over it.
bool shows_key_hint(const Main& m) {
#if defined(__ANDROID__)
    (void)m;
    return false;
#else
    return text_is(m.section, sections::home) && m.menu.empty();
#endif
}

}  // namespace

std::string asset_folder(const Options& o) {
    std::filesystem::path dir = resolve_asset_dir(o);
    std::error_code ec;
    if (dir.is_relative() && !std::filesystem::exists(dir, ec)) {
        // Started from elsewhere: the assets sit next to the executable.
        if (char* base = SDL_GetBasePath()) {
            std::filesystem::path beside = std::filesystem::path(base) / dir;
            SDL_free(base);
            if (std::filesystem::exists(beside, ec)) return beside.string();
        }
    }
    return dir.string();
}

StorePlace store_place(const Options& o) {
    if (!o.store.empty()) return {o.store, ""};
    constexpr const char* kFile = "progress.db";
    if (char* pref = SDL_GetPrefPath("rushfield", "rushfield")) {
        StorePlace place{std::string(pref) + kFile, ""};
        SDL_free(pref);
        return place;
    }
    // No data folder (HOME unset, a file, or not writable): the current folder, said out loud,
    // since that is not where anyone would look for it.
    const std::string why = SDL_GetError();
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    StorePlace place{ec ? std::string(kFile) : (here / kFile).string(), ""};
    place.note = "no user data folder (" + (why.empty() ? std::string("unknown reason") : why) +
                 "): progress and window settings are kept in '" +
                 (ec ? std::string(".") : here.string()) + "'; --store FILE keeps them elsewhere";
    return place;
}

std::string store_file(const Options& o) { return store_place(o).file; }

int no_display(const char* why, bool verbose) {
    cannot_start("no display found; start it from a desktop session, or use --offscreen or "
                 "--headless");
    if (verbose) std::fprintf(stderr, "rushfield: the video driver says: %s\n", why);
    return kExitEnvironment;
}

// Declared so that each part goes before what it uses: the window's textures before the SDL
// renderer, the world before the services it was given.
struct RealtimeGame::Parts {
    explicit Parts(const std::string& assets)
        : source(assets), files(source), resources(files, audio, &log) {}

    platform::StreamLog log{std::cerr, "rushfield: "};
    platform::SilentLog quiet;  // the game's own debug lines without --verbose
    platform::MixerAudio audio;
    platform::SdlFiles source;
    platform::FileResources files;
    platform::SdlResources resources;
    Attract attract{files};  // the bot's demonstration on a home screen left alone
    platform::SdlInput input;
    // With --bot the bot's hand is the game's pointer and back key.
    BotInput bot_input;
    // What the disk refuses is kept and saved again once it can: at the next save, every few
    // seconds, when the app goes to the background and before the window closes.
    platform::KeepingStore* store = nullptr;
    double since_retry = 0;
    bool audio_lost = false;
    platform::HouseAds ads;  // our own house adverts
    // An advert's card covers the game and takes the pointer and the back key while it is up.
    platform::HouseAdCard ad_card{ads};
    // The store chain, the recorder, the bot, the step watchers and the host.
    Assembly parts;
    bool recording = false;  // until the recording is finished
    Host* host = nullptr;
    GameWindow window;
    Uint64 last = 0;
    double ticks_per_second = 1;
};

RealtimeGame::RealtimeGame() = default;

RealtimeGame::~RealtimeGame() {
    if (p_ == nullptr) return;
    SDL_DelEventWatch(&RealtimeGame::on_background, this);
    // The window is closing: the kept saves get a moment more, not only one more try.
    if (p_->store != nullptr) p_->store->flush_at_the_end();
    if (p_->recording && p_->host != nullptr)
        p_->parts.recorder().finish(static_cast<long>(p_->host->world().fps));
    p_->window.save_settings();
}

bool RealtimeGame::end_recording(std::string& error) {
    if (p_ == nullptr || !p_->recording || p_->host == nullptr) return true;
    p_->recording = false;
    return p_->parts.recorder().finish(static_cast<long>(p_->host->world().fps), error);
}

Attract* RealtimeGame::attract() { return p_ != nullptr ? &p_->attract : nullptr; }

void RealtimeGame::flush_store() {
    if (p_ != nullptr && p_->store != nullptr) p_->store->flush();
}

namespace {
bool leaves_the_foreground(const SDL_Event& e) {
    return e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND ||
           e.type == SDL_APP_TERMINATING ||
           (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                          e.window.event == SDL_WINDOWEVENT_HIDDEN));
}
}  // namespace

// Called by SDL as the events arrive, before the loop polls them: a phone may stop the app
// right after telling it that it goes to the background. Events sent from another thread
// wait for the loop, which sees them too: the store is only touched on the game's thread.
int RealtimeGame::on_background(void* self, SDL_Event* e) {
    auto* game = static_cast<RealtimeGame*>(self);
    if (leaves_the_foreground(*e) && SDL_ThreadID() == game->thread_) game->flush_store();
    return 1;
}

int RealtimeGame::open(const Options& options) {
    p_ = std::make_unique<Parts>(asset_folder(options));
    Parts& p = *p_;
    std::string error;
    if (!check_inputs(options, error)) {
        p.log.line(error);
        return kExitBadInput;
    }
    if (std::string note = p.audio.open(); !note.empty()) p.log.line(note);
    const StorePlace place = store_place(options);
    if (!place.note.empty()) p.log.line(place.note);
    const std::string& progress = place.file;
    std::unique_ptr<platform::KeyValueStore> lasting;
#if RUSHFIELD_HAVE_SQLITE
    bool in_use = false;
    lasting = platform::open_sqlite_store(progress, &p.log, &in_use);
    // Two games on one store would each write back their own view: the second one stops here,
    // having said why.
    if (in_use) return kExitEnvironment;
    if (lasting == nullptr)
        p.log.line("no progress store can be made: progress is kept for this run only");
#else
    p.log.line("this build has no progress store: progress is kept for this run only");
#endif
    if (lasting == nullptr) lasting = std::make_unique<platform::MemoryStore>();
    p.store = &p.parts.keep_store(std::move(lasting), &p.log);
    p.parts.log_saves(options);
    thread_ = SDL_ThreadID();
    SDL_AddEventWatch(&RealtimeGame::on_background, this);
    const std::uint64_t seed = game_seed(options);
    platform::Log* game_log = options.verbose ? static_cast<platform::Log*>(&p.log) : &p.quiet;
    Host::Devices devices{&p.resources, &p.audio, &p.input, nullptr, game_log, &p.ads};
    if (p.parts.make_bot(options, seed) != nullptr) devices.input = &p.bot_input;
    if (!p.parts.start_recording(options, seed, options.ads_on, p.ads, error)) {
        p.log.line(error);
        return kExitBadInput;
    }
    p.recording = p.parts.recording();
    p.host = &p.parts.make_host(devices, seed);
    Host& host = *p.host;
    host.stop_after = options.steps_given ? options.steps : 0;
    p.parts.watch_steps(!options.plain);
    if (!p.parts.set_up_ads(options, options.ads_on, error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return kExitBadInput;
    }
    if (!host.start(error)) return cannot_start(error);

    // The window opens only once the game has started, so a missing asset shows no window.
    if (!p.window.open(options, window_settings_file(progress), p.files, error))
        return p.window.failed_on_files() ? cannot_start(error) : no_display(error.c_str(), options.verbose);
    p.window.scene_renderer().set_log(&p.log);
    FrontLayers& layers = p.window.layers();
    layers.layer_on = !options.plain;
    layers.world = &host.world();
    layers.watch = &p.parts.layer_watch();
    layers.card = &p.ad_card;
    // The player's switches as the last run left them, before the first step.
    const WindowSettings& kept = p.window.settings();
    if (kept.sound_off) host.world().mute_sound = "on";
    if (kept.music_off) host.world().mute_music = "on";
    p.parts.layer_watch().hints.arm(options.hints || !kept.hints_seen);

    // The game itself never reads the clock: the host turns real time into fixed steps.
    host.move_particles(true);
    host.show = [&p](const platform::Scene& scene) {
        p.window.present(scene, shows_key_hint(p.host->world()));
    };
    p.attract.show = host.show;
    // With --bot the bot plays the game itself: no demonstration on top.
    if (options.bot) p.attract.idle_seconds = 1e300;
    p.ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    p.last = SDL_GetPerformanceCounter();
    return kExitOk;
}

bool RealtimeGame::frame() {
    Parts& p = *p_;
    // Paused, the loop waits for the player instead of spinning through frames.
    if (p.window.paused()) SDL_WaitEventTimeout(nullptr, 50);
    p.input.begin_frame();
    bool resumed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (leaves_the_foreground(e)) flush_store();
        // A headset pulled out or a sound card gone: the game plays on, silent, and says so.
        if (e.type == SDL_AUDIODEVICEREMOVED && e.adevice.iscapture == 0 && !p.audio_lost) {
            p.audio_lost = true;
            p.log.line("the audio device went away: sound is off for the rest of this run");
        }
        if (p.attract.takes(e)) continue;
        switch (p.window.handle(e)) {
            case GameWindow::Outcome::Closed:
                flush_store();
                return false;
            case GameWindow::Outcome::Paused:
                p.audio.pause(true);
                p.input.drop_pending();
                continue;
            case GameWindow::Outcome::Resumed:
                p.audio.pause(false);
                resumed = true;
                continue;
            case GameWindow::Outcome::Taken:
                continue;
            case GameWindow::Outcome::Pass:
                break;
        }
        if (p.ad_card.handle(e, p.window.renderer())) continue;
        take_event(p.input, p.host->world(), e, p.ads.showing());
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    if (p.window.paused()) {
        p.window.present(p.host->scene, false);
        p.last = now;
        return true;
    }
    if (resumed) {
        // The time spent paused is not owed: no burst of steps to catch up.
        p.last = now;
        p.host->forget_owed();
    }
    p.input.end_frame(p.window.renderer());
    if (Bot* bot = p.parts.bot()) {
        Hand h = bot->next(p.host->world(), &p.ads);
        pass_card(p.ads, h);
        p.bot_input.set(h);
    }

    const double elapsed = static_cast<double>(now - p.last) / p.ticks_per_second;
    p.last = now;
    if (p.attract.running()) {
        p.attract.frame(elapsed);  // the player's game waits where it was
        return true;
    }
    p.ads.advance(std::min(elapsed, kMaxEffectSeconds));
    p.host->turn(elapsed);
    remember_switches(p.window.settings(), p.host->world(), p.parts.layer_watch());
    p.attract.idle(elapsed, p.host->world(), *p.store);
    p.since_retry += elapsed;
    if (p.store->kept() > 0 && p.since_retry >= kStoreRetrySeconds) {
        p.since_retry = 0;
        p.store->flush();
    }
    if (p.host->app.quit_requested()) {
        flush_store();
        return false;
    }
    return true;
}

Host& RealtimeGame::host() { return *p_->host; }

LayerWatch& RealtimeGame::layer_watch() { return p_->parts.layer_watch(); }

// A replay in the window: the runner plays the script, this shows it at the step rate.
class WindowReplay final : public ScriptView {
public:
    WindowReplay(const Options& options) : options_(options) {
        if (std::string note = audio_.open(); !note.empty())
            std::fprintf(stderr, "rushfield: %s\n", note.c_str());
    }

    platform::MixerAudio* audio() override { return &audio_; }

    bool open(const platform::FileResources& files, std::string& error) override {
        const StorePlace place = store_place(options_);
        if (!place.note.empty()) std::fprintf(stderr, "rushfield: %s\n", place.note.c_str());
        if (!window_.open(options_, window_settings_file(place.file), files, error)) return false;
        ticks_per_second_ = static_cast<double>(SDL_GetPerformanceFrequency());
        due_ = SDL_GetPerformanceCounter();
        return true;
    }

    void show_layer(const Main& m, const LayerWatch* watch) override {
        window_.layers().world = &m;
        window_.layers().watch = watch;
        window_.layers().layer_on = watch != nullptr;
    }

    void show(const platform::Scene& scene) override {
        last_ = &scene;
        window_.present(scene, false);
    }

    bool wait_for_step() override {
        const auto step = static_cast<Uint64>(kStepSeconds * ticks_per_second_);
        for (;;) {
            if (take_hangup()) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (window_.handle(e)) {
                    case GameWindow::Outcome::Closed:
                        window_.save_settings();
                        return false;
                    case GameWindow::Outcome::Paused:
                        audio_.pause(true);
                        break;
                    case GameWindow::Outcome::Resumed:
                        audio_.pause(false);
                        due_ = SDL_GetPerformanceCounter();
                        break;
                    default:
                        break;
                }
            }
            if (window_.paused()) {
                if (last_ != nullptr) window_.present(*last_, false);
                SDL_WaitEventTimeout(nullptr, 50);
                continue;
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now >= due_) {
                // A stall drops its backlog, as the game's own loop does.
                if (now - due_ > step * kMaxStepsPerTurn) due_ = now;
                due_ += step;
                return true;
            }
            SDL_Delay(static_cast<Uint32>((due_ - now) * 1000 / static_cast<Uint64>(ticks_per_second_)));
        }
    }

    ~WindowReplay() override { window_.save_settings(); }

private:
    const Options& options_;
    platform::MixerAudio audio_;
    GameWindow window_;
    const platform::Scene* last_ = nullptr;
    double ticks_per_second_ = 1;
    Uint64 due_ = 0;
};

int replay_in_window(const Options& options, std::ostream& out, std::ostream& err) {
    WindowReplay view(options);
    return run_in_view(options, view, out, err);
}

bool RealtimeGame::paused() const { return p_->window.paused(); }

}  // namespace rf::app
