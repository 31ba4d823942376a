#pragma once
// Asset files through SDL's file access: a folder on the desktop, the package's assets on
// Android (a relative root), the preloaded file system in a browser.

#include "platform/files.h"

namespace rf::platform {

class SdlFiles final : public RootedFiles {
public:
    using RootedFiles::RootedFiles;
    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override;
    std::unique_ptr<FileStream> open(std::string_view path) override;
};

}  // namespace rf::platform
