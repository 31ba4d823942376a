// What a store's owner and its disk can do to stored progress: a second copy of the game on
// the same file is kept out, a start on a full disk keeps the store and plays on with it,
// another program's lock never makes the game wait, every acknowledged set is synced to the
// disk, and a kept save is reported lasting only once it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keeping_store.h"
#include "platform/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "tests/faulty_disk.h"
#include "tests/file_bytes.h"

namespace rf::platform {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool said(const std::vector<std::string>& lines, const std::string& words) {
    for (const auto& l : lines)
        if (l.find(words) != std::string::npos) return true;
    return false;
}

class StoreSafety : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rf_store_safety_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "progress.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<KeyValueStore> open(bool* in_use = nullptr) {
        return open_sqlite_store(file_.string(), &log_, in_use);
    }
    // Every name in the folder but SQLite's journals, so that a test can see nothing was moved.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
            out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir_;
    fs::path file_;
    HeadlessLog log_;
};

// A second game in another process that opens the store and holds it until it is killed.
class OtherGame {
public:
    explicit OtherGame(const fs::path& file) {
        int ready[2];
        if (pipe(ready) != 0) return;
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            auto store = open_sqlite_store(file.string(), nullptr);
            char ok = store != nullptr ? '1' : '0';
            if (store) store->set_int("gold", 1250);
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            for (;;) pause();
        }
        close(ready[1]);
        char ok = '0';
        if (read(ready[0], &ok, 1) != 1) ok = '0';
        close(ready[0]);
        owns_ = ok == '1';
    }
    ~OtherGame() { kill9(); }
    void kill9() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    bool owns() const { return owns_; }

private:
    pid_t pid_ = -1;
    bool owns_ = false;
};

// Two copies on one store would each write back their own view, the last one winning: the
// second is refused, says whose store it is, and the store is free again the moment the first
// is killed outright.
TEST_F(StoreSafety, OnlyOneRunningGameOwnsAStoreAndAKilledOneFreesIt) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 750);
    }
    OtherGame other(file_);
    ASSERT_TRUE(other.owns());
    bool in_use = false;
    EXPECT_EQ(open(&in_use), nullptr);
    EXPECT_TRUE(in_use);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0], "progress store '" + file_.string() +
                                 "' cannot be used by this copy: another running copy of the "
                                 "game has it open, and only one at a time may use it");

    // The runner says so too, and stops before it plays.
    const fs::path err = dir_ / "stderr";
    const std::string command = quoted(RUSHFIELD_EXE) + " --headless --steps 10 --store " +
                                quoted(file_.string()) + " 2>" + quoted(err.string());
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string printed = test::read_all(err);
    EXPECT_NE(printed.find("'" + file_.string() + "' cannot be used by this copy: another running copy"),
              std::string::npos)
        << printed;

    other.kill9();
    log_.lines.clear();
    auto store = open(&in_use);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(in_use);
    EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
    EXPECT_EQ(store->get_int("gold"), 1250) << "the killed game's acknowledged save is there";
    EXPECT_EQ(names(), (std::vector<std::string>{"progress.db", "stderr"}));
}

// A store opened twice by one process is two owners all the same.
TEST_F(StoreSafety, ASecondOpenInTheSameProcessIsRefusedUntilTheFirstCloses) {
    auto first = open();
    ASSERT_NE(first, nullptr);
    bool in_use = false;
    EXPECT_EQ(open(&in_use), nullptr);
    EXPECT_TRUE(in_use);
    first.reset();
    EXPECT_NE(open(&in_use), nullptr);
    EXPECT_FALSE(in_use);
}

// A start on a disk so full that not even the journal's shared memory can be made: the store
// is sound, so it stays where it is, its progress is read and played with, saves are kept, and
// once the disk has room they are made.
TEST_F(StoreSafety, AStartOnAFullDiskKeepsTheStoreAndSavesOnceThereIsRoom) {
    test::FaultyDisk disk;
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 750);
        store->set_string("item plus 2", "on");
    }
    const std::string before = test::read_all(file_);
    const std::vector<std::string> files = names();

    test::g_disk = test::Disk::NoRoom;
    auto lasting = open();
    ASSERT_NE(lasting, nullptr);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].rfind("progress store '" + file_.string() + "' cannot be written (", 0), 0u)
        << log_.lines[0];
    EXPECT_NE(log_.lines[0].find("playing on with the progress read from it; saves are kept"),
              std::string::npos)
        << log_.lines[0];
    EXPECT_EQ(lasting->get_int("gold"), 750);
    EXPECT_EQ(lasting->get_string("item plus 2"), "on");

    KeepingStore store(*lasting, &log_);
    store.set_int("gold", 1250);
    store.set_int("score kills", 7);
    EXPECT_FALSE(store.last_set_durable());
    EXPECT_EQ(store.kept(), 2u);
    EXPECT_EQ(store.get_int("gold"), 1250);
    EXPECT_EQ(test::read_all(file_), before) << "the store was changed while the disk was full";
    EXPECT_EQ(names(), files) << "a file was moved or left beside the store";

    test::g_disk = test::Disk::Fine;
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(said(log_.lines, "saving again"));
    store.set_int("score distance", 40);
    EXPECT_TRUE(store.last_set_durable());
    lasting.reset();
    auto reopened = open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->get_int("gold"), 1250);
    EXPECT_EQ(reopened->get_int("score kills"), 7);
    EXPECT_EQ(reopened->get_int("score distance"), 40);
    EXPECT_EQ(reopened->get_string("item plus 2"), "on");
}

// Another program (a backup tool, an sqlite3 shell) holding the write lock: a save is refused
// at once instead of waiting for the lock, kept, and made when the lock goes.
TEST_F(StoreSafety, AnotherProgramsWriteLockNeverMakesASaveWait) {
    test::FaultyDisk disk;
    auto lasting = open();
    ASSERT_NE(lasting, nullptr);
    lasting->set_int("gold", 750);
    KeepingStore store(*lasting, &log_);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    test::g_sleeps = 0;
    for (int i = 1; i <= 5; ++i) store.set_int("gold", 750 + i);
    EXPECT_EQ(test::g_sleeps, 0) << "a save waited for the other program's lock";
    EXPECT_FALSE(store.last_set_durable());
    EXPECT_EQ(store.kept(), 1u);
    EXPECT_EQ(store.get_int("gold"), 755);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(test::g_sleeps, 0);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(lasting->get_int("gold"), 755);
}

// Every set is its own durable transaction: the log it is written to reaches the disk before
// the set returns, so a power cut after it loses nothing. (With syncs left to the next
// checkpoint a killed process keeps its saves, a machine that loses power does not.)
TEST_F(StoreSafety, EveryAcknowledgedSetIsSyncedToTheDisk) {
    test::FaultyDisk disk;
    auto store = open();
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("set " + std::to_string(i));
        const long before = test::g_wal_syncs;
        if (i % 2 == 0)
            store->set_int("gold", i);
        else
            store->set_string("item plus 1", "on" + std::to_string(i));
        ASSERT_TRUE(store->last_set_durable());
        EXPECT_GE(test::g_wal_syncs, before + 1) << "acknowledged without a sync of the log";
    }
}

// On a disk with little room the write-ahead log fills it long before SQLite would fold it
// into the file on its own: a save that finds the disk full folds it first, and is made.
TEST_F(StoreSafety, ALogThatFillsTheDiskIsFoldedIntoTheFileAndTheSaveMade) {
    test::FaultyDisk disk;
    auto store = open();
    ASSERT_NE(store, nullptr);
    test::g_wal_room = 64 * 1024;  // room for a few sets' pages, far below SQLite's own fold
    for (int i = 0; i < 200; ++i) {
        store->set_int("gold", i);
        ASSERT_TRUE(store->last_set_durable()) << "set " << i << " refused";
    }
    EXPECT_TRUE(log_.lines.empty()) << log_.lines.front();
    store.reset();
    test::g_wal_room = 0;
    auto reopened = open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->get_int("gold"), 199);
}

// A lasting store that refuses saves while told to.
class RefusingStore final : public KeyValueStore {
public:
    std::int32_t get_int(std::string_view key) override { return inner.get_int(key); }
    std::string get_string(std::string_view key) override { return inner.get_string(key); }
    void set_int(std::string_view key, std::int32_t value) override {
        durable = !refuse;
        if (durable) inner.set_int(key, value);
    }
    void set_string(std::string_view key, std::string_view value) override {
        durable = !refuse;
        if (durable) inner.set_string(key, value);
    }
    bool has(std::string_view key) override { return inner.has(key); }
    std::vector<Entry> entries() override { return inner.entries(); }
    bool last_set_durable() const override { return durable; }

    MemoryStore inner;
    bool refuse = false;
    bool durable = true;
};

// The save log tells the kill trials which saves are on disk: a save is reported lasting once,
// when the lasting store took it, and never while it is refused.
TEST_F(StoreSafety, AKeptSaveIsReportedLastingOnlyOnceTheDiskTookIt) {
    RefusingStore lasting;
    KeepingStore store(lasting, nullptr);
    std::vector<std::pair<std::uint64_t, bool>> told;
    store.watch([&](const KeepingStore::Save& s, bool durable) { told.emplace_back(s.number, durable); });

    store.set_int("gold", 1);
    EXPECT_EQ(told, (std::vector<std::pair<std::uint64_t, bool>>{{1, false}, {1, true}}));

    told.clear();
    lasting.refuse = true;
    store.set_int("gold", 2);
    store.set_string("item plus 1", "on");
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(told, (std::vector<std::pair<std::uint64_t, bool>>{{2, false}, {3, false}}))
        << "a refused save was reported lasting";

    told.clear();
    lasting.refuse = false;
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(told, (std::vector<std::pair<std::uint64_t, bool>>{{2, true}, {3, true}}));
    EXPECT_EQ(lasting.inner.get_int("gold"), 2);
    EXPECT_EQ(lasting.inner.get_string("item plus 1"), "on");
}

}  // namespace
}  // namespace rf::platform
