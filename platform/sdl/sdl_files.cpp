#include "platform/sdl/sdl_files.h"

#include <SDL.h>

#include <algorithm>

namespace rf::platform {

// On the desktop the assets are files of the machine: read through their descriptors, so that
// a folder, a FIFO or a device in a file's place is refused instead of read for ever. A phone's
// package and the page's preloaded files are only reached through SDL.
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define RF_LOCAL_FILES 1
#endif

bool SdlFiles::read(std::string_view path, std::string& out, std::size_t limit) {
#if RF_LOCAL_FILES
    return read_local_file(where(path), out, limit, kMaxAssetBytes, false, fault_) ==
           LocalRead::Read;
#else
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
#endif
}

#if !RF_LOCAL_FILES
namespace {
class SdlStream final : public FileStream {
public:
    SdlStream(SDL_RWops* rw, std::uint64_t size) : rw_(rw), size_(size) {}
    ~SdlStream() override { SDL_RWclose(rw_); }
    SdlStream(const SdlStream&) = delete;
    SdlStream& operator=(const SdlStream&) = delete;
    std::size_t read(void* to, std::size_t n) override { return SDL_RWread(rw_, to, 1, n); }
    bool seek(std::uint64_t at) override {
        return at <= size_ && SDL_RWseek(rw_, static_cast<Sint64>(at), RW_SEEK_SET) >= 0;
    }
    std::uint64_t size() const override { return size_; }

private:
    SDL_RWops* rw_;
    std::uint64_t size_;
};
}  // namespace
#endif

std::unique_ptr<FileStream> SdlFiles::open(std::string_view path) {
#if RF_LOCAL_FILES
    return open_local_file(where(path), fault_);
#else
    SDL_RWops* rw = SDL_RWFromFile(where(path).c_str(), "rb");
    if (rw == nullptr) return nullptr;
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0) {
        // A stream of unknown length is served from memory, read whole.
        SDL_RWclose(rw);
        return FileSource::open(path);
    }
    return std::make_unique<SdlStream>(rw, static_cast<std::uint64_t>(size));
#endif
}

}  // namespace rf::platform
