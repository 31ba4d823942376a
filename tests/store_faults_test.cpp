// The progress store under a disk that fills up or turns read-only while the bot plays: the
// game goes on, says so once, keeps what it could not save, loses nothing already stored, and
// saves again once the disk takes it. The faults come from tests/faulty_disk.h.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/bot/bot.h"
#include "app/host.h"
#include "app/runner/invariants.h"
#include "game/core/world.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tests/faulty_disk.h"
#include "tests/test_world.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// --- the game on it ----------------------------------------------------------------------------

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(platform::KeyValueStore& s) {
    Snapshot out;
    for (const auto& e : s.entries())
        out[e.key] = e.is_int ? "i:" + std::to_string(e.int_value) : "s:" + e.string_value;
    return out;
}

// What is on disk, read by a connection of its own.
Snapshot on_disk(const fs::path& file) {
    Snapshot out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM kv", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        const unsigned char* v = sqlite3_column_text(st, 1);
        out[key] = (type == "integer" ? "i:" : "s:") + std::string(v ? reinterpret_cast<const char*>(v) : "");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class CountingLog final : public platform::Log {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    int count(std::string_view words) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(words) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;
};

struct Game {
    Game(platform::KeyValueStore& store, std::uint64_t seed)
        : host({&dev.resources, &dev.audio, &dev.input, &store, &dev.log, &dev.ads}, seed),
          bot(seed) {
        std::string error;
        started = host.start(error);
    }
    // One step as the runner makes it, with the bot's hand; false when an invariant broke.
    bool step(platform::KeyValueStore& store, std::string& why) {
        Main& m = host.world();
        app::Hand h = bot.next(m);
        dev.input.down = h.down;
        dev.input.up = h.up;
        dev.input.held = h.held;
        dev.input.back = h.back;
        dev.input.x = h.x;
        dev.input.y = h.y;
        host.turn(app::kStepSeconds);
        dev.input.next_frame();
        return app::check_world(m, why) && app::check_store(m, store, why);
    }
    test::TestDevices dev;
    app::Host host;
    app::Bot bot;
    bool started = false;
};

TEST(StoreFaults, ADiskThatFailsWhilePlayingLosesNothingAndIsSavedAgain) {
    struct Case {
        const char* name;
        test::Disk fault;
        const char* words;  // how SQLite names the refusal
    };
    const Case cases[] = {
        {"full", test::Disk::Full, "full"},
        {"read-only", test::Disk::ReadOnly, "I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("rf_store_faults_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / "progress.db";
        test::FaultyDisk disk;
        CountingLog log;
        auto lasting = platform::open_sqlite_store(file.string(), &log);
        ASSERT_TRUE(lasting);
        platform::KeepingStore store(*lasting, &log);
        long tried = 0, saved = 0;
        std::map<std::string, std::uint64_t> newest;  // each key's newest save
        std::set<std::uint64_t> durable_saves;
        store.watch([&](const platform::KeepingStore::Save& s, bool durable) {
            ++(durable ? saved : tried);
            if (durable) durable_saves.insert(s.number);
            else newest[s.key] = s.number;
        });
        // Every key's newest save is on disk (an older one a newer one replaced need not be).
        auto all_newest_saved = [&] {
            for (const auto& [key, number] : newest)
                if (!durable_saves.count(number)) return false;
            return true;
        };

        Game game(store, 21);
        ASSERT_TRUE(game.started);
        Main& m = game.host.world();
        std::string why;
        // Play until a battle's result has been saved.
        for (int i = 0; i < 40000 && saved < 16; ++i) ASSERT_TRUE(game.step(store, why)) << why;
        ASSERT_GE(saved, 16) << "a first start and a result";
        EXPECT_TRUE(all_newest_saved());
        const Snapshot before = on_disk(file);

        // The disk refuses: play on until at least two saves were refused.
        test::g_disk = c.fault;
        const long tried_then = tried;
        const double fps_then = m.fps;
        for (int i = 0; i < 80000 && (tried - tried_then < 2 || store.kept() == 0); ++i)
            ASSERT_TRUE(game.step(store, why)) << why << " at step " << m.fps;
        ASSERT_GE(tried - tried_then, 2);
        ASSERT_GT(store.kept(), 0u);
        EXPECT_GT(m.fps, fps_then);
        EXPECT_FALSE(game.host.app.quit_requested());
        // Said once, with the reason; the game's reads see what it kept.
        EXPECT_EQ(log.count("could not save"), 1) << testing::PrintToString(log.lines);
        EXPECT_EQ(log.count(c.words), 1) << testing::PrintToString(log.lines);
        EXPECT_EQ(on_disk(file), before) << "what was stored before stays as it was";
        EXPECT_NE(snapshot(store), before) << "the game has moved on";
        const Snapshot in_game = snapshot(store);

        // The disk takes writes again: the kept saves go with the next flush.
        test::g_disk = test::Disk::Fine;
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.kept(), 0u);
        EXPECT_EQ(log.count("saving again"), 1);
        EXPECT_EQ(on_disk(file), in_game);
        EXPECT_TRUE(all_newest_saved());
        // ...and the game goes on saving.
        const long tried_after = tried;
        for (int i = 0; i < 40000 && tried < tried_after + 2; ++i)
            ASSERT_TRUE(game.step(store, why)) << why;
        EXPECT_GE(tried, tried_after + 2);
        EXPECT_TRUE(all_newest_saved());
        EXPECT_EQ(on_disk(file), snapshot(store));
        fs::remove_all(dir);
    }
}

// A save refused while a value of the same key waits: only the newest is kept and saved, and a
// read before the disk is back gives that newest value.
TEST(StoreFaults, TheNewestRefusedValueOfAKeyIsTheOneKept) {
    platform::MemoryStore memory;
    class Refusing final : public platform::KeyValueStore {
    public:
        explicit Refusing(platform::KeyValueStore& s) : s_(s) {}
        std::int32_t get_int(std::string_view k) override { return s_.get_int(k); }
        std::string get_string(std::string_view k) override { return s_.get_string(k); }
        void set_int(std::string_view k, std::int32_t v) override {
            if (!refuse) s_.set_int(k, v);
        }
        void set_string(std::string_view k, std::string_view v) override {
            if (!refuse) s_.set_string(k, v);
        }
        bool has(std::string_view k) override { return s_.has(k); }
        std::vector<Entry> entries() override { return s_.entries(); }
        bool last_set_durable() const override { return !refuse; }
        bool refuse = false;

    private:
        platform::KeyValueStore& s_;
    } lasting(memory);
    CountingLog log;
    platform::KeepingStore store(lasting, &log);
    store.set_int("gold", 10);
    lasting.refuse = true;
    store.set_int("gold", 20);
    store.set_string("item plus 1", "on");
    store.set_int("gold", 30);
    EXPECT_EQ(store.kept(), 2u);
    EXPECT_EQ(store.get_int("gold"), 30);
    EXPECT_EQ(store.get_string("item plus 1"), "on");
    EXPECT_TRUE(store.has("item plus 1"));
    EXPECT_EQ(memory.get_int("gold"), 10);
    EXPECT_EQ(snapshot(store), (Snapshot{{"gold", "i:30"}, {"item plus 1", "s:on"}}));
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count("saving again"), 0);

    lasting.refuse = false;
    store.set_int("score kills", 4);  // the next save takes the kept ones along
    EXPECT_EQ(store.kept(), 0u);
    EXPECT_EQ(snapshot(memory), (Snapshot{{"gold", "i:30"}, {"item plus 1", "s:on"}, {"score kills", "i:4"}}));
    EXPECT_EQ(log.count("saving again"), 1);
}

// The end of a run gives the kept saves a few more offers: a store held for a moment by another
// program (a backup, a copy) takes them, and one that stays refused keeps them, said by false.
TEST(StoreFaults, TheLastFlushOffersTheKeptSavesAFewTimesMore) {
    class RefusingFor final : public platform::KeyValueStore {
    public:
        explicit RefusingFor(platform::KeyValueStore& s) : s_(s) {}
        std::int32_t get_int(std::string_view k) override { return s_.get_int(k); }
        std::string get_string(std::string_view k) override { return s_.get_string(k); }
        void set_int(std::string_view k, std::int32_t v) override {
            ++offers;
            durable_ = refusals == 0;
            if (durable_) s_.set_int(k, v); else --refusals;
        }
        void set_string(std::string_view k, std::string_view v) override {
            ++offers;
            durable_ = refusals == 0;
            if (durable_) s_.set_string(k, v); else --refusals;
        }
        bool has(std::string_view k) override { return s_.has(k); }
        std::vector<Entry> entries() override { return s_.entries(); }
        bool last_set_durable() const override { return durable_; }
        int refusals = 0;  // sets still to refuse
        int offers = 0;

    private:
        platform::KeyValueStore& s_;
        bool durable_ = true;
    };
    struct Case {
        int refusals;  // counting the save itself
        bool saved;
        int offers;
    };
    for (const Case c : {Case{1, true, 2}, Case{4, true, 5}, Case{6, true, 7}, Case{7, false, 7},
                         Case{50, false, 7}}) {
        SCOPED_TRACE(c.refusals);
        platform::MemoryStore memory;
        RefusingFor lasting(memory);
        CountingLog log;
        platform::KeepingStore store(lasting, &log);
        lasting.refusals = c.refusals;
        store.set_int("gold", 500);
        EXPECT_EQ(store.flush_at_the_end(5, std::chrono::milliseconds(0)), c.saved);
        EXPECT_EQ(lasting.offers, c.offers);  // the save, one flush, then at most five more
        EXPECT_EQ(memory.get_int("gold"), c.saved ? 500 : 0);
        EXPECT_EQ(store.kept(), c.saved ? 0u : 1u);
    }
}

}  // namespace
}  // namespace rf
