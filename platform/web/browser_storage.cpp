// The page's localStorage as a StorageArea. Every call guards against the browser throwing:
// storage can be switched off, full, or forbidden to the page.

#include <emscripten.h>

#include <cstdlib>

#include "platform/web/web_store.h"

namespace {

// clang-format off
// Readable is enough: a full storage still holds the progress of earlier visits, and the store
// reports the writes it refuses.
EM_JS(int, rf_storage_usable, (), {
    try {
        return typeof window.localStorage.length === "number" ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, rf_storage_count, (), {
    try { return window.localStorage.length; } catch (e) { return 0; }
});

// The texts below come back in memory from malloc (the caller frees it), or null.
EM_JS(char*, rf_storage_key, (int index), {
    try {
        var k = window.localStorage.key(index);
        return k === null ? 0 : stringToNewUTF8(k);
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, rf_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        return v === null ? 0 : stringToNewUTF8(v);
    } catch (e) {
        return 0;
    }
});

EM_JS(int, rf_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::optional<std::string> take(char* text) {
    if (text == nullptr) return std::nullopt;
    std::string s(text);
    std::free(text);
    return s;
}

class LocalStorage final : public rf::platform::StorageArea {
public:
    std::vector<std::string> keys() override {
        std::vector<std::string> out;
        const int n = rf_storage_count();
        for (int i = 0; i < n; ++i)
            if (std::optional<std::string> k = take(rf_storage_key(i))) out.push_back(std::move(*k));
        return out;
    }
    std::optional<std::string> get(const std::string& key) override {
        return take(rf_storage_get(key.c_str()));
    }
    bool set(const std::string& key, const std::string& value) override {
        // Text with a NUL would be cut short on its way through UTF8ToString.
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            return false;
        return rf_storage_set(key.c_str(), value.c_str()) != 0;
    }
};

}  // namespace

namespace rf::platform {

std::unique_ptr<StorageArea> open_local_storage(Log* log) {
    if (rf_storage_usable() == 0) {
        if (log != nullptr) log->line("the browser offers no storage to this page");
        return nullptr;
    }
    return std::make_unique<LocalStorage>();
}

}  // namespace rf::platform
