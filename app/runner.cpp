#include "app/runner.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "app/ad_setup.h"
#include "app/bot.h"
#include "app/paths.h"
#include "app/save_log.h"
#include "app/script.h"
#include "app/host.h"
#include "game/core/world.h"
#include "platform/ads/house_ad_card.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/sdl/offscreen.h"
#include "platform/store/sqlite_store.h"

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
    const bool offscreen = options.mode == Options::Mode::Offscreen;
    Script script;
    std::string error;
    ScriptRules rules;
    rules.screenshots = offscreen;
    if (!parse_script(script_text, name, rules, script, error)) {
        err << error << '\n';
        return kExitBadInput;
    }
    if (options.bot) {
        // The bot's hand is the only one on the pointer and the back key.
        for (const Command& c : script.commands) {
            if (c.verb > Command::Verb::Back) continue;
            err << name << ":" << c.line << ": the bot plays the pointer and the back key itself; "
                << "a script for --bot can set, call, deliver ads and probe, but not press\n";
            return kExitBadInput;
        }
    }
    long last = options.steps_given       ? options.steps
                : script.commands.empty() ? 1000
                                          : script.last_step;

    // Start-up, as the scene would: platform first, then the scene scripts.
    StreamLog store_log(err);  // outlives the store
    Recorders pc(resolve_asset_dir(options));
    pc.house_ads = offscreen;
    if (!options.store.empty()) {
        pc.file_store = platform::open_sqlite_store(options.store, &store_log);
        if (pc.file_store == nullptr) {
            err << "cannot open the store '" << options.store << "'\n";
            return kExitEnvironment;
        }
        pc.store = pc.file_store.get();
    }
    // What the store cannot take yet is kept and saved again once it can.
    platform::KeepingStore keeping(*pc.store, &store_log);
    pc.store = &keeping;
    if (options.save_log_fd >= 0) {
        if (!fd_writable(options.save_log_fd, error)) {
            err << "--save-log: " << error << '\n';
            return kExitBadInput;
        }
        log_saves(keeping, options.save_log_fd);
    }
    Host host(pc.devices(), options.seed);
    Main& m = host.world();
    if (!setup_ads(options, m.ads, error)) {
        err << error << '\n';
        return kExitBadInput;
    }
    if (!host.start(error)) {
        err << error << '\n';
        return kExitEnvironment;
    }
    std::unique_ptr<platform::OffscreenRenderer> renderer;
    if (offscreen) {
        renderer = platform::OffscreenRenderer::create(pc.resources, error);
        if (renderer == nullptr) {
            err << error << '\n';
            return kExitEnvironment;
        }
        renderer->show_particles();
        // Offscreen frames come at the step rate and the particles move by the step's time,
        // so the same run gives the same screenshots on every machine.
        host.move_particles(true);
        host.show = [&renderer, &pc](const platform::Scene& scene) {
            pc.house.advance(static_cast<float>(kStepSeconds));
            renderer->render(scene);
        };
    }
    platform::HouseAdCard ad_card(pc.house);
    if (renderer) renderer->set_overlay_drawer(&ad_card);

    std::unique_ptr<Bot> bot;
    if (options.bot) bot = std::make_unique<Bot>(options.bot_seed_given ? options.bot_seed : options.seed);

    World probes{m, &pc.audio, &pc.log};
    bool failed = false;
    std::string line;
    std::size_t next = 0;
    const std::vector<Command>& commands = script.commands;
    for (long step = 1; step <= last; ++step) {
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
                case Command::Verb::Set:
                    if (!assign(c.paths[0], c.value, m, error)) {
                        err << name << ":" << c.line << ": step " << step << ": " << error << '\n';
                        return kExitBadInput;
                    }
                    break;
                case Command::Verb::Call: {
                    Value result;
                    if (c.routine->run(m, c.args.data(), result)) {
                        line = "{\"step\":";
                        write_json_number(line, static_cast<double>(step));
                        line += ",\"call\":";
                        write_json_text(line, c.routine->name);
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
            if (c.verb == Command::Verb::Dump) {
                line = "{\"step\":";
                write_json_number(line, static_cast<double>(step));
                for (const Path& p : c.paths) {
                    line += ',';
                    write_json_text(line, p.text);
                    line += ':';
                    write_json(line, evaluate(p, probes));
                }
                line += "}\n";
                out << line;
            } else if (c.verb == Command::Verb::Expect) {
                Value actual = evaluate(c.paths[0], probes);
                if (!compare(actual, c.op, c.value)) {
                    err << "step " << step << ": expect " << c.source << " failed (actual "
                        << to_json(actual) << ")\n";
                    failed = true;
                }
            } else if (c.verb == Command::Verb::Screenshot) {
                if (!renderer->write_png(c.file, error)) {
                    err << name << ":" << c.line << ": step " << step << ": " << error << '\n';
                    return kExitEnvironment;
                }
            }
        }
        next = end;

        if (host.app.quit_requested()) {
            err << "quit at step " << step << '\n';
            // A script that meant to quit has nothing left to check; one that did not must fail.
            for (std::size_t i = end; i < commands.size(); ++i) {
                if (commands[i].verb != Command::Verb::Expect || commands[i].step > last) continue;
                err << "step " << commands[i].step << ": expect " << commands[i].source
                    << " not checked: the game quit at step " << step << '\n';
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

int run_headless(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.script.empty()) return run_script(options, "", "(no script)", out, err);
    std::ifstream in(options.script, std::ios::binary);
    if (!in) {
        err << "cannot read the script '" << options.script << "'\n";
        return kExitBadInput;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run_script(options, text.str(), options.script, out, err);
}

}  // namespace rf::app
