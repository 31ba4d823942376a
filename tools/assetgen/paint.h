#pragma once
// Drawing helpers shared by every sheet: one palette, dark outlines and soft shading.

#include <cairo.h>

#include <string>

namespace rf::assetgen {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
constexpr Rgb hex(unsigned v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
// f > 0 towards white, f < 0 towards black.
Rgb shade(Rgb c, double f);
Rgb mix(Rgb a, Rgb b, double t);

// The palette.
namespace pal {
constexpr Rgb ink = hex(0x2b1d1a);       // outlines
constexpr Rgb skin = hex(0xf2c49b);
constexpr Rgb steel = hex(0xb9c3cf);
constexpr Rgb gold = hex(0xf5c542);
constexpr Rgb wood = hex(0x9a6234);
constexpr Rgb leather = hex(0x7a4a2a);
constexpr Rgb blue = hex(0x3f7fd6);
constexpr Rgb red = hex(0xd8453b);
constexpr Rgb green = hex(0x4aa043);
constexpr Rgb cream = hex(0xfff3d6);
constexpr Rgb white = hex(0xffffff);
constexpr Rgb night = hex(0x1d2340);
constexpr Rgb purple = hex(0x7048b0);
constexpr Rgb orange = hex(0xf08a24);
}  // namespace pal

void set(cairo_t* cr, Rgb c, double a = 1);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A vertical gradient over [y0, y1]: lighter on top, darker below.
void fill_soft(cairo_t* cr, Rgb c, double y0, double y1, double light = 0.25, double dark = -0.25);
// Fills the current path softly shaded and strokes it with the outline colour; clears the path.
void fill_outlined(cairo_t* cr, Rgb c, double y0, double y1, double line = 1.5);
// Fills the current path flat and strokes it with the outline colour; clears the path.
void fill_flat_outlined(cairo_t* cr, Rgb c, double line = 1.5);
// A thick stroke of the current path with an outline around it (limbs, handles); clears the path.
void limb(cairo_t* cr, Rgb c, double width, double line = 1.5);
// A small white gloss spot.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a = 0.55);
// A dark eye of height 2r with a highlight.
void eye(cairo_t* cr, double x, double y, double r);
// Bold text centred on (cx, cy), filled with an outline.
void text_centered(cairo_t* cr, const std::string& s, double size, double cx, double cy, Rgb fill,
                   Rgb outline, double line);

}  // namespace rf::assetgen
