#pragma once
// Start-up of the scene: the controller connects to its sibling scripts and scene templates,
// fills every pool and loads the sprite catalogue; then the sound, effect and advert scripts
// start.

#include <string>
#include <string_view>

namespace rf {

struct Main;

struct CatalogueEntry {
    int index;
    const char* nick;
    const char* path;
};

// The 34 filled entries of the 60-entry sprite catalogue, by index.
extern const CatalogueEntry kCatalogue[34];

// Runs the start-up of every scene script in order. False if an asset could not be loaded;
// error then names the file.
bool start_scene(Main& m, std::string& error);

// The controller's own start-up: sibling scripts, scene references, pools, catalogue.
bool main_start(Main& m, std::string& error);

// Index of the first catalogue entry with this nick, -1 if none; empty entries never match.
int find_sprite(const Main& m, std::string_view nick);

}  // namespace rf
