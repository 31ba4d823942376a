/*
 * Collects frames drawn with cairo, packs them into one image and writes it as a PNG beside a text
 * manifest. Adding and repeating both append to one frame list, so the order of those calls fixes
 * the frame numbers. Writing comes last: it chooses a place for each stored picture, copies the
 * pictures with their borders stretched into the gaps, then lists place, natural size and pivot
 * for every frame. A repeat owns no picture, only the index of the frame it shows. Sizes and
 * pivots are in units, places in the sheet in pixels.
 */
#include "tools/assetgen/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace rf::assetgen {

namespace {
// Cells are kept 2 px apart from each other and from the sheet's edge; the border pixels of
// each frame are repeated into that gap so linear filtering never pulls in a neighbour.
constexpr int kPad = 2;

// The smallest rectangle holding every pixel with some opacity, grown by one clear pixel.
bool visible_box(cairo_surface_t* s, int& x0, int& y0, int& x1, int& y1) {
    // Drawing may still be pending in cairo; the pixels may be read directly only after a flush.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The box starts inside out, so the first visible pixel pulls all four sides onto itself, and
    // x1 still at -1 means there was none.
    x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // ARGB32 keeps opacity in the top byte of a native word, so the shift holds for either
            // byte order.
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return false;
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    return true;
}

// At most three decimals, without trailing zeros: 12.500 becomes 12.5, 30.000 becomes 30, and
// -0.0001 prints as -0.000 and ends as 0.
std::string pivot_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A clear canvas of w x h pixels with the painter's origin at (px, py) units, density pixels
// per unit.
cairo_surface_t* paint_canvas(int w, int h, int density, double px, double py, const Painter& paint) {
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(canvas);
    // Scaling before translating keeps (px, py) in units: at density 2 a pivot of 32 lands on
    // pixel 64.
    cairo_scale(cr, density, density);
    cairo_translate(cr, px, py);
    paint(cr);
    cairo_destroy(cr);
    return canvas;
}
}  // namespace

Sheet::~Sheet() {
    for (Frame& f : frames_)
        if (f.image) cairo_surface_destroy(f.image);
}

// The painter may run twice, once for the cut and once at the sheet's density, so it must draw the
// same picture each time.
void Sheet::add(int w, int h, double px, double py, const Painter& paint, bool trim) {
    // The frame's box in units comes from a drawing at one pixel per unit: at density 1 that
    // is the picture itself, at higher densities it only decides the cut.
    cairo_surface_t* canvas = nullptr;
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (density_ == 1 || trim) {
        canvas = paint_canvas(w, h, 1, px, py, paint);
        // A picture with nothing visible shrinks to one clear pixel, so the frame still exists and
        // later numbers do not shift.
        if (trim && !visible_box(canvas, x0, y0, x1, y1)) x0 = y0 = 0, x1 = y1 = 0;
    }
    Frame f;
    f.w = x1 - x0 + 1, f.h = y1 - y0 + 1;
    // Cutting columns off the left brings the pivot nearer the new edge: 28 with x0 = 5 becomes
    // 23.
    f.px = px - x0, f.py = py - y0;
    if (density_ != 1) {
        if (canvas) cairo_surface_destroy(canvas);
        f.image = paint_canvas(f.w * density_, f.h * density_, density_, f.px, f.py, paint);
    } else if (f.w == w && f.h == h) {
        // Nothing was cut, so the trial drawing itself becomes the frame's picture and is freed
        // with it.
        f.image = canvas;
    } else {
        f.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.w, f.h);
        cairo_t* c = cairo_create(f.image);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c, canvas, -x0, -y0);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_destroy(canvas);
    }
    frames_.push_back(f);
}

void Sheet::repeat(int i) {
    Frame f;
    // A repeat of a repeat is led back to the frame with the picture, so one lookup is enough when
    // writing. An index outside the list makes at() throw.
    f.source = frames_.at(static_cast<std::size_t>(i)).source >= 0
                   ? frames_[static_cast<std::size_t>(i)].source
                   : i;
    frames_.push_back(f);
}

bool Sheet::write(const std::filesystem::path& root, SheetStats& stats, std::string& error) {
    // Frames go tallest first into shelves.
    std::vector<int> order;
    long area = 0;
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        const Frame& f = frames_[static_cast<std::size_t>(i)];
        if (!f.image) continue;
        const int w = cairo_image_surface_get_width(f.image) + kPad;
        const int h = cairo_image_surface_get_height(f.image) + kPad;
        area += static_cast<long>(w) * h;
        widest = std::max(widest, w);
        order.push_back(i);
    }
    // Stable, so frames of equal height stay in the order they were added.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return cairo_image_surface_get_height(frames_[static_cast<std::size_t>(a)].image) >
               cairo_image_surface_get_height(frames_[static_cast<std::size_t>(b)].image);
    });
    const bool single = order.size() == 1;
    const int pad = single ? 0 : kPad;
    // Shelf packing into a given width; returns the sheet's size.
    auto pack = [&](int limit, bool place, int& out_w, int& out_h) {
        int x = pad, y = pad, shelf = 0, sheet_w = 0;
        for (int i : order) {
            Frame& f = frames_[static_cast<std::size_t>(i)];
            const int w = cairo_image_surface_get_width(f.image), h = cairo_image_surface_get_height(f.image);
            // With pad 2, limit 40 and frames 20 wide, the second starts at 24 and would need 46,
            // so it opens a new shelf. The x > pad test keeps a shelf's first frame from wrapping.
            if (x > pad && x + w + pad > limit) x = pad, y += shelf + pad, shelf = 0;
            if (place) f.x = x, f.y = y;
            x += w + pad;
            shelf = std::max(shelf, h);
            sheet_w = std::max(sheet_w, x);
        }
        out_w = sheet_w, out_h = y + shelf + pad;
    };
    // The squarest sheet among a range of widths: the longest side decides the load cost.
    int best_limit = widest + pad, best_side = 1 << 30;
    long best_area = 0;
    // Widths are tried up to twice the side of a square with the padded area: 10000 gives 200. The
    // max lets the loop run at least once.
    const int top = std::max(widest + pad, static_cast<int>(std::sqrt(static_cast<double>(area)) * 2));
    for (int limit = widest + pad; limit <= top; limit += 4) {
        int w = 0, h = 0;
        pack(limit, false, w, h);
        const int side = std::max(w, h);
        if (side < best_side || (side == best_side && static_cast<long>(w) * h < best_area))
            best_side = side, best_area = static_cast<long>(w) * h, best_limit = limit;
    }
    int sheet_w = 0, sheet_h = 0;
    // Only this run stores x and y, which the drawing and the manifest both read.
    pack(best_limit, true, sheet_w, sheet_h);

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheet_w, sheet_h);
    cairo_t* cr = cairo_create(sheet);
    // Pixels must be replaced, not blended: a half clear pixel laid over its own stretched copy
    // would come out too opaque.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int i : order) {
        const Frame& f = frames_[static_cast<std::size_t>(i)];
        const int w = cairo_image_surface_get_width(f.image), h = cairo_image_surface_get_height(f.image);
        // The border pixels stretched into the gap first, then the frame itself.
        if (pad > 0) {
            cairo_save(cr);
            cairo_rectangle(cr, f.x - pad, f.y - pad, w + 2 * pad, h + 2 * pad);
            // Without the clip the endlessly extended border would cover the whole sheet.
            cairo_clip(cr);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(f.image);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
            cairo_matrix_t m;
            cairo_matrix_init_translate(&m, -f.x, -f.y);
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr, p);
            cairo_paint(cr);
            cairo_pattern_destroy(p);
            cairo_restore(cr);
        }
        cairo_set_source_surface(cr, f.image, f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, w, h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);

    const std::filesystem::path manifest = root / (path_ + ".sheet");
    const std::filesystem::path folder = manifest.parent_path();
    const std::string image = manifest.stem().string() + ".png";
    std::error_code ec;
    // The error code is not read here; if the folder is missing, the PNG write below fails and
    // reports it.
    std::filesystem::create_directories(folder, ec);
    const cairo_status_t st = cairo_surface_write_to_png(sheet, (folder / image).string().c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write '" + (folder / image).string() + "': " + cairo_status_to_string(st);
        return false;
    }

    std::ofstream out(manifest, std::ios::trunc);
    out << "rushfield-sheet 1\n";
    out << "image " << image << "\n";
    out << "size " << sheet_w << " " << sheet_h << "\n";
    if (density_ != 1) out << "density " << density_ << "\n";
    for (int i = 0; i < count(); ++i) {
        const Frame& r = frames_[static_cast<std::size_t>(i)];
        const Frame& f = r.image ? r : frames_[static_cast<std::size_t>(r.source)];
        out << "frame " << i << " " << f.x << " " << f.y << " " << f.w << " " << f.h << " " << pivot_text(f.px) << " "
            << pivot_text(f.py) << "\n";
    }
    // Closing flushes what is buffered, so the check after it also sees a late write error.
    out.close();
    if (!out) {
        error = "cannot write '" + manifest.string() + "'";
        return false;
    }
    stats.path = path_;
    stats.width = sheet_w, stats.height = sheet_h, stats.frames = count(), stats.density = density_;
    return true;
}

}  // namespace rf::assetgen
