#include "app/runner.h"

#include <memory>
#include <ostream>
#include <string>

#include "app/ad_setup.h"
#include "app/bot.h"
#include "app/host.h"
#include "app/outputs.h"
#include "app/paths.h"
#include "app/player_layer.h"
#include "app/record.h"
#include "app/save_log.h"
#include "app/script.h"
#include "game/core/world.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/stream_log.h"
#if RUSHFIELD_HAVE_SDL
#include "app/player_layer_draw.h"
#include "platform/ads/house_ad_card.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/offscreen.h"
#endif
#if RUSHFIELD_HAVE_SQLITE
#include "platform/store/sqlite_store.h"
#endif

namespace rf::app {

namespace {

// Recorders for everything the game plays, logs and advertises, and the asset folder's files.
struct Recorders {
    explicit Recorders(const std::string& asset_dir) : resources(asset_dir) {}

    Host::Devices devices() { return {&resources, &audio, &input, store, &log, &network()}; }

    // Offscreen runs show our own house adverts, as a window does, but a script makes them
    // ready; headless runs record the shows only.
    platform::AdNetwork& network() {
        return house_ads ? static_cast<platform::AdNetwork&>(house) : ads;
    }
    void report(platform::AdEvent e) { house_ads ? house.report(e) : ads.report(e); }

    platform::FileResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
    platform::MemoryStore memory_store;
    std::unique_ptr<platform::KeyValueStore> file_store;
    platform::KeyValueStore* store = &memory_store;
    platform::HeadlessLog log;
    platform::HeadlessAds ads;
    bool house_ads = false;
    platform::HouseAds house{false};
};

// The recorder's audio and a real device, for a run shown in a window.
class BothAudio final : public platform::Audio {
public:
    BothAudio(platform::Audio& a, platform::Audio& b) : a_(a), b_(b) {}
    void play(int clip, bool loop) override {
        a_.play(clip, loop);
        b_.play(clip, loop);
    }
    void play_one_shot(int clip) override {
        a_.play_one_shot(clip);
        b_.play_one_shot(clip);
    }
    void stop() override {
        a_.stop();
        b_.stop();
    }

private:
    platform::Audio& a_;
    platform::Audio& b_;
};

void press(platform::HeadlessInput& in, const Command& c) {
    in.x = c.x;
    in.y = c.y;
    switch (c.verb) {
        case Command::Verb::Down:
            in.down = true;
            in.held = true;
            break;
        case Command::Verb::Up:
            in.up = true;
            in.held = false;
            break;
        case Command::Verb::Tap:
            in.down = true;
            in.up = true;
            in.held = false;
            break;
        case Command::Verb::Hold:
            in.held = true;
            break;
        default:
            break;  // move: the position only
    }
}

ScriptRules script_rules(const Options& options, const ScriptView* view) {
    ScriptRules rules;
    rules.screenshots = options.mode == Options::Mode::Offscreen || view != nullptr;
    rules.presses = !options.bot;  // the bot's hand is the only one on the pointer
    return rules;
}

int run_parsed(const Options& options, const Script& script, std::string_view name,
               std::ostream& out, std::ostream& err, ScriptView* view);
int run_steps(const Options& options, const Script& script, std::string_view name,
              std::ostream& out, std::ostream& err, ScriptView* view, ScriptRecorder& recorder,
              long& ran);

bool compare(const Value& actual, Command::Op op, const Value& expected) {
    using K = Value::Kind;
    auto ordered = [&](auto test) {
        if (actual.kind == K::Number && expected.kind == K::Number)
            return test(actual.number, expected.number);
        if (actual.kind == K::Text && expected.kind == K::Text)
            return test(actual.text, expected.text);
        return false;
    };
    switch (op) {
        case Command::Op::Eq:
            return actual == expected;
        case Command::Op::Ne:
            return !(actual == expected);
        case Command::Op::Lt:
            return ordered([](const auto& a, const auto& b) { return a < b; });
        case Command::Op::Le:
            return ordered([](const auto& a, const auto& b) { return a <= b; });
        case Command::Op::Gt:
            return ordered([](const auto& a, const auto& b) { return a > b; });
        case Command::Op::Ge:
            return ordered([](const auto& a, const auto& b) { return a >= b; });
        case Command::Op::Has:
            if (actual.kind != K::List) return false;
            for (const Value& item : actual.items)
                if (item == expected) return true;
            return false;
    }
    return false;
}

// The store's messages go to the run's stderr, with its other complaints.
class StreamLog final : public platform::Log {
public:
    explicit StreamLog(std::ostream& out) : out_(out) {}
    void line(std::string_view text) override { out_ << text << '\n'; }

private:
    std::ostream& out_;
};

}  // namespace

int run_script(const Options& options, std::string_view script_text, std::string_view name,
               std::ostream& out, std::ostream& err) {
    Script script;
    std::string error;
    if (!parse_script(script_text, name, script_rules(options, nullptr), script, error)) {
        err << error << '\n';
        return kExitBadInput;
    }
    return run_parsed(options, script, name, out, err, nullptr);
}

namespace {

int run_parsed(const Options& options, const Script& script, std::string_view name,
               std::ostream& out, std::ostream& err, ScriptView* view) {
    ScriptRecorder recorder;
    long ran = 0;
    int status = run_steps(options, script, name, out, err, view, recorder, ran);
    // However the run ended, the recording says how far it went; one that could not be
    // written is the run's failure.
    std::string error;
    if (!recorder.finish(ran, error)) {
        err << error << '\n';
        if (status == kExitOk || status == kExitExpectFailed) status = kExitBadInput;
    }
    return status;
}

int run_steps(const Options& options, const Script& script, std::string_view name,
              std::ostream& out, std::ostream& err, ScriptView* view, ScriptRecorder& recorder,
              long& ran) {
    const bool offscreen = options.mode == Options::Mode::Offscreen;
    std::string error;
    long last = options.steps_given       ? options.steps
                : script.commands.empty() ? 1000
                                          : script.last_step;

    // Start-up, as the scene would: platform first, then the scene scripts.
    StreamLog store_log(err);  // outlives the store
    Recorders pc(resolve_asset_dir(options));
    pc.house_ads = offscreen;
    if (!options.store.empty()) {
#if RUSHFIELD_HAVE_SQLITE
        pc.file_store = platform::open_sqlite_store(options.store, &store_log);
        if (pc.file_store == nullptr) {
            err << "cannot open the store '" << options.store << "'\n";
            return kExitEnvironment;
        }
        pc.store = pc.file_store.get();
#else
        err << "cannot open the store '" << options.store
            << "': this build has no progress store (configured with RUSHFIELD_SQLITE=OFF)\n";
        return kExitEnvironment;
#endif
    }
    // The command line has the last word over the script's start-up lines.
    const std::uint64_t seed =
        options.seed_given || !script.seed_given ? options.seed : script.seed;
    const bool ads_on = options.ads_given || !script.ads_given ? options.ads_on : script.ads_on;
    Host::Devices devices = pc.devices();
    // Shown in a window, the run is heard as well: every clip is also decoded for the device.
#if RUSHFIELD_HAVE_SDL
    platform::MixerAudio* mixer = view != nullptr ? view->audio() : nullptr;
    std::unique_ptr<platform::SdlResources> heard;
    std::unique_ptr<BothAudio> both;
    if (mixer != nullptr) {
        heard = std::make_unique<platform::SdlResources>(pc.resources, *mixer, &pc.log);
        both = std::make_unique<BothAudio>(pc.audio, *mixer);
        devices.resources = heard.get();
        devices.audio = both.get();
    }
#endif
    // What the store cannot take yet is kept and saved again once it can.
    platform::KeepingStore keeping(*pc.store, &store_log);
    pc.store = &keeping;
    devices.store = &keeping;
    // The progress the script starts from, as a recording found it; kept like any save when the
    // store cannot take it yet.
    for (const StoreValue& v : script.store) {
        if (v.is_int)
            pc.store->set_int(v.key, v.int_value);
        else
            pc.store->set_string(v.key, v.text);
    }
    if (options.save_log_fd >= 0) {
        if (!fd_writable(options.save_log_fd, error)) {
            err << "--save-log: " << error << '\n';
            return kExitBadInput;
        }
        log_saves(keeping, options.save_log_fd);
    }
    RecordingAds recording_ads(pc.network(), recorder);
    if (!options.record.empty()) {
        if (!recorder.open(options.record, error)) {
            err << error << '\n';
            return kExitBadInput;
        }
        recorder.start(seed, ads_on, *pc.store);
        devices.ads = &recording_ads;
    }
    Host host(devices, seed);
    Main& m = host.world();
    {
        // The script's own `0 ads` line counts unless the command line said otherwise.
        Options ad_options = options;
        ad_options.ads_on = ads_on;
        if (!setup_ads(ad_options, m.ads, error)) {
            err << error << '\n';
            return kExitBadInput;
        }
    }
    if (!options.record.empty()) host.watcher = &recorder;
    // Where frames are drawn, the player's layer follows the steps over them; it only reads.
    LayerWatch layer_watch;
    layer_watch.hints.arm(options.hints);
    BothWatchers watchers(options.record.empty() ? nullptr : &recorder, &layer_watch);
    if ((offscreen || view != nullptr) && !options.plain) host.watcher = &watchers;
    // However the run ends, the recording is told how far it went.
    struct Ran {
        long& at;
        const Main& m;
        ~Ran() { at = static_cast<long>(m.fps); }
    } ran_to{ran, m};
    if (!host.start(error)) {
        err << error << '\n';
        return kExitEnvironment;
    }
#if RUSHFIELD_HAVE_SDL
    // What the platform itself has to say goes beside the run's failures, not into the game's log.
    platform::StreamLog platform_log(err, "rushfield: ");
    std::unique_ptr<platform::OffscreenRenderer> renderer;
    if (offscreen) {
        renderer = platform::OffscreenRenderer::create(pc.resources, error);
        if (renderer == nullptr) {
            err << error << '\n';
            return kExitEnvironment;
        }
        renderer->show_particles();
        renderer->set_log(&platform_log);
        // Offscreen frames come at the step rate and the particles move by the step's time,
        // so the same run gives the same screenshots on every machine.
        host.move_particles(true);
        host.show = [&renderer, &pc](const platform::Scene& scene) {
            pc.house.advance(static_cast<float>(kStepSeconds));
            renderer->render(scene);
        };
    }
    platform::HouseAdCard ad_card(pc.house);
    FrontLayers front;
    front.layer_on = !options.plain;
    front.world = &m;
    front.watch = &layer_watch;
    front.card = &ad_card;
    if (renderer) renderer->set_overlay_drawer(&front);
#else
    if (offscreen) {
        err << "--offscreen needs the renderer, and this build has none (configured with "
               "RUSHFIELD_SDL=OFF)\n";
        return kExitEnvironment;
    }
#endif
    if (view != nullptr) {
        if (!view->open(pc.resources, error)) {
            err << error << '\n';
            return kExitEnvironment;
        }
        host.move_particles(true);
        host.show = [view](const platform::Scene& scene) { view->show(scene); };
        view->show_layer(m, options.plain ? nullptr : &layer_watch);
    }

    std::unique_ptr<Bot> bot;
    if (options.bot) bot = std::make_unique<Bot>(options.bot_seed_given ? options.bot_seed : seed);

    World probes{m, &pc.audio, &pc.log};
    bool failed = false;
    std::string line;
    std::size_t next = 0;
    const std::vector<Command>& commands = script.commands;
    for (long step = 1; step <= last; ++step) {
        // The player closing the window ends the run, as quitting does.
        if (view != nullptr && !view->wait_for_step()) break;
        pc.audio.next_step();
        pc.log.next_step();

        while (next < commands.size() && commands[next].step < step) ++next;
        std::size_t first = next;
        std::size_t end = first;
        while (end < commands.size() && commands[end].step == step) ++end;

        if (bot) {
            const Hand h = bot->next(m, pc.house_ads ? &pc.house : nullptr);
            pc.input.down = h.down;
            pc.input.up = h.up;
            pc.input.held = h.held;
            pc.input.back = h.back;
            pc.input.x = h.x;
            pc.input.y = h.y;
        }

        for (std::size_t i = first; i < end; ++i) {
            const Command& c = commands[i];
            if (!c.before_step()) continue;
            switch (c.verb) {
                case Command::Verb::Back:
                    pc.input.back = true;
                    break;
                case Command::Verb::Set: {
                    const CommandDetail& d = script.detail(c);
                    if (!assign(script.path(d), script.value(d), m, error)) {
                        err << name << ":" << d.line << ": step " << step << ": " << error << '\n';
                        return kExitBadInput;
                    }
                    break;
                }
                case Command::Verb::Call: {
                    const CommandDetail& d = script.detail(c);
                    Value result;
                    if (d.routine->run(m, script.extra(d).args.data(), result)) {
                        line = "{\"step\":";
                        write_json_number(line, static_cast<double>(step));
                        line += ",\"call\":";
                        write_json_text(line, d.routine->name);
                        line += ",\"result\":";
                        write_json(line, result);
                        line += "}\n";
                        out << line;
                    }
                    break;
                }
                case Command::Verb::Ad:
                    // At once, so that the step's later commands see what it did.
                    pc.report(c.ad == Command::AdEvent::Ready    ? platform::AdEvent::Ready
                              : c.ad == Command::AdEvent::Expire ? platform::AdEvent::Expire
                                                                 : platform::AdEvent::Reward);
                    pc.network().deliver_events();
                    break;
                default:
                    press(pc.input, c);
                    break;
            }
        }

        // One loop turn of one step's time: a rendered frame samples the input (what an
        // advert's card takes never reaches the game), then one fixed step; the script's
        // presses last that frame.
        if (pc.house_ads) pc.house.filter(pc.input);
        host.turn(kStepSeconds);
        pc.input.next_frame();

        for (std::size_t i = first; i < end; ++i) {
            const Command& c = commands[i];
            if (c.before_step()) continue;
            const CommandDetail& d = script.detail(c);
            if (c.verb == Command::Verb::Dump) {
                line = "{\"step\":";
                write_json_number(line, static_cast<double>(step));
                for (std::uint32_t i = 0; i < d.path_count; ++i) {
                    const Path& p = script.path(d, i);
                    line += ',';
                    write_json_text(line, p.text);
                    line += ':';
                    write_json(line, evaluate(p, probes));
                }
                line += "}\n";
                out << line;
            } else if (c.verb == Command::Verb::Expect) {
                Value actual = evaluate(script.path(d), probes);
                if (!compare(actual, d.op, script.value(d))) {
                    err << "step " << step << ": expect " << script.extra(d).source
                        << " failed (actual "
                        << to_json(actual) << ")\n";
                    failed = true;
                }
            } else if (c.verb == Command::Verb::Screenshot) {
#if RUSHFIELD_HAVE_SDL  // a script without a renderer is refused a screenshot when it is read
                if (renderer == nullptr) {
                    // In a window the picture is the offscreen renderer's, drawn when asked
                    // for: the same pixels as an --offscreen run of the same script.
                    renderer = platform::OffscreenRenderer::create(pc.resources, error);
                    if (renderer == nullptr) {
                        err << error << '\n';
                        return kExitEnvironment;
                    }
                    renderer->show_particles();
                    renderer->set_overlay_drawer(&front);
                }
                if (view != nullptr) renderer->render(host.scene);
                if (!renderer->write_png(script.extra(d).file, error)) {
                    err << name << ":" << d.line << ": step " << step << ": " << error << '\n';
                    return kExitBadInput;  // an output that cannot be written
                }
#endif
            }
        }
        next = end;

        if (host.app.quit_requested()) {
            err << "quit at step " << step << '\n';
            // A script that meant to quit has nothing left to check; one that did not must fail.
            for (std::size_t i = end; i < commands.size(); ++i) {
                if (commands[i].verb != Command::Verb::Expect || commands[i].step > last) continue;
                err << "step " << commands[i].step << ": expect "
                    << script.extra(script.detail(commands[i])).source << " not checked: the game quit at step " << step << '\n';
                failed = true;
            }
            break;
        }
    }
    out.flush();
    if (!keeping.flush())
        err << "progress store: " << keeping.kept()
            << " saves could not be written before the end; they are lost\n";
    return failed ? kExitExpectFailed : kExitOk;
}

int run_file(const Options& options, std::ostream& out, std::ostream& err, ScriptView* view) {
    // What the run writes is checked before anything is read or opened.
    const RunFiles files{options.store, options.script};
    std::string why;
    if (!check_outputs(options, files, why)) {
        err << why << '\n';
        return kExitBadInput;
    }
    if (options.script.empty()) return run_parsed(options, Script{}, "(no script)", out, err, view);
    Script script;
    {
        // The text is read in one piece and let go once it is parsed: only the commands stay.
        std::string text, why;
        // A pipe (`--script <(...)`) is read to its end as a file is; either is bounded.
        if (platform::read_local_file(options.script, text, platform::FileSource::kWhole,
                                      kMaxScriptBytes, true, why) != platform::LocalRead::Read) {
            err << "cannot read the script '" << options.script << "'";
            if (!why.empty()) err << ": " << why;
            err << '\n';
            return kExitBadInput;
        }
        std::string error;
        if (!parse_script(text, options.script, script_rules(options, view), script, error)) {
            err << error << '\n';
            return kExitBadInput;
        }
    }
    for (const Command& c : script.commands) {
        if (c.verb != Command::Verb::Screenshot) continue;
        const CommandDetail& d = script.detail(c);
        if (!check_output("screenshot", script.extra(d).file, files, why)) {
            err << options.script << ":" << d.line << ": " << why << '\n';
            return kExitBadInput;
        }
    }
    return run_parsed(options, script, options.script, out, err, view);
}

}  // namespace

int run_headless(const Options& options, std::ostream& out, std::ostream& err) {
    return run_file(options, out, err, nullptr);
}

int run_in_view(const Options& options, ScriptView& view, std::ostream& out, std::ostream& err) {
    return run_file(options, out, err, &view);
}

}  // namespace rf::app
