/*
 * Tries the ".ogg" twin of a ".wav" path before the path itself, and remembers which one served so
 * that where() agrees with the last read().
 */
#include "platform/web/page_files.h"

namespace rf::platform {

namespace {
constexpr std::string_view kWav = ".wav";

bool is_wav(std::string_view path) {
    // Strictly longer: a bare ".wav" is left alone, as is "x.WAV".
    return path.size() > kWav.size() && path.substr(path.size() - kWav.size()) == kWav;
}
}  // namespace

std::string ogg_in_place_of(std::string_view path) {
    if (!is_wav(path)) return std::string(path);
    std::string ogg(path.substr(0, path.size() - kWav.size()));
    ogg += ".ogg";
    return ogg;
}

bool PageFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    if (is_wav(path)) {
        if (inner_.read(ogg_in_place_of(path), out, limit)) {
            from_ogg_.emplace(path);
            return true;
        }
        // An earlier read may have marked this path; left in, where() would still name the ".ogg".
        if (auto it = from_ogg_.find(path); it != from_ogg_.end()) from_ogg_.erase(it);
    }
    return inner_.read(path, out, limit);
}

std::string PageFiles::where(std::string_view path) const {
    if (from_ogg_.contains(path)) return inner_.where(ogg_in_place_of(path));
    return inner_.where(path);
}

}  // namespace rf::platform
