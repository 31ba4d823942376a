#pragma once
// Asset files through SDL's file access: a folder on the desktop, the package's assets on
// Android (a relative root), the preloaded file system in a browser.

#include "platform/files.h"

namespace rf::platform {

class SdlFiles final : public FileSource {
public:
    explicit SdlFiles(std::string root) : root_(std::move(root)) {}
    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override;
    std::string where(std::string_view path) const override { return join_path(root_, path); }

private:
    std::string root_;
};

}  // namespace rf::platform
