/*
 * Keeps entries in an ordered map, each holding an integer or a string as is_int says. Both
 * setters find or make the entry through slot and reset the half they do not use; the getters
 * answer 0 or an empty string when the key is absent or holds the other type.
 */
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

// A key already held is written in place, so that saving a known key allocates nothing.
KeyValueStore::Entry& MemoryStore::slot(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) return found->second;
    Entry& e = values_[std::string(key)];
    // The entry repeats its key because entries returns the values without the map's keys.
    e.key = key;
    return e;
}

void MemoryStore::set_int(std::string_view key, std::int32_t value) {
    Entry& e = slot(key);
    e.is_int = true;
    e.int_value = value;
    e.string_value.clear();
}

void MemoryStore::set_string(std::string_view key, std::string_view value) {
    Entry& e = slot(key);
    e.is_int = false;
    e.int_value = 0;
    e.string_value = value;
}

bool MemoryStore::has(std::string_view key) { return values_.find(key) != values_.end(); }

std::vector<KeyValueStore::Entry> MemoryStore::entries() {
    std::vector<Entry> out;
    for (const auto& [key, e] : values_) out.push_back(e);
    return out;
}

}  // namespace rf::platform
