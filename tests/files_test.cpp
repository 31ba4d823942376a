// Asset files through a file source: a folder of the machine read whole or by its head, and the
// sheets and clips of the resources read from a source with no disk behind it, with errors that
// name where the missing or damaged file is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/files.h"
#include "tests/file_stream_check.h"
#include "tests/memory_files.h"

namespace rf::platform {
namespace {

TEST(FolderFiles, ReadsWholeFilesOrTheirHeadAndNamesWhereTheyAre) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_folder_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sub dir");
    std::string bytes;
    // The values wrap around at 256, so the data includes zero bytes and line ends that a text
    // read would spoil.
    for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(i * 7);  // more than one buffer
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // they are read.
    std::ofstream(root / "sub dir" / "f.bin", std::ios::binary) << bytes;
    std::ofstream(root / "empty", std::ios::binary).flush();

    FolderFiles files(root.string());
    // Starting with text shows that read replaces the string rather than appending to it; the
    // empty file below must clear it too.
    std::string out = "left over";
    ASSERT_TRUE(files.read("sub dir/f.bin", out));
    EXPECT_EQ(out, bytes);
    // The third argument limits the read: 24 of the 40000 bytes come back, and that still counts
    // as success.
    ASSERT_TRUE(files.read("sub dir/f.bin", out, 24));
    EXPECT_EQ(out, bytes.substr(0, 24));
    ASSERT_TRUE(files.read("empty", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(files.read("sub dir/none.bin", out));
    EXPECT_FALSE(files.read("sub dir", out)) << "a folder is no file";
    std::filesystem::remove_all(root);

    struct Case {
        const char* root;
        const char* path;
        const char* where;
    };
    // The joined path gets a slash only where one is needed: none is doubled after "/abs/assets/"
    // and none is put in front when the root is empty.
    const Case cases[] = {
        {"assets", "bg/bgA1.png", "assets/bg/bgA1.png"},
        {"/abs/assets/", "logo.sheet", "/abs/assets/logo.sheet"},
        {"", "logo.sheet", "logo.sheet"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderFiles(c.root).where(c.path), c.where) << c.root;
}

// A PNG's first 24 bytes, enough for the manifest check: the signature and a w x h IHDR.
std::string png_head(int w, int h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the leading zero bytes, which would otherwise end the string at
    // once. The chunk length 0x0d is the 13 bytes of an IHDR.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the highest byte first, so 32 becomes 00 00 00 20. With 8 bytes of
    // signature and 8 of chunk header, the two sizes bring the total to 24.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    return s;
}

// A file read a piece at a time gives the same bytes as the whole read, from wherever seeking
// puts it; a source that cannot stream serves the file from memory.
TEST(FileStreams, AFileReadInPiecesIsTheWholeFile) {
    // check_stream reads 1, 7 and 4096 bytes and then asks for 15906 although 15896 are left, so
    // the last piece has to come back short.
    const std::string bytes = test::stream_bytes();
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_file_streams_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "music.wav", std::ios::binary) << bytes;
    {
        // Both blocks run the same checks, so the trace tells which source a failure belongs to.
        SCOPED_TRACE("a folder");
        FolderFiles folder(root.string());
        test::check_stream(folder, bytes);
    }
    {
        SCOPED_TRACE("a source that only reads whole files");
        test::MemoryFiles mem;
        mem.files["music.wav"] = bytes;
        test::check_stream(mem, bytes);
    }
    std::filesystem::remove_all(root);
}

TEST(FileResourcesThroughASource, SheetsAndClipsComeFromTheSourceAlone) {
    test::MemoryFiles mem;
    // The size line must agree with the PNG head below, and each frame line should yield one
    // SpriteFrame.
    mem.files["player/unit.sheet"] =
        "rushfield-sheet 1\nimage unit.png\nsize 32 16\nframe 0 0 0 16 16 8 8\n"
        "frame 1 16 0 16 16 8 8\n";
    // What follows the head is no image data: loading a sheet checks the head and does not decode
    // the picture.
    mem.files["player/unit.png"] = png_head(32, 16) + "rest of the image";
    // The length is given because the size field is four zero bytes; 16 covers everything up to
    // "fmt ".
    mem.files["sound/hit.wav"] = std::string("RIFF\0\0\0\0WAVEfmt ", 16);
    FileResources res(mem);

    std::vector<SpriteFrame> frames;
    ASSERT_TRUE(res.load_sprites("player/unit", frames)) << res.last_error();
    EXPECT_EQ(frames.size(), 2u);
    ASSERT_EQ(res.sheets().size(), 1u);
    EXPECT_EQ(res.sheets()[0].png, "player/unit.png");  // beside its manifest, in the source
    // Clips are numbered from 0 in the order they load, and the name is passed without its ".wav".
    EXPECT_EQ(res.load_clip("sound/hit"), 0);
    EXPECT_EQ(res.clips().at(0), "sound/hit.wav");
}

TEST(FileResourcesThroughASource, AMissingOrDamagedFileIsNamedWhereTheSourceKeepsIt) {
    struct Case {
        const char* name;
        const char* sheet;  // "" = none
        std::string png;    // "" = none
        const char* message;
    };
    const std::string manifest = "rushfield-sheet 1\nimage s.png\nsize 32 16\nframe 0 0 0 16 16 8 8\n";
    // Each row damages one thing, from the manifest to the image size. "not a png" is longer than
    // 24 bytes, so it fails on its signature, while "short png" stops at 20 bytes, after the width
    // and before the height. The sheet pointers refer to manifest, which has to outlive this
    // array.
    const Case cases[] = {
        {"no manifest", "", png_head(32, 16), "cannot load 'mem:bg/s.sheet': missing or unreadable"},
        {"bad manifest", "rushfield-sheet 2\n", png_head(32, 16),
         "cannot load 'mem:bg/s.sheet': line 1: expected 'rushfield-sheet 1'"},
        {"no image", manifest.c_str(), "", "cannot load 'mem:bg/s.png': cannot open the file"},
        {"not a png", manifest.c_str(), "GIF89a and then some more bytes",
         "cannot load 'mem:bg/s.png': not a PNG image"},
        {"short png", manifest.c_str(), png_head(32, 16).substr(0, 20),
         "cannot load 'mem:bg/s.png': not a PNG image"},
        {"wrong size", manifest.c_str(), png_head(32, 17),
         "cannot load 'mem:bg/s.png': image size differs from its manifest"},
    };
    for (const Case& c : cases) {
        test::MemoryFiles mem;
        // An empty entry leaves the file out altogether, since an empty file would be a different
        // case.
        if (*c.sheet != '\0') mem.files["bg/s.sheet"] = c.sheet;
        if (!c.png.empty()) mem.files["bg/s.png"] = c.png;
        FileResources res(mem);
        std::vector<SpriteFrame> frames;
        EXPECT_FALSE(res.load_sprites("bg/s", frames)) << c.name;
        EXPECT_EQ(res.last_error(), c.message) << c.name;
        // A failed load must not hand back frames, even when the manifest was fine and the image
        // was at fault.
        EXPECT_TRUE(frames.empty()) << c.name;
    }

    test::MemoryFiles mem;
    // This one is a RIFF file of another form, so checking the first four bytes would not be
    // enough; the next is too short to hold a form at all.
    mem.files["sound/odd.wav"] = "RIFF....AVI ";
    mem.files["sound/short.wav"] = "RIFF";
    FileResources res(mem);
    EXPECT_EQ(res.load_clip("sound/none"), -1);
    EXPECT_EQ(res.last_error(), "cannot load 'mem:sound/none.wav': missing or unreadable");
    EXPECT_EQ(res.load_clip("sound/odd"), -1);
    EXPECT_EQ(res.last_error(), "cannot load 'mem:sound/odd.wav': not a WAV file");
    EXPECT_EQ(res.load_clip("sound/short"), -1);
    EXPECT_EQ(res.last_error(), "cannot load 'mem:sound/short.wav': not a WAV file");
    // Failed clips take no index, so the numbers of clips loaded later stay without gaps.
    EXPECT_TRUE(res.clips().empty());
}

}  // namespace
}  // namespace rf::platform
