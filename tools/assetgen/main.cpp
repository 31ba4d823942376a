// assetgen: draws every sprite sheet of the game and synthesises its sounds into a folder.
//   assetgen OUTPUT_DIR
//   assetgen --icons OUTPUT_DIR   draws only the page's icons, into their own folder

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/sounds.h"

namespace {

using rf::assetgen::Sheet;

struct Job {
    const char* path;
    std::function<void(Sheet&)> draw;
    int density = 1;  // pixels per unit
};

// The units, small sprites and interface pieces, which the game draws at up to 300 % and a
// large window scales up again, are stored at two pixels per unit so that they stay sharp.
// The backdrop tiles, the trees, the logo and the full-view menu frames keep one pixel per
// unit: at two they would take four times the memory, and they are mostly soft shapes.
constexpr int kSharp = 2;

const Job kJobs[] = {
    {"player/unit warrior", rf::assetgen::draw_warrior, kSharp},
    {"player/unit archer", rf::assetgen::draw_archer, kSharp},
    {"player/unit cavarly", rf::assetgen::draw_cavalry, kSharp},
    {"player/unit giant", rf::assetgen::draw_giant, kSharp},
    {"player/unit bomber", rf::assetgen::draw_bomber, kSharp},
    {"player/unit dragon", rf::assetgen::draw_dragon, kSharp},
    {"item3", rf::assetgen::draw_ground},
    {"logo", rf::assetgen::draw_logo},
    {"item2", rf::assetgen::draw_item2, kSharp},
    {"item1", rf::assetgen::draw_item1, kSharp},
    {"drawpoint", rf::assetgen::draw_drawpoint, kSharp},
    {"skill bar", rf::assetgen::draw_skill_bar, kSharp},
    {"bar", rf::assetgen::draw_bar, kSharp},
    {"UI-config", rf::assetgen::draw_ui_config, kSharp},
    {"energy", rf::assetgen::draw_energy, kSharp},
    {"bg-tree-2", rf::assetgen::draw_trees},
    {"coin", rf::assetgen::draw_coin, kSharp},
    {"poring", rf::assetgen::draw_poring, kSharp},
    {"cursor", rf::assetgen::draw_cursor, kSharp},
    {"skill1", rf::assetgen::draw_skill1, kSharp},
    {"skill2", rf::assetgen::draw_skill2, kSharp},
    {"medal1", rf::assetgen::draw_medal, kSharp},
    {"bg/bgA1", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 0, 1); }},
    {"bg/bgA2", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 0, 2); }},
    {"bg/bgB1", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 1, 1); }},
    {"bg/bgB2", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 1, 2); }},
    {"bg/bgC1", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 2, 1); }},
    {"bg/bgC2", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 2, 2); }},
    {"bg/bgD1", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 3, 1); }},
    {"bg/bgD2", [](Sheet& s) { rf::assetgen::draw_backdrop(s, 3, 2); }},
    {"menu/home", rf::assetgen::draw_menu_home},
    {"menu/item", rf::assetgen::draw_menu_item},
    {"menu/top", rf::assetgen::draw_menu_top},
    {"menu/window simple", rf::assetgen::draw_window_simple},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        std::string error;
        if (!rf::assetgen::draw_icons(argv[2], error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "--icons") {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR | assetgen --icons OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto start = std::chrono::steady_clock::now();
    auto ms_since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };

    // Font set-up happens once here, before any worker draws text.
    {
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(probe);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_text_extents_t e;
        cairo_text_extents(cr, "RUSHFIELD", &e);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
    }

    // The sounds are made on their own thread while the sheets are drawn on a few workers.
    bool sounds_ok = true;
    std::string sound_error;
    double sound_ms = 0;
#ifndef RF_ASSETGEN_NO_SOUNDS
    std::thread sounds([&] {
        sounds_ok = rf::assetgen::generate_sounds(root, sound_error);
        sound_ms = ms_since();
    });
#endif
    constexpr std::size_t kCount = sizeof kJobs / sizeof kJobs[0];
    std::vector<rf::assetgen::SheetStats> stats(kCount);
    std::vector<std::string> errors(kCount);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < kCount; i = next++) {
            Sheet sheet(kJobs[i].path, kJobs[i].density);
            kJobs[i].draw(sheet);
            if (!sheet.write(root, stats[i], errors[i]) && errors[i].empty()) errors[i] = "cannot write a sheet";
        }
    };
    const unsigned workers = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    const double sheet_ms = ms_since();
#ifndef RF_ASSETGEN_NO_SOUNDS
    sounds.join();
#endif
    long pixels = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!errors[i].empty()) {
            std::fprintf(stderr, "assetgen: %s\n", errors[i].c_str());
            return 1;
        }
        pixels += static_cast<long>(stats[i].width) * stats[i].height;
        std::printf("%-22s %3d frames  %4d x %-4d  density %d\n", stats[i].path.c_str(), stats[i].frames,
                    stats[i].width, stats[i].height, stats[i].density);
    }
    if (!sounds_ok) {
        std::fprintf(stderr, "assetgen: %s\n", sound_error.c_str());
        return 1;
    }
    std::printf("assetgen: %zu sheets, %.1f Mpx, drawn in %.0f ms; sounds in %.0f ms; done in %.0f ms\n", kCount,
                pixels / 1e6, sheet_ms, sound_ms, ms_since());
    return 0;
}
