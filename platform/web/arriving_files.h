#pragma once
// The files of a page whose assets arrive in packages one after the other. Until a file has
// arrived, the few bytes of it that the game reads to check it at start (a sheet's size, a
// sound's kind) are answered from its head, shipped in the first package; a whole read is
// missing until the file itself is there. The page holds the game on a screen until the files
// the next screen draws have arrived, so a whole read never comes too early.

#include <string>

#include "platform/files.h"

namespace rf::platform {

class ArrivingFiles final : public FileSource {
public:
    // The most a read may ask for to be answered from a head.
    static constexpr std::size_t kHeadBytes = 64;

    // Both sources must outlive this one: files holds the files that are there, heads the
    // heads of those still to come under the same paths.
    ArrivingFiles(FileSource& files, FileSource& heads) : files_(files), heads_(heads) {}

    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override;
    std::string where(std::string_view path) const override { return files_.where(path); }
    std::unique_ptr<FileStream> open(std::string_view path) override { return files_.open(path); }

private:
    FileSource& files_;
    FileSource& heads_;
};

}  // namespace rf::platform
