// The page's icons: the logo's emblem on a night-blue field, at the sizes phones ask for. The
// plain icons are a rounded square with clear corners; the maskable one fills the whole square
// and keeps the emblem inside the middle circle that any mask leaves; the home-screen icon of
// the phones that round it themselves fills the square too.

#include "tools/assetgen/icons.h"

#include <cairo.h>

#include <cmath>

#include "tools/assetgen/paint.h"
#include "tools/assetgen/sheets.h"

namespace rf::assetgen {

namespace {

struct Icon {
    const char* name;
    int size;
    bool full_bleed;  // the field fills the square: a mask or the phone cuts the shape
    double emblem;    // the emblem's width as a share of the square
};

const Icon kIcons[] = {
    {"icon-192.png", 192, false, 0.92},
    {"icon-512.png", 512, false, 0.92},
    {"icon-maskable-512.png", 512, true, 0.76},
    {"apple-touch-icon.png", 180, true, 0.88},
};

// The emblem's frame with the glint off the shield and the star at its rest.
constexpr int kEmblemFrame = 0;
constexpr double kEmblemWidth = 220;  // units, the frame the logo draws it in
constexpr double kEmblemMiddleY = 2;  // units below the emblem's origin

void field(cairo_t* cr, double size, bool full_bleed) {
    if (full_bleed)
        cairo_rectangle(cr, 0, 0, size, size);
    else
        rounded_rect(cr, size * 0.02, size * 0.02, size * 0.96, size * 0.96, size * 0.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, size);
    const Rgb top = shade(pal::blue, -0.35), bottom = pal::night;
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (!full_bleed) {
        set(cr, pal::gold, 0.9);
        cairo_set_line_width(cr, size * 0.02);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // A soft light behind the emblem.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(size / 2, size / 2, 0, size / 2, size / 2, size * 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.7, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.93, 0.7, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

bool draw_icon(const Icon& icon, const std::filesystem::path& dir, std::string& error) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.size, icon.size);
    cairo_t* cr = cairo_create(surface);
    const double size = icon.size;
    field(cr, size, icon.full_bleed);
    const double scale = size * icon.emblem / kEmblemWidth;
    cairo_translate(cr, size / 2, size / 2 - kEmblemMiddleY * scale);
    cairo_scale(cr, scale, scale);
    paint_emblem(cr, kEmblemFrame);
    cairo_destroy(cr);
    const std::filesystem::path file = dir / icon.name;
    const std::filesystem::path part = dir / (std::string(icon.name) + ".new");
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, part.string().c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + part.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool draw_icons(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    for (const Icon& icon : kIcons)
        if (!draw_icon(icon, dir, error)) return false;
    return true;
}

}  // namespace rf::assetgen
