// Files of the machine read and written by the game itself: only a regular file (or, for a
// script, a pipe) is read, within a bound, without waiting on a FIFO; a written file takes its
// name only once it is whole; an output is refused when it is the store or the script, however
// it is spelled.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/outputs.h"
#include "platform/files.h"
#include "tests/file_bytes.h"

namespace rf {
namespace {

namespace fs = std::filesystem;
using platform::LocalRead;

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rf_local_files_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    // The names in the folder, to see that nothing half-written was left beside a file.
    std::size_t entries() const {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.path().filename() != "folder";
        return n;
    }

    fs::path dir_;
};

TEST_F(LocalFiles, OnlyARegularFileIsReadAndWithinItsBound) {
    test::write_all(dir_ / "ten", "0123456789");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    struct Case {
        std::string file;
        std::size_t limit, cap;
        LocalRead result;
        const char* text;  // what was read, or the start of why
    };
    const Case cases[] = {
        {at("ten"), platform::FileSource::kWhole, 64, LocalRead::Read, "0123456789"},
        {at("ten"), platform::FileSource::kWhole, 10, LocalRead::Read, "0123456789"},
        {at("ten"), 4, 64, LocalRead::Read, "0123"},  // a head: the rest is left unread
        {at("ten"), platform::FileSource::kWhole, 9, LocalRead::Refused,
         "it is larger than 9 bytes"},
        {at("none"), platform::FileSource::kWhole, 64, LocalRead::Missing, ""},
        {at("folder"), platform::FileSource::kWhole, 64, LocalRead::Refused,
         "it is a folder, not a file"},
        // No writer ever comes: the read must not wait for one.
        {at("fifo"), platform::FileSource::kWhole, 64, LocalRead::Refused,
         "it is a FIFO, not a file"},
        // Endless: read for ever unless refused by its kind.
        {"/dev/zero", platform::FileSource::kWhole, 64, LocalRead::Refused,
         "it is a device, not a file"},
    };
    for (const Case& c : cases) {
        std::string out = "left over", why;
        EXPECT_EQ(platform::read_local_file(c.file, out, c.limit, c.cap, false, why), c.result)
            << c.file;
        EXPECT_EQ(c.result == LocalRead::Read ? out : why, c.text) << c.file;
        if (c.result != LocalRead::Read) {
            EXPECT_EQ(out, "") << c.file;
        }
    }
}

TEST_F(LocalFiles, APipeIsReadToItsEndWhenPipesAreTaken) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = "1 dump fps\n2 dump fps\n";
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    std::string out, why;
    EXPECT_EQ(platform::read_local_file(name, out, platform::FileSource::kWhole, 1024, true, why),
              LocalRead::Read)
        << why;
    EXPECT_EQ(out, text);
    ::close(ends[0]);

    // Bounded as a file is: a pipe that never ends is cut at the cap and refused.
    std::string endless;
    EXPECT_EQ(platform::read_local_file("/dev/zero", endless, platform::FileSource::kWhole, 1024,
                                        true, why),
              LocalRead::Refused)
        << "a device is no pipe";
}

TEST_F(LocalFiles, AWrittenFileTakesItsNameOnlyWhole) {
    std::string why;
    test::write_all(dir_ / "shot.png", "the old picture");
    ASSERT_TRUE(platform::write_local_file(at("shot.png"), "the new picture", why)) << why;
    EXPECT_EQ(test::read_all(dir_ / "shot.png"), "the new picture");
    EXPECT_EQ(entries(), 1u) << "nothing left beside it";

    // A device cannot be renamed onto: it is written straight, and its refusal is an error.
    EXPECT_TRUE(platform::write_local_file("/dev/null", "bytes", why)) << why;
    EXPECT_FALSE(platform::write_local_file("/dev/full", "bytes", why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_FALSE(platform::write_local_file(at("no folder/x.png"), "bytes", why));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(LocalFiles, AnOutputIsRefusedWhenItIsTheStoreOrTheScriptHoweverSpelled) {
    test::write_all(dir_ / "p.db", "the store");
    test::write_all(dir_ / "s.txt", "1 dump fps\n");
    fs::create_symlink(dir_ / "p.db", dir_ / "link.db");
    const app::RunFiles files{at("p.db"), at("s.txt")};
    struct Case {
        std::string output;
        std::string refused;  // the end of the message, "" when the output is fine
    };
    const Case cases[] = {
        {at("p.db"), "the progress store '" + files.store + "'"},
        {at("folder/../p.db"), "the progress store '" + files.store + "'"},
        {at("link.db"), "the progress store '" + files.store + "'"},
        // SQLite's companions, before they exist: by their folder and name.
        {at("folder/../p.db-wal"),
         "'" + files.store + "-wal', a file of the progress store '" + files.store + "'"},
        {at("p.db-shm"),
         "'" + files.store + "-shm', a file of the progress store '" + files.store + "'"},
        {at("s.txt"), "the script '" + files.script + "'"},
        {at("other.txt"), ""},
        {at("p.db2"), ""},
        {"/dev/null", ""},
    };
    for (const Case& c : cases) {
        std::string why;
        const bool fine = app::check_output("--record", c.output, files, why);
        EXPECT_EQ(fine, c.refused.empty()) << c.output;
        if (!fine) {
            EXPECT_EQ(why, "--record '" + c.output + "' would write over " + c.refused);
        }
    }
    // A store in memory: only the script counts.
    std::string why;
    EXPECT_TRUE(app::check_output("--record", at("p.db"), app::RunFiles{"", at("s.txt")}, why));
}

TEST_F(LocalFiles, TheSaveLogsDescriptorIsOpenWritableAndNotTheStore) {
    test::write_all(dir_ / "p.db", "the store");
    const app::RunFiles files{at("p.db"), ""};
    std::string why;
    const int closed = 200;
    ASSERT_LT(::fcntl(closed, F_GETFD), 0);
    EXPECT_FALSE(app::check_save_log(closed, files, why));
    EXPECT_EQ(why, "file descriptor 200 is not open (Bad file descriptor)");

    const int reading = ::open(at("p.db").c_str(), O_RDONLY);
    EXPECT_FALSE(app::check_save_log(reading, files, why));
    EXPECT_EQ(why, "file descriptor " + std::to_string(reading) + " is open for reading only");
    ::close(reading);

    const int store = ::open(at("p.db").c_str(), O_WRONLY | O_APPEND);
    EXPECT_FALSE(app::check_save_log(store, files, why));
    EXPECT_EQ(why, "file descriptor " + std::to_string(store) + " is the progress store '" +
                       files.store + "': the log would write over it");
    ::close(store);

    const int log = ::open(at("log.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    EXPECT_TRUE(app::check_save_log(log, files, why)) << why;
    ::close(log);
}

}  // namespace
}  // namespace rf
