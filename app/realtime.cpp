#include "app/realtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ad_setup.h"
#include "app/attract.h"
#include "app/bot.h"
#include "app/exit_codes.h"
#include "app/save_log.h"
#include "app/host.h"
#include "game/core/world.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"
#include "platform/store/sqlite_store.h"

namespace rf::app {

namespace {

class StderrLog final : public platform::Log {
public:
    void line(std::string_view text) override {
        std::fprintf(stderr, "rushfield: %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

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

std::string store_file(const Options& o) {
    if (!o.store.empty()) return o.store;
    std::string file = "progress.db";
    if (char* pref = SDL_GetPrefPath("rushfield", "rushfield")) {
        file = std::string(pref) + file;
        SDL_free(pref);
    }
    return file;
}

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
}

void toggle_fullscreen(SDL_Window* window) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int cannot_start(const std::string& why) {
    std::fprintf(stderr, "rushfield: %s\n", why.c_str());
    return kExitEnvironment;
}

// The window and its renderer, destroyed in the reverse order of their making.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

}  // namespace

int no_display(const char* why) {
    return cannot_start(std::string("no display to open a window on (") + why +
                        "); use --offscreen or --headless to run without one");
}

// Declared so that each part goes before what it uses: the drawers' textures before the SDL
// renderer, the world before the services it was given.
struct RealtimeGame::Parts {
    explicit Parts(const std::string& assets)
        : files(assets), resources(files, audio, &log) {}

    StderrLog log;
    platform::MixerAudio audio;
    platform::FileResources files;
    platform::SdlResources resources;
    Attract attract{files};  // the bot's demonstration on a home screen left alone
    platform::SdlInput input;
    // With --bot the bot's hand is the game's pointer and back key.
    std::unique_ptr<Bot> bot;
    BotInput bot_input;
    std::unique_ptr<platform::KeyValueStore> lasting_store;
    // What the disk refuses is kept and saved again once it can: at the next save, every few
    // seconds, when the app goes to the background and before the window closes.
    std::unique_ptr<platform::KeepingStore> store;
    double since_retry = 0;
    bool audio_lost = false;
    platform::HouseAds ads;  // our own house adverts
    // An advert's card covers the game and takes the pointer and the back key while it is up.
    platform::HouseAdCard ad_card{ads};
    std::unique_ptr<Host> host;
    Window window;
    platform::SceneRenderer renderer;
    platform::ParticleDrawer particles;
    Uint64 last = 0;
    double ticks_per_second = 1;
};

RealtimeGame::RealtimeGame() = default;

RealtimeGame::~RealtimeGame() {
    if (p_ == nullptr) return;
    SDL_DelEventWatch(&RealtimeGame::on_background, this);
    flush_store();
}

Host* RealtimeGame::host() { return p_ != nullptr ? p_->host.get() : nullptr; }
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
    if (std::string note = p.audio.open(); !note.empty()) p.log.line(note);
    p.lasting_store = platform::open_sqlite_store(store_file(options), &p.log);
    if (p.lasting_store == nullptr) {
        p.log.line("no progress store can be made: progress is kept for this run only");
        p.lasting_store = std::make_unique<platform::MemoryStore>();
    }
    p.store = std::make_unique<platform::KeepingStore>(*p.lasting_store, &p.log);
    if (options.save_log_fd >= 0) {
        std::string why;
        if (!fd_writable(options.save_log_fd, why)) {
            std::fprintf(stderr, "rushfield: --save-log: %s\n", why.c_str());
            return kExitBadInput;
        }
        log_saves(*p.store, options.save_log_fd);
    }
    thread_ = SDL_ThreadID();
    SDL_AddEventWatch(&RealtimeGame::on_background, this);
    const std::uint64_t seed = options.seed_given ? options.seed : clock_seed();
    platform::Input* input = &p.input;
    if (options.bot) {
        p.bot = std::make_unique<Bot>(options.bot_seed_given ? options.bot_seed : seed);
        input = &p.bot_input;
    }
    p.host = std::make_unique<Host>(
        Host::Devices{&p.resources, &p.audio, input, p.store.get(), &p.log, &p.ads}, seed);
    Host& host = *p.host;
    host.stop_after = options.steps_given ? options.steps : 0;
    std::string error;
    if (!setup_ads(options, host.world().ads, error)) {
        std::fprintf(stderr, "rushfield: %s\n", error.c_str());
        return kExitBadInput;
    }
    if (!host.start(error)) return cannot_start(error);

    // The window opens only once the game has started, so a missing asset shows no window.
    p.window.window = SDL_CreateWindow("Rushfield", SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, platform::kViewWidth,
                                       platform::kViewHeight,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (p.window.window == nullptr) return no_display(SDL_GetError());
    SDL_Renderer*& r = p.window.renderer;
    r = SDL_CreateRenderer(p.window.window, -1,
                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r == nullptr) r = SDL_CreateRenderer(p.window.window, -1, SDL_RENDERER_SOFTWARE);
    if (r == nullptr) return no_display(SDL_GetError());
    // The view keeps its aspect at any window size: bars fill the rest.
    SDL_RenderSetLogicalSize(r, platform::kViewWidth, platform::kViewHeight);
    if (!p.renderer.init(r, p.files, error)) return cannot_start(error);
    p.renderer.set_effect_drawer(&p.particles);
    p.renderer.set_overlay_drawer(&p.ad_card);

    // The game itself never reads the clock: the host turns real time into fixed steps.
    host.move_particles(true);
    host.show = [&p](const platform::Scene& scene) {
        p.renderer.draw(scene);
        SDL_RenderPresent(p.window.renderer);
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
    p.input.begin_frame();
    bool closed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed = true;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0)
            toggle_fullscreen(p.window.window);
        if (leaves_the_foreground(e)) flush_store();
        // A headset pulled out or a sound card gone: the game plays on, silent, and says so.
        if (e.type == SDL_AUDIODEVICEREMOVED && e.adevice.iscapture == 0 && !p.audio_lost) {
            p.audio_lost = true;
            p.log.line("the audio device went away: sound is off for the rest of this run");
        }
        if (p.attract.takes(e)) continue;
        if (p.ad_card.handle(e, p.window.renderer)) continue;
        p.input.handle(e);
    }
    if (closed) {
        flush_store();
        return false;
    }
    p.input.end_frame(p.window.renderer);
    if (p.bot) {
        Hand h = p.bot->next(p.host->world(), &p.ads);
        pass_card(p.ads, h);
        p.bot_input.set(h);
    }

    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - p.last) / p.ticks_per_second;
    p.last = now;
    if (p.attract.running()) {
        p.attract.frame(elapsed);  // the player's game waits where it was
        return true;
    }
    p.ads.advance(std::min(elapsed, kMaxEffectSeconds));
    p.host->turn(elapsed);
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

}  // namespace rf::app
