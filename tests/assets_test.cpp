// The generated sprite sheets: every catalogue sheet loads, has the frames the game draws, and
// its pictures sit where the drawing code puts them (pivots, ground lines, tap areas, seams).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/core/startup.h"
#include "platform/assets.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// ---- A small PNG reader (8-bit RGB or RGBA, not interlaced: what the asset tool writes).

class BitReader {
public:
    // The reader keeps a reference, so the byte vector must outlive it. The position is counted in
    // bits and starts at the lowest bit of the first byte.
    explicit BitReader(const std::vector<std::uint8_t>& d) : d_(d) {}
    // Deflate packs bits from the low end of each byte: the byte 0b00000110 gives 0, 1, 1 and then
    // zeros. The end check turns a truncated stream into an exception instead of a read past the
    // vector.
    int bit() {
        if (pos_ >= d_.size() * 8) throw std::runtime_error("deflate stream ends early");
        const int b = (d_[pos_ >> 3] >> (pos_ & 7)) & 1;
        ++pos_;
        return b;
    }
    // The first bit read becomes bit 0 of the result, which is how deflate stores plain numbers.
    // Asking for 0 bits returns 0 and consumes nothing; the length and distance tables rely on
    // that for codes without extra bits.
    unsigned bits(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<unsigned>(bit()) << i;
        return v;
    }
    // Rounds up to the next byte boundary: position 13 becomes 16, while 16 stays 16. It has to
    // run before byte_pos(), which drops the part of a byte already read.
    void align() { pos_ = (pos_ + 7) & ~std::size_t{7}; }
    std::size_t byte_pos() const { return pos_ >> 3; }
    void skip_bytes(std::size_t n) { pos_ += n * 8; }

private:
    const std::vector<std::uint8_t>& d_;
    std::size_t pos_ = 0;
};

// A canonical Huffman code built from code lengths alone: count holds how many codes each length
// has, and symbol lists the used symbols by length, then by value. Lengths {2, 1, 0, 2} give one
// code of length 1 and two of length 2, and symbol starts 1, 0, 3. Lengths must lie in 0 to 15.
struct Huffman {
    std::vector<int> count = std::vector<int>(16, 0), symbol;
    explicit Huffman(const std::vector<int>& lengths) {
        for (int l : lengths) ++count[static_cast<std::size_t>(l)];
        // Length 0 means the symbol is not used. Left in, those symbols would push offs[1] up and
        // shift the whole table.
        count[0] = 0;
        // offs[i] is the slot in symbol where codes of length i begin. The loop below moves it on
        // by one per symbol placed, so equal lengths keep symbol order, as a canonical code
        // demands.
        std::vector<int> offs(16, 0);
        for (int i = 1; i < 16; ++i) offs[static_cast<std::size_t>(i)] = offs[static_cast<std::size_t>(i - 1)] + count[static_cast<std::size_t>(i - 1)];
        symbol.assign(lengths.size(), 0);
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s]) symbol[static_cast<std::size_t>(offs[static_cast<std::size_t>(lengths[s])]++)] = static_cast<int>(s);
    }
    // Reads one bit at a time because Huffman codes arrive highest bit first, the reverse of
    // bits(). At each length, first is the lowest code of that length and index is that code's
    // slot in symbol. With the lengths {2, 1, 0, 2}, bit 0 gives symbol 1, bits 1 0 give symbol 0
    // and bits 1 1 give symbol 3.
    int decode(BitReader& br) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= br.bit();
            const int c = count[static_cast<std::size_t>(len)];
            // True when code is one of the c codes of this length; the distance from first then
            // picks the slot. Otherwise these c codes are stepped over and both numbers are
            // doubled for the next length.
            if (code - c < first) return symbol[static_cast<std::size_t>(index + (code - first))];
            index += c, first += c;
            first <<= 1, code <<= 1;
        }
        // Reached when 15 bits match no code, which happens with an incomplete set of lengths or a
        // damaged stream.
        throw std::runtime_error("bad Huffman code");
    }
};

// Unpacks a zlib stream block by block into one growing output, which also serves as the window
// for back references, so a copy may reach into an earlier block.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& z) {
    // The length and distance tables are indexed by symbol: a base value plus the number of extra
    // bits to add. Length symbol 266 has index 9, so base 13 and one extra bit give 13 or 14;
    // distance symbol 4 has base 5 and one extra bit, giving 5 or 6.
    static const int kLenBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                   35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    std::vector<std::uint8_t> out;
    BitReader br(z);
    br.bits(16);  // zlib header
    int last = 0;
    while (!last) {
        // Each block starts with the final-block flag and then two bits of type. The flag ends the
        // loop after this block has been unpacked, not before.
        last = br.bit();
        const unsigned type = br.bits(2);
        if (type == 0) {
            // A stored block starts on a byte boundary, so the rest of the current byte is
            // dropped. Two bytes of length follow, low byte first, then two bytes holding its
            // complement, hence the 4 added before the data.
            br.align();
            const std::size_t p = br.byte_pos();
            const unsigned len = z.at(p) | (z.at(p + 1) << 8);
            out.insert(out.end(), z.begin() + static_cast<long>(p + 4), z.begin() + static_cast<long>(p + 4 + len));
            br.skip_bytes(4 + len);
            continue;
        }
        if (type == 3) throw std::runtime_error("bad block type");
        // Code lengths for the literal/length and distance alphabets. A fixed block fills these
        // sizes; a dynamic block replaces both vectors with lengths read from the stream.
        std::vector<int> ll(288), dl(30);
        if (type == 1) {
            // The fixed code of the deflate format: nothing is sent for it, so these lengths and
            // the flat 5 bits per distance must match the standard exactly.
            for (int i = 0; i < 288; ++i) ll[static_cast<std::size_t>(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            std::fill(dl.begin(), dl.end(), 5);
        } else {
            // A dynamic block sends its counts less their minimum: 5 bits of 0 to 31 mean 257 to
            // 288 literal/length codes, 4 bits of 0 to 15 mean 4 to 19 code-length codes.
            const unsigned hlit = br.bits(5) + 257, hdist = br.bits(5) + 1, hclen = br.bits(4) + 4;
            // The code lengths of the code-length alphabet arrive in this order, so that the
            // seldom used ones can be cut off the end. Those not sent keep length 0, meaning
            // unused.
            static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::vector<int> cl(19, 0);
            for (unsigned i = 0; i < hclen; ++i) cl[static_cast<std::size_t>(kOrder[i])] = static_cast<int>(br.bits(3));
            const Huffman ch(cl);
            std::vector<int> lens;
            // Both alphabets are sent as one run of lengths and split only afterwards, because a
            // repeat may begin in the literal lengths and carry on into the distance lengths.
            while (lens.size() < hlit + hdist) {
                // A value below 16 is a length itself. 16 repeats the previous length 3 to 6
                // times, 17 writes 3 to 10 zeros and the remaining one, 18, writes 11 to 138
                // zeros.
                const int s = ch.decode(br);
                if (s < 16) lens.push_back(s);
                else if (s == 16) lens.insert(lens.end(), 3 + br.bits(2), lens.back());
                else if (s == 17) lens.insert(lens.end(), 3 + br.bits(3), 0);
                else lens.insert(lens.end(), 11 + br.bits(7), 0);
            }
            ll.assign(lens.begin(), lens.begin() + hlit);
            dl.assign(lens.begin() + hlit, lens.begin() + hlit + hdist);
        }
        const Huffman lh(ll), dh(dl);
        for (;;) {
            // Symbols below 256 are output bytes, 256 ends the block, and higher ones begin a back
            // reference. In a reference the order of reads is fixed: length symbol, its extra
            // bits, distance symbol, its extra bits.
            const int s = lh.decode(br);
            if (s < 256) {
                out.push_back(static_cast<std::uint8_t>(s));
            } else if (s == 256) {
                break;
            } else {
                const int li = s - 257;
                const int len = kLenBase[li] + static_cast<int>(br.bits(kLenExtra[li]));
                const int di = dh.decode(br);
                const std::size_t dist = static_cast<std::size_t>(kDistBase[di]) + br.bits(kDistExtra[di]);
                // Copied byte by byte because the source may overlap what is being written. With
                // "ab" in the output, distance 2 and length 5 append "ababa", the later bytes
                // coming from the copy itself; a block copy would not give that.
                for (int i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
            }
        }
    }
    return out;
}

// A decoded picture with four bytes per pixel whatever the file held, rows from the top down
// without padding.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // No range check here, so callers keep x and y inside the image. In an image 64 wide, pixel
    // (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// PNG numbers are stored high byte first. The top byte is widened to unsigned before the shift,
// since a value of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t be32(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Works in three steps: gather the chunks, inflate the joined image data, then undo the row
// filters from the top down. It throws on files outside the supported formats, so a test fails
// with a reason rather than on wrong pixels.
Image read_png(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 8) throw std::runtime_error("not a PNG: " + file.string());
    Image img;
    int color = 0;
    std::vector<std::uint8_t> z;
    // Starts after the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the body and a
    // 4-byte checksum, so the next one lies 12 + len further on; chunks other than the two handled
    // here are passed over.
    for (std::size_t p = 8; p + 8 <= d.size();) {
        const std::uint32_t len = be32(&d[p]);
        const std::string type(reinterpret_cast<const char*>(&d[p + 4]), 4);
        const std::uint8_t* body = &d[p + 8];
        if (type == "IHDR") {
            img.w = static_cast<int>(be32(body)), img.h = static_cast<int>(be32(body + 4));
            // Byte 8 of the header body is the bit depth and byte 12 the interlace method.
            if (body[8] != 8 || body[12] != 0) throw std::runtime_error("unsupported PNG");
            color = body[9];
        } else if (type == "IDAT") {
            // The image data is one zlib stream that may be split between chunks at any byte, so
            // the pieces are joined before inflating.
            z.insert(z.end(), body, body + len);
        }
        p += 12 + len;
    }
    // Colour type 6 is RGBA and 2 is RGB. Anything else gives 0 and is refused below, as is a file
    // without a header chunk, since color then stays 0.
    const int bpp = color == 6 ? 4 : color == 2 ? 3 : 0;
    if (bpp == 0) throw std::runtime_error("unsupported PNG colour type");
    const std::vector<std::uint8_t> raw = inflate(z);
    const std::size_t stride = static_cast<std::size_t>(img.w) * bpp;
    // The row above the first one counts as all zeros, which lets the filters treat row 0 like the
    // others.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    img.rgba.resize(static_cast<std::size_t>(img.w) * img.h * 4);
    for (int y = 0; y < img.h; ++y) {
        // Each row is one filter byte followed by stride bytes of data, so row y starts at y *
        // (stride + 1).
        const std::uint8_t* row = &raw.at(static_cast<std::size_t>(y) * (stride + 1));
        const int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // a is the byte to the left, b the one above and c the one above left. Left means bpp
            // bytes back, so each channel is predicted from its own channel; before the first
            // pixel it counts as 0.
            const int a = i >= static_cast<std::size_t>(bpp) ? cur[i - bpp] : 0, b = prev[i];
            const int c = i >= static_cast<std::size_t>(bpp) ? prev[i - bpp] : 0;
            int v = row[1 + i];
            switch (filter) {
                case 1: v += a; break;
                case 2: v += b; break;
                case 3: v += (a + b) / 2; break;
                case 4: {
                    // The Paeth filter predicts with whichever neighbour lies nearest to a + b -
                    // c. For a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5 and
                    // 0, and c is used. Ties must go to a, then b, or the rows decode wrongly.
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    v += (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
                    break;
                }
                default: break;
            }
            // Filter sums wrap at 256 by definition: 250 + 10 is stored as 4. The finished byte is
            // needed at once, as the left neighbour of later bytes in this row.
            cur[i] = static_cast<std::uint8_t>(v);
        }
        // RGB rows have no fourth channel, so k = 3 falls through to 255 and the pixel is opaque.
        for (int x = 0; x < img.w; ++x)
            for (int k = 0; k < 4; ++k)
                img.rgba[(static_cast<std::size_t>(y) * img.w + x) * 4 + k] =
                    k < bpp ? cur[static_cast<std::size_t>(x) * bpp + k] : 255;
        // The row just decoded becomes the one above. The old buffer can be reused without
        // clearing because the next pass overwrites each of its bytes.
        std::swap(prev, cur);
    }
    return img;
}

// ---- The sheets as the game loads them.

struct Loaded {
    // A frame's x, y, pixel_w and pixel_h are image pixels; its w, h and pivot are natural units.
    // Multiplying by density goes from units to pixels.
    std::vector<platform::SpriteFrame> frames;
    Image image;
    double density = 1;  // image pixels per natural unit
};

// Loads and decodes the catalogue once for the whole suite, and the tests then only read the
// shared maps. A sheet that fails to load is noted with its error instead of ending the set-up, so
// the first test can report it by name.
class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Owned by the suite and deleted in TearDownTestSuite. It stays alive between the two
        // because a test still looks up sheet sizes through it.
        res_ = new platform::FileResources(RUSHFIELD_ASSET_DIR);
        for (const CatalogueEntry& e : kCatalogue) {
            Loaded l;
            ok_[e.path] = res_->load_sprites(e.path, l.frames);
            if (!ok_[e.path]) {
                errors_[e.path] = res_->last_error();
                continue;
            }
            // The sheet just loaded is taken to be the last in sheets(), so this must follow its
            // load_sprites call with no other load in between.
            l.image = read_png(res_->files().where(res_->sheets().back().png));
            l.density = res_->sheets().back().density;
            sheets_[e.path] = std::move(l);
        }
    }
    static void TearDownTestSuite() {
        delete res_;
        sheets_.clear();
    }
    // Throws std::out_of_range for a path that is not in the catalogue or whose sheet did not
    // load.
    static const Loaded& sheet(const std::string& path) { return sheets_.at(path); }

    // Alpha of the frame's image at (dx, dy) natural units from its pivot, y down; 0 outside
    // the frame.
    static int alpha_from_pivot(const Loaded& l, int frame, double dx, double dy) {
        const platform::SpriteFrame& f = l.frames.at(static_cast<std::size_t>(frame));
        // Rounds down rather than towards zero, so a point just left of the frame stays outside:
        // pivot 10, dx -10.2 and density 2 give -0.4, which becomes -1 and not 0. The test against
        // the frame's own size keeps neighbouring frames in the sheet from being read.
        const int x = static_cast<int>(std::floor((f.pivot_x + dx) * l.density));
        const int y = static_cast<int>(std::floor((f.pivot_y + dy) * l.density));
        if (x < 0 || y < 0 || x >= f.pixel_w || y >= f.pixel_h) return 0;
        return l.image.alpha(f.x + x, f.y + y);
    }
    // The bottom edge of the lowest row with a mostly opaque pixel, in natural units below the
    // pivot.
    static double lowest_below_pivot(const Loaded& l, int frame) {
        // Scans upwards from the frame's last row and stops at the first hit. With density 2,
        // pivot_y 30 and the hit in row 109, the result is 110 / 2 - 30 = 25. A frame with no such
        // pixel gives -1e9, which no expected ground line can match.
        const platform::SpriteFrame& f = l.frames.at(static_cast<std::size_t>(frame));
        for (int y = f.pixel_h - 1; y >= 0; --y)
            for (int x = 0; x < f.pixel_w; ++x)
                if (l.image.alpha(f.x + x, f.y + y) >= 128) return (y + 1) / l.density - f.pivot_y;
        return -1e9;
    }

    static platform::FileResources* res_;
    static std::map<std::string, bool> ok_;
    static std::map<std::string, std::string> errors_;
    static std::map<std::string, Loaded> sheets_;
};
platform::FileResources* Assets::res_ = nullptr;
std::map<std::string, bool> Assets::ok_;
std::map<std::string, std::string> Assets::errors_;
std::map<std::string, Loaded> Assets::sheets_;

TEST_F(Assets, EveryCatalogueSheetLoadsWithTheFramesTheGameDraws) {
    // The highest frame each sheet is drawn with decides its count.
    const std::map<std::string, std::size_t> counts = {
        {"player/unit warrior", 37}, {"player/unit archer", 37}, {"player/unit cavarly", 37},
        {"player/unit giant", 37},   {"player/unit bomber", 37}, {"player/unit dragon", 37},
        {"logo", 23},                {"skill bar", 20},          {"bg-tree-2", 16},
        {"poring", 10},              {"medal1", 10},             {"coin", 10},
        {"skill1", 7},               {"skill2", 5},              {"UI-config", 5},
        {"menu/home", 5},            {"menu/window simple", 4},  {"menu/item", 3},
        {"bar", 3},                  {"energy", 3},              {"menu/top", 2},
        {"item1", 1},                {"item2", 1},               {"item3", 1},
        {"drawpoint", 1},            {"cursor", 1}};
    for (const CatalogueEntry& e : kCatalogue) {
        ASSERT_TRUE(ok_[e.path]) << errors_[e.path];
        const Loaded& l = sheet(e.path);
        EXPECT_FALSE(l.frames.empty()) << e.path;
        const auto c = counts.find(e.path);
        if (c != counts.end()) {
            // A minimum, so a sheet may hold spare frames. Sheets missing from the table need only
            // one frame.
            EXPECT_GE(l.frames.size(), c->second) << e.path;
        }
        // Compares the real PNG with the width in its manifest, since frame rectangles are laid
        // out against the manifest's size.
        EXPECT_EQ(l.image.w, res_->sheets()[static_cast<std::size_t>(l.frames[0].sheet)].width) << e.path;
        // Small sheets load fast: only the full-view menu frames and the 1600-wide backdrop
        // tiles may exceed 1024 on a side.
        const std::string path = e.path;
        const bool big_ok = path.rfind("menu/", 0) == 0 || path.rfind("bg/", 0) == 0;
        if (!big_ok) {
            EXPECT_LE(std::max(l.image.w, l.image.h), 1024) << e.path;
        }
    }
}

TEST_F(Assets, UnitFeetRestOnTheGroundLineBelowThePivot) {
    // Units are drawn at y + center_y at their size; their feet must touch y, so they sit
    // center_y / scale below the pivot in standing, walking and attacking frames.
    struct Case {
        const char* path;
        // Natural units below the pivot; the giant, for example, gives 80 / 3, about 26.7.
        double feet;
        int first, last;
    };
    const Case cases[] = {
        {"player/unit warrior", 50.0 / 2, 0, 36}, {"player/unit archer", 50.0 / 2, 0, 36},
        {"player/unit cavarly", 60.0 / 2.5, 0, 36}, {"player/unit giant", 80.0 / 3, 0, 36},
        {"player/unit bomber", 30.0 / 2, 0, 36},  {"poring", 30.0 / 1.5, 0, 0}};
    for (const Case& c : cases) {
        const Loaded& l = sheet(c.path);
        for (int f = c.first; f <= c.last; ++f) {
            if (f >= 21 && f <= 29) continue;  // in the air
            EXPECT_NEAR(lowest_below_pivot(l, f), c.feet, 1.5) << c.path << " frame " << f;
        }
        // The pivot is the body's centre: there is body above it as well.
        EXPECT_GT(alpha_from_pivot(l, 0, 0, 0) + alpha_from_pivot(l, 0, 0, -2) + alpha_from_pivot(l, 0, 1, 0), 0)
            << c.path;
    }
}

TEST_F(Assets, BackdropTilesAre1600WideWithSkyAboveTheGroundPivot) {
    for (const char* set : {"A", "B", "C", "D"})
        for (const char* tile : {"1", "2"}) {
            const std::string path = std::string("bg/bg") + set + tile;
            const platform::SpriteFrame& f = sheet(path).frames.at(0);
            EXPECT_EQ(f.w, 1600) << path;
            EXPECT_DOUBLE_EQ(f.pivot_x, 800) << path;
            // At the smallest zoom the tile is drawn at 104 %: the sky must still reach the top.
            EXPECT_GE(f.pivot_y, 600) << path;
            // Some of the tile must lie below the pivot, or there would be no ground under the
            // ground line.
            EXPECT_GT(f.h, f.pivot_y) << path;
            EXPECT_EQ(sheet(path).image.alpha(f.x + 5, f.y + 5), 255) << path;
        }
}

// Mean colour difference between pixel column xa of a and pixel column xb of b.
double column_difference(const Loaded& a, int xa, const Loaded& b, int xb) {
    const platform::SpriteFrame& fa = a.frames[0];
    const platform::SpriteFrame& fb = b.frames[0];
    double sum = 0;
    // Rows are paired from the top of each frame. Should the heights differ, only the rows both
    // frames have are compared.
    const int h = std::min(fa.pixel_h, fb.pixel_h);
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < 3; ++k)
            sum += std::abs(a.image.at(fa.x + xa, fa.y + y)[k] - b.image.at(fb.x + xb, fb.y + y)[k]);
    // Averages over h rows and three colour channels, so the result runs from 0 to 255 whatever
    // the tile's height. Alpha is left out.
    return sum / (h * 3.0);
}

TEST_F(Assets, BackdropTilesJoinWithoutASeam) {
    // Placed 1, 2, 1, 2 side by side, the last column of one tile runs on into the first of
    // the next as smoothly as neighbouring columns inside a tile do.
    for (const char* set : {"A", "B", "C", "D"}) {
        const Loaded& t1 = sheet(std::string("bg/bg") + set + "1");
        const Loaded& t2 = sheet(std::string("bg/bg") + set + "2");
        // Taken from tile 1 but used for tile 2 as well, so the two tiles of a set need the same
        // width.
        const int last = t1.frames[0].pixel_w - 1;
        // The limit comes from the pictures themselves: the roughest step between neighbouring
        // columns near the four edges, plus 2 colour levels of slack. A detailed backdrop is thus
        // allowed a larger step at the join than a smooth one.
        const double inside = std::max({column_difference(t1, last - 1, t1, last), column_difference(t2, 0, t2, 1),
                                         column_difference(t1, 0, t1, 1), column_difference(t2, last - 1, t2, last)});
        EXPECT_LE(column_difference(t1, last, t2, 0), inside + 2.0) << set << ": tile 1 into tile 2";
        EXPECT_LE(column_difference(t2, last, t1, 0), inside + 2.0) << set << ": tile 2 into tile 1";
        // and the two tiles are different pictures
        EXPECT_GT(column_difference(t1, t1.frames[0].pixel_w / 2, t2, t2.frames[0].pixel_w / 2), 1.0) << set;
    }
}

TEST_F(Assets, MenuButtonsSitOnTheGameTapAreas) {
    // Menu frames are drawn at the view's centre; narrowed frames are drawn at 75 % width.
    struct Spot {
        const char* path;
        int frame;
        double x, y;  // view units
        bool narrowed;
        // True expects a solid pixel at the spot, false expects nothing drawn there. The false
        // rows catch a frame that holds another button's picture or covers too much.
        bool opaque;
    };
    const Spot spots[] = {
        {"menu/home", 1, 0, 115.5, false, true},          // play
        {"menu/home", 2, -5, -67.5, false, true},         // item shop
        {"menu/home", 4, -6, -280.5, false, true},        // back
        {"menu/home", 3, 0, 340, false, true},            // header
        {"menu/home", 3, 0, -330, false, true},           // footer
        {"menu/home", 3, 0, 0, false, false},             // the middle stays clear
        {"menu/home", 1, 0, -67.5, false, false},         // the play frame holds only its button
        {"menu/window simple", 0, 0, 0, false, true},     // panel
        {"menu/window simple", 1, -129, -277, false, true},
        {"menu/window simple", 2, 155, -277, false, true},
        {"menu/window simple", 3, 237.5, 297.5, false, true},
        {"menu/window simple", 1, 155, -277, false, false},
        {"menu/item", 0, 0, 0, true, true},               // one list row around its centre
        {"menu/item", 0, 0, 90, true, false},
        {"menu/item", 0, -200, 64, true, true},           // under the title line's top
        {"menu/item", 0, -200, -67, true, true},          // under a description's second line
        {"menu/item", 1, 398.75, 25, true, true},         // buy button
        {"menu/item", 2, 398.75, 25, true, true},         // equipped mark
        {"menu/item", 1, -300, 0, true, false},
        {"menu/top", 0, 0, 340, true, true},              // the bar along the top
        {"menu/top", 0, 0, 0, true, false},
        {"menu/top", 1, 351.75, 310, true, true},         // free-coin button
        {"menu/top", 1, -351.75, 310, true, false},
    };
    for (const Spot& s : spots) {
        // A frame drawn at 75 % width needs its spot widened again to find the pixel: x 398.75 in
        // the view is 531.67 from the pivot in the frame. View y points up and frame y points
        // down, hence the minus sign in the call below.
        const double dx = s.narrowed ? s.x * 4 / 3 : s.x;
        const int a = alpha_from_pivot(sheet(s.path), s.frame, dx, -s.y);
        // 200 leaves room for slightly translucent artwork, while a clear spot must be exactly 0.
        // A spot outside the frame also reads as 0 and so counts as clear.
        if (s.opaque) {
            EXPECT_GE(a, 200) << s.path << " frame " << s.frame << " at " << s.x << "," << s.y;
        } else {
            EXPECT_EQ(a, 0) << s.path << " frame " << s.frame << " at " << s.x << "," << s.y;
        }
    }
    // The background covers the whole view, centred.
    const platform::SpriteFrame& bg = sheet("menu/home").frames.at(0);
    EXPECT_EQ(bg.w, 1280);
    EXPECT_EQ(bg.h, 720);
    EXPECT_DOUBLE_EQ(bg.pivot_x, 640);
    EXPECT_DOUBLE_EQ(bg.pivot_y, 360);
    // A list row is about 150 tall and centred on its row.
    const platform::SpriteFrame& row = sheet("menu/item").frames.at(0);
    EXPECT_NEAR(row.h, 150, 10);
    EXPECT_NEAR(row.pivot_y, row.h / 2.0, 1);
    // The row is drawn at 75 % width too, so a frame about 1280 wide covers 960 on screen.
    EXPECT_NEAR(row.w * 0.75, 960, 40);
}

TEST_F(Assets, InterfacePivotsMatchHowTheGameScalesThem) {
    // Bars and the energy meter shrink towards their left end.
    for (int f = 0; f < 3; ++f) {
        const platform::SpriteFrame& b = sheet("bar").frames.at(static_cast<std::size_t>(f));
        // Scaling keeps the pivot in place, so a pivot at the left edge lets the bar lose length
        // from the right alone.
        EXPECT_DOUBLE_EQ(b.pivot_x, 0);
        EXPECT_NEAR(b.pivot_y, b.h / 2.0, 0.5);
        EXPECT_NEAR(b.w, 60, 4);
    }
    const auto& energy = sheet("energy").frames;
    EXPECT_NEAR(energy[0].w - energy[0].pivot_x, 305, 10);  // the back
    EXPECT_NEAR(energy[1].w, 300, 4);                       // the fill
    EXPECT_DOUBLE_EQ(energy[1].pivot_x, 0);
    EXPECT_NEAR(energy[2].w, 29, 2);                        // one cell, 30 apart
    // The width check above would accept up to 31; this one keeps a cell from overlapping its
    // neighbour 30 further on.
    EXPECT_LE(energy[2].w, 30);
    EXPECT_DOUBLE_EQ(energy[2].pivot_x, 0);
    // The unit counter's plate (drawn at 140 % at (-57.5, 340)) lies under the count written
    // at (-87.5, 330) and ends before the energy meter's back, which reaches x -178.
    const Loaded& plate = sheet("item1");
    // Undoes the 140 % so that view distances become distances in the frame. The count at x -87.5
    // is 30 left of the plate's centre, which is 21.4 in the frame; 10 below becomes 7.1.
    const double k = 1 / 1.4;
    EXPECT_GE(alpha_from_pivot(plate, 0, (-87.5 + 57.5) * k, (340 - 330) * k), 200);
    EXPECT_GE(alpha_from_pivot(plate, 0, (-40 + 57.5) * k, (340 - 330) * k), 200);
    EXPECT_EQ(alpha_from_pivot(plate, 0, (-180 + 57.5) * k, (340 - 330) * k), 0);
    // With the pivot at x -485.25, a back reaching 305 to its right ends at -180.25. This holds
    // the reach to 309.25, tighter than the 315 the check further up lets through.
    EXPECT_LE(energy[0].w - energy[0].pivot_x - 485.25, -176);
    // The tap marker rests with its tip on the ground line, 100 below its pivot.
    EXPECT_NEAR(lowest_below_pivot(sheet("cursor"), 0), 100, 1.5);
    // The light disc is opaque far enough out to black out the view at 5555 %, and soft outside.
    const Loaded& dp = sheet("drawpoint");
    EXPECT_EQ(alpha_from_pivot(dp, 0, 0, 0), 255);
    EXPECT_EQ(alpha_from_pivot(dp, 0, 14, 0), 255);  // 14 * 55.55 > the view's half diagonal
    EXPECT_EQ(alpha_from_pivot(dp, 0, 0, 31.5), 0);
    // Together with the next line this asks for a value strictly between clear and opaque, which
    // proves a soft edge at 26 units.
    EXPECT_GT(alpha_from_pivot(dp, 0, 26, 0), 0);
    EXPECT_LT(alpha_from_pivot(dp, 0, 26, 0), 255);
}

TEST_F(Assets, SkillRingFillsFromEmptyToFull) {
    const Loaded& ring = sheet("skill bar");
    auto opaque = [&](int f) {
        const platform::SpriteFrame& fr = ring.frames.at(static_cast<std::size_t>(f));
        int n = 0;
        for (int y = 0; y < fr.pixel_h; ++y)
            for (int x = 0; x < fr.pixel_w; ++x) {
                const std::uint8_t* p = ring.image.at(fr.x + x, fr.y + y);
                // Counts a pixel when it is nearly opaque and its red and green together pass 300
                // of a possible 510.
                n += p[3] > 200 && p[0] + p[1] > 300;  // the bright arc over the dark track
            }
        return n;
    };
    int before = opaque(0);
    EXPECT_LT(before, 10);
    // Each frame must show strictly more of the arc than the one before, so two equal frames or a
    // swapped pair fail, not just a wrong start or end.
    for (int f = 1; f < 20; ++f) {
        const int now = opaque(f);
        EXPECT_GT(now, before) << "frame " << f;
        before = now;
    }
    // Icons and ring are centred on the button.
    for (const platform::SpriteFrame& f : sheet("skill1").frames) {
        EXPECT_NEAR(f.pivot_x, f.w / 2.0, 2);
        EXPECT_NEAR(f.pivot_y, f.h / 2.0, 2);
    }
}

TEST_F(Assets, SpritesDrawnUpCloseHaveTwoPixelsPerUnit) {
    // The game draws these at 150 % to 300 % and a large window scales the view up again:
    // at one pixel per unit they would look soft.
    for (const char* path :
         {"player/unit warrior", "player/unit archer", "player/unit cavarly", "player/unit giant",
          "player/unit bomber", "player/unit dragon", "poring", "coin", "medal1", "skill1", "skill bar",
          "item1", "item2", "skill2", "UI-config", "cursor", "bar", "drawpoint"}) {
        const Loaded& l = sheet(path);
        EXPECT_GE(l.density, 2) << path;
        for (const platform::SpriteFrame& f : l.frames) {
            // Exact equality holds only when a frame covers whole pixels at its density; rounding
            // in the sheet would show up here.
            EXPECT_EQ(f.pixel_w, f.w * l.density) << path << " frame " << f.index;
            EXPECT_EQ(f.pixel_h, f.h * l.density) << path << " frame " << f.index;
        }
    }
    // The big ones would take four times the memory: one pixel per unit.
    for (const char* path : {"bg/bgA1", "menu/home", "menu/window simple", "logo"}) {
        EXPECT_EQ(sheet(path).density, 1) << path;
    }
}

TEST(SheetManifest, DensityGivesTheFramesTheirPixels) {
    // The size is in image pixels while frame sizes are in natural units. At density 1.5 a width
    // of 21 would need 31.5 pixels and is refused, whereas 20 gives 30; at density 2 a width of 40
    // needs 80 pixels and does not fit the 64.
    const std::string head = "rushfield-sheet 1\nimage s.png\nsize 64 32\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        double density;
        int pixel_w, pixel_h;  // of frame 0
    };
    const Case cases[] = {
        {"no density: one pixel per unit", head + "frame 0 2 2 20 10 10 5\n", true, 1, 20, 10},
        {"density 2", head + "density 2\nframe 0 2 2 20 10 10 5\n", true, 2, 40, 20},
        {"a half-pixel frame at 1.5", head + "density 1.5\nframe 0 0 0 21 10 10 5\n", false, 0, 0, 0},
        {"whole pixels at 1.5", head + "density 1.5\nframe 0 0 0 20 10 10 5\n", true, 1.5, 30, 15},
        {"fits in units but not in pixels", head + "density 2\nframe 0 0 0 40 10 20 5\n", false, 0, 0, 0},
        {"density 0", head + "density 0\nframe 0 0 0 4 4 2 2\n", false, 0, 0, 0},
        {"negative density", head + "density -2\nframe 0 0 0 4 4 2 2\n", false, 0, 0, 0},
        {"density without a number", head + "density\nframe 0 0 0 4 4 2 2\n", false, 0, 0, 0},
        {"density after the frames", head + "frame 0 0 0 4 4 2 2\ndensity 2\n", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SheetInfo sheet;
        std::string why;
        const bool ok = platform::parse_sheet_manifest(c.text, sheet, why);
        EXPECT_EQ(ok, c.ok) << why;
        // Also entered when the parser disagrees with the case, since there are then no agreed
        // frame values to check. A refusal must come with a reason.
        if (!ok || !c.ok) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        ASSERT_EQ(sheet.frames.size(), 1u);
        const platform::SpriteFrame& f = sheet.frames[0];
        EXPECT_DOUBLE_EQ(sheet.density, c.density);
        EXPECT_EQ(f.pixel_w, c.pixel_w);
        EXPECT_EQ(f.pixel_h, c.pixel_h);
        // What the game sees stays in natural units.
        EXPECT_EQ(f.w, c.pixel_w / c.density);
        EXPECT_FLOAT_EQ(f.pivot_x, 10);
        EXPECT_FLOAT_EQ(f.pivot_y, 5);
    }
}

// The loader refuses a damaged sheet or clip with the file and the reason, and keeps nothing of
// it: the game then stops at start-up with that line instead of drawing garbage.
class AssetLoader : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so tests running at the same
        // time do not share files. Clearing it first removes what an interrupted run with the same
        // id may have left.
        root_ = fs::temp_directory_path() /
                ("rf_asset_loader_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "sound");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Builds the first 29 bytes of a PNG: signature, chunk length and type, width, height and five
    // format bytes. There is no checksum or picture; the mended sheet at the end of the next test
    // shows that the loader accepts this much.
    static std::string png_header(std::uint32_t w, std::uint32_t h) {
        // The length is given because the text contains zero bytes, and a string made from a plain
        // literal would end at the first one.
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
        return b + std::string("\x08\x06\0\0\0", 5);
    }
    void write(const fs::path& rel, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the loader opens it.
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    fs::path root_;
};

TEST_F(AssetLoader, RefusesADamagedSheetWithTheFileAndTheReason) {
    const std::string head = "rushfield-sheet 1\nimage s.png\nsize 64 32\n";
    const std::string frame = "frame 0 0 0 16 16 8 8\n";
    struct Case {
        const char* what;
        std::string manifest;  // "-" leaves the manifest out
        std::string png;       // "-" leaves the image out
        const char* file;      // the file named: the manifest or the image
        const char* why;
    };
    const std::string good_png = png_header(64, 32);
    // Each case breaks one thing and leaves the rest good, so the reason can come only from that.
    // For the frame past the edge, 50 + 16 = 66 exceeds the width of 64. Cutting the PNG to 20
    // bytes keeps the width but loses the height.
    const Case cases[] = {
        {"no manifest", "-", good_png, "s.sheet", "missing or unreadable"},
        {"an empty manifest", "", good_png, "s.sheet", "empty manifest"},
        {"another format", "rushfield-sheet 2\nimage s.png\nsize 64 32\n" + frame, good_png,
         "s.sheet", "line 1: expected 'rushfield-sheet 1'"},
        {"no header line", "image s.png\nsize 64 32\n" + frame, good_png, "s.sheet",
         "line 1: expected 'rushfield-sheet 1'"},
        {"frames out of order", head + "frame 1 0 0 16 16 8 8\n", good_png, "s.sheet",
         "line 4: frames must be numbered 0, 1, 2 ... in order"},
        {"a frame twice", head + frame + frame, good_png, "s.sheet",
         "line 5: frames must be numbered 0, 1, 2 ... in order"},
        {"a frame without its pivot", head + "frame 0 0 0 16 16 8\n", good_png, "s.sheet",
         "line 4: bad frame line"},
        {"a frame of no width", head + "frame 0 0 0 0 16 8 8\n", good_png, "s.sheet",
         "line 4: bad frame rectangle or pivot"},
        {"a frame left of the image", head + "frame 0 -1 0 16 16 8 8\n", good_png, "s.sheet",
         "line 4: bad frame rectangle or pivot"},
        {"a frame past the image's edge", head + "frame 0 50 0 16 16 8 8\n", good_png, "s.sheet",
         "frame 0 outside the sheet"},
        {"an unknown entry", head + "colour red\n" + frame, good_png, "s.sheet",
         "line 4: unknown entry"},
        {"a size of nothing", "rushfield-sheet 1\nimage s.png\nsize 0 32\n", good_png, "s.sheet",
         "line 3: bad size"},
        {"no image named", "rushfield-sheet 1\nsize 64 32\n" + frame, good_png, "s.sheet",
         "missing image or size"},
        {"no image file", head + frame, "-", "s.png", "cannot open the file"},
        {"an image that is not a PNG", head + frame, "GIF89a and some more bytes to read", "s.png",
         "not a PNG image"},
        {"a PNG cut inside its header", head + frame, good_png.substr(0, 20), "s.png",
         "not a PNG image"},
        {"an image of another size", head + frame, png_header(64, 48), "s.png",
         "image size differs from its manifest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go before each case, or one left by the case before would stand in for a file
        // marked "-". Removing a file that is not there is no error.
        fs::remove(root_ / "s.sheet");
        fs::remove(root_ / "s.png");
        if (c.manifest != "-") write("s.sheet", c.manifest);
        if (c.png != "-") write("s.png", c.png);
        // A fresh loader per case, so the error text and the empty sheet list checked below can
        // come only from this load.
        platform::FileResources files(root_);
        std::vector<platform::SpriteFrame> frames;
        EXPECT_FALSE(files.load_sprites("s", frames));
        EXPECT_EQ(files.last_error(),
                  "cannot load '" + (root_ / c.file).string() + "': " + c.why);
        EXPECT_TRUE(frames.empty());
        EXPECT_TRUE(files.sheets().empty());
    }
    // The same files, mended, load.
    write("s.sheet", head + frame);
    write("s.png", good_png);
    platform::FileResources files(root_);
    std::vector<platform::SpriteFrame> frames;
    EXPECT_TRUE(files.load_sprites("s", frames)) << files.last_error();
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(AssetLoader, RefusesAClipThatIsNotAWav) {
    struct Case {
        const char* what;
        std::string bytes;  // "-" leaves the file out
        const char* why;
    };
    // Strings with zero bytes carry their length here too. The cut header is 11 bytes long and
    // ends one letter short of "WAVE".
    const Case cases[] = {
        {"no file", "-", "missing or unreadable"},
        {"an empty file", "", "not a WAV file"},
        {"another RIFF file", std::string("RIFF\0\0\0\0AVI LIST", 16), "not a WAV file"},
        {"a WAV cut inside its header", std::string("RIFF\0\0\0\0WAV", 11), "not a WAV file"},
        {"text", "this is not a sound at all", "not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ / "sound/hit.wav");
        if (c.bytes != "-") write("sound/hit.wav", c.bytes);
        platform::FileResources files(root_);
        // -1 marks a failed load; a clip that loads gets its index, so the first one in a fresh
        // loader is 0.
        EXPECT_EQ(files.load_clip("sound/hit"), -1);
        EXPECT_EQ(files.last_error(),
                  "cannot load '" + (root_ / "sound/hit.wav").string() + "': " + c.why);
        EXPECT_TRUE(files.clips().empty());
    }
    // 16 bytes with the right markers and no sound data are enough to be accepted, so the cases
    // above fail on the markers or the length alone.
    write("sound/hit.wav", std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    platform::FileResources files(root_);
    EXPECT_EQ(files.load_clip("sound/hit"), 0) << files.last_error();
}

}  // namespace
}  // namespace rf
