// assetgen: draws every sprite sheet of the game and synthesises its sounds into a folder.
//   assetgen OUTPUT_DIR

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/assetgen/atlas.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/sounds.h"

namespace {

using rf::assetgen::Sheet;

struct Job {
    const char* path;
    std::function<void(Sheet&)> draw;
};

const Job kJobs[] = {
    {"player/unit warrior", rf::assetgen::draw_warrior},
    {"player/unit archer", rf::assetgen::draw_archer},
    {"player/unit cavarly", rf::assetgen::draw_cavalry},
    {"player/unit giant", rf::assetgen::draw_giant},
    {"player/unit bomber", rf::assetgen::draw_bomber},
    {"player/unit dragon", rf::assetgen::draw_dragon},
    {"item3", rf::assetgen::draw_ground},
    {"logo", rf::assetgen::draw_logo},
    {"item2", rf::assetgen::draw_item2},
    {"item1", rf::assetgen::draw_item1},
    {"drawpoint", rf::assetgen::draw_drawpoint},
    {"skill bar", rf::assetgen::draw_skill_bar},
    {"bar", rf::assetgen::draw_bar},
    {"UI-config", rf::assetgen::draw_ui_config},
    {"energy", rf::assetgen::draw_energy},
    {"bg-tree-2", rf::assetgen::draw_trees},
    {"coin", rf::assetgen::draw_coin},
    {"poring", rf::assetgen::draw_poring},
    {"cursor", rf::assetgen::draw_cursor},
    {"skill1", rf::assetgen::draw_skill1},
    {"skill2", rf::assetgen::draw_skill2},
    {"medal1", rf::assetgen::draw_medal},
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
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto start = std::chrono::steady_clock::now();
    long pixels = 0;
    for (const Job& job : kJobs) {
        Sheet sheet(job.path);
        job.draw(sheet);
        rf::assetgen::SheetStats stats;
        std::string error;
        if (!sheet.write(root, stats, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        pixels += static_cast<long>(stats.width) * stats.height;
        std::printf("%-22s %3d frames  %4d x %-4d\n", stats.path.c_str(), stats.frames, stats.width, stats.height);
    }
    const auto drawn = std::chrono::steady_clock::now();
#ifndef RF_ASSETGEN_NO_SOUNDS
    std::string error;
    if (!rf::assetgen::generate_sounds(root, error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
#endif
    const auto done = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("assetgen: %zu sheets, %.1f Mpx, drawn in %.0f ms; sounds in %.0f ms\n",
                sizeof kJobs / sizeof kJobs[0], pixels / 1e6, ms(start, drawn), ms(drawn, done));
    return 0;
}
