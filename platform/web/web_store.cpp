/*
 * Serves integers and strings from an in-memory map that the constructor fills from the storage
 * area, so reads never go back to the area. Both setters encode the value as tagged text and pass
 * it to write, which tries the area first and then updates the map whatever the answer was. Within
 * a run the map decides what is read; the area counts again at the next construction.
 */
#include "platform/web/web_store.h"

#include <charconv>
#include <cstdio>

namespace rf::platform {

bool decode_web_entry(std::string_view text, KeyValueStore::Entry& out) {
    if (text.size() < 2 || text[1] != ':') return false;
    std::string_view body = text.substr(2);
    if (text[0] == 's') {
        out.is_int = false;
        out.int_value = 0;
        out.string_value = std::string(body);
        return true;
    }
    // "i:-7" gives -7, while "i:" and "i:+7" are refused.
    if (text[0] != 'i' || body.empty() || body[0] == '+') return false;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // from_chars stops at the first non-digit without an error, so "i:12x" would pass as 12 but
    // for the end check. A refusal leaves out untouched.
    if (ec != std::errc() || end != body.data() + body.size()) return false;  // out of range too
    out.is_int = true;
    out.int_value = v;
    out.string_value.clear();
    return true;
}

WebStore::WebStore(StorageArea& area, Log* log) : area_(area), log_(log) {
    for (const std::string& k : area_.keys()) {
        if (k.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        std::optional<std::string> text = area_.get(k);
        Entry e;
        if (!text || !decode_web_entry(*text, e)) continue;
        e.key = k.substr(kPrefix.size());
        values_[e.key] = std::move(e);
    }
}

std::int32_t WebStore::get_int(std::string_view key) {
    auto it = values_.find(key);
    return it != values_.end() && it->second.is_int ? it->second.int_value : 0;
}

std::string WebStore::get_string(std::string_view key) {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.is_int ? it->second.string_value : std::string();
}

void WebStore::set_int(std::string_view key, std::int32_t value) {
    Entry e;
    e.is_int = true;
    e.int_value = value;
    write(key, std::move(e), "i:" + std::to_string(value));
}

void WebStore::set_string(std::string_view key, std::string_view value) {
    Entry e;
    e.is_int = false;
    e.string_value = std::string(value);
    write(key, std::move(e), "s:" + std::string(value));
}

void WebStore::write(std::string_view key, Entry entry, const std::string& encoded) {
    entry.key = std::string(key);
    // The run goes on with the value either way; only its survival is in doubt.
    if (!area_.set(std::string(kPrefix) + entry.key, encoded) && all_kept_) {
        // Never raised again, so only the first refused set is reported.
        all_kept_ = false;
        const std::string why = "the browser refused to keep progress ('" + entry.key +
                                "'): this run's progress may be lost when the page closes";
        std::fprintf(stderr, "rushfield: %s\n", why.c_str());
        if (log_ != nullptr) log_->line(why);
    }
    // The key is still intact for the lookup: std::move is only a cast, and the entry is emptied
    // later, by the assignment itself.
    values_[entry.key] = std::move(entry);
}

bool WebStore::has(std::string_view key) { return values_.find(key) != values_.end(); }

std::vector<KeyValueStore::Entry> WebStore::entries() {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [k, e] : values_) out.push_back(e);
    return out;
}

}  // namespace rf::platform
