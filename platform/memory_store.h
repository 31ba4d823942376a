#pragma once
// A key-value store that lives only as long as the run: for tests and headless runs without
// a store file.

#include <map>
#include <string>

#include "platform/platform.h"

namespace rf::platform {

class MemoryStore final : public KeyValueStore {
public:
    std::int32_t get_int(std::string_view key) override;
    std::string get_string(std::string_view key) override;
    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    std::vector<Entry> entries() override;

private:
    Entry& slot(std::string_view key);  // the key's entry, made when it is new
    std::map<std::string, Entry, std::less<>> values_;
};

}  // namespace rf::platform
