#include "app/runner/runner.h"

#include <memory>
#include <ostream>
#include <string>

#include "app/assembly.h"
#include "app/bot/bot.h"
#include "app/host.h"
#include "app/outputs.h"
#include "app/runner/paths.h"
#include "app/layer/player_layer.h"
#include "app/record.h"
#include "app/runner/script.h"
#include "game/core/world.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/stream_log.h"
#if RUSHFIELD_HAVE_SDL
#include "app/layer/player_layer_draw.h"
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

    // The store is the assembly's.
    Host::Devices devices() { return {&resources, &audio, &input, nullptr, &log, &network()}; }

    // Offscreen runs show our own house adverts, as a window does, but a script makes them
    // ready; headless runs record the shows only.
    platform::AdNetwork& network() {
        return house_ads ? static_cast<platform::AdNetwork&>(house) : ads;
    }
    void report(platform::AdEvent e) { house_ads ? house.report(e) : ads.report(e); }

    platform::FileResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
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

// One scripted run, in the order its contract gives: the parts are put together (the store
// chain, the script's progress, the save log, the recorder, the host, the adverts), the game
// starts, the frames get somewhere to go (offscreen, a window or nowhere), then each step
// takes the script's input, runs one loop turn and answers the script's checks, until the last
// step or a quit; at the end the store is flushed.
class ScriptRun {
public:
    ScriptRun(const Options& options, const Script& script, std::string_view name,
              std::ostream& out, std::ostream& err, ScriptView* view, ScriptRecorder& recorder)
        : options_(options), script_(script), name_(name), out_(out), err_(err), view_(view),
          store_log_(err), pc_(resolve_asset_dir(options)), parts_(recorder) {
        pc_.house_ads = offscreen();
    }

    // The whole run; its exit status. last_step() then says how far it went.
    int run() {
        if (int status = assemble(); status != kExitOk) return status;
        if (int status = open_frames(); status != kExitOk) return status;
        parts_.make_bot(options_, seed_);
        probes_.reset(new World{*m_, &pc_.audio, &pc_.log});  // an aggregate
        const long last = options_.steps_given       ? options_.steps
                          : script_.commands.empty() ? 1000
                                                     : script_.last_step;
        for (long step = 1; step <= last; ++step) {
            // The player closing the window ends the run, as quitting does.
            if (view_ != nullptr && !view_->wait_for_step()) break;
            if (int status = play_step(step); status != kExitOk) return status;
            if (host_->app.quit_requested()) {
                quit_at(step, last);
                break;
            }
        }
        out_.flush();
        if (!parts_.store()->flush_at_the_end())
            err_ << "progress store: " << parts_.store()->kept()
                 << " saves could not be written before the end; they are lost\n";
        return failed_ ? kExitExpectFailed : kExitOk;
    }

    long last_step() const { return m_ != nullptr ? static_cast<long>(m_->fps) : 0; }

private:
    bool offscreen() const { return options_.mode == Options::Mode::Offscreen; }

    // Start-up, as the scene would: the checks of the outside inputs, the store, then the parts
    // over it and the scene scripts.
    int assemble() {
        std::string error;
        if (!check_inputs(options_, error)) {
            err_ << error << '\n';
            return kExitBadInput;
        }
        std::unique_ptr<platform::KeyValueStore> lasting;
        if (!options_.store.empty()) {
#if RUSHFIELD_HAVE_SQLITE
            lasting = platform::open_sqlite_store(options_.store, &store_log_);
            if (lasting == nullptr) {
                err_ << "cannot open the store '" << options_.store << "'\n";
                return kExitEnvironment;
            }
#else
            err_ << "cannot open the store '" << options_.store
                 << "': this build has no progress store (configured with RUSHFIELD_SQLITE=OFF)\n";
            return kExitEnvironment;
#endif
        } else {
            lasting = std::make_unique<platform::MemoryStore>();
        }
        // The command line has the last word over the script's start-up lines.
        seed_ = options_.seed_given || !script_.seed_given ? options_.seed : script_.seed;
        const bool ads_on =
            options_.ads_given || !script_.ads_given ? options_.ads_on : script_.ads_on;
        Host::Devices devices = pc_.devices();
        // Shown in a window, the run is heard as well: every clip is also decoded for the device.
#if RUSHFIELD_HAVE_SDL
        platform::MixerAudio* mixer = view_ != nullptr ? view_->audio() : nullptr;
        if (mixer != nullptr) {
            heard_ = std::make_unique<platform::SdlResources>(pc_.resources, *mixer, &pc_.log);
            both_ = std::make_unique<BothAudio>(pc_.audio, *mixer);
            devices.resources = heard_.get();
            devices.audio = both_.get();
        }
#endif
        // What the store cannot take yet is kept and saved again once it can.
        platform::KeepingStore& store = parts_.keep_store(std::move(lasting), &store_log_);
        // The progress the script starts from, as a recording found it; kept like any save when
        // the store cannot take it yet. The save log sees only the run's own saves.
        for (const StoreValue& v : script_.store) {
            if (v.is_int)
                store.set_int(v.key, v.int_value);
            else
                store.set_string(v.key, v.text);
        }
        parts_.log_saves(options_);
        if (!parts_.start_recording(options_, seed_, ads_on, pc_.network(), error)) {
            err_ << error << '\n';
            return kExitBadInput;
        }
        host_ = &parts_.make_host(devices, seed_);
        m_ = &host_->world();
        // The script's own `0 ads` line counts unless the command line said otherwise.
        if (!parts_.set_up_ads(options_, ads_on, error)) {
            err_ << error << '\n';
            return kExitBadInput;
        }
        // Where frames are drawn, the player's layer follows the steps over them; it only reads.
        parts_.layer_watch().hints.arm(options_.hints);
        parts_.watch_steps((offscreen() || view_ != nullptr) && !options_.plain);
        if (!host_->start(error)) {
            err_ << error << '\n';
            return kExitEnvironment;
        }
        return kExitOk;
    }

    // Where the frames go: the offscreen renderer, the view's window, or nowhere.
    int open_frames() {
        std::string error;
#if RUSHFIELD_HAVE_SDL
        if (offscreen()) {
            renderer_ = platform::OffscreenRenderer::create(pc_.resources, error);
            if (renderer_ == nullptr) {
                err_ << error << '\n';
                return kExitEnvironment;
            }
            renderer_->show_particles();
            renderer_->set_log(&platform_log_);
            // Offscreen frames come at the step rate and the particles move by the step's time,
            // so the same run gives the same screenshots on every machine.
            host_->move_particles(true);
            host_->show = [this](const platform::Scene& scene) {
                pc_.house.advance(static_cast<float>(kStepSeconds));
                renderer_->render(scene);
            };
        }
        ad_card_ = std::make_unique<platform::HouseAdCard>(pc_.house);
        front_.layer_on = !options_.plain;
        front_.world = m_;
        front_.watch = &parts_.layer_watch();
        front_.card = ad_card_.get();
        if (renderer_) renderer_->set_overlay_drawer(&front_);
#else
        if (offscreen()) {
            err_ << "--offscreen needs the renderer, and this build has none (configured with "
                    "RUSHFIELD_SDL=OFF)\n";
            return kExitEnvironment;
        }
#endif
        if (view_ != nullptr) {
            if (!view_->open(pc_.resources, error)) {
                err_ << error << '\n';
                return kExitEnvironment;
            }
            host_->move_particles(true);
            host_->show = [this](const platform::Scene& scene) { view_->show(scene); };
            view_->show_layer(*m_, options_.plain ? nullptr : &parts_.layer_watch());
        }
        return kExitOk;
    }

    // One step: the bot's hand and the commands due before it, one loop turn of one step's
    // time, then the commands that read what it did.
    int play_step(long step) {
        pc_.audio.next_step();
        pc_.log.next_step();

        const std::vector<Command>& commands = script_.commands;
        while (next_ < commands.size() && commands[next_].step < step) ++next_;
        const std::size_t first = next_;
        std::size_t end = first;
        while (end < commands.size() && commands[end].step == step) ++end;

        if (Bot* bot = parts_.bot()) {
            const Hand h = bot->next(*m_, pc_.house_ads ? &pc_.house : nullptr);
            pc_.input.down = h.down;
            pc_.input.up = h.up;
            pc_.input.held = h.held;
            pc_.input.back = h.back;
            pc_.input.x = h.x;
            pc_.input.y = h.y;
        }
        for (std::size_t i = first; i < end; ++i)
            if (commands[i].before_step())
                if (int status = before(commands[i], step); status != kExitOk) return status;

        // One loop turn of one step's time: a rendered frame samples the input (what an
        // advert's card takes never reaches the game), then one fixed step; the script's
        // presses last that frame.
        if (pc_.house_ads) pc_.house.filter(pc_.input);
        host_->turn(kStepSeconds);
        pc_.input.next_frame();

        for (std::size_t i = first; i < end; ++i)
            if (!commands[i].before_step())
                if (int status = after(commands[i], step); status != kExitOk) return status;
        next_ = end;
        end_ = end;
        return kExitOk;
    }

    // A command that acts before the step: a press, the back key, a set, a call, an ad event.
    int before(const Command& c, long step) {
        std::string error;
        switch (c.verb) {
            case Command::Verb::Back:
                pc_.input.back = true;
                break;
            case Command::Verb::Set: {
                const CommandDetail& d = script_.detail(c);
                if (!assign(script_.path(d), script_.value(d), *m_, error)) {
                    err_ << name_ << ":" << d.line << ": step " << step << ": " << error << '\n';
                    return kExitBadInput;
                }
                break;
            }
            case Command::Verb::Call: {
                const CommandDetail& d = script_.detail(c);
                Value result;
                if (d.routine->run(*m_, script_.extra(d).args.data(), result)) {
                    line_ = "{\"step\":";
                    write_json_number(line_, static_cast<double>(step));
                    line_ += ",\"call\":";
                    write_json_text(line_, d.routine->name);
                    line_ += ",\"result\":";
                    write_json(line_, result);
                    line_ += "}\n";
                    out_ << line_;
                }
                break;
            }
            case Command::Verb::Ad:
                // At once, so that the step's later commands see what it did.
                pc_.report(c.ad == Command::AdEvent::Ready    ? platform::AdEvent::Ready
                           : c.ad == Command::AdEvent::Expire ? platform::AdEvent::Expire
                                                              : platform::AdEvent::Reward);
                pc_.network().deliver_events();
                break;
            default:
                press(pc_.input, c);
                break;
        }
        return kExitOk;
    }

    // A command that reads the step's outcome: a dump, an expect, a screenshot.
    int after(const Command& c, long step) {
        const CommandDetail& d = script_.detail(c);
        if (c.verb == Command::Verb::Dump) {
            line_ = "{\"step\":";
            write_json_number(line_, static_cast<double>(step));
            for (std::uint32_t i = 0; i < d.path_count; ++i) {
                const Path& p = script_.path(d, i);
                line_ += ',';
                write_json_text(line_, p.text);
                line_ += ':';
                write_json(line_, evaluate(p, *probes_));
            }
            line_ += "}\n";
            out_ << line_;
        } else if (c.verb == Command::Verb::Expect) {
            Value actual = evaluate(script_.path(d), *probes_);
            if (!compare(actual, d.op, script_.value(d))) {
                err_ << "step " << step << ": expect " << script_.extra(d).source
                     << " failed (actual " << to_json(actual) << ")\n";
                failed_ = true;
            }
        } else if (c.verb == Command::Verb::Screenshot) {
#if RUSHFIELD_HAVE_SDL  // a script without a renderer is refused a screenshot when it is read
            std::string error;
            if (renderer_ == nullptr) {
                // In a window the picture is the offscreen renderer's, drawn when asked for:
                // the same pixels as an --offscreen run of the same script.
                renderer_ = platform::OffscreenRenderer::create(pc_.resources, error);
                if (renderer_ == nullptr) {
                    err_ << error << '\n';
                    return kExitEnvironment;
                }
                renderer_->show_particles();
                renderer_->set_overlay_drawer(&front_);
            }
            if (view_ != nullptr) renderer_->render(host_->scene);
            if (!renderer_->write_png(script_.extra(d).file, error)) {
                err_ << name_ << ":" << d.line << ": step " << step << ": " << error << '\n';
                return kExitBadInput;  // an output that cannot be written
            }
#endif
        }
        return kExitOk;
    }

    // A script that meant to quit has nothing left to check; one that did not must fail.
    void quit_at(long step, long last) {
        err_ << "quit at step " << step << '\n';
        const std::vector<Command>& commands = script_.commands;
        for (std::size_t i = end_; i < commands.size(); ++i) {
            if (commands[i].verb != Command::Verb::Expect || commands[i].step > last) continue;
            err_ << "step " << commands[i].step << ": expect "
                 << script_.extra(script_.detail(commands[i])).source
                 << " not checked: the game quit at step " << step << '\n';
            failed_ = true;
        }
    }

    const Options& options_;
    const Script& script_;
    std::string_view name_;
    std::ostream& out_;
    std::ostream& err_;
    ScriptView* view_;
    StreamLog store_log_;  // outlives the store
    Recorders pc_;
#if RUSHFIELD_HAVE_SDL
    std::unique_ptr<platform::SdlResources> heard_;
    std::unique_ptr<BothAudio> both_;
#endif
    Assembly parts_;
    Host* host_ = nullptr;
    Main* m_ = nullptr;
    std::uint64_t seed_ = 0;
#if RUSHFIELD_HAVE_SDL
    // What the platform itself has to say goes beside the run's failures, not into the game's
    // log.
    platform::StreamLog platform_log_{err_, "rushfield: "};
    std::unique_ptr<platform::OffscreenRenderer> renderer_;
    std::unique_ptr<platform::HouseAdCard> ad_card_;
    FrontLayers front_;
#endif
    std::unique_ptr<World> probes_;
    bool failed_ = false;
    std::string line_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

int run_parsed(const Options& options, const Script& script, std::string_view name,
               std::ostream& out, std::ostream& err, ScriptView* view) {
    ScriptRecorder recorder;
    long ran = 0;
    int status;
    {
        ScriptRun run(options, script, name, out, err, view, recorder);
        status = run.run();
        ran = run.last_step();
    }
    // However the run ended, the recording says how far it went; one that could not be
    // written is the run's failure.
    std::string error;
    if (!recorder.finish(ran, error)) {
        err << error << '\n';
        if (status == kExitOk || status == kExitExpectFailed) status = kExitBadInput;
    }
    return status;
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
