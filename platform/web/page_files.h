#pragma once
// The files a web page preloaded. The page ships each sound as Ogg Vorbis in place of its WAV
// (a tenth of the size), so a ".wav" path is read from the ".ogg" beside it when there is one,
// and messages then name the file that was read. Everything else is the inner source's.

#include <set>
#include <string>

#include "platform/files.h"

namespace rf::platform {

class PageFiles final : public FileSource {
public:
    // The inner source must outlive this one.
    explicit PageFiles(FileSource& inner) : inner_(inner) {}

    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override;
    std::string where(std::string_view path) const override;

private:
    FileSource& inner_;
    std::set<std::string, std::less<>> from_ogg_;  // the .wav paths last read from their .ogg
};

// "x.wav" -> "x.ogg"; any other path as it is.
std::string ogg_in_place_of(std::string_view path);

}  // namespace rf::platform
