// The executable against what a user can hand it from outside: descriptors that are not open
// or are the store, outputs that are the store or the script, folders, FIFOs and devices where
// files are read, outputs that cannot be written, and lines too long to hold. Each answer is an
// exit status and a message naming the file, with the progress in the store left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/file_bytes.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// Wraps a string in single quotes for the shell, where a quote inside has to close, be escaped and
// open again: it's becomes 'it'\''s'. sh() relies on this nesting, as the folder is quoted inside
// a command that is then quoted whole.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// RF_TRY_EXE runs the same cases against another build of the game.
std::string exe() {
    // Commands run after a cd into the test's folder, so the variable needs an absolute path. Only
    // an unset variable falls back to the built-in path; an empty one is taken as it is.
    const char* other = std::getenv("RF_TRY_EXE");
    return other != nullptr ? other : RUSHFIELD_EXE;
}

// Gives each test a folder of its own and runs shell commands in it. Run is public because
// check(), outside the class, takes one.
class OutsideIo : public ::testing::Test {
public:
    struct Run {
        // Stays -1 when the shell was ended by a signal and there is no exit status to give.
        int status = -1;
        std::string out, err;
    };

protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time apart; the
        // removal clears what an earlier process with the same number may have left.
        dir_ = fs::temp_directory_path() /
               ("rf_io_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "folder");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a bash command in the test's folder, with $EXE the game; a hung game is stopped.
    Run sh(const std::string& command) {
        // A failed cd ends with 99, a status no test expects, so the command can't run in some
        // other folder. EXE is set inside the same bash, where the command's "$EXE" is expanded.
        const std::string all = "cd " + quoted(dir_.string()) + " || exit 99\nEXE=" +
                                quoted(exe()) + "\n" + command;
        // bash is named because the commands use <(...) and ((...)), which a plain sh may lack.
        // The output paths are absolute since the outer shell opens them before the cd. A run
        // stopped by timeout gives 124, which fails the status check.
        const std::string line = "timeout 60 bash -c " + quoted(all) + " >" +
                                 quoted((dir_ / ".out").string()) + " 2>" +
                                 quoted((dir_ / ".err").string());
        const int status = std::system(line.c_str());
        Run r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The next call overwrites both files, so their contents are copied into the result here.
        r.out = test::read_all(dir_ / ".out");
        r.err = test::read_all(dir_ / ".err");
        return r;
    }
    // A store with a purse and items, and what a script sees in it.
    void make_progress() {
        // A failed ASSERT leaves only this helper and the test goes on, so the caller has to check
        // for itself that there is progress to compare.
        ASSERT_EQ(sh("\"$EXE\" --headless --bot 3 --steps 20000 --store p.db").status, 0);
    }
    std::string progress() {
        // The store is read through the game itself, so equal dumps mean equal progress as the
        // game sees it, even if the bytes of the database differ.
        test::write_all(dir_ / ".dump.txt", "1 dump store\n");
        return sh("\"$EXE\" --headless --store p.db --script .dump.txt").out;
    }
    // The names in the folder that look like a half-written output.
    std::string partials() const {
        // An empty string means none were found; otherwise the names show up in the failed
        // comparison.
        std::string found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find("partial") != std::string::npos)
                found += e.path().filename().string() + " ";
        return found;
    }
    // An asset folder of links to the game's own, one file of which the test replaces.
    void link_assets() {
        // cp -s needs an absolute source path to make links that work in another folder. With
        // links, a test can swap one file without copying the assets or touching the originals.
        ASSERT_EQ(sh("cp -rs " + quoted(RUSHFIELD_ASSET_DIR) + " a").status, 0);
    }

    fs::path dir_;
};

// One command and its full answer. err and out are compared whole, so an extra line of output
// fails a case too, and by default nothing may appear on stdout.
struct Case {
    const char* what;
    std::string command;
    int status;
    std::string err;  // all of stderr
    std::string out = "";
};

// Whether this build can run the command: --offscreen and the window need SDL.
bool runs_here(const std::string& command) {
    // Goes by the command's text: anything without --headless counts as needing SDL, which
    // includes commands that name no mode and so open a window.
    return RUSHFIELD_HAVE_SDL || command.find("--headless") != std::string::npos;
}

void check(const Case& c, const OutsideIo::Run& r) {
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
}

TEST_F(OutsideIo, OutputsThatAreTheStoreOrTheScriptAreRefusedBeforeAnythingOpens) {
    if (!RUSHFIELD_HAVE_SQLITE) GTEST_SKIP() << "this build has no progress store";
    make_progress();
    const std::string before = progress();
    // Without this, two failed dumps would be equal empty strings and the comparison at the end
    // would prove nothing.
    ASSERT_NE(before.find("\"gold\""), std::string::npos) << before;
    test::write_all(dir_ / "s.txt", "1 dump fps\n");
    // Spelled ./p.db while the store is given as p.db, so comparing the two names as text would
    // not be enough to refuse it.
    test::write_all(dir_ / "shot.txt", "5 screenshot \"./p.db\"\n");
    const std::string usage = "\n(rushfield --help lists the arguments)\n";
    // exec 3>&- closes descriptor 3 whatever the test runner passed down. The store is opened with
    // >> because > would empty it before the game started. p.db-wal is SQLite's write-ahead log,
    // which can hold progress not yet in p.db. The large seed has 23 digits, more than 64 bits can
    // hold.
    const Case cases[] = {
        {"a save log on a descriptor that is not open",
         "exec 3>&-; \"$EXE\" --headless --bot 1 --steps 20000 --store p.db --save-log 3", 2,
         "--save-log: file descriptor 3 is not open (Bad file descriptor)\n"},
        {"a save log on the store itself",
         "\"$EXE\" --headless --steps 10 --store p.db --save-log 3 3>>p.db", 2,
         "--save-log: file descriptor 3 is the progress store 'p.db': the log would write "
         "over it\n"},
        {"a recording onto the store", "\"$EXE\" --headless --store p.db --record p.db", 2,
         "--record 'p.db' would write over the progress store 'p.db'\n"},
        {"a recording onto the store's log, spelled another way",
         "\"$EXE\" --headless --store p.db --record folder/../p.db-wal", 2,
         "--record 'folder/../p.db-wal' would write over 'p.db-wal', a file of the progress "
         "store 'p.db'\n"},
        {"a recording onto the script", "\"$EXE\" --headless --script s.txt --record ./s.txt", 2,
         "--record './s.txt' would write over the script 's.txt'\n"},
        {"a screenshot onto the store",
         "\"$EXE\" --offscreen --store p.db --script shot.txt", 2,
         "shot.txt:1: screenshot './p.db' would write over the progress store 'p.db'\n"},
        {"a window's save log on a descriptor that is not open",
         "exec 3>&-; HOME=. SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"$EXE\" "
         "--steps 20 --store p.db --save-log 3",
         2, "rushfield: --save-log: file descriptor 3 is not open (Bad file descriptor)\n"},
        {"--bot with a negative seed", "\"$EXE\" --headless --bot -1", 2,
         "rushfield: --bot takes a whole number from 0 as its seed, not '-1'" + usage},
        {"--bot with a seed too large",
         "\"$EXE\" --headless --bot 99999999999999999999999 --steps 5", 2,
         "rushfield: --bot takes a whole number from 0 as its seed, not "
         "'99999999999999999999999'" + usage},
    };
    for (const Case& c : cases)
        if (runs_here(c.command)) check(c, sh(c.command));
    // Compared once after all the cases, so a single one that touched the store is enough to fail
    // here.
    EXPECT_EQ(progress(), before) << "the progress is as it was";
    EXPECT_EQ(test::read_all(dir_ / "s.txt"), "1 dump fps\n");
    // An option after a bare --bot is still an option.
    EXPECT_EQ(sh("\"$EXE\" --bot --headless --steps 5").status, 0);
}

TEST_F(OutsideIo, WhatIsNotAFileIsRefusedWhereAFileIsReadAndAPipeIsReadToItsEnd) {
    ASSERT_EQ(sh("mkfifo fifo").status, 0);
    // /dev/zero never ends, and opening a FIFO to read normally waits for a writer, so both have
    // to be recognised before any plain read or they would hang until the timeout. Scripts may
    // come from a pipe but ad settings may not. In the last case the writer runs in the
    // background, as its own open waits for the game to open the other end.
    const Case cases[] = {
        {"a folder as the script", "\"$EXE\" --headless --script folder", 2,
         "cannot read the script 'folder': it is a folder, not a file\n"},
        {"a device as the script", "\"$EXE\" --headless --script /dev/zero", 2,
         "cannot read the script '/dev/zero': it is a device, not a file\n"},
        {"a folder as the ad settings", "\"$EXE\" --headless --ads-config folder", 2,
         "cannot read the ad settings 'folder': it is a folder, not a file\n"},
        {"an endless device as the ad settings", "\"$EXE\" --headless --ads-config /dev/zero", 2,
         "cannot read the ad settings '/dev/zero': it is a device, not a file\n"},
        {"a FIFO nobody writes as the ad settings", "\"$EXE\" --headless --ads-config fifo", 2,
         "cannot read the ad settings 'fifo': it is a FIFO, not a file\n"},
        {"a script from a pipe",
         "\"$EXE\" --headless --script <(printf '1 dump fps\\n3 dump fps\\n')", 0, "",
         "{\"step\":1,\"fps\":1}\n{\"step\":3,\"fps\":3}\n"},
        {"a script from a FIFO, written by another program",
         "(printf '2 dump fps\\n' >fifo &); \"$EXE\" --headless --script fifo", 0, "",
         "{\"step\":2,\"fps\":2}\n"},
    };
    for (const Case& c : cases)
        if (runs_here(c.command)) check(c, sh(c.command));
}

TEST_F(OutsideIo, AnAssetThatIsNotAFileIsNamedAndEndsTheStart) {
    link_assets();
    struct AssetCase {
        const char* replace;  // made a folder, or emptied
        bool folder;
        const char* mode;
        std::string err;
    };
    // The sheet and the sound are tried headless; the picture and the font need a mode that draws.
    const AssetCase cases[] = {
        {"coin.sheet", true, "--headless", "cannot load 'a/coin.sheet': it is a folder, not a file\n"},
        {"sound/2.wav", true, "--headless",
         "cannot load 'a/sound/2.wav': it is a folder, not a file\n"},
        {"coin.png", true, "--offscreen", "cannot load 'a/coin.png': it is a folder, not a file\n"},
        {"fonts/DejaVuSans.ttf", false, "--offscreen",
         "cannot load 'a/fonts/DejaVuSans.ttf': the file is empty, not a font\n"},
    };
    for (const AssetCase& c : cases) {
        if (!runs_here(c.mode)) continue;  // the offscreen cases
        const fs::path file = dir_ / "a" / c.replace;
        // Remembered so that the link can be put back, leaving the folder whole for the next case.
        const fs::path link_target = fs::read_symlink(file);
        // Removes the link and not the asset it points to. Writing the empty file without this
        // step would go through the link and empty the game's own asset.
        fs::remove(file);
        if (c.folder)
            fs::create_directory(file);
        else
            test::write_all(file, "");
        const Run r = sh(std::string("\"$EXE\" ") + c.mode + " --assets a --steps 5");
        // An asset that can't be loaded gives 3, where refused arguments, inputs and outputs give
        // 2.
        EXPECT_EQ(r.status, 3) << c.replace << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.replace;
        fs::remove(file);
        fs::create_symlink(link_target, file);
    }
}

TEST_F(OutsideIo, AnOutputThatCannotBeWrittenFailsTheRunAndLeavesNothingThatLooksWhole) {
    test::write_all(dir_ / "shot.txt", "5 screenshot \"x.png\"\n");
    // A file size limit stands for a full disk: writes past it fail (SIGXFSZ ignored).
    const std::string small_disk = "ulimit -f 4; trap '' XFSZ; ";
    // ulimit -f counts in units of 1024 bytes in bash, so files stop growing at 4 KiB. The ignored
    // SIGXFSZ is inherited by the game; otherwise the signal would kill it before it could report
    // the failed write. /dev/full is the Linux device on which writes fail for lack of space.
    const Case cases[] = {
        {"a recording onto a device that is always full",
         "\"$EXE\" --headless --bot 1 --steps 2000 --record /dev/full", 2,
         "cannot write the recording '/dev/full': No space left on device\n"},
        {"a recording that outgrows the disk",
         small_disk + "\"$EXE\" --headless --bot 1 --steps 20000 --record r.txt", 2,
         "cannot write the recording 'r.txt': File too large\n"},
        {"a screenshot that outgrows the disk",
         small_disk + "\"$EXE\" --offscreen --script shot.txt", 2,
         "shot.txt:1: step 5: cannot write 'x.png': File too large\n"},
    };
    for (const Case& c : cases)
        if (runs_here(c.command)) check(c, sh(c.command));
    // Neither the name asked for nor a partial file may remain, since either could be taken for a
    // finished output.
    EXPECT_FALSE(fs::exists(dir_ / "r.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
    EXPECT_EQ(partials(), "");

    // Whole, it is where it was asked for, and nothing beside it.
    const Run whole = sh("\"$EXE\" --headless --bot 1 --steps 600 --record r.txt");
    EXPECT_EQ(whole.status, 0) << whole.err;
    // The recording has to carry the bot's seed, here 1, at step 0.
    EXPECT_NE(test::read_all(dir_ / "r.txt").find("0 seed 1\n"), std::string::npos);
    EXPECT_EQ(partials(), "");
}

TEST_F(OutsideIo, AScriptLineLongerThanAMegabyteIsRefusedNamingIt) {
    std::string text = "1 dump fps\n2 dump";
    while (text.size() < (1u << 20) + 100) text += " fps";
    text += "\n";
    test::write_all(dir_ / "long.txt", text);
    // The 12 are the first line with its line end (11 bytes) and the last line end. The text grows
    // to 1048677 bytes before that line end, so the second line is 1048666 bytes long, 90 over the
    // limit.
    const std::size_t length = text.size() - 12;  // the second line, without its line end
    const Run r = sh("\"$EXE\" --headless --script long.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "long.txt:2: the line is " + std::to_string(length) +
                         " bytes long; a line may have at most 1048576 (1 MiB)\n");
    // The first line is a valid command, so empty output shows that the whole script is checked
    // before its first step runs.
    EXPECT_EQ(r.out, "") << "nothing runs";
}

// The window on SDL's offscreen driver.
class OutsideIoWindow : public OutsideIo {
protected:
    // Lets the window run on a machine without screen, sound card or graphics hardware. sh() has
    // already changed folder, so HOME=. keeps what is written there inside the test's folder. The
    // text ends in a space because the arguments are joined straight on.
    static constexpr const char* kWindow =
        "HOME=. SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 "
        "SDL_RENDER_DRIVER=software \"$EXE\" ";
};

TEST_F(OutsideIoWindow, AFifoInPlaceOfTheWindowsSettingsNeitherBlocksNorIsRead) {
    if (!RUSHFIELD_HAVE_SDL) GTEST_SKIP() << "this build has no window";
    // The window's settings are looked for beside the store, so a store at w/p.db leads to
    // w/window.txt.
    ASSERT_EQ(sh("mkdir w && mkfifo w/window.txt").status, 0);
    const Run r = sh(std::string(kWindow) + "--steps 20 --store w/p.db");
    // Settings that can't be read cost only the window's size, not the run. If the game waited on
    // the FIFO, timeout would end it and the status would be 124.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("rushfield: the window settings 'w/window.txt' are not read (it is a "
                         "FIFO, not a file): the window opens at its default size\n"),
              std::string::npos)
        << r.err;
}

TEST_F(OutsideIoWindow, ABadFontIsTheFontsFaultNotTheDisplays) {
    if (!RUSHFIELD_HAVE_SDL) GTEST_SKIP() << "this build has no window";
    link_assets();
    // The link has to go first here as well, or the write would reach the real font.
    fs::remove(dir_ / "a/fonts/DejaVuSans.ttf");
    test::write_all(dir_ / "a/fonts/DejaVuSans.ttf", "");
    const Run r = sh(std::string(kWindow) + "--steps 20 --store p.db --assets a");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("rushfield: cannot load 'a/fonts/DejaVuSans.ttf': the file is empty, "
                         "not a font\n"),
              std::string::npos)
        << r.err;
    // A font that fails to load must not be reported as a missing display, which would send the
    // user looking in the wrong place.
    EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(OutsideIoWindow, ARecordingThatCannotBeWrittenFailsTheWindowsRun) {
    if (!RUSHFIELD_HAVE_SDL) GTEST_SKIP() << "this build has no window";
    const Run r = sh(std::string(kWindow) + "--steps 30 --store p.db --record /dev/full");
    // The run itself goes well; the status has to come from the failed recording, the same 2 as in
    // a headless run.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("rushfield: cannot write the recording '/dev/full': No space left on "
                         "device\n"),
              std::string::npos)
        << r.err;
}

TEST_F(OutsideIoWindow, AHangUpEndsTheWindowAsATerminationDoesKeepingItsSettings) {
    if (!RUSHFIELD_HAVE_SDL) GTEST_SKIP() << "this build has no window";
    // The game played, and a script replayed in the window: either ends as it would closed.
    test::write_all(dir_ / "long.txt", "100000 dump fps\n");
    // Both games would run on without the signal: one has no step limit, and the script's only
    // command waits for step 100000.
    for (const char* game : {"--store p.db", "--script long.txt"})
    for (const char* signal : {"TERM", "HUP"}) {
        // Otherwise the file kept by the run before would satisfy the check below. The loop then
        // reads the caught signals from SigCgt, where signal n is bit n - 1: SIGHUP (1) is 0x1 and
        // SIGTERM (15) is 0x4000, together 0x4001. A signal sent before its handler is in place
        // would simply kill the game.
        fs::remove(dir_ / "window.txt");
        // The signal is sent once the game has taken both (SIGTERM is SDL's), at most 10 s on.
        const Run r = sh(std::string(kWindow) + game +
                         " & game=$!; for i in $(seq 100); do "
                         "m=$(awk '/SigCgt/{print $2}' /proc/$game/status); "
                         "(( (0x$m & 0x4001) == 0x4001 )) && break; sleep 0.1; done; kill -" +
                         signal + " $game; wait $game");
        // wait passes on the game's own status. A game killed by the signal would give 128 plus
        // its number, 143 for TERM and 129 for HUP, so 0 means it closed in its own way.
        EXPECT_EQ(r.status, 0) << game << ", " << signal << "\n" << r.err;
        // A replay keeps no settings; the game played does.
        if (std::string(game).starts_with("--store")) {
            EXPECT_NE(test::read_all(dir_ / "window.txt").find("width "), std::string::npos)
                << game << ", " << signal << ": the window's size is kept";
        }
    }
}

}  // namespace
}  // namespace rf
