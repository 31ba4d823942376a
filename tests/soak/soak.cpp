// The soak: the bot plays the game headless for as many steps as asked, and after every step
// the world and the store are checked (app/runner/invariants.h). Now and then the game is closed
// and started again on the same store, as a phone does with an app, so that the progress loaded at
// every start is checked against what the last run kept. Prints what was played and how fast;
// exits 1 at the first broken invariant, naming the step and what broke.
//
//   rf_soak [--steps N] [--seed S] [--restart-every N] [--report-every N] [--assets DIR]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/ad_setup.h"
#include "app/bot/bot.h"
#include "app/host.h"
#include "app/runner/invariants.h"
#include "game/core/world.h"
#include "platform/ads/house_ads.h"
#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"

namespace {

using namespace rf;

struct Settings {
    long steps = 100000;
    std::uint64_t seed = 1;
    long restart_every = 250000;
    long report_every = 0;
    std::string assets = RUSHFIELD_ASSET_DIR;
};

bool number(const char* s, long& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

// One run of the game on the soak's store: the devices and the host over them.
struct Run {
    Run(const std::string& assets, platform::KeyValueStore& store, std::uint64_t seed)
        : resources(assets),
          host({&resources, &audio, &input, &store, &log, &ads}, seed) {}
    platform::FileResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
    platform::HeadlessLog log;
    platform::HouseAds ads;  // our own adverts, ripening and counting down with the steps
    app::Host host;
};

void print_stats(const app::BotStats& s) {
    std::printf("screens: %ld steps home, %ld in the shop, %ld in battle, %ld on the logo, %ld with a window open\n",
                s.steps_home, s.steps_shop, s.steps_play, s.steps_other, s.steps_overlay);
    std::printf("battles: %ld started, %ld lost, %ld given up; best %ld kills, furthest camera %.0f\n",
                s.battles, s.lost, s.abandoned, s.best_kills, s.best_distance);
    std::printf("purchase windows that said the purse is too small: %ld; advert cards that came up: %ld\n",
                s.sorry_windows, s.adverts);
    std::printf("%-14s %10s %10s %10s\n", "action", "tried", "answered", "unanswered");
    for (int a = 0; a < app::kActs; ++a) {
        auto i = static_cast<std::size_t>(a);
        std::printf("%-14s %10ld %10ld %10ld\n", app::act_name(static_cast<app::Act>(a)), s.tried[i],
                    s.worked[i], s.failed[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Settings o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        long v = 0;
        bool has = i + 1 < argc;
        if (a == "--steps" && has && number(argv[i + 1], v)) {
            o.steps = v;
        } else if (a == "--seed" && has && number(argv[i + 1], v)) {
            o.seed = static_cast<std::uint64_t>(v);
        } else if (a == "--restart-every" && has && number(argv[i + 1], v)) {
            o.restart_every = v;
        } else if (a == "--report-every" && has && number(argv[i + 1], v)) {
            o.report_every = v;
        } else if (a == "--assets" && has) {
            o.assets = argv[i + 1];
        } else {
            std::fprintf(stderr,
                         "usage: rf_soak [--steps N] [--seed S] [--restart-every N] "
                         "[--report-every N] [--assets DIR]\n(bad or incomplete argument '%s')\n",
                         argv[i]);
            return 2;
        }
        ++i;
    }

    platform::MemoryStore store;
    app::Bot bot(o.seed);
    std::unique_ptr<Run> run;
    long starts = 0, full_lists = 0, since_start = 0;
    std::string why;
    auto begin = std::chrono::steady_clock::now();

    for (long step = 1; step <= o.steps; ++step) {
        if (!run || (o.restart_every > 0 && since_start >= o.restart_every)) {
            // Closed and started again: a new world on the same store.
            run.reset();
            run = std::make_unique<Run>(o.assets, store, o.seed + static_cast<std::uint64_t>(starts));
            if (!app::setup_ads(app::Options{}, run->host.world().ads, why) ||
                !run->host.start(why)) {
                std::fprintf(stderr, "rf_soak: the game cannot start: %s\n", why.c_str());
                return 3;
            }
            ++starts;
            since_start = 0;
        }
        Main& m = run->host.world();
        const app::Hand h = bot.next(m, &run->ads);
        run->input.down = h.down;
        run->input.up = h.up;
        run->input.held = h.held;
        run->input.back = h.back;
        run->input.x = h.x;
        run->input.y = h.y;
        run->audio.next_step();
        run->log.next_step();
        // An advert's card over the game takes what the hand does to it.
        run->ads.filter(run->input);
        run->ads.advance(app::kStepSeconds);
        run->host.turn(app::kStepSeconds);
        run->input.next_frame();
        ++since_start;

        if (run->host.app.quit_requested()) {
            std::fprintf(stderr, "rf_soak: step %ld (game step %.0f): the bot quit the game\n", step, m.fps);
            return 1;
        }
        if (!app::check_world(m, why) || !app::check_store(m, store, why)) {
            std::fprintf(stderr, "rf_soak: step %ld (game step %.0f, run %ld, section '%s', menu '%s'): %s\n",
                         step, m.fps, starts, m.section.c_str(), m.menu.c_str(), why.c_str());
            return 1;
        }
        if (!m.plane[kPlanes - 1].o.empty()) ++full_lists;
        if (o.report_every > 0 && step % o.report_every == 0) {
            double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            std::printf("%ld steps, %.0f steps/s, %ld battles\n", step, step / secs, bot.stats().battles);
            std::fflush(stdout);
        }
    }

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("soak: %ld steps, seed %llu, %ld starts of the game, every invariant held after every step\n",
                o.steps, static_cast<unsigned long long>(o.seed), starts);
    std::printf("time: %.1f s, %.0f steps/s\n", secs, static_cast<double>(o.steps) / secs);
    std::printf("steps with the display list full: %ld\n", full_lists);
    std::printf("store at the end:");
    for (const auto& e : store.entries())
        std::printf(" '%s'=%s", e.key.c_str(), e.is_int ? std::to_string(e.int_value).c_str() : ("\"" + e.string_value + "\"").c_str());
    std::printf("\n");
    print_stats(bot.stats());
    return 0;
}
