#include "platform/sdl/sdl_files.h"

#include <SDL.h>

#include <algorithm>

namespace rf::platform {

bool SdlFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    out.clear();
    SDL_RWops* rw = SDL_RWFromFile(where(path).c_str(), "rb");
    if (rw == nullptr) return false;
    // The size is known for files, not for every stream; the loop reads to the end either way.
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(std::min(static_cast<std::size_t>(size), limit));
    char buf[16384];
    bool ok = true;
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buf, limit - out.size());
        const std::size_t got = SDL_RWread(rw, buf, 1, want);
        out.append(buf, got);
        if (got < want) {
            // SDL says why it stopped only when something went wrong.
            ok = size < 0 || static_cast<Sint64>(out.size()) == size;
            break;
        }
    }
    SDL_RWclose(rw);
    return ok;
}

}  // namespace rf::platform
