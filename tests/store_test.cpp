// The progress store on SQLite: values, keys taken literally, durability across crashes and the
// handling of damaged files.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <grp.h>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/world.h"
#include "game/services/storage.h"
#include "platform/headless/headless.h"
#include "platform/store/sqlite_store.h"
#include "tests/file_bytes.h"
#include "tests/test_world.h"

extern char** environ;

namespace rf::platform {
namespace {

namespace fs = std::filesystem;

using test::read_all;
using test::write_all;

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
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::all, ec);  // a test may have closed it
        fs::remove_all(dir_, ec);
    }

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
        // A schema SQLite answers "out of memory" for, found by the store fuzzer.
        {"a schema too large to read", read_all(fs::path(RUSHFIELD_TEST_DATA) / "schema_out_of_memory.db")},
        // A header whose write version no SQLite knows: it opens only for reading, whatever
        // the file's mode (found by the store fuzzer).
        {"a header that asks for an unknown format", read_all(fs::path(RUSHFIELD_TEST_DATA) / "newer_format.db")},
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

// Only a file can be a store: whatever else stands at the path is named, nothing is opened,
// made or moved, and the run goes on without a store.
TEST_F(StoreTest, WhatIsNotAFileAtThePathIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder"},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a named pipe"},
        {"socket",
         [](const fs::path& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(p.string().size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             close(fd);
         },
         "a socket"},
        {"symbolic link loop",
         [](const fs::path& p) {
             fs::create_symlink(p.string() + ".other", p);
             fs::create_symlink(p, p.string() + ".other");
         },
         "a symbolic link that loops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "p.db";  // short enough for a socket's address
        c.make(file_);
        std::vector<std::string> before;
        for (const auto& e : fs::directory_iterator(dir_)) before.push_back(e.path().filename());
        std::sort(before.begin(), before.end());
        log_.lines.clear();

        EXPECT_EQ(open(), nullptr);
        ASSERT_EQ(log_.lines.size(), 1u);
        EXPECT_EQ(log_.lines[0], "progress store '" + file_.string() + "' is " + c.said +
                                     ", not a file: it is left as it is, and progress will not "
                                     "be saved");
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(dir_)) after.push_back(e.path().filename());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "something was moved or made";
    }
    EXPECT_TRUE(fs::is_symlink(file_));
}

// Every message of the store goes one way: to the log it was given, or to stderr without one.
TEST_F(StoreTest, EachMessageGoesOnceThroughOneChannel) {
    write_all(file_, "not a database, and long enough to be taken for one's header......");
    ::testing::internal::CaptureStderr();
    auto store = open();
    std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(printed, "") << "also printed, besides the log";

    store.reset();
    write_all(file_, "damaged again, this time with no log to tell.........................");
    ::testing::internal::CaptureStderr();
    store = open_sqlite_store(file_.string(), nullptr);
    printed = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(printed, "rushfield: progress store '" + file_.string() +
                           "' cannot be used (file is not a database); kept it as '" +
                           file_.string() + ".damaged-2' and started a fresh store\n");
}

// Runs body as a user without privileges: the superuser writes to read-only files and folders
// as it likes, so only as someone else does a permission mean anything. Failures inside show
// as usual and fail the test.
void as_unprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    std::fflush(stdout);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0) {
            std::fprintf(stderr, "cannot give up the superuser's rights\n");
            _exit(2);
        }
        body();
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see above)";
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read |
                                fs::perms::others_read;
constexpr fs::perms kOpenFolder = fs::perms::all;
constexpr fs::perms kClosedFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                    fs::perms::others_exec;

// A store that cannot be made at all says why, once, and claims no move that did not happen.
TEST_F(StoreTest, AFolderThatCannotBeMadeIsNamedAndNothingIsMoved) {
    write_all(dir_ / "blocker", "a file where a folder should be");
    file_ = dir_ / "blocker" / "saves" / "progress.db";
    auto store = open();
    EXPECT_EQ(store, nullptr);
    ASSERT_EQ(log_.lines.size(), 1u) << log_.lines.back();
    const std::string& said = log_.lines[0];
    EXPECT_EQ(said.rfind("progress store '" + file_.string() + "': cannot create the folder '" +
                             (dir_ / "blocker" / "saves").string() + "' (",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("progress will not be saved"), std::string::npos) << said;
    EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(said.find("fresh store"), std::string::npos) << said;
    EXPECT_EQ(read_all(dir_ / "blocker"), "a file where a folder should be");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // A folder that is there but may not be written to.
    file_ = dir_ / "progress.db";
    fs::permissions(dir_, kClosedFolder);
    log_.lines.clear();
    as_unprivileged([&] {
        EXPECT_EQ(open(), nullptr);
        ASSERT_EQ(log_.lines.size(), 1u) << log_.lines.back();
        EXPECT_EQ(log_.lines[0], "progress store '" + file_.string() +
                                     "' cannot be created (unable to open database file); "
                                     "progress will not be saved");
    });
    fs::permissions(dir_, kOpenFolder);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A store the user may only read, or not read at all, is theirs to keep as it is: it stays in
// place, the run says which it is, plays on with what could be read, and writes nothing to it.
TEST_F(StoreTest, AReadOnlyOrUnreadableStoreIsLeftInPlaceAndReadWhereItCanBe) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 750);
        store->set_string("item plus 2", "on");
    }
    const std::string before = read_all(file_);
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
        const char* said;
        std::int32_t gold;  // what the run starts from
    };
    const Case cases[] = {
        {"read-only file", kReadOnly, kOpenFolder,
         "' cannot be written (the file is read-only): playing on with the progress read from it",
         750},
        {"read-only file in a read-only folder", kReadOnly, kClosedFolder,
         "' cannot be written (the file is read-only): playing on with the progress read from it",
         750},
        {"unreadable file", fs::perms::none, kOpenFolder,
         "' cannot be read (the file may not be read): it is left as it is, and progress will "
         "not be saved in this run",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(file_, c.file);
        fs::permissions(dir_, c.folder);
        log_.lines.clear();
        as_unprivileged([&] {
            auto store = open();
            ASSERT_NE(store, nullptr);
            ASSERT_EQ(log_.lines.size(), 1u);
            EXPECT_EQ(log_.lines[0].rfind("progress store '" + file_.string() + c.said, 0), 0u)
                << log_.lines[0];
            EXPECT_EQ(log_.lines[0].find("damaged"), std::string::npos) << log_.lines[0];
            EXPECT_EQ(store->get_int("gold"), c.gold);
            store->set_int("gold", 5);
            EXPECT_FALSE(store->last_set_durable());
            EXPECT_EQ(store->get_int("gold"), c.gold) << "a refused save reads as made";
        });
        fs::permissions(dir_, kOpenFolder);
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(read_all(file_), before);
        EXPECT_FALSE(fs::exists(file_.string() + ".damaged-1"));
    }
}

// Holds the store's file locked from another process, as a second copy of the game or a
// backup tool would, until the object goes.
class LockedElsewhere {
public:
    explicit LockedElsewhere(const fs::path& file) {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) return;
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(done[1]);
            sqlite3* db = nullptr;
            char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                              sqlite3_exec(db,
                                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                                           "UPDATE kv SET value = value;",
                                           nullptr, nullptr, nullptr) == SQLITE_OK
                          ? '1'
                          : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            char c;
            while (read(done[0], &c, 1) < 0) {
            }
            _exit(0);  // dies with the lock held and the transaction open
        }
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char ok = '0';
        if (read(ready[0], &ok, 1) != 1) ok = '0';
        close(ready[0]);
        locked_ = ok == '1';
    }
    ~LockedElsewhere() {
        if (pid_ <= 0) return;
        close(done_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    LockedElsewhere(const LockedElsewhere&) = delete;
    LockedElsewhere& operator=(const LockedElsewhere&) = delete;
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool locked_ = false;
};

// A store another program holds is neither taken for damaged nor touched: the run plays on
// with the progress it holds, and saves once the other program lets go.
TEST_F(StoreTest, AStoreLockedByAnotherProcessIsReadAndSavedOnceItIsFree) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 750);
    }
    std::unique_ptr<KeyValueStore> store;
    {
        LockedElsewhere other(file_);
        ASSERT_TRUE(other.locked());
        store = open();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(log_.lines.size(), 1u);
        EXPECT_EQ(log_.lines[0].rfind("progress store '" + file_.string() +
                                          "' cannot be written (database is locked",
                                      0),
                  0u)
            << log_.lines[0];
        EXPECT_EQ(store->get_int("gold"), 750);
        store->set_int("gold", 800);
        EXPECT_FALSE(store->last_set_durable());
    }
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged-1"));
    store->set_int("gold", 800);
    EXPECT_TRUE(store->last_set_durable());
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get_int("gold"), 800);
}

// Makes every write to a file fail with EFBIG, as a full disk does, until the object goes.
class DiskFull {
public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &before_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing us
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, old_signal_);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit before_{};
    void (*old_signal_)(int) = SIG_DFL;
};

// The disk fills up in the middle of a game: the game goes on with what it has, the store says
// so once however many saves fail, and nothing that was stored before is lost.
TEST_F(StoreTest, AStoreThatBecomesUnwritableSaysSoOnceAndLosesNothingStored) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    test::TestWorld w(false);
    Main& m = *w.m;
    m.pf.store = store.get();
    m.pf.log = &log_;
    ASSERT_TRUE(start_scene(m, w.start_error)) << w.start_error;
    for (int i = 0; i < 200; ++i) w.turn();  // past the logo: the store is set up
    ASSERT_EQ(m.section, "home");
    m.gold = 750;
    storage_int_set(m, "gold", m.gold);
    storage_str_set(m, "item plus 3", "on");
    const std::vector<KeyValueStore::Entry> stored = store->entries();
    ASSERT_GT(stored.size(), 10u);
    ASSERT_TRUE(log_.lines.empty()) << log_.lines.front();

    double fps = 0;
    std::vector<std::string> said;
    std::int32_t gold_read = 0;
    {
        DiskFull full;
        // An advert watched to its end pays 500 gold and saves it; so do a few more sets.
        w.platform.ads.report(platform::HeadlessAds::Event::Ready);
        w.platform.ads.deliver_events();
        w.platform.ads.report(platform::HeadlessAds::Event::Expire);
        w.platform.ads.deliver_events();
        for (int i = 0; i < 50; ++i) {
            storage_int_set(m, "score kills", i);
            w.turn();
        }
        fps = m.fps;
        gold_read = store->get_int("gold");
        said = log_.lines;
    }
    EXPECT_EQ(fps, 250) << "the game stopped";
    EXPECT_EQ(m.gold, 1250) << "the game keeps the gold it was paid";
    EXPECT_EQ(gold_read, 750) << "what was stored still reads back";
    std::vector<std::string> store_lines;
    for (const std::string& l : said)
        if (l.rfind("progress store", 0) == 0) store_lines.push_back(l);
    ASSERT_EQ(store_lines.size(), 1u) << "said once, not for every failed save: " << store_lines.back();
    EXPECT_EQ(store_lines[0].rfind("progress store '" + file_.string() + "': could not save 'gold': ", 0), 0u)
        << store_lines[0];

    // With room again, saving resumes; after a restart everything stored before is there.
    store->set_int("gold", 1250);
    store.reset();
    store = open();
    ASSERT_NE(store, nullptr);
    std::vector<KeyValueStore::Entry> after = store->entries();
    ASSERT_EQ(after.size(), stored.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].key);
        EXPECT_EQ(after[i].key, stored[i].key);
        if (after[i].key == "gold") {
            EXPECT_EQ(after[i].int_value, 1250);
            continue;
        }
        EXPECT_EQ(after[i].is_int, stored[i].is_int);
        EXPECT_EQ(after[i].int_value, stored[i].int_value);
        EXPECT_EQ(after[i].string_value, stored[i].string_value);
    }
    EXPECT_EQ(pragma(file_, "PRAGMA integrity_check"), "ok");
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
