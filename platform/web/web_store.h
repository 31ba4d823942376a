#pragma once
// The progress store of the browser build, over the browser's own storage (localStorage in the
// page). Every set is written through at once, so progress survives a reload and a closed tab
// with nothing left to flush. Entries live under a prefix of their own, typed by a tag:
// "i:<decimal>" or "s:<text>". An entry of another shape (edited by hand, or another program's
// key under our prefix) reads as missing and is left alone until the game sets that key.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rf::platform {

// A browser storage area: text values under text keys, shared with whatever else the page
// keeps there.
class StorageArea {
public:
    virtual ~StorageArea() = default;
    virtual std::vector<std::string> keys() = 0;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    // False when the browser refused to keep it (storage full or switched off).
    virtual bool set(const std::string& key, const std::string& value) = 0;
};

class WebStore final : public KeyValueStore {
public:
    static constexpr std::string_view kPrefix = "rushfield/";

    // Reads every entry of ours from the area once; the area must outlive the store.
    WebStore(StorageArea& area, Log* log);

    std::int32_t get_int(std::string_view key) override;
    std::string get_string(std::string_view key) override;
    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    std::vector<Entry> entries() override;

    // Whether the browser has kept every set so far.
    bool all_kept() const { return all_kept_; }

private:
    void write(std::string_view key, Entry entry, const std::string& encoded);

    StorageArea& area_;
    Log* log_;
    std::map<std::string, Entry, std::less<>> values_;
    bool all_kept_ = true;
};

// An entry's stored text back to its value; false for any other shape.
bool decode_web_entry(std::string_view text, KeyValueStore::Entry& out);

// The page's localStorage; null (with a log line) when the browser offers none, as in some
// private windows. Only in the browser build.
std::unique_ptr<StorageArea> open_local_storage(Log* log);

}  // namespace rf::platform
