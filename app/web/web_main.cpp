// The game in a web page. The browser owns the loop: each animation frame calls frame(), which
// hands that frame's events to the input (or to an advert's card while one is up), runs one
// host turn for the time since the last frame and draws. The assets come in three packages into
// /assets, the sounds as Ogg Vorbis: the first (with the heads of the rest) before the game
// starts, the home screen's and then the battle's behind the first frame; until a package has
// arrived the game is held, showing its last frame, on the step before a screen that draws
// from it. The browser decodes each sound once it has come, off the main thread, and the mixer
// plays the samples (a clip played before that is decoded here). Progress is kept in the
// browser's storage; the adverts are our own house adverts, as in the window.
//
// The page talks to the game through Module: the game calls Module.onFirstFrame, onWaitFiles
// and onFilesHere (a wait for a package starts and ends), onQuit and onFailure when present;
// rf_probe(path) reads the world as the runner's paths do, and
// rf_ad_card and rf_frame_figures say what the advert's card and the frames are doing. All of
// them only read: the shipped page has no switch that changes the game. rf_pause and rf_resume
// hold the game still and let it play on, as the window does when it loses the focus: the page
// calls them for a hidden tab, a lost focus or a phone held upright.

#include <SDL.h>
#include <emscripten.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/assembly.h"
#include "app/exit_codes.h"
#include "app/host.h"
#include "app/keys.h"
#include "app/options.h"
#include "app/runner/paths.h"
#include "app/layer/player_layer.h"
#include "app/layer/player_layer_draw.h"
#include "game/core/names.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/memory_store.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_files.h"
#include "platform/stream_log.h"
#include "platform/web/arriving_files.h"
#include "platform/web/page_files.h"
#include "platform/web/web_store.h"

namespace rf::app {
namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kHeadRoot = "/heads";  // the first bytes of the files still to come
// Each later package brings one of these with it.
constexpr const char* kMenusArrived = "/arrived/menus";
constexpr const char* kBattleArrived = "/arrived/battle";
// The logo screen opens the home screen in the step that makes its step count this.
constexpr double kLogoLastStep = 149;

// How the frames went, for the page to read: the time each frame's work took (input, steps,
// effects and drawing, not the wait for the next frame) and the time between frames.
struct FrameFigures {
    long frames = 0;
    long steps = 0;
    double work_ms_total = 0;
    double work_ms_max = 0;
    double interval_ms_total = 0;
    double interval_ms_max = 0;
};

// The player's own switches, kept in the browser's storage under keys of their own, never in
// the progress store: "1" on, anything else off.
struct PageSwitches {
    static constexpr const char* kSoundOff = "rushfield-player/sound_off";
    static constexpr const char* kMusicOff = "rushfield-player/music_off";
    static constexpr const char* kHintsSeen = "rushfield-player/hints_seen";
    bool sound_off = false, music_off = false, hints_seen = false;

    static bool read(platform::StorageArea* area, const char* key) {
        if (area == nullptr) return false;
        const std::optional<std::string> v = area->get(key);
        return v.has_value() && *v == "1";
    }
    void load(platform::StorageArea* area) {
        sound_off = read(area, kSoundOff);
        music_off = read(area, kMusicOff);
        hints_seen = read(area, kHintsSeen);
    }
    // Writes what changed since the last look.
    void follow(platform::StorageArea* area, const Main& m, const LayerWatch& watch) {
        auto keep = [area](const char* key, bool& kept, bool now) {
            if (kept == now) return;
            kept = now;
            if (area != nullptr) area->set(key, now ? "1" : "0");
        };
        keep(kSoundOff, sound_off, m.mute_sound == "on");
        keep(kMusicOff, music_off, m.mute_music == "on");
        if (watch.hints.seen()) keep(kHintsSeen, hints_seen, true);
    }
};

// Everything the page's game holds. It lives as long as the page, on the heap: the browser's
// loop returns from main without unwinding it.
struct Page {
    platform::StreamLog log{std::cerr, "rushfield: "};
    platform::SilentLog quiet;  // the game's own debug lines without --verbose
    platform::MixerAudio audio;
    platform::SdlFiles preloaded{kAssetRoot};
    platform::SdlFiles heads{kHeadRoot};
    platform::ArrivingFiles arriving{preloaded, heads};
    platform::PageFiles source{arriving};
    platform::FileResources files{source};
    platform::SdlResources resources{files, audio, &log};
    platform::SdlInput input;
    std::unique_ptr<platform::StorageArea> storage;
    std::unique_ptr<platform::KeyValueStore> store;
    platform::HouseAds ads;
    // An advert's card covers the game and takes the pointer and the back key while it is up.
    platform::HouseAdCard ad_card{ads};
    // The player's layer over the game's frame.
    FrontLayers layers;
    PageSwitches switches;
    // The host and what it follows of the steps; the browser's store takes every save itself.
    Assembly parts;
    Host* host = nullptr;

    SDL_Window* window = nullptr;
    SDL_Renderer* sdl_renderer = nullptr;
    platform::SceneRenderer renderer;
    platform::ParticleDrawer particles;

    double last_ms = 0;
    bool stopped = false;
    bool paused = false;   // held still by the page: no steps, no sound, no drawing
    bool resumed = false;  // played on since the last frame: the paused time is owed nothing
    bool drawn = false;  // a first frame has been shown
    bool menus_here = false;   // the home screen's and the shop's package has arrived
    bool battle_here = false;  // the battle's package has arrived
    bool holding = false;      // the game waits for a package
    int packages_asked = 0;    // the later packages whose sounds the browser was asked for
    std::vector<char> asked;   // by clip: the browser was asked to decode it
    std::vector<std::string> clip_samples;  // by clip: samples the browser is writing
    FrameFigures figures;
    std::string answer;  // the last answer to the page, alive until the next call
};

Page* g_page = nullptr;
// The page may ask for a pause before the game has started (a phone held upright at load).
bool g_pause_asked = false;

// clang-format off
EM_JS(void, rf_page_event, (const char* name), {
    var hook = Module[UTF8ToString(name)];
    if (typeof hook === "function") hook();
});
// clang-format on

bool exists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Whether the next step may show a sheet of a package that has not arrived: the logo's last
// step opens the home screen, and anything but the logo, the home screen and the shop (or a
// battle being started from them) draws the battle's sheets.
bool must_wait(Page& p) {
    if (!p.menus_here) p.menus_here = exists(kMenusArrived);
    if (!p.battle_here) p.battle_here = exists(kBattleArrived);
    const Main& m = p.host->world();
    const bool logo = m.section.empty() || text_is(m.section, sections::logo);
    if (!p.menus_here && !(logo && m.fps + 1 < kLogoLastStep)) return true;
    const bool menus = logo || text_is(m.section, sections::home) ||
                       text_is(m.section, sections::item);
    return !p.battle_here && (!menus || !m.upload.empty());
}

// Has the browser decode a clip's file (Ogg Vorbis) off the main thread, at the device's rate
// and channels, then write it as 16-bit samples into the buffer rf_clip_buffer gives, a slice
// per task so that no frame waits for it, and call rf_clip_decoded. A browser that cannot
// decode it leaves the clip as it is: decoded here when played (the music: while it plays).
// clang-format off
EM_JS(void, rf_decode_in_page, (int clip, const char* bytes, int size, int rate, int channels), {
    var Context = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Context) return;
    var file = HEAPU8.slice(bytes, bytes + size).buffer;
    new Context(channels, 1, rate).decodeAudioData(file).then(function (decoded) {
        var frames = decoded.length;
        var planes = [];
        for (var c = 0; c < channels; ++c)
            planes.push(decoded.getChannelData(Math.min(c, decoded.numberOfChannels - 1)));
        var at16 = Module._rf_clip_buffer(clip, frames * channels * 2) >> 1;
        if (at16 === 0) return;
        var done = 0;
        var slice = function () {
            var end = Math.min(frames, done + 32768);
            var out = HEAP16;  // read again each slice: a grown memory has a new view
            for (var i = done; i < end; ++i) {
                for (var c = 0; c < channels; ++c) {
                    var v = planes[c][i];
                    v = v < -1 ? -1 : v > 1 ? 1 : v;
                    out[at16 + i * channels + c] = v < 0 ? v * 32768 : v * 32767;
                }
            }
            done = end;
            if (done < frames) setTimeout(slice, 0);
            else Module._rf_clip_decoded(clip);
        };
        slice();
    }).catch(function (why) {
        console.warn("rushfield: the browser cannot decode clip " + clip + ": " + why);
    });
});
// clang-format on

// Once a package has come and the device is open, the browser decodes the sounds that came.
void ask_for_sounds(Page& p) {
    const std::vector<std::string>& clips = p.files.clips();
    p.asked.resize(clips.size(), 0);
    for (std::size_t clip = 0; clip < clips.size(); ++clip) {
        std::string bytes;
        if (p.asked[clip] || !p.source.read(clips[clip], bytes)) continue;
        p.asked[clip] = 1;
        rf_decode_in_page(static_cast<int>(clip), bytes.data(), static_cast<int>(bytes.size()),
                          p.audio.device_rate(), p.audio.device_channels());
    }
}

void stop(Page& p) {
    p.stopped = true;
    emscripten_cancel_main_loop();
    p.audio.stop();
    rf_page_event("onQuit");
}

void frame(void* arg) {
    Page& p = *static_cast<Page*>(arg);
    if (p.stopped) return;
    const double start_ms = emscripten_get_now();
    if (p.paused && p.drawn) {
        // Held still: what came in meanwhile is dropped, and the last picture stays up.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        p.last_ms = start_ms;
        return;
    }
    if (p.resumed) {
        // The time spent paused is not owed: no burst of steps to catch up.
        p.resumed = false;
        p.input.drop_pending();
        p.host->forget_owed();
        p.last_ms = start_ms;
    }

    p.input.begin_frame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (p.ad_card.handle(e, p.sdl_renderer)) continue;
        take_event(p.input, p.host->world(), e, p.ads.showing());
    }
    p.input.end_frame(p.sdl_renderer);

    const bool first = !p.drawn;
    const double interval_ms = first ? 0 : start_ms - p.last_ms;
    p.last_ms = start_ms;
    // While a package the next step may need is on its way, the game stands still on its last
    // frame (the page shows how far the package has come); the wait is owed no steps.
    const bool arriving = !p.menus_here || !p.battle_here;
    if (arriving && !first && must_wait(p)) {
        if (!p.holding) rf_page_event("onWaitFiles");
        p.holding = true;
        return;
    }
    if (p.holding) {
        p.holding = false;
        p.host->forget_owed();
        rf_page_event("onFilesHere");
    }
    // The first frame owes one step, so that the page's first picture is the game's.
    double elapsed = first ? kStepSeconds : interval_ms / 1000.0;
    // Until every package is here, a turn runs one step at most, so that each step is looked
    // at before it runs.
    if (arriving) elapsed = std::min(elapsed, 2 * kStepSeconds - p.host->owed() - 1e-9);
    p.ads.advance(std::min(elapsed, kMaxEffectSeconds));
    p.figures.steps += p.host->turn(elapsed);  // draws and presents the frame
    p.switches.follow(p.storage.get(), p.host->world(), p.parts.layer_watch());
    if (p.host->app.quit_requested()) {
        stop(p);
        return;
    }

    const double work_ms = emscripten_get_now() - start_ms;
    FrameFigures& f = p.figures;
    ++f.frames;
    f.work_ms_total += work_ms;
    f.work_ms_max = std::max(f.work_ms_max, work_ms);
    if (f.frames > 1) {  // the first frame since a reset has no interval of its own
        f.interval_ms_total += interval_ms;
        f.interval_ms_max = std::max(f.interval_ms_max, interval_ms);
    }
    if (first) {
        p.drawn = true;
        rf_page_event("onFirstFrame");
        if (std::string note = p.audio.open(); !note.empty()) p.log.line(note);
        if (p.paused) p.audio.pause(true);
    }
    const int packages = (p.menus_here ? 1 : 0) + (p.battle_here ? 1 : 0);
    if (packages > p.packages_asked && p.audio.is_open()) {
        p.packages_asked = packages;
        ask_for_sounds(p);
    }
}

// Shows a start failure in the page as well as on the console.
int fail(const std::string& why, int status) {
    std::fprintf(stderr, "rushfield: %s\n", why.c_str());
    EM_ASM({ if (typeof Module.onFailure === "function") Module.onFailure(UTF8ToString($0)); },
           why.c_str());
    return status;
}

int run_page(const Options& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touch is read as touch, never twice
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keys are the game's only on the canvas; elsewhere the page keeps its own.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fail(std::string("cannot start SDL: ") + SDL_GetError(), kExitEnvironment);

    g_page = new Page;  // never freed: it is the page's game until the page goes
    Page& p = *g_page;
    p.paused = g_pause_asked;
    // Nothing is decoded at start, and the music not while it plays: each clip once, by the
    // browser, off the main thread (or here when first played, if it is played before that).
    // The device opens behind the first frame: making the browser's audio context is slow.
    p.audio.decode_when_played(true);

    p.storage = platform::open_local_storage(&p.log);
    if (p.storage != nullptr) {
        p.store = std::make_unique<platform::WebStore>(*p.storage, &p.log);
    } else {
        p.log.line("no progress store can be made: progress is kept for this visit only");
        p.store = std::make_unique<platform::MemoryStore>();
    }
    platform::Log* game_log = options.verbose ? static_cast<platform::Log*>(&p.log) : &p.quiet;
    const Host::Devices devices{&p.resources, &p.audio, &p.input, p.store.get(), game_log, &p.ads};
    p.host = &p.parts.make_host(devices, game_seed(options));
    Host& host = *p.host;
    host.stop_after = options.steps_given ? options.steps : 0;
    std::string error;
    if (!p.parts.set_up_ads(options, options.ads_on, error)) return fail(error, kExitBadInput);
    if (!host.start(error)) return fail(error, kExitEnvironment);
    // The sounds are decoded by the browser in the background; until a clip is, the music
    // plays as it always has, decoded while it plays, and an effect is decoded when played.
    for (std::size_t clip = 0; clip < p.files.clips().size(); ++clip)
        p.audio.decode_elsewhere(static_cast<int>(clip));

    // The canvas keeps the view's own size; the page scales it to the window with CSS.
    p.window = SDL_CreateWindow("Rushfield", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                platform::kViewWidth, platform::kViewHeight, 0);
    if (p.window == nullptr)
        return fail(std::string("cannot open the canvas: ") + SDL_GetError(), kExitEnvironment);
    p.sdl_renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (p.sdl_renderer == nullptr)
        p.sdl_renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    if (p.sdl_renderer == nullptr)
        return fail(std::string("cannot draw on the canvas: ") + SDL_GetError(), kExitEnvironment);
    SDL_RenderSetLogicalSize(p.sdl_renderer, platform::kViewWidth, platform::kViewHeight);
    if (!p.renderer.init(p.sdl_renderer, p.files, error)) return fail(error, kExitEnvironment);
    p.renderer.set_log(&p.log);
    p.renderer.set_effect_drawer(&p.particles);
    p.layers.layer_on = !options.plain;
    p.layers.world = &host.world();
    p.layers.watch = &p.parts.layer_watch();
    p.layers.card = &p.ad_card;
    p.renderer.set_overlay_drawer(&p.layers);
    p.parts.watch_steps(!options.plain);
    // The player's switches as the last visit left them, before the first step.
    p.switches.load(p.storage.get());
    if (p.switches.sound_off) host.world().mute_sound = "on";
    if (p.switches.music_off) host.world().mute_music = "on";
    p.parts.layer_watch().hints.arm(options.hints || !p.switches.hints_seen);

    // The game itself never reads the clock: the host turns the frames' time into fixed steps.
    host.move_particles(true);
    host.show = [&p](const platform::Scene& scene) {
        p.renderer.draw(scene);
        SDL_RenderPresent(p.sdl_renderer);
    };
    // 0 frames a second: the browser's animation frames drive the loop.
    emscripten_set_main_loop_arg(frame, &p, 0, 1);
    return kExitOk;
}

const char* stage_name(platform::HouseAds::Stage s) {
    switch (s) {
        case platform::HouseAds::Stage::Closed:
            return "closed";
        case platform::HouseAds::Stage::PopupBefore:
            return "popup before";
        case platform::HouseAds::Stage::Playing:
            return "playing";
        case platform::HouseAds::Stage::PopupAfter:
            return "popup after";
    }
    return "?";
}

}  // namespace
}  // namespace rf::app

// Reads the world through a runner path (`section`, `gold`, `count(unit.team==0)`,
// `store["gold"]`, ...) and answers with its JSON, or with {"error": why}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_probe(const char* text) {
    using namespace rf::app;
    static const std::string none = "{\"error\":\"the game has not started\"}";
    if (g_page == nullptr || g_page->host == nullptr) return none.c_str();
    Path path;
    std::string error;
    std::string& out = g_page->answer;
    out.clear();
    if (!compile_path(text != nullptr ? text : "", path, error)) {
        out = "{\"error\":";
        write_json_text(out, error);
        out += "}";
        return out.c_str();
    }
    World world{g_page->host->world(), nullptr, nullptr};
    write_json(out, evaluate(path, world));
    return out.c_str();
}

// The house advert's card: its stage, the countdown's whole seconds and the cards shown so far.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_ad_card() {
    using namespace rf::app;
    if (g_page == nullptr) return "null";
    const rf::platform::HouseAds& ads = g_page->ads;
    Value v = Value::object();
    v.add("stage", Value::of_text(stage_name(ads.stage())));
    v.add("seconds_left", Value::of_number(ads.seconds_left()));
    v.add("can_close", Value::of_bool(ads.can_close()));
    v.add("shown", Value::of_number(ads.shown()));
    g_page->answer = to_json(v);
    return g_page->answer.c_str();
}

// Decodes every clip that has not been played yet, as its first play would; answers how many
// cannot be decoded (or read), each said on the console. The page's test asks it: the game
// decodes a clip only when it first plays it.
extern "C" EMSCRIPTEN_KEEPALIVE int rf_decode_unplayed_clips() {
    if (rf::app::g_page == nullptr) return -1;
    return rf::app::g_page->audio.decode_unplayed();
}

// The buffer the browser writes a clip's decoded samples into (bytes long), 0 when there is
// no such clip; rf_clip_decoded then hands them to the mixer.
extern "C" EMSCRIPTEN_KEEPALIVE char* rf_clip_buffer(int clip, int bytes) {
    using namespace rf::app;
    if (g_page == nullptr || clip < 0 || bytes <= 0 ||
        static_cast<std::size_t>(clip) >= g_page->files.clips().size())
        return nullptr;
    auto& pending = g_page->clip_samples;
    if (pending.size() <= static_cast<std::size_t>(clip))
        pending.resize(static_cast<std::size_t>(clip) + 1);
    std::string& buffer = pending[static_cast<std::size_t>(clip)];
    buffer.assign(static_cast<std::size_t>(bytes), '\0');
    return buffer.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void rf_clip_decoded(int clip) {
    using namespace rf::app;
    if (g_page == nullptr || clip < 0 ||
        static_cast<std::size_t>(clip) >= g_page->clip_samples.size())
        return;
    // A clip played before its samples came was decoded here and keeps that.
    std::string& buffer = g_page->clip_samples[static_cast<std::size_t>(clip)];
    g_page->audio.adopt_samples(clip, std::move(buffer));
    std::string().swap(buffer);
}

// Starts the frame figures afresh, to measure a part of the visit.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_frame_figures_reset() {
    if (rf::app::g_page != nullptr) rf::app::g_page->figures = {};
}

// The frame figures since the start or the last reset, as JSON (times in milliseconds).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_frame_figures() {
    using namespace rf::app;
    if (g_page == nullptr) return "null";
    const FrameFigures& f = g_page->figures;
    const double n = f.frames > 0 ? static_cast<double>(f.frames) : 1;
    Value v = Value::object();
    v.add("frames", Value::of_number(static_cast<double>(f.frames)));
    v.add("steps", Value::of_number(static_cast<double>(f.steps)));
    v.add("work_ms_mean", Value::of_number(f.work_ms_total / n));
    v.add("work_ms_max", Value::of_number(f.work_ms_max));
    v.add("interval_ms_mean", Value::of_number(f.frames > 1 ? f.interval_ms_total / (n - 1) : 0));
    v.add("interval_ms_max", Value::of_number(f.interval_ms_max));
    g_page->answer = to_json(v);
    return g_page->answer.c_str();
}

// Holds the game still: no steps, no sound and no drawing until rf_resume. The first frame is
// still drawn when the pause came before it, so that the page has the game's picture to show.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_pause() {
    using namespace rf::app;
    g_pause_asked = true;
    if (g_page == nullptr || g_page->paused) return;
    g_page->paused = true;
    g_page->audio.pause(true);
}

// Plays on from where rf_pause held the game, owing nothing for the time it stood still.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_resume() {
    using namespace rf::app;
    g_pause_asked = false;
    if (g_page == nullptr || !g_page->paused) return;
    g_page->paused = false;
    g_page->resumed = true;
    g_page->audio.pause(false);
}

// Whether the game is held still, for the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int rf_paused() {
    return rf::app::g_page != nullptr ? rf::app::g_page->paused : rf::app::g_pause_asked;
}

int main(int argc, char** argv) {
    using namespace rf::app;
    Options options;
    std::string error;
    // The page passes its query's seed, steps, ads switch and plain as arguments; anything else
    // is a mistake of the page.
    if (parse_options(argc, argv, options, error) != ParseOutcome::Run)
        return fail(error.empty() ? "unexpected arguments" : error, kExitBadInput);
    return run_page(options);
}
