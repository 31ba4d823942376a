// The battlefield's backdrop tiles, scenery trees and ground strip.

#include <cmath>
#include <functional>

#include "tools/assetgen/paint.h"
#include "tools/assetgen/sheets.h"

namespace rf::assetgen {

namespace {

// The two tiles of a set are the halves of one panorama 3200 px wide that repeats without a
// seam: every ridge is a sum of whole sine periods over that width and every object is drawn
// wrapped around it.
constexpr int kPanorama = 3200;
constexpr int kTileW = 1600, kTileH = 640;
// Measured from the top of the tile, so 24 px of the 640 lie below it.
constexpr double kGround = 616;  // the ground line, the tiles' pivot

// A skyline as a height y for each x. The wave number k counts periods over the panorama and has
// to stay whole, or at(0) and at(3200) would differ and show a seam. y grows downwards, so a
// smaller base means a higher ridge.
struct Ridge {
    double base;
    struct Wave {
        int k;
        double amp, phase;
    } waves[4];
    double at(double x) const {
        double y = base;
        for (const Wave& w : waves) y += w.amp * std::sin(2 * kPi * w.k * x / kPanorama + w.phase);
        return y;
    }
};

void ridge_path(cairo_t* cr, const Ridge& r, double bottom) {
    // The outline runs 8 px past both ends, which keeps its vertical sides and their softened
    // edges out of the picture.
    cairo_move_to(cr, -8, bottom);
    for (double x = -8; x <= kPanorama + 8; x += 4) cairo_line_to(cr, x, r.at(x));
    cairo_line_to(cr, kPanorama + 8, bottom);
    cairo_close_path(cr);
}

// Fills and clears the current path. Beyond y0 and y1 the gradient holds its end colours, so a
// path may be taller than the range.
void vertical(cairo_t* cr, double y0, double y1, Rgb a, Rgb b) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Draws f at x and at its wrapped copies.
void wrapped(cairo_t* cr, double x, const std::function<void(cairo_t*)>& f) {
    // An object at x = 3190 is cut by the right edge, and its copy at -10 supplies the missing
    // part on the left. The callback draws around its own x = 0 but with absolute y, and the save
    // and restore keep its state changes from reaching the next copy.
    for (double dx : {-1.0 * kPanorama, 0.0, 1.0 * kPanorama}) {
        cairo_save(cr);
        cairo_translate(cr, x + dx, 0);
        f(cr);
        cairo_restore(cr);
    }
}

void cloud(cairo_t* cr, double y, double s, double alpha) {
    const double parts[5][3] = {{-38, 4, 20}, {-14, -8, 26}, {16, -4, 22}, {40, 6, 16}, {0, 8, 22}};
    cairo_new_path(cr);
    // The puffs form one path filled once, so their overlaps don't become more opaque than the
    // rest at a partial alpha.
    for (const auto& p : parts) ellipse(cr, p[0] * s, y + p[1] * s, p[2] * s * 1.2, p[2] * s);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    ellipse(cr, 0, y + 14 * s, 50 * s, 8 * s);
    cairo_set_source_rgba(cr, 0.75, 0.8, 0.9, alpha * 0.35);
    cairo_fill(cr);
}

// A simple deterministic sequence for scattering objects.
double hash01(int i, int salt) {
    // Unsigned arithmetic wraps by definition, so the result is repeatable. That matters because
    // each backdrop tile repaints the whole panorama, and both halves must agree on where things
    // are. Different salts give separate sequences for the same i.
    unsigned v = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    // The low 24 bits are scaled to 0 to 1, both ends included.
    return (v & 0xffffff) / double(0xffffff);
}

struct SetLook {
    Rgb sky_top, sky_low, far, mid, near_top, near_low, cloud;
    double cloud_alpha;
};

// The order is fixed: the drawing functions compare the same index with 1, 2 and 3 to choose
// desert, snow and dusk details, and tree() numbers its cases in the same order.
const SetLook kLooks[4] = {
    // meadow
    {hex(0x4f9be8), hex(0xcdeefc), hex(0x9dc3d9), hex(0x6fb35a), hex(0x8fcf5c), hex(0x5d9a3a), pal::white, 0.92},
    // desert
    {hex(0x5fa8e0), hex(0xfbe3b0), hex(0xe0b27c), hex(0xd08a4c), hex(0xf0c77a), hex(0xc9955a), pal::white, 0.7},
    // snow
    {hex(0x7fb0de), hex(0xe8f2fb), hex(0x8fa8c8), hex(0xdce8f5), hex(0xf6fbff), hex(0xc9dbef), pal::white, 0.8},
    // dusk
    {hex(0x2b2a5e), hex(0xf3976a), hex(0x6b4f7d), hex(0x3e3a62), hex(0x4f5a5a), hex(0x2f3a3e), hex(0xf7c1a8), 0.55},
};

void sky(cairo_t* cr, const SetLook& l, int which) {
    cairo_rectangle(cr, -8, -8, kPanorama + 16, kTileH + 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kGround);
    cairo_pattern_add_color_stop_rgb(g, 0, l.sky_top.r, l.sky_top.g, l.sky_top.b);
    const Rgb m = mix(l.sky_top, l.sky_low, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.55, m.r, m.g, m.b);
    cairo_pattern_add_color_stop_rgb(g, 1, l.sky_low.r, l.sky_low.g, l.sky_low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (which == 3) {  // stars in the upper sky
        for (int i = 0; i < 140; ++i) {
            // Stars stay in the top 300 px and fade towards the horizon, from an alpha of 0.85 at
            // y = 0 to 0.35 at y = 300. They are painted before the moon, which covers those
            // behind it.
            const double x = hash01(i, 7) * kPanorama, y = hash01(i, 8) * 300;
            const double r = 0.8 + 1.4 * hash01(i, 9);
            ellipse(cr, x, y, r, r);
            cairo_set_source_rgba(cr, 1, 0.95, 0.85, 0.35 + 0.5 * (1 - y / 300));
            cairo_fill(cr);
        }
    }
    // the sun (or the moon) sits in the first tile
    const double sx = 1100, sy = which == 3 ? 200 : 150;
    const Rgb sun = which == 3 ? hex(0xfff1c8) : which == 1 ? hex(0xfff4b0) : hex(0xfffbe0);
    // Three faint discs of radius 118, 92 and 66 are stacked, so the glow strengthens in steps
    // towards the centre.
    for (int k = 3; k >= 1; --k) {
        ellipse(cr, sx, sy, 40 + 26 * k, 40 + 26 * k);
        set(cr, sun, 0.08);
        cairo_fill(cr);
    }
    ellipse(cr, sx, sy, 44, 44);
    set(cr, sun);
    cairo_fill(cr);
    if (which == 3) {
        // A smaller disc in a sky colour, shifted up and to the right, bites into the moon and
        // leaves a crescent.
        ellipse(cr, sx + 14, sy - 8, 38, 38);
        set(cr, mix(l.sky_top, l.sky_low, 0.25));
        cairo_fill(cr);
    }
}

void mountains(cairo_t* cr, const SetLook& l, int which) {
    // The amplitudes add up to 121, so this ridge stays between y = 179 and 421. That is why the
    // gradient below starts at 180; changing the waves may call for a new range.
    Ridge far{300, {{2, 60, 0.3}, {5, 35, 1.7}, {9, 18, 0.9}, {17, 8, 2.2}}};
    Ridge mid{430, {{3, 40, 2.1}, {7, 22, 0.4}, {13, 12, 1.3}, {23, 5, 0.2}}};
    if (which == 1) {  // flat-topped mesas and soft dunes
        far = {380, {{2, 30, 0.3}, {4, 22, 1.0}, {11, 8, 0.5}, {19, 4, 1.1}}};
        mid = {470, {{3, 22, 1.1}, {6, 14, 2.5}, {10, 7, 0.3}, {15, 3, 1.9}}};
    }
    if (which == 2) far.base = 300, far.waves[0].amp = 70, far.waves[1].amp = 45;
    ridge_path(cr, far, kTileH + 8);
    // The lower end is mixed halfway to the horizon colour, which makes the far ridge look hazy.
    vertical(cr, 180, kGround, shade(l.far, 0.1), mix(l.far, l.sky_low, 0.5));
    if (which == 1) {
        // mesas: flat tops rising out of the far ridge
        for (int i = 0; i < 5; ++i) {
            // One mesa per 640 px slot, five slots filling the 3200 px. The jitter puts the centre
            // 180 to 300 px into its slot, and the top is 140 to 260 px wide.
            const double x = i * 640 + 180 + 120 * hash01(i, 3), w = 140 + 120 * hash01(i, 4);
            const double top = 300 + 40 * hash01(i, 5);
            wrapped(cr, x, [&](cairo_t* c) {
                // The foot at y = 540 is never seen: the desert's mid ridge has its crest at 516
                // or higher and is painted over it afterwards.
                cairo_move_to(c, -w / 2 - 50, 540);
                cairo_line_to(c, -w / 2, top);
                cairo_line_to(c, w / 2, top);
                cairo_line_to(c, w / 2 + 50, 540);
                cairo_close_path(c);
                // vertical() clears the path when it fills, so the outline is kept for use as the
                // clip.
                cairo_path_t* body = cairo_copy_path(c);
                vertical(c, top, 540, shade(hex(0xd69a64), 0.05), mix(hex(0xd69a64), l.sky_low, 0.4));
                cairo_save(c);
                cairo_append_path(c, body);
                // The shadow and the rock bands are drawn wider than the mesa and rely on this
                // clip to end at its slanted sides. The surrounding save and restore lift it again
                // before the bright top edge is drawn.
                cairo_clip(c);
                // the face turned away from the sun, and bands of rock
                cairo_move_to(c, w * 0.16, top);
                cairo_line_to(c, w / 2 + 2, top);
                cairo_line_to(c, w / 2 + 52, 540);
                cairo_line_to(c, w * 0.16 + 30, 540);
                cairo_close_path(c);
                set(c, hex(0x8a4a3a), 0.22);
                cairo_fill(c);
                for (double f : {0.28, 0.52, 0.74}) {
                    // Bands sit at fractions of the mesa's own height: with top = 300, f = 0.52
                    // gives y = 424.8. The ripple uses local x, so the wrapped copies match.
                    const double y = top + (540 - top) * f;
                    cairo_move_to(c, -w / 2 - 40, y);
                    for (double x = -w / 2 - 40; x <= w / 2 + 40; x += 10)
                        cairo_line_to(c, x, y + 2.5 * std::sin(x * 0.07 + f * 9));
                    set(c, hex(0x9a5a3a), 0.16);
                    cairo_set_line_width(c, 3);
                    cairo_stroke(c);
                }
                cairo_restore(c);
                cairo_path_destroy(body);
                cairo_rectangle(c, -w / 2, top, w, 6);
                set(c, shade(hex(0xd69a64), 0.25), 0.8);
                cairo_fill(c);
            });
        }
    }
    if (which == 2) {
        // snow on the far peaks: everything above a wavy snow line, with a soft lower edge
        cairo_save(cr);
        // The ridge becomes the clip, and the shape filled next covers everything from the top of
        // the picture down to the snow line near y = 300. What remains is the overlap: a peak at
        // 220 is white from 220 to about 300, while a stretch of ridge at 350 gets none.
        ridge_path(cr, far, kTileH + 8);
        cairo_clip(cr);
        cairo_move_to(cr, -8, -8);
        // Both ripples, 23 and 57 periods, are whole numbers over the panorama, so the snow line
        // joins at the seam as well.
        for (double x = -8; x <= kPanorama + 8; x += 4)
            cairo_line_to(cr, x, 300 + 14 * std::sin(2 * kPi * 23 * x / kPanorama) + 8 * std::sin(2 * kPi * 57 * x / kPanorama));
        cairo_line_to(cr, kPanorama + 8, -8);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    ridge_path(cr, mid, kTileH + 8);
    vertical(cr, 360, kGround, shade(l.mid, 0.08), shade(l.mid, -0.12));
    // a soft rim light on the mid ridge
    cairo_move_to(cr, -8, mid.at(-8));
    // The crest is traced again without the bottom corners, because stroking ridge_path's closed
    // shape would also line its sides and base.
    for (double x = -8; x <= kPanorama + 8; x += 4) cairo_line_to(cr, x, mid.at(x));
    set(cr, shade(l.mid, 0.3), 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A small silhouette tree or rock on the mid hills for depth.
void distant_object(cairo_t* cr, int which, double y, double s, Rgb c) {
    // Draws around x = 0 with y as the foot, the form wrapped() expects. The desert rock is
    // centred on y instead, so its lower half lies below that line.
    switch (which) {
        case 0:
        case 3:
            cairo_rectangle(cr, -1.5 * s, y - 10 * s, 3 * s, 10 * s);
            set(cr, shade(c, -0.3));
            cairo_fill(cr);
            ellipse(cr, 0, y - 16 * s, 9 * s, 10 * s);
            set(cr, c);
            cairo_fill(cr);
            break;
        case 1:
            ellipse(cr, 0, y, 14 * s, 6 * s);
            set(cr, c);
            cairo_fill(cr);
            break;
        default:
            cairo_move_to(cr, 0, y - 28 * s);
            cairo_line_to(cr, 9 * s, y);
            cairo_line_to(cr, -9 * s, y);
            cairo_close_path(cr);
            set(cr, c);
            cairo_fill(cr);
            break;
    }
}

void near_ground(cairo_t* cr, const SetLook& l, int which) {
    // The amplitudes sum to 20.5, keeping the crest between 539.5 and 580.5, which fits the 540
    // start of the gradient and of the tuft scale below.
    Ridge near{560, {{4, 10, 0.7}, {9, 6, 2.0}, {16, 3, 1.1}, {31, 1.5, 0.3}}};
    // far scattered objects along the near field's horizon
    for (int i = 0; i < 26; ++i) {
        const double x = i * (kPanorama / 26.0) + 60 * hash01(i, 11);
        const double s = 0.9 + 0.8 * hash01(i, 12);
        const Rgb c = shade(l.mid, -0.25);
        // The feet are set 4 px below the crest, and the field painted next hides them, so objects
        // seem to stand behind the rise.
        wrapped(cr, x, [&](cairo_t* c2) { distant_object(c2, which, near.at(x) + 4, s, c); });
    }
    ridge_path(cr, near, kTileH + 8);
    vertical(cr, 540, kTileH, l.near_top, l.near_low);
    // tufts and stones on the field, wrapped so the tile edges join
    for (int i = 0; i < 90; ++i) {
        const double x = hash01(i, 21) * kPanorama;
        // Runs from 8 px below the crest to 4 px below the ground line, at y = 620, whatever the
        // crest height is at x.
        const double y = near.at(x) + 8 + (kGround - near.at(x) - 4) * hash01(i, 22);
        // Nearer things are larger: the scale would be 0.6 at y = 540 and reaches 1.4 at y = 620.
        const double s = 0.6 + 0.8 * (y - 540) / 80;
        wrapped(cr, x, [&](cairo_t* c) {
            // The desert gets stones alone; elsewhere about a quarter are stones and the rest
            // tufts. The choice hangs on i, so all three wrapped copies of an object are of the
            // same kind.
            if (which == 1 || hash01(i, 23) < 0.25) {
                ellipse(c, 0, y, 5 * s, 2.6 * s);
                set(c, shade(l.near_low, -0.15), 0.8);
                cairo_fill(c);
                ellipse(c, -1 * s, y - 0.8 * s, 2.4 * s, 1.2 * s);
                set(c, shade(l.near_top, 0.2), 0.7);
                cairo_fill(c);
            } else {
                // Five blades fan outwards from a narrow base. The middle one is 10 * s tall and
                // the outer two 6 * s.
                for (int k = -2; k <= 2; ++k) {
                    cairo_move_to(c, k * 2 * s, y);
                    cairo_line_to(c, k * 3.2 * s, y - (6 + 2 * (2 - std::abs(k))) * s);
                }
                set(c, shade(l.near_low, which == 2 ? -0.05 : -0.2), 0.85);
                cairo_set_line_width(c, 1.3 * s);
                cairo_stroke(c);
            }
        });
    }
    // a darker band where the field meets the path
    cairo_rectangle(cr, -8, kGround - 8, kPanorama + 16, kTileH - kGround + 16);
    // Painted after the tufts, so it covers the parts of them below y = 608. The colour darkens
    // over 12 px and then stays constant to the bottom.
    vertical(cr, kGround - 8, kGround + 4, mix(l.near_low, l.near_low, 0), shade(l.near_low, -0.35));
}

void panorama(cairo_t* cr, int which) {
    // Used directly as an index, so which must be 0 to 3.
    const SetLook& l = kLooks[which];
    sky(cr, l, which);
    for (int i = 0; i < 9; ++i) {
        // Nine slots of about 356 px. The 1100 below repeats the sun's x from sky(), so the two
        // must change together. Slot 3 starts at 1066.7 and its jitter can't leave the 240 px
        // zone, so that cloud ends at 860 or 1340; the other slots stay outside it.
        double x = i * (kPanorama / 9.0) + 120 * hash01(i, 1);
        const double y = 60 + 200 * hash01(i, 2), s = 0.8 + 0.9 * hash01(i, 3);
        // clouds keep clear of the sun
        if (std::fabs(x - 1100) < 240) x = x < 1100 ? 860 : 1340;
        wrapped(cr, x, [&](cairo_t* c) { cloud(c, y, s, l.cloud_alpha); });
    }
    // Layers go from back to front: the ridges cover clouds that hang low, and the near field
    // covers the foot of the hills.
    mountains(cr, l, which);
    near_ground(cr, l, which);
}

// ----- scenery trees: 4 variants for each of the 4 sets; the pivot is the foot of the trunk

void trunk(cairo_t* cr, double w, double h, Rgb c) {
    // Tree coordinates start at the foot, with height as negative y. The trunk narrows from w at
    // the ground to half of that at the top.
    cairo_move_to(cr, -w / 2, 0);
    cairo_curve_to(cr, -w * 0.35, -h * 0.4, -w * 0.3, -h * 0.7, -w * 0.25, -h);
    cairo_line_to(cr, w * 0.25, -h);
    cairo_curve_to(cr, w * 0.3, -h * 0.7, w * 0.35, -h * 0.4, w / 2, 0);
    cairo_close_path(cr);
    fill_outlined(cr, c, -h, 0, 2);
}

void blob_crown(cairo_t* cr, double cy, double r, Rgb c, int lobes, int salt) {
    cairo_new_path(cr);
    for (int i = 0; i < lobes; ++i) {
        const double a = 2 * kPi * i / lobes;
        // Lobes have a radius of 0.5 to 0.65 r and centres up to 0.55 r out, so the crown can
        // reach 1.2 r sideways, more than r suggests.
        const double rr = r * (0.5 + 0.15 * hash01(i, salt));
        ellipse(cr, std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.45, rr, rr);
    }
    ellipse(cr, 0, cy, r * 0.7, r * 0.6);
    cairo_path_t* path = cairo_copy_path(cr);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 4);
    // The outline is stroked before the fill. The fill then hides the lines where lobes overlap
    // and the inner half of the rest, leaving a 2 px rim around the whole crown.
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    fill_soft(cr, c, cy - r, cy + r, 0.2, -0.3);
    // fill_soft keeps the path. Without this reset gloss() would add its ellipse to the crown and
    // whiten all of it.
    cairo_new_path(cr);
    cairo_path_destroy(path);
    gloss(cr, -r * 0.3, cy - r * 0.35, r * 0.35, r * 0.22, 0.25);
}

void pine(cairo_t* cr, double h, double w, Rgb c, bool snow) {
    trunk(cr, 10, h * 0.2, pal::wood);
    for (int k = 0; k < 3; ++k) {
        // Tiers are painted from the top down, each lower one overlapping the one above. For h =
        // 190 they span -190 to -102.6, -148.2 to -68.4 and -106.4 to -34.2.
        const double top = -h + k * h * 0.22, bottom = -h * 0.18 - (2 - k) * h * 0.18;
        // Half widths are w / 3, w / 2 and 2w / 3, so a pine with w = 100 is about 133 px wide at
        // the bottom.
        const double hw = w * (0.5 + 0.25 * k) / 1.5;
        cairo_move_to(cr, 0, top);
        cairo_line_to(cr, hw, bottom);
        cairo_curve_to(cr, hw * 0.3, bottom - 6, -hw * 0.3, bottom - 6, -hw, bottom);
        cairo_close_path(cr);
        fill_outlined(cr, c, top, bottom, 2);
        if (snow) {
            cairo_move_to(cr, 0, top + 1);
            // Using 0.45 for both the width and the height puts the corners of the snow cap
            // exactly on the tier's slanted sides.
            cairo_line_to(cr, hw * 0.45, top + (bottom - top) * 0.45);
            cairo_curve_to(cr, hw * 0.1, top + (bottom - top) * 0.38, -hw * 0.2, top + (bottom - top) * 0.5,
                           -hw * 0.45, top + (bottom - top) * 0.45);
            cairo_close_path(cr);
            set(cr, pal::white, 0.95);
            cairo_fill(cr);
        }
    }
}

void tree(cairo_t* cr, int which, int variant) {
    // Four cases per set, so which = 2 with variant = 1 is case 9. The last one, 15, is handled by
    // default.
    switch (which * 4 + variant) {
        case 0:  // oak
            trunk(cr, 16, 90, pal::wood);
            blob_crown(cr, -120, 58, hex(0x4f9d3f), 7, 1);
            break;
        case 1:  // poplar
            trunk(cr, 12, 60, pal::wood);
            // The crown spans -230 to -50, the same range as its shading, and hides the top 10 px
            // of the 60 px trunk.
            ellipse(cr, 0, -140, 26, 90);
            fill_outlined(cr, hex(0x5aa83e), -230, -50, 2);
            gloss(cr, -8, -175, 8, 22, 0.25);
            break;
        case 2: pine(cr, 190, 100, hex(0x2f7a45), false); break;
        case 3:  // flowering bush
            blob_crown(cr, -30, 34, hex(0x62ae45), 6, 3);
            for (int i = 0; i < 7; ++i) {
                ellipse(cr, -24 + 8 * i, -30 - 16 * std::sin(i * 1.7), 3.2, 3.2);
                set(cr, i % 2 ? pal::white : hex(0xf27aa0));
                cairo_fill(cr);
            }
            break;
        case 4:  // saguaro
        {
            const Rgb g = hex(0x5c9a48);
            rounded_rect(cr, -12, -170, 24, 170, 12);
            fill_outlined(cr, g, -170, 0, 2);
            // The arm begins inside the 24 px wide body and is painted over its outline, so no ink
            // line separates the two.
            cairo_move_to(cr, -10, -70);
            cairo_line_to(cr, -34, -70);
            cairo_line_to(cr, -34, -120);
            limb(cr, g, 16, 2);
            cairo_move_to(cr, 10, -95);
            cairo_line_to(cr, 32, -95);
            cairo_line_to(cr, 32, -135);
            limb(cr, g, 14, 2);
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, k * 6, -160);
                cairo_line_to(cr, k * 6, -8);
            }
            set(cr, shade(g, -0.3), 0.6);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            break;
        }
        case 5:  // palm
        {
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 6, -60, 22, -120, 30, -170);
            limb(cr, hex(0xa87a4a), 11, 2);
            for (int i = 0; i < 6; ++i) {
                // The angles go from -18 to -162 degrees in six steps, fanning the fronds from
                // right to left over the tip of the trunk at (30, -170).
                const double a = -kPi * (0.1 + 0.16 * i);
                cairo_move_to(cr, 30, -170);
                cairo_curve_to(cr, 30 + 40 * std::cos(a), -170 + 30 * std::sin(a) - 20, 30 + 60 * std::cos(a),
                               -170 + 50 * std::sin(a) + 30, 30 + 64 * std::cos(a), -150 + 50 * std::sin(a) + 40);
                limb(cr, hex(0x4f9a3a), 7, 2);
            }
            break;
        }
        case 6:  // dead tree
            // All branches are separate strokes of one path given to a single limb() call. The ink
            // goes down for all of them before the colour, so no outline crosses a fork; the birch
            // below works in the same way.
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 2, -80);
            cairo_line_to(cr, -20, -130);
            cairo_move_to(cr, 2, -80);
            cairo_line_to(cr, 26, -120);
            cairo_line_to(cr, 40, -128);
            cairo_move_to(cr, -8, -105);
            cairo_line_to(cr, -30, -100);
            limb(cr, hex(0x8a6a50), 8, 2);
            break;
        case 7:  // barrel cactus by a rock
            // The rock comes first so that the cactus stands in front of it.
            ellipse(cr, 18, -14, 30, 16);
            fill_outlined(cr, hex(0xb08a66), -30, 0, 2);
            ellipse(cr, -16, -26, 18, 26);
            fill_outlined(cr, hex(0x5c9a48), -52, 0, 2);
            ellipse(cr, -16, -52, 5, 4);
            set(cr, hex(0xf27aa0));
            cairo_fill(cr);
            break;
        case 8: pine(cr, 180, 100, hex(0x2d6b52), true); break;
        case 9: pine(cr, 230, 90, hex(0x275e4a), true); break;
        case 10:  // bare birch with snow on its branches
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, -2, -150);
            cairo_move_to(cr, -1, -90);
            cairo_line_to(cr, 28, -135);
            cairo_move_to(cr, -1, -60);
            cairo_line_to(cr, -28, -100);
            limb(cr, hex(0xeeeeea), 8, 2);
            for (int k = 0; k < 5; ++k) {
                // Five bark marks, 26 px apart from y = -20 up to -124, within the trunk's 8 px
                // width.
                cairo_rectangle(cr, -4, -20 - 26 * k, 5, 2);
                set(cr, pal::ink, 0.8);
                cairo_fill(cr);
            }
            break;
        case 11:  // snow-covered bush
            blob_crown(cr, -28, 36, hex(0xe9f1fa), 6, 5);
            break;
        case 12:  // autumn tree
            trunk(cr, 16, 90, hex(0x6b4a3a));
            blob_crown(cr, -120, 56, hex(0xd8743a), 7, 6);
            break;
        case 13: pine(cr, 200, 96, hex(0x2a4a4e), false); break;
        case 14:  // willow
            trunk(cr, 16, 100, hex(0x5a4a44));
            for (int i = 0; i < 9; ++i) {
                const double x = -50 + 12.5 * i;
                cairo_move_to(cr, 0, -130);
                cairo_curve_to(cr, x * 0.6, -150, x, -130, x * 1.05, -50 + 10 * std::sin(i * 1.3));
                // Here each strand is a limb of its own, so later strands keep their outlines over
                // earlier ones and the foliage reads as separate hanging branches.
                limb(cr, hex(0x6f7d4a), 6, 1.6);
            }
            break;
        default:  // twisted tree with violet leaves
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, -14, -40, 14, -80, -6, -120);
            limb(cr, hex(0x5a4a44), 12, 2);
            // Painted last, the crown hides the rounded end of the trunk at y = -120.
            blob_crown(cr, -130, 40, hex(0x8a5aa8), 6, 8);
            break;
    }
}

}  // namespace

void draw_backdrop(Sheet& s, int which, int tile) {
    s.add(kTileW, kTileH, kTileW / 2.0, kGround, [&](cairo_t* cr) {
        // tile counts from 1. For tile 1 the shift is -800, which brings panorama x 0 to 1600 to
        // -800 to 800 around the pivot; for tile 2 it is -2400, which brings in 1600 to 3200. The
        // ground line moves to y = 0.
        cairo_translate(cr, -kTileW / 2.0 - (tile - 1) * kTileW, -kGround);
        panorama(cr, which);
    }, false);
}

void draw_trees(Sheet& s) {
    // Adds 16 pictures, the four variants of one set before the next set. The pivot at (100, 252)
    // leaves 252 px above the foot, so a taller tree needs a larger cell.
    for (int which = 0; which < 4; ++which)
        for (int v = 0; v < 4; ++v) s.add(200, 260, 100, 252, [&](cairo_t* cr) { tree(cr, which, v); });
}

void draw_ground(Sheet& s) {
    // Stretched across the view, so it changes only downwards: a packed-earth path under a dark lip.
    s.add(40, 50, 20, 25, [](cairo_t* cr) {
        cairo_rectangle(cr, -20, -25, 40, 50);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -25, 0, 25);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.30, 0.22, 0.15);
        // Stops are fractions of the 50 px height: the dark lip fades within the first 3 px and
        // the path is brightest at 6 px.
        cairo_pattern_add_color_stop_rgb(g, 0.06, 0.55, 0.40, 0.26);
        cairo_pattern_add_color_stop_rgb(g, 0.12, 0.66, 0.49, 0.32);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.56, 0.39, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.24, 0.16);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // A dark line with a thin light one directly beneath it reads as a shallow groove. Both
        // span the full width, so stretching sideways doesn't alter them.
        for (double y : {-8.0, 6.0, 17.0}) {
            cairo_rectangle(cr, -20, y, 40, 1.2);
            cairo_set_source_rgba(cr, 0.25, 0.16, 0.1, 0.35);
            cairo_fill(cr);
            cairo_rectangle(cr, -20, y + 1.2, 40, 0.8);
            cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.12);
            cairo_fill(cr);
        }
    }, false);
}

}  // namespace rf::assetgen
