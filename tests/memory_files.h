#pragma once
// Asset files held in memory, with no disk behind them: what the game reads through a file
// source must work from a phone's package or a browser's preloaded files just the same.

#include <map>
#include <string>

#include "platform/files.h"

namespace rf::test {

class MemoryFiles final : public platform::FileSource {
public:
    bool read(std::string_view path, std::string& out, std::size_t limit = kWhole) override {
        ++reads;
        auto it = files.find(std::string(path));
        if (it == files.end()) return false;
        out = it->second.substr(0, limit);
        return true;
    }
    std::string where(std::string_view path) const override { return "mem:" + std::string(path); }

    std::map<std::string, std::string> files;
    int reads = 0;
};

}  // namespace rf::test
