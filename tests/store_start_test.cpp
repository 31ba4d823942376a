// The start's reading of stored progress when the first-start marker is damaged: the marker and
// the keys that are missing or of the wrong kind are mended, the rest of the progress stays,
// and it is said once. A true first start still writes every key.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/core/world.h"
#include "game/services/storage.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/web/web_store.h"
#include "tests/test_world.h"

namespace rf {
namespace {

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(platform::KeyValueStore& s) {
    Snapshot out;
    for (const auto& e : s.entries())
        out[e.key] = e.is_int ? "i:" + std::to_string(e.int_value) : "s:" + e.string_value;
    return out;
}

// Starts the world's storage on the given store; returns what the start said.
std::vector<std::string> start_on(test::TestWorld& w, platform::KeyValueStore& store) {
    platform::HeadlessLog log;
    w.m->pf.store = &store;
    w.m->pf.log = &log;
    storage_inicio(*w.m);
    w.m->pf.log = nullptr;
    return log.lines;
}

// A player's progress beside a damaged marker: some keys missing, one of the wrong kind.
void fill_progress(platform::KeyValueStore& s) {
    s.set_int("gold", 500);
    s.set_int("score distance", 120);
    s.set_string("score kills", "9");  // of the wrong kind
    s.set_string("item plus 1", "on");
    s.set_string("item plus 2", "on");
    s.set_string("item plus 4", "");
    s.set_int("item plus select 1", 1);
}

const Snapshot kMended = {
    {"gold", "i:500"},          {"item plus 1", "s:on"},      {"item plus 2", "s:on"},
    {"item plus 3", "s:"},      {"item plus 4", "s:"},        {"item plus 5", "s:"},
    {"item plus 6", "s:"},      {"item plus 7", "s:"},        {"item plus 8", "s:"},
    {"item plus 9", "s:"},      {"item plus select 1", "i:1"}, {"item plus select 2", "i:-1"},
    {"once", "s:once"},         {"score distance", "i:120"},  {"score kills", "i:0"},
};

TEST(StorageStart, ADamagedMarkerIsMendedWithoutWipingTheProgress) {
    struct Case {
        const char* name;
        void (*mark)(platform::KeyValueStore&);
    };
    const Case cases[] = {
        {"another text", [](platform::KeyValueStore& s) { s.set_string("once", "ONCE"); }},
        {"an integer", [](platform::KeyValueStore& s) { s.set_int("once", 1); }},
        {"the empty text", [](platform::KeyValueStore& s) { s.set_string("once", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w(false);
        platform::MemoryStore store;
        fill_progress(store);
        c.mark(store);

        std::vector<std::string> said = start_on(w, store);
        EXPECT_EQ(snapshot(store), kMended);
        EXPECT_EQ(w.m->gold, 500);
        EXPECT_EQ(w.m->item_plus[0].bought, "on");
        EXPECT_EQ(w.m->item_plus[1].bought, "on");
        EXPECT_EQ(w.m->item_plus[1].select, 1);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "stored progress: the first-start marker was damaged; mended it and 8 "
                           "key(s) that were missing or of the wrong kind, and kept the rest");

        // Mended once: the next start finds nothing to say.
        test::TestWorld again(false);
        EXPECT_TRUE(start_on(again, store).empty());
        EXPECT_EQ(snapshot(store), kMended);
    }
}

// The page's store goes through the same start: its tagged entries are mended the same way.
TEST(StorageStart, ThePagesDamagedMarkerIsMendedTheSameWay) {
    class Area final : public platform::StorageArea {
    public:
        std::vector<std::string> keys() override {
            std::vector<std::string> out;
            for (const auto& [k, v] : items) out.push_back(k);
            return out;
        }
        std::optional<std::string> get(const std::string& key) override {
            auto it = items.find(key);
            return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
        }
        bool set(const std::string& key, const std::string& value) override {
            items[key] = value;
            return true;
        }
        std::map<std::string, std::string> items;
    };
    for (const char* marker : {"s:ONCE", "i:1"}) {
        SCOPED_TRACE(marker);
        Area area;
        area.items = {{"rushfield/once", marker},
                      {"rushfield/gold", "i:500"},
                      {"rushfield/item plus 3", "s:on"}};
        platform::WebStore store(area, nullptr);
        test::TestWorld w(false);
        EXPECT_EQ(start_on(w, store).size(), 1u);
        EXPECT_EQ(w.m->gold, 500);
        EXPECT_EQ(area.items["rushfield/once"], "s:once");
        EXPECT_EQ(area.items["rushfield/gold"], "i:500");
        EXPECT_EQ(area.items["rushfield/item plus 3"], "s:on");
        EXPECT_EQ(area.items["rushfield/item plus select 1"], "i:-1");
        EXPECT_EQ(area.items.size(), 15u);
    }
}

// No marker at all is a first start, even beside keys a start cut short left: every key is
// written with its first value, and nothing is said.
TEST(StorageStart, WithoutAMarkerEveryKeyGetsItsFirstValue) {
    Snapshot first = kMended;
    first["gold"] = "i:0";
    first["item plus 1"] = first["item plus 2"] = "s:";
    first["item plus select 1"] = "i:-1";
    first["score distance"] = "i:0";
    for (bool cut_short : {false, true}) {
        SCOPED_TRACE(cut_short ? "a first start cut short" : "an empty store");
        platform::MemoryStore store;
        if (cut_short) fill_progress(store);
        test::TestWorld w(false);
        EXPECT_TRUE(start_on(w, store).empty());
        EXPECT_EQ(snapshot(store), first);
        EXPECT_EQ(w.m->gold, 0);
    }
}

}  // namespace
}  // namespace rf
