// Files through SDL's file access, and the renderer drawing sheets and labels whose files a
// source with no disk behind it holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/scene.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_files.h"
#include "tests/file_stream_check.h"
#include "tests/memory_files.h"
#include "tests/scene_helpers.h"

namespace rf::platform {
namespace {

TEST(SdlFiles, ReadsWhatTheFolderHoldsWholeOrByItsHead) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_sdl_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "a");
    std::string bytes;
    // Since 13 is odd, the pattern runs through all 256 byte values before it repeats. Zero bytes
    // and line ends are among them, so a read that stops at a zero or translates line ends would
    // be noticed.
    for (int i = 0; i < 50000; ++i) bytes += static_cast<char>(i * 13);
    std::ofstream(root / "a" / "b.bin", std::ios::binary) << bytes;

    SdlFiles files(root.string());
    std::string out;
    ASSERT_TRUE(files.read("a/b.bin", out));
    EXPECT_EQ(out, bytes);
    // The same string still holds all 50000 bytes from the read before, so this also checks that a
    // limited read replaces the old content.
    ASSERT_TRUE(files.read("a/b.bin", out, 12));
    EXPECT_EQ(out, bytes.substr(0, 12));
    EXPECT_FALSE(files.read("a/none.bin", out));
    EXPECT_EQ(files.where("a/b.bin"), (root / "a" / "b.bin").string());
    std::filesystem::remove_all(root);
}

// A PNG file's bytes: 16 x 16 pixels, all of one colour.
std::string png_bytes(Uint8 r, Uint8 g, Uint8 b) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("rf_sdl_files_png_" + std::to_string(::getpid()) + ".png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    std::string out;
    FolderFiles(file.parent_path().string()).read(file.filename().string(), out);
    std::filesystem::remove(file);
    return out;
}

using test::show_at_centre;

TEST(SdlFiles, TheRendererDrawsSheetsAndLabelsFromTheSourceAlone) {
    test::MemoryFiles mem;
    // The size stated here has to agree with the 16 x 16 picture that png_bytes makes.
    mem.files["s.sheet"] = "rushfield-sheet 1\nimage s.png\nsize 16 16\nframe 0 0 0 16 16 8 8\n";
    mem.files["s.png"] = png_bytes(0, 255, 0);
    // The font is copied from the asset folder into memory under the same relative name, so the
    // renderer can get it from the source without touching the folder.
    ASSERT_TRUE(FolderFiles(RUSHFIELD_ASSET_DIR).read("fonts/DejaVuSans.ttf",
                                                      mem.files["fonts/DejaVuSans.ttf"]));
    FileResources res(mem);
    std::vector<SpriteFrame> frames;
    ASSERT_TRUE(res.load_sprites("s", frames)) << res.last_error();
    std::string error;
    auto renderer = OffscreenRenderer::create(res, error);
    ASSERT_NE(renderer, nullptr) << error;

    Scene scene;
    show_at_centre(scene, frames[0]);
    // Height 200 above the centre is row 360 - 200 = 160 in the picture, so the label's middle is
    // at pixel (640, 160).
    TextLabel& l = scene.label(scene.instantiate_label(scene.text_template(), 0, 200, 0));
    l.enabled = true;
    l.text = "MMMM";
    renderer->render(scene);
    // Pixels read back as 0xRRGGBBAA, so this is opaque green, and the 0x000000FF compared with
    // below is the opaque black background.
    EXPECT_EQ(renderer->pixel(640, 360), 0x00FF00FFu);  // the sheet's colour at the centre
    bool label_lit = false;
    // Glyph edges depend on the font, so no exact pixel is expected: one that is not background,
    // in the 80 x 40 box around the label's middle, is enough.
    for (int x = 600; x < 680 && !label_lit; ++x)
        for (int y = 140; y < 180 && !label_lit; ++y) label_lit = renderer->pixel(x, y) != 0x000000FFu;
    EXPECT_TRUE(label_lit) << "the label is drawn with the source's font";
}

TEST(SdlFiles, ADamagedImageInTheSourceIsNamedWhereTheSourceKeepsIt) {
    test::MemoryFiles mem;
    mem.files["s.sheet"] = "rushfield-sheet 1\nimage s.png\nsize 16 16\nframe 0 0 0 16 16 8 8\n";
    // The manifest check reads only the head; the decoder finds nothing behind it.
    mem.files["s.png"] = png_bytes(0, 0, 255).substr(0, 40);
    FileResources res(mem);
    std::vector<SpriteFrame> frames;
    ASSERT_TRUE(res.load_sprites("s", frames)) << res.last_error();
    std::string error;
    auto renderer = OffscreenRenderer::create(res, error);
    ASSERT_NE(renderer, nullptr) << "sheets are decoded on their first use: " << error;
    HeadlessLog log;
    // The log must be set before the first render, because that is when the sheet is decoded and
    // the failure reported.
    renderer->set_log(&log);
    Scene scene;
    show_at_centre(scene, frames[0]);
    renderer->render(scene);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("cannot load 'mem:s.png': ", 0), 0u) << log.lines[0];
}

// A large sheet fails on its first use like any other: the renderer says so once, through the
// log it was given.
TEST(SdlFiles, ASheetThatFailsOnItsFirstUseIsReportedOnceThroughTheLog) {
    test::MemoryFiles mem;
    mem.files["big.sheet"] =
        "rushfield-sheet 1\nimage big.png\nsize 1600 400\nframe 0 0 0 1600 400 800 200\n";
    // These 24 bytes end right after the width and height: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then two 4-byte numbers starting at offset 16.
    std::string head = png_bytes(0, 0, 255).substr(0, 24);
    // PNG numbers are big-endian: 0x0640 is 1600 and 0x0190 is 400, as the sheet states. The
    // explicit length 8 is needed because the literal starts with a zero byte, where a plain C
    // string would end.
    head.replace(16, 8, std::string("\0\0\x06\x40\0\0\x01\x90", 8));  // 1600 x 400
    mem.files["big.png"] = head;
    FileResources res(mem);
    std::vector<SpriteFrame> frames;
    ASSERT_TRUE(res.load_sprites("big", frames)) << res.last_error();
    std::string error;
    auto renderer = OffscreenRenderer::create(res, error);
    ASSERT_NE(renderer, nullptr) << error;
    HeadlessLog log;
    renderer->set_log(&log);

    Scene scene;
    show_at_centre(scene, frames[0]);
    renderer->render(scene);
    // The second render draws the same frame again, so the single log line expected below shows
    // that the failure is not reported at every draw.
    renderer->render(scene);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("cannot load 'mem:big.png': ", 0), 0u) << log.lines[0];
}

// SDL's files are read a piece at a time too, the music while it plays.
TEST(SdlFiles, AFileReadInPiecesIsTheWholeFile) {
    const std::string bytes = test::stream_bytes();
    const auto root = std::filesystem::temp_directory_path() /
                      ("rf_sdl_file_streams_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The stream is a temporary, closed at the end of this statement, so all the bytes are in the
    // file before check_stream reads it.
    std::ofstream(root / "music.wav", std::ios::binary) << bytes;
    SdlFiles files(root.string());
    test::check_stream(files, bytes);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace rf::platform
