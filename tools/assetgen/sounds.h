#pragma once
// Synthesises every audio clip of the game as a WAV file into the asset folder.

#include <filesystem>
#include <string>

namespace rf::assetgen {

bool generate_sounds(const std::filesystem::path& asset_dir, std::string& error);

}  // namespace rf::assetgen
