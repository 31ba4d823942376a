// The progress store on SQLite: values, keys taken literally, durability across crashes and the
// handling of damaged files.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"

extern char** environ;

namespace rf::platform {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_all(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Asks SQLite itself, on a separate connection, about the file.
std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string answer = "(cannot open)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        answer = "(error)";
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return answer;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("rf_store_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "progress.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<KeyValueStore> open() { return open_sqlite_store(file_.string(), &log_); }

    fs::path dir_;
    fs::path file_;
    HeadlessLog log_;
};

TEST_F(StoreTest, ValuesRoundTripAndSurviveReopening) {
    struct Case {
        std::string key;
        bool is_int;
        std::int32_t i;
        std::string s;
    };
    const std::vector<Case> cases = {
        {"gold", true, 750, ""},
        {"score kills", true, INT32_MAX, ""},
        {"item plus select 1", true, -1, ""},
        {"minimum", true, INT32_MIN, ""},
        {"zero", true, 0, ""},
        {"once", false, 0, "once"},
        {"item plus 4", false, 0, "on"},
        {"empty", false, 0, ""},
        {"digits as text", false, 0, "123"},
        {"unicode", false, 0, "caf\xc3\xa9 \xe2\x82\xac"},
        {"inner nul", false, 0, std::string("a\0b", 3)},
        {"long", false, 0, std::string(10000, 'x')},
    };
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        for (const Case& c : cases) {
            if (c.is_int)
                store->set_int(c.key, c.i);
            else
                store->set_string(c.key, c.s);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(store->has(c.key));
            EXPECT_EQ(store->get_int(c.key), c.is_int ? c.i : 0);
            EXPECT_EQ(store->get_string(c.key), c.is_int ? "" : c.s);
        }
    }
    auto store = open();
    ASSERT_NE(store, nullptr);
    std::vector<KeyValueStore::Entry> entries = store->entries();
    ASSERT_EQ(entries.size(), cases.size());
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const KeyValueStore::Entry& e) { return e.key == c.key; });
        ASSERT_NE(it, entries.end());
        EXPECT_EQ(it->is_int, c.is_int);
        if (c.is_int)
            EXPECT_EQ(it->int_value, c.i);
        else
            EXPECT_EQ(it->string_value, c.s);
    }
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(StoreTest, MissingKeysReadAsZeroAndEmpty) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get_int("gold"), 0);
    EXPECT_EQ(store->get_string("once"), "");
    EXPECT_FALSE(store->has("gold"));
    EXPECT_TRUE(store->entries().empty());

    // Keys match exactly: neighbours in case, blanks or prefix are other keys.
    store->set_int("item plus 1", 5);
    for (const char* other : {"item plus 10", "item plus ", "Item plus 1", "item  plus 1", "item plus 1 "}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(store->has(other));
        EXPECT_EQ(store->get_int(other), 0);
    }
}

TEST_F(StoreTest, ASetReplacesTheValueAndItsKind) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->set_int("gold", 10);
    store->set_int("gold", 20);
    EXPECT_EQ(store->get_int("gold"), 20);
    store->set_string("gold", "on");
    EXPECT_EQ(store->get_int("gold"), 0);
    EXPECT_EQ(store->get_string("gold"), "on");
    store->set_int("gold", -3);
    EXPECT_EQ(store->get_string("gold"), "");
    EXPECT_EQ(store->get_int("gold"), -3);
    ASSERT_EQ(store->entries().size(), 1u);
}

TEST_F(StoreTest, KeysWithQuotesAndSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "'; DROP TABLE kv; --",
        "x' OR '1'='1",
        "gold\"); DELETE FROM kv; --",
        "%",
        "_",
        "?1",
        ":key",
        "",
        std::string("nul\0inside", 10),
        "back\\slash",
    };
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 99);
        for (std::size_t i = 0; i < keys.size(); ++i) store->set_int(keys[i], static_cast<int>(i) + 1);
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->get_int(keys[i]), static_cast<int>(i) + 1);
        // Wildcards and placeholders match nothing but themselves.
        EXPECT_FALSE(store->has("x"));
        EXPECT_FALSE(store->has("nul"));
        EXPECT_EQ(store->get_int("gold"), 99);
    }
    auto store = open();
    ASSERT_NE(store, nullptr);
    std::vector<std::string> stored;
    for (const auto& e : store->entries()) stored.push_back(e.key);
    std::vector<std::string> expected = keys;
    expected.push_back("gold");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(pragma(file_, "PRAGMA integrity_check"), "ok");
}

TEST_F(StoreTest, UsesWriteAheadLogAndCreatesItsFolder) {
    file_ = dir_ / "not" / "yet" / "there" / "progress.db";
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->set_string("once", "once");
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_EQ(pragma(file_, "PRAGMA journal_mode"), "wal");
    // The value is visible to another connection the moment set returns: it is committed.
    EXPECT_EQ(pragma(file_, "SELECT value FROM kv WHERE key = 'once'"), "once");
}

// A damaged or foreign file is kept aside, byte for byte, and the game gets a fresh store.
TEST_F(StoreTest, DamagedFilesAreMovedAsideAndAFreshStoreIsMade) {
    // A real store with enough data to span several pages, to be cut short below.
    std::string real;
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 300; ++i) store->set_string("key " + std::to_string(i), std::string(100, 'v'));
    }
    real = read_all(file_);
    ASSERT_GT(real.size(), 16384u);
    fs::remove(file_);

    std::string foreign;
    {
        sqlite3* db = nullptr;
        fs::path other = dir_ / "other.db";
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE notes (title TEXT); INSERT INTO notes VALUES ('keep me')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        foreign = read_all(other);
    }
    std::string header_then_garbage = real.substr(0, 100);
    for (int i = 0; i < 8000; ++i) header_then_garbage.push_back(static_cast<char>((i * 37 + 11) & 0xff));

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string garbage;
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xff));
    const std::vector<Case> cases = {
        {"garbage", garbage},
        {"text", "gold=750\nonce=once\n"},
        {"truncated to half", real.substr(0, real.size() / 2)},
        {"truncated inside the header", real.substr(0, 50)},
        {"header then garbage", header_then_garbage},
        {"another program's database", foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write_all(file_, c.bytes);
        log_.lines.clear();

        auto store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->entries().empty());
        store->set_int("gold", 12);
        EXPECT_EQ(store->get_int("gold"), 12);

        fs::path aside = file_.string() + ".damaged-1";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read_all(aside), c.bytes);
        ASSERT_EQ(log_.lines.size(), 1u);
        EXPECT_NE(log_.lines[0].find("cannot be used"), std::string::npos) << log_.lines[0];
        EXPECT_NE(log_.lines[0].find(aside.string()), std::string::npos) << log_.lines[0];

        // The fresh store is sound and a second damage does not overwrite the first.
        store.reset();
        EXPECT_EQ(open()->get_int("gold"), 12);
        write_all(file_, garbage);
        store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(read_all(aside), c.bytes);
        EXPECT_EQ(read_all(file_.string() + ".damaged-2"), garbage);
    }
}

TEST_F(StoreTest, AJournalOfADamagedFileMovesWithIt) {
    write_all(file_, "not a database at all, but long enough to have a header............");
    write_all(file_.string() + "-wal", "journal bytes");
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(read_all(file_.string() + ".damaged-1-wal"), "journal bytes");
    store->set_int("gold", 1);
    EXPECT_EQ(store->get_int("gold"), 1);
}

TEST_F(StoreTest, AFolderInThePlaceOfTheFileIsMovedAside) {
    fs::create_directories(file_ / "inside");
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->set_int("gold", 3);
    EXPECT_EQ(store->get_int("gold"), 3);
    EXPECT_TRUE(fs::is_directory(file_.string() + ".damaged-1/inside"));
}

// Runs the writer, kills it with SIGKILL once it has acknowledged `kill_after` sets (at once
// when 0, while it opens the store), and returns the keys it acknowledged. The kill follows
// the writer's own progress, never the clock, so a slow disk only makes the test slower.
std::vector<int> run_and_kill(const fs::path& file, const std::string& prefix, int kill_after) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string exe = RUSHFIELD_STORE_WRITER;
    std::string file_arg = file.string();
    std::string count = "1000000";
    char* argv[] = {exe.data(), file_arg.data(), const_cast<char*>(prefix.c_str()), count.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << exe;
        return {};
    }

    std::string out;
    char buf[4096];
    pollfd p{fds[0], POLLIN, 0};
    while (std::count(out.begin(), out.end(), '\n') < kill_after) {
        // A writer that stops acknowledging is a failure of its own, not a reason to hang.
        if (poll(&p, 1, 30000) <= 0) {
            ADD_FAILURE() << "the writer acknowledged nothing for 30 s";
            break;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    kill(pid, SIGKILL);
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";

    std::vector<int> acked;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) acked.push_back(std::stoi(line));
    return acked;
}

TEST_F(StoreTest, EveryAcknowledgedSetSurvivesAKill) {
    std::mt19937 rng(20261222);
    std::vector<std::pair<std::string, int>> survivors;  // prefix and count acknowledged
    constexpr int kTrials = 60;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string prefix = "t" + std::to_string(trial) + " ";
        // A few kills land while the store is being opened or created.
        const int kill_after = trial % 8 == 0 ? 0 : 1 + static_cast<int>(rng() % 30);
        std::vector<int> acked = run_and_kill(file_, prefix, kill_after);
        ASSERT_GE(static_cast<int>(acked.size()), kill_after);
        for (std::size_t i = 0; i < acked.size(); ++i) ASSERT_EQ(acked[i], static_cast<int>(i));
        survivors.emplace_back(prefix, static_cast<int>(acked.size()));

        log_.lines.clear();
        auto store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
        for (int i = 0; i < static_cast<int>(acked.size()); ++i) {
            std::string key = prefix + std::to_string(i);
            ASSERT_TRUE(store->has(key)) << key;
            if (i % 2 == 0)
                ASSERT_EQ(store->get_int(key), i * 7 + 1) << key;
            else
                ASSERT_EQ(store->get_string(key), "value " + std::to_string(i)) << key;
        }
    }
    // Later trials do not disturb what earlier ones left.
    auto store = open();
    ASSERT_NE(store, nullptr);
    for (const auto& [prefix, count] : survivors) {
        if (count > 0) {
            EXPECT_TRUE(store->has(prefix + std::to_string(count - 1))) << prefix;
        }
    }
    store.reset();
    EXPECT_EQ(pragma(file_, "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged-1"));
}

}  // namespace
}  // namespace rf::platform
