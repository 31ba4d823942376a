// The sheet decoder that writes straight into textures: every sheet of the game gives the same
// pixels as the general decoder's image converted to the renderer's format, other kinds of PNG
// are left to the general decoder, and a damaged file is named.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/png_rows.h"
#include "tests/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using rf::platform::PngRows;
using rf::platform::read_png_rows;

struct Decoded {
    PngRows result = PngRows::Failed;
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    std::string error;
};

using rf::test::read_all;

Decoded rows_of(const std::string& bytes, const std::string& where) {
    Decoded d;
    d.result = read_png_rows(
        bytes, where,
        [&](int w, int h) {
            d.w = w;
            d.h = h;
            d.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            return true;
        },
        [&](int y, const std::uint32_t* row) {
            std::memcpy(d.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(d.w),
                        row, static_cast<std::size_t>(d.w) * 4);
        },
        d.error);
    return d;
}

TEST(PngRows, EverySheetOfTheGameDecodesAsTheGeneralDecoderDoes) {
    int sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(RUSHFIELD_ASSET_DIR)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        ++sheets;
        const Decoded d = rows_of(read_all(entry.path()), entry.path().string());
        ASSERT_EQ(d.result, PngRows::Read) << d.error;
        SDL_Surface* loaded = IMG_Load(entry.path().string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(argb, nullptr);
        ASSERT_EQ(d.w, argb->w);
        ASSERT_EQ(d.h, argb->h);
        for (int y = 0; y < d.h; ++y) {
            const void* want = static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch;
            ASSERT_EQ(std::memcmp(d.pixels.data() + static_cast<std::size_t>(y * d.w), want,
                                  static_cast<std::size_t>(d.w) * 4),
                      0)
                << "row " << y;
        }
        SDL_FreeSurface(argb);
    }
    EXPECT_GE(sheets, 34) << "the asset folder holds every sheet";
}

class PngRowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rf_png_rows_" + std::to_string(::getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(PngRowsFiles, OtherKindsAreLeftToTheGeneralDecoderAndDamageIsNamed) {
    // A grey image with a palette, written by SDL: not the asset tool's kind.
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(grey, nullptr);
    ASSERT_EQ(IMG_SavePNG(grey, (root_ / "grey.png").string().c_str()), 0);
    SDL_FreeSurface(grey);
    EXPECT_EQ(rows_of(read_all(root_ / "grey.png"), "grey.png").result, PngRows::NotPlainRgba);

    // An RGBA image cut short after its header.
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);
    SDL_FillRect(rgba, nullptr, 0x11223344u);
    ASSERT_EQ(IMG_SavePNG(rgba, (root_ / "whole.png").string().c_str()), 0);
    SDL_FreeSurface(rgba);
    const std::string bytes = read_all(root_ / "whole.png");
    const Decoded whole = rows_of(bytes, "whole.png");
    ASSERT_EQ(whole.result, PngRows::Read) << whole.error;
    EXPECT_EQ(whole.pixels.size(), 64u * 64u);

    // Cut short after its header, and in the middle of its pixels: read past the end is named,
    // never read beyond the bytes given.
    for (std::size_t keep : {std::size_t{40}, bytes.size() / 2, bytes.size() - 13}) {
        SCOPED_TRACE(keep);
        const Decoded cut = rows_of(bytes.substr(0, keep), "sheets/cut.png");
        EXPECT_EQ(cut.result, PngRows::Failed);
        EXPECT_NE(cut.error.find("'sheets/cut.png'"), std::string::npos) << cut.error;
    }
    const Decoded empty = rows_of(std::string(), "empty.png");
    EXPECT_EQ(empty.result, PngRows::Failed);
    EXPECT_NE(empty.error.find("empty.png"), std::string::npos) << empty.error;
}

}  // namespace
