/*
 * Finds sprite sheets and audio clips by resource path and checks their files without decoding an
 * image or a sound. A sheet's manifest is parsed first, then the size it states is compared with
 * the one in the PNG's header, and only then are its frames handed out. A clip is judged by its
 * first 12 bytes. Sheet and clip ids are positions in vectors that the loading methods only append
 * to, so an id stays valid. A failed load leaves its reason in error_.
 */
#include "platform/assets.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace rf::platform {

namespace {
// PNG stores its numbers with the highest byte first: 00 00 02 80 is 640. Each byte is widened
// before its shift, so a high top byte cannot overflow a signed int.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Reads the PNG signature and the IHDR chunk's size.
bool png_size(FileSource& files, const std::string& p, int& w, int& h, std::string& why) {
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of "IHDR", then width
    // at 16 and height at 20.
    std::string head;
    if (!files.read(p, head, 24)) {
        why = files.fault().empty() ? "cannot open the file" : files.fault();
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file shorter than the limit can still be read with success, so the length is tested before
    // the comparisons touch the bytes.
    if (head.size() != 24 || std::memcmp(bytes, kSig, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        why = "not a PNG image";
        return false;
    }
    w = static_cast<int>(be32(bytes + 16));
    h = static_cast<int>(be32(bytes + 20));
    return true;
}

// The folder part of a path, with its '/', or "" for a path without one.
std::string_view folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}
}  // namespace

// Fills sheet line by line, so after a failure it may hold part of the manifest; load_sprites
// passes a fresh one and drops it then. It must come in without frames, as the numbering check
// counts those already there.
bool parse_sheet_manifest(const std::string& text, SheetInfo& sheet, std::string& why) {
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    bool header = false;
    std::string image;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        auto bad = [&](const char* what) {
            why = "line " + std::to_string(line_no) + ": " + what;
            return false;
        };
        if (!header) {
            int version = 0;
            if (word != "rushfield-sheet" || !(ls >> version) || version != 1)
                return bad("expected 'rushfield-sheet 1'");
            header = true;
        } else if (word == "image") {
            // The name is the rest of the line, so it may contain spaces.
            std::getline(ls >> std::ws, image);
            if (image.empty()) return bad("image without a file name");
        } else if (word == "size") {
            if (!(ls >> sheet.width >> sheet.height) || sheet.width <= 0 || sheet.height <= 0)
                return bad("bad size");
        } else if (word == "density") {
            // Each frame's pixel size is worked out from the density as its line is read, so a
            // later change would leave earlier frames wrong.
            if (!sheet.frames.empty()) return bad("density after the frames");
            if (!(ls >> sheet.density) || !std::isfinite(sheet.density) || sheet.density <= 0 ||
                sheet.density > 16)
                return bad("bad density");
        } else if (word == "frame") {
            SpriteFrame f;
            if (!(ls >> f.index >> f.x >> f.y >> f.w >> f.h >> f.pivot_x >> f.pivot_y))
                return bad("bad frame line");
            // A frame's index is thus also its position in the vector; gaps and duplicates are
            // refused.
            if (f.index != static_cast<int>(sheet.frames.size()))
                return bad("frames must be numbered 0, 1, 2 ... in order");
            if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || !std::isfinite(f.pivot_x) ||
                !std::isfinite(f.pivot_y))
                return bad("bad frame rectangle or pivot");
            // Its pixels: the natural size times the density, a whole number of them.
            const double pw = f.w * sheet.density, ph = f.h * sheet.density;
            // This bound also keeps the rounded values below within an int.
            if (pw > 1 << 24 || ph > 1 << 24) return bad("frame larger than any sheet");
            // At density 1.5 a width of 6 gives 9 pixels and passes, while 5 gives 7.5 and is
            // refused. The tolerance absorbs floating-point error in the product.
            if (std::fabs(pw - std::round(pw)) > 1e-6 || std::fabs(ph - std::round(ph)) > 1e-6)
                return bad("frame size times the density is not a whole number of pixels");
            f.pixel_w = static_cast<int>(std::lround(pw));
            f.pixel_h = static_cast<int>(std::lround(ph));
            sheet.frames.push_back(f);
        } else {
            return bad("unknown entry");
        }
    }
    if (!header) {
        why = "empty manifest";
        return false;
    }
    if (image.empty() || sheet.width <= 0) {
        why = "missing image or size";
        return false;
    }
    // Only now, as the size may follow the frames or be given again; in 64 bits, as x may be huge.
    for (const SpriteFrame& f : sheet.frames) {
        if (std::int64_t{f.x} + f.pixel_w > sheet.width || std::int64_t{f.y} + f.pixel_h > sheet.height) {
            why = "frame " + std::to_string(f.index) + " outside the sheet";
            return false;
        }
    }
    sheet.png = image;
    return true;
}

// The fault belongs to the source's latest read, so call this right after the read that failed.
std::string FileResources::unread() const {
    return files_->fault().empty() ? "missing or unreadable" : files_->fault();
}

// Returns false so that a caller can fail and return in one statement. A later success does not
// clear error_.
bool FileResources::fail(const std::string& file, const std::string& why) {
    error_ = "cannot load '" + files_->where(file) + "': " + why;
    return false;
}

// Appends to out rather than replacing it. Neither out nor sheets_ changes until every check has
// passed.
bool FileResources::load_sprites(const std::string& path, std::vector<SpriteFrame>& out) {
    const std::string manifest = path + ".sheet";
    std::string text;
    if (!files_->read(manifest, text)) return fail(manifest, unread());
    SheetInfo sheet;
    sheet.path = path;
    std::string why;
    if (!parse_sheet_manifest(text, sheet, why)) return fail(manifest, why);
    sheet.png = std::string(folder_of(manifest)) + sheet.png;  // beside its manifest
    int w = 0, h = 0;
    if (!png_size(*files_, sheet.png, w, h, why)) return fail(sheet.png, why);
    // The frames were checked against the manifest's size, so that check holds for the real image
    // only if the two sizes agree.
    if (w != sheet.width || h != sheet.height)
        return fail(sheet.png, "image size differs from its manifest");
    // The id is the position push_back will give the sheet, so it is taken first. The frames are
    // copied to out before the move empties them.
    int id = static_cast<int>(sheets_.size());
    for (SpriteFrame& f : sheet.frames) f.sheet = id;
    out.insert(out.end(), sheet.frames.begin(), sheet.frames.end());
    sheets_.push_back(std::move(sheet));
    return true;
}

int FileResources::load_clip(const std::string& path) {
    const std::string file = path + ".wav";
    std::string head;
    // 12 bytes cover a WAV's "RIFF", its four size bytes and "WAVE".
    if (!files_->read(file, head, 12)) {
        fail(file, unread());
        return -1;
    }
    // A web page ships its clips as Ogg Vorbis under the same names (platform/web/page_files.h).
    const bool wav = head.size() == 12 && head.compare(0, 4, "RIFF") == 0 &&
                     head.compare(8, 4, "WAVE") == 0;
    const bool ogg = head.size() == 12 && head.compare(0, 4, "OggS") == 0;
    if (!wav && !ogg) {
        fail(file, files_->where(file).ends_with(".ogg") ? "not an Ogg Vorbis file"
                                                         : "not a WAV file");
        return -1;
    }
    // Both vectors grow together, so one id serves for the file and for the resource path. Loading
    // the same path again adds a second id.
    clips_.push_back(file);
    clip_names_.push_back(path);
    return static_cast<int>(clips_.size() - 1);
}

}  // namespace rf::platform
