#include "platform/memory_store.h"

namespace rf::platform {

std::int32_t MemoryStore::get_int(std::string_view key) {
    auto it = values_.find(key);
    return it != values_.end() && it->second.is_int ? it->second.int_value : 0;
}

std::string MemoryStore::get_string(std::string_view key) {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.is_int ? it->second.string_value : std::string();
}

void MemoryStore::set_int(std::string_view key, std::int32_t value) {
    Entry e;
    e.key = key;
    e.is_int = true;
    e.int_value = value;
    values_.insert_or_assign(std::string(key), std::move(e));
}

void MemoryStore::set_string(std::string_view key, std::string_view value) {
    Entry e;
    e.key = key;
    e.is_int = false;
    e.string_value = value;
    values_.insert_or_assign(std::string(key), std::move(e));
}

bool MemoryStore::has(std::string_view key) { return values_.find(key) != values_.end(); }

std::vector<KeyValueStore::Entry> MemoryStore::entries() {
    std::vector<Entry> out;
    for (const auto& [key, e] : values_) out.push_back(e);
    return out;
}

}  // namespace rf::platform
