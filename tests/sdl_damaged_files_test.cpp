// Damaged files the fuzzers under fuzz/ found a fault with, kept as cases: progress stores with
// keys out of order, of a foreign shape or with a key of the wrong kind, manifests whose frames
// leave their sheet, a PNG whose chunk runs past its end (the image loader read on for
// minutes), and a WAV whose data chunk claims gigabytes (the mixer allocated them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/media_check.h"
#include "platform/scene.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/offscreen.h"
#include "platform/store/sqlite_store.h"
#include "tests/file_bytes.h"
#include "tests/scene_helpers.h"

namespace rf::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::read_all;
using test::write_all;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

std::string le16(unsigned v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rf_damaged_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
};

// --- the progress store ---------------------------------------------------------------------

// One byte of a key changed on disk leaves it out of order: SQLite's quick check passes it,
// yet a lookup cannot find the key it lists, and a set would add a second row beside it.
TEST_F(DamagedFiles, AStoreWithKeysOutOfOrderIsKeptAsideAndAFreshOneMade) {
    const fs::path file = dir_ / "progress.db";
    HeadlessLog log;
    {
        auto store = open_sqlite_store(file.string(), &log);
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 500);
        store->set_string("item", "on");
        store->set_string("sound", "off");
    }
    ASSERT_FALSE(fs::exists(file.string() + "-wal")) << "closing folds the journal into the file";
    std::string bytes = read_all(file);
    const std::size_t at = bytes.find("sound");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("sound", at + 1), std::string::npos);
    bytes[at] = 'a';  // "aound" now sorts before "item", which it follows
    write_all(file, bytes);

    log.lines.clear();
    auto store = open_sqlite_store(file.string(), &log);
    ASSERT_NE(store, nullptr);
    for (const KeyValueStore::Entry& e : store->entries())
        EXPECT_TRUE(store->has(e.key)) << "listed but not found: " << e.key;
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(read_all(file.string() + ".damaged-1") == bytes) << "kept byte for byte";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot be used"), std::string::npos) << log.lines[0];

    store->set_int("gold", 7);
    store.reset();
    EXPECT_EQ(open_sqlite_store(file.string(), &log)->get_int("gold"), 7);
}

void run_sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Schemas that pass for a store at a glance. Each was once taken: as a fresh file (a table
// whose type was damaged), as ours until the first statement failed, after the journal had
// already been switched in the file (no key constraint), or for good, with every set refused
// (a trigger). Each must be kept aside exactly as it was.
TEST_F(DamagedFiles, SchemasThatAreNotOursAreKeptAsideUntouched) {
    const std::string mark = "PRAGMA application_id = 1380338518;";  // "RFKV", the store's own
    struct Case {
        const char* name;
        std::string sql;
        const char* find;  // then patched to replace
        const char* replace;
    };
    const Case cases[] = {
        {"the table's type damaged",
         mark + "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;", "tablekv",
         "tablEkv"},
        {"no key constraint", mark + "CREATE TABLE kv (key TEXT, value);", nullptr, nullptr},
        {"a trigger refusing sets",
         mark + "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                "CREATE TRIGGER no_sets BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;",
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "progress.db";
        for (const char* suffix : {"", ".damaged-1"}) fs::remove(file.string() + suffix);
        run_sql(file, c.sql);
        std::string bytes = read_all(file);
        if (c.find != nullptr) {
            const std::size_t at = bytes.find(c.find);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, std::string(c.replace).size(), c.replace);
            write_all(file, bytes);
        }
        HeadlessLog log;
        auto store = open_sqlite_store(file.string(), &log);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(read_all(file.string() + ".damaged-1") == bytes) << "kept byte for byte";
        EXPECT_EQ(log.lines.size(), 1u);
        for (const std::string& line : log.lines)
            EXPECT_NE(line.find("cannot be used"), std::string::npos) << line;
        store->set_int("gold", 9);
        EXPECT_EQ(store->get_int("gold"), 9);
    }
}

// One type byte changed on disk turns a key into a blob: the file is sound, so the store keeps
// it, but the listing named a key that no lookup could find.
TEST_F(DamagedFiles, AKeyOfAnotherKindIsLeftOutAndTheRestReadsAsBefore) {
    const fs::path file = dir_ / "progress.db";
    HeadlessLog log;
    {
        auto store = open_sqlite_store(file.string(), &log);
        ASSERT_NE(store, nullptr);
        store->set_int("gold", 500);
        store->set_string("item", "on");
    }
    run_sql(file, "INSERT INTO kv VALUES (CAST('sound' AS BLOB), 'off');");

    auto store = open_sqlite_store(file.string(), &log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{}) << "a sound file opens without a word";
    std::vector<std::string> keys;
    for (const KeyValueStore::Entry& e : store->entries()) {
        keys.push_back(e.key);
        EXPECT_TRUE(store->has(e.key)) << "listed but not found: " << e.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"gold", "item"}));
    EXPECT_EQ(store->get_int("gold"), 500);
    store->set_string("sound", "on");
    EXPECT_EQ(store->get_string("sound"), "on");
    EXPECT_EQ(store->entries().size(), 3u);
}

// --- sheet manifests ------------------------------------------------------------------------

TEST(DamagedManifest, EveryFrameIsCheckedAgainstTheSheetsFinalSize) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"the size after a frame that fits", "rushfield-sheet 1\nframe 0 0 0 4 4 0 0\nimage s.png\nsize 4 4\n", true},
        {"the size after a frame too wide for it",
         "rushfield-sheet 1\ndensity 1.5\nframe 0 0 0 2 4 0 0\nimage x.png\nsize 1 6\n", false},
        {"the size given again, smaller",
         "rushfield-sheet 1\nimage s.png\nsize 64 64\nframe 0 0 0 32 32 0 0\nsize 16 16\n", false},
        {"a frame at the largest x", "rushfield-sheet 1\nimage s.png\nsize 64 64\nframe 0 2147483647 0 4 4 0 0\n", false},
        {"a frame at the largest y", "rushfield-sheet 1\nimage s.png\nsize 64 64\nframe 0 0 2147483647 4 4 0 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetInfo sheet;
        std::string why;
        EXPECT_EQ(parse_sheet_manifest(c.text, sheet, why), c.ok) << why;
        if (!c.ok) {
            EXPECT_NE(why.find("outside the sheet"), std::string::npos) << why;
        }
    }
}

// --- PNG images -----------------------------------------------------------------------------

// A whole 8 x 4 PNG as SDL_image writes it: the signature, then IHDR from byte 8.
std::string good_png(const fs::path& scratch) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const fs::path file = scratch / "good.png";
    const bool saved = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? read_all(file) : std::string();
}

std::string png_chunk(const std::string& type, std::uint32_t stated_length, const std::string& data) {
    return be32(stated_length) + type + data + be32(0);  // libpng only warns of a bad checksum
}

TEST_F(DamagedFiles, APngIsTakenOnlyWholeAndOfASizeATextureCanHave) {
    const std::string good = good_png(dir_);
    ASSERT_GT(good.size(), 33u);
    const std::string head = good.substr(0, 33);  // signature and IHDR
    const std::string rest = good.substr(33);
    auto with_size = [&](std::uint32_t w, std::uint32_t h) {
        return good.substr(0, 16) + be32(w) + be32(h) + good.substr(24);
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"whole", good, true},
        {"an extra chunk that fits", head + png_chunk("tEXt", 3, "a\0b"s) + rest, true},
        // The found one: the loader skipped the chunk's stated length through nothing for minutes.
        {"a chunk whose length runs past the end", head + png_chunk("bKGD", 771751942, "\0\xff\0\xff\0\xff"s) + rest, false},
        {"cut inside the image data", good.substr(0, good.size() - 20), false},
        {"cut before its end chunk", good.substr(0, good.size() - 12), false},
        {"no image data", head + png_chunk("IEND", 0, ""), false},
        {"no header first", good.substr(0, 8) + rest, false},
        {"16385 pixels wide", with_size(16385, 4), false},
        {"no pixels high", with_size(8, 0), false},
        {"not a PNG at all", "GIF89a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(check_png(c.bytes, why), c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok);
    }
}

// Through the renderer: a damaged sheet is refused on its first use, once, naming its file,
// with no texture made and nothing drawn for it. The second case was found by fuzzing: a header
// claiming 16 million pixels a row (that its file is checked before a texture of that size is
// asked for shows in the fuzz target's memory limit; the input is kept in fuzz/corpus).
TEST_F(DamagedFiles, ARendererRefusesADamagedSheetOnItsFirstUseOnce) {
    const std::string good = good_png(dir_);
    ASSERT_GT(good.size(), 33u);
    struct Case {
        const char* name;
        std::string png;
        long w, h;
        const char* why;
    };
    const Case cases[] = {
        {"runs past its end",
         good.substr(0, 33) + png_chunk("bKGD", 0x7ffffff0, "\0\xff\0\xff\0\xff"s) + good.substr(33), 8, 4,
         "damaged PNG"},
        {"16724092 pixels wide", good.substr(0, 16) + be32(16724092) + be32(44) + good.substr(24),
         16724092, 44, "16724092 x 44"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_all(dir_ / "sheet.png", c.png);
        const std::string size = std::to_string(c.w) + " " + std::to_string(c.h);
        std::ofstream(dir_ / "sheet.sheet") << "rushfield-sheet 1\nimage sheet.png\nsize " << size
                                            << "\nframe 0 0 0 " << size << " 0 0\n";
        FileResources resources(dir_);
        std::vector<SpriteFrame> frames;
        ASSERT_TRUE(resources.load_sprites("sheet", frames)) << "its header matches its manifest";
        std::string error;
        auto renderer = OffscreenRenderer::create(resources, error);
        ASSERT_NE(renderer, nullptr) << error;
        HeadlessLog log;
        renderer->set_log(&log);
        Scene scene;
        test::show_at_centre(scene, frames[0]);
        const long before = renderer->textures_created();
        renderer->render(scene);
        renderer->render(scene);
        EXPECT_EQ(renderer->textures_created(), before) << "no texture for it";
        EXPECT_EQ(renderer->pixel(640, 360), 0x000000FFu) << "nothing drawn for it";
        ASSERT_EQ(log.lines.size(), 1u) << "said once";
        EXPECT_NE(log.lines[0].find("sheet.png"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
    }
}

// --- WAV clips ------------------------------------------------------------------------------

std::string wav_format(unsigned channels, std::uint32_t rate) {
    return "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * channels) +
           le16(channels) + le16(8);
}

std::string riff(const std::string& chunks) {
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(DamagedWav, TheDataIsCutToWhatTheFileHoldsAndOddFormatsAreRefused) {
    const std::string samples(58, '\x80');
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::uint32_t data_length;  // as stated after fitting
    };
    const Case cases[] = {
        {"whole", riff(wav_format(1, 8000) + "data" + le32(58) + samples), true, 58},
        // The found one: 58 bytes of sound under a claim of 3.3 GB.
        {"data claiming more than the file holds",
         riff(wav_format(1, 8000) + "data" + le32(0xc8c00040) + samples), true, 58},
        {"an odd chunk before the data", riff(wav_format(1, 8000) + "LIST" + le32(3) + "abc" + std::string(1, '\0') +
                                             "data" + le32(58) + samples), true, 58},
        {"data before its format", riff("data" + le32(58) + samples + wav_format(1, 8000)), false, 0},
        {"no data", riff(wav_format(1, 8000)), false, 0},
        {"a format cut short", riff("fmt " + le32(16) + le16(1) + le16(1)), false, 0},
        {"at 1 Hz", riff(wav_format(1, 1) + "data" + le32(58) + samples), false, 0},
        {"of no channels", riff(wav_format(0, 8000) + "data" + le32(58) + samples), false, 0},
        {"of 200 channels", riff(wav_format(200, 8000) + "data" + le32(58) + samples), false, 0},
        {"a chunk running past the end before any data", riff(wav_format(1, 8000) + "LIST" + le32(1000) + "ab"), false, 0},
        {"not a WAV file", "RIFF" + le32(4) + "AVI ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        std::string why;
        ASSERT_EQ(fit_wav(bytes, why), c.ok) << why;
        EXPECT_EQ(why.empty(), c.ok);
        if (!c.ok) continue;
        const std::size_t at = bytes.rfind("data");
        EXPECT_EQ(bytes.substr(at + 4, 4), le32(c.data_length));
        EXPECT_EQ(bytes.size(), c.bytes.size());
    }
}

// Through the mixer, as the game loads its clips: a clip of a rate no clip has would be
// resampled into a buffer thousands of times its size; it plays as silence, saying why.
TEST_F(DamagedFiles, TheMixerKeepsAClipAtAnAbsurdRateSilent) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MixerAudio audio;
    audio.open();
    ASSERT_TRUE(audio.is_open());
    write_all(dir_ / "slow.wav", riff(wav_format(1, 1) + "data" + le32(4096) + std::string(4096, '\x80')));
    write_all(dir_ / "cut.wav", riff(wav_format(1, 8000) + "data" + le32(0xc8c00040) + std::string(58, '\x80')));
    // The game hands the mixer a clip's bytes, read through its file source.
    std::string why;
    EXPECT_FALSE(audio.load(0, read_all(dir_ / "slow.wav"), why));
    EXPECT_NE(why.find("1 Hz"), std::string::npos) << why;
    EXPECT_EQ(audio.chunk(0), nullptr);
    why.clear();
    EXPECT_TRUE(audio.load(1, read_all(dir_ / "cut.wav"), why)) << why;
    ASSERT_NE(audio.chunk(1), nullptr);
}

// Found by fuzzing. The mixer's look for samples it can play in place walks a file's chunks:
// an Ogg stream with a WAV inside, and chunks whose padding runs past the end, are read no
// further than the bytes; the clip decodes or plays as silence, never a fault.
TEST_F(DamagedFiles, TheMixerReadsNoChunkPastAFilesEnd) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    MixerAudio audio;
    audio.open();
    ASSERT_TRUE(audio.is_open());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    const std::string fmt = wav_format(static_cast<unsigned>(channels), static_cast<std::uint32_t>(rate));
    const std::string cases[] = {
        // Ogg's mark, then a WAV whose chunks' padding runs past the end (as the fuzzer left it).
        std::string("\x4f\x67\x67\x53\x64\x00\x00\x00\x00\x57\x4c\x49\x52\x49\x46\x46\x31\x00\x00\x00\x57\x41\x56\x45\x66\x00\x74\x6d\x14\x00\x00\x00\x11\x00\x07\x00\x40\x1f\x00\x00\x00\x65\x04\x00\x24\x00\x45\x66\x6d\x00\x64\x61\x74\x61\x02\x90\x98\xa0\xa8\xb0\xb8\xc0\xc8\xd0\xd8\xe0\xe8\xf0\xf8", 69),
        riff(fmt + "odd!" + le32(3) + "abc"),  // padded to 4 bytes where the file has 3
        riff(fmt + "data" + le32(5) + "abcde"),  // half a frame
    };
    int clip = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(clip);
        std::string why;
        const bool decoded = audio.load(clip, bytes, why);
        EXPECT_EQ(decoded, audio.chunk(clip) != nullptr);
        EXPECT_EQ(decoded, why.empty()) << why;
        audio.play(clip, true);
        audio.stop();
        ++clip;
    }
}

}  // namespace
}  // namespace rf::platform
