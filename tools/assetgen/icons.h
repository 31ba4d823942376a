#pragma once
// The page's icons (the installed app's and the phone's home screen's), drawn as PNG files.

#include <filesystem>
#include <string>

namespace rf::assetgen {

// Draws icon-192.png, icon-512.png, icon-maskable-512.png and apple-touch-icon.png into dir,
// making it when missing; false with a message naming the file that could not be written.
bool draw_icons(const std::filesystem::path& dir, std::string& error);

}  // namespace rf::assetgen
