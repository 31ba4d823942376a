// The browser's progress store over a storage area: values survive a new store over the same
// area (a reload), entries it did not write read as missing, and a refused write is reported.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/web/web_store.h"

namespace rf::platform {
namespace {

// A storage area like the page's: text under text keys, possibly full.
class FakeArea final : public StorageArea {
public:
    std::vector<std::string> keys() override {
        std::vector<std::string> out;
        for (const auto& [k, v] : items) out.push_back(k);
        return out;
    }
    std::optional<std::string> get(const std::string& key) override {
        auto it = items.find(key);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& key, const std::string& value) override {
        if (full) return false;
        items[key] = value;
        return true;
    }

    std::map<std::string, std::string> items;
    bool full = false;
};

TEST(WebStoreTest, ValuesComeBackFromTheAreaInANewStore) {
    FakeArea area;
    {
        WebStore store(area, nullptr);
        store.set_int("gold", 1234);
        store.set_int("score distance", INT32_MIN);
        store.set_int("score kills", INT32_MAX);
        store.set_int("item plus 1", 0);
        store.set_string("once", "once");
        store.set_string("empty", "");
        store.set_string("odd", "i:7\nline two \xc3\xa9");  // looks like an encoded int
        store.set_int("gold", 99);                              // the last set wins
    }
    WebStore reloaded(area, nullptr);
    EXPECT_EQ(reloaded.get_int("gold"), 99);
    EXPECT_EQ(reloaded.get_int("score distance"), INT32_MIN);
    EXPECT_EQ(reloaded.get_int("score kills"), INT32_MAX);
    EXPECT_TRUE(reloaded.has("item plus 1"));
    EXPECT_EQ(reloaded.get_string("once"), "once");
    EXPECT_TRUE(reloaded.has("empty"));
    EXPECT_EQ(reloaded.get_string("odd"), "i:7\nline two \xc3\xa9");

    // A value is one type: the other reads as missing, as with the desktop store.
    EXPECT_EQ(reloaded.get_string("gold"), "");
    EXPECT_EQ(reloaded.get_int("once"), 0);
    EXPECT_FALSE(reloaded.has("missing"));
    EXPECT_EQ(reloaded.get_int("missing"), 0);
    EXPECT_EQ(reloaded.get_string("missing"), "");

    std::vector<std::string> keys;
    for (const auto& e : reloaded.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"empty", "gold", "item plus 1", "odd", "once",
                                              "score distance", "score kills"}));
    // Every entry sits under the store's own prefix, so other keys of the page stay apart.
    for (const auto& [k, v] : area.items) EXPECT_EQ(k.rfind("rushfield/", 0), 0u) << k;
}

TEST(WebStoreTest, KeysAreTakenLiterally) {
    FakeArea area;
    WebStore store(area, nullptr);
    store.set_int("gold", 1);
    store.set_int("Gold", 2);
    store.set_int("gold ", 3);
    store.set_int("rushfield/gold", 4);
    WebStore reloaded(area, nullptr);
    EXPECT_EQ(reloaded.get_int("gold"), 1);
    EXPECT_EQ(reloaded.get_int("Gold"), 2);
    EXPECT_EQ(reloaded.get_int("gold "), 3);
    EXPECT_EQ(reloaded.get_int("rushfield/gold"), 4);
}

// What someone (or something) else left in the area under our prefix, and the page's other keys.
TEST(WebStoreTest, EntriesOfAnotherShapeReadAsMissingAndStayUntilSet) {
    const struct {
        const char* stored;
        bool readable;
        bool is_int;
        std::int32_t int_value;
        const char* string_value;
    } cases[] = {
        {"i:42", true, true, 42, ""},
        {"i:-7", true, true, -7, ""},
        {"s:", true, false, 0, ""},
        {"s:i:1", true, false, 0, "i:1"},
        {"i:", false, false, 0, ""},
        {"i:+5", false, false, 0, ""},
        {"i: 5", false, false, 0, ""},
        {"i:5 ", false, false, 0, ""},
        {"i:12x", false, false, 0, ""},
        {"i:1.5", false, false, 0, ""},
        {"i:2147483648", false, false, 0, ""},   // one past the range
        {"i:-2147483649", false, false, 0, ""},  // one below it
        {"x:1", false, false, 0, ""},
        {"42", false, false, 0, ""},
        {"", false, false, 0, ""},
        {"s", false, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FakeArea area;
        area.items["rushfield/k"] = c.stored;
        area.items["another app's key"] = "i:5";
        WebStore store(area, nullptr);
        EXPECT_EQ(store.has("k"), c.readable);
        EXPECT_EQ(store.get_int("k"), c.readable && c.is_int ? c.int_value : 0);
        EXPECT_EQ(store.get_string("k"), c.readable ? c.string_value : "");
        EXPECT_EQ(store.entries().size(), c.readable ? 1u : 0u);
        EXPECT_FALSE(store.has("another app's key"));
        // Reading never rewrites; the game's own set replaces the entry.
        EXPECT_EQ(area.items["rushfield/k"], c.stored);
        store.set_int("k", 3);
        EXPECT_EQ(area.items["rushfield/k"], "i:3");
        EXPECT_EQ(area.items["another app's key"], "i:5");
    }
}

TEST(WebStoreTest, ARefusedWriteKeepsTheValueForTheRunAndSaysSoOnce) {
    FakeArea area;
    HeadlessLog log;
    WebStore store(area, &log);
    store.set_int("gold", 10);
    EXPECT_TRUE(store.all_kept());
    EXPECT_TRUE(log.lines.empty());

    area.full = true;
    store.set_int("gold", 20);
    store.set_string("once", "once");
    EXPECT_FALSE(store.all_kept());
    EXPECT_EQ(store.get_int("gold"), 20);  // the run goes on with it
    EXPECT_EQ(store.get_string("once"), "once");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("'gold'"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("may be lost"), std::string::npos) << log.lines[0];

    // What the browser kept is what a reload finds.
    WebStore reloaded(area, nullptr);
    EXPECT_EQ(reloaded.get_int("gold"), 10);
    EXPECT_FALSE(reloaded.has("once"));
}

}  // namespace
}  // namespace rf::platform
