// Small sprites and the battle interface: companion, medal, coins, bars, markers and icons.

#include <cmath>
#include <string>

#include "game/core/battle_buttons.h"
#include "tools/assetgen/paint.h"
#include "tools/assetgen/sheets.h"

namespace rf::assetgen {

namespace {

// Adds a star outline to a cleared path and paints nothing, so the caller must fill or stroke it
// before starting another shape. The vertices alternate between r and r * inner: 5 points give 10
// vertices 36 degrees apart. With y down, the default rot of -90 degrees puts the first tip
// straight up.
void star(cairo_t* cr, double cx, double cy, double r, double inner, int points = 5, double rot = -kPi / 2) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = rot + kPi * i / points;
        const double rr = i % 2 ? r * inner : r;
        // There is no current point after cairo_new_path, so cairo treats the first line_to as a
        // move_to and no stray line leads into the star.
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// Four points with no rotation put the tips on the axes. The inner radius is a quarter of the
// outer one, so r = 6 leaves a waist of 1.5.
void sparkle(cairo_t* cr, double x, double y, double r, double a) {
    star(cr, x, y, r, 0.25, 4, 0);
    cairo_set_source_rgba(cr, 1, 1, 0.9, a);
    cairo_fill(cr);
}

// A coin seen at turn angle a (0 = face on), radius r.
void coin_at(cairo_t* cr, double a, double r) {
    const double c = std::cos(a);
    // The half width shrinks with the cosine of the turn, and the floor of 1.2 keeps a sliver of
    // coin when it is edge-on. At r = 26, a turn of 72 degrees gives about 8.
    const double w = std::max(std::abs(c) * r, 1.2);
    // The rim's thickness is capped at 3.5 and follows the sine, so it is zero face-on and
    // greatest edge-on. A radius of 26 reaches the cap (26 * 0.16 = 4.16), while 18 gives at most
    // 2.88.
    const double edge = std::min(3.5, r * 0.16) * std::abs(std::sin(a));
    // Past a quarter turn the cosine is negative and the rim moves from the left of the face to
    // its right, which makes the rotation read as continuous.
    const double side = c >= 0 ? 1 : -1;
    // rim seen from the side
    if (edge > 0.2) {
        // The rectangle bridges the shifted rim ellipse and the centre line. With side = -1 its
        // width is negative, so it runs from +edge back towards 0. The face is painted afterwards
        // and covers the inner part.
        cairo_rectangle(cr, -edge * side - 0.01, -r, edge * side, 2 * r);
        ellipse(cr, -edge * side, 0, w, r);
        fill_flat_outlined(cr, hex(0xb8860b), 1.4);
    }
    ellipse(cr, 0, 0, w, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(-w, -r, w, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.92, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.96, 0.77, 0.26);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.55, 0.12);
    cairo_set_source(cr, g);
    // Preserving the path lets the ink stroke below follow the same ellipse. The pattern can be
    // destroyed straight after, because the context holds its own reference while it is the
    // source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // A coin narrower than 0.3 of its radius gets no inner ring or star. At r = 26 the limit is
    // 7.8, so the narrowest frames of draw_coin, about 8.03 wide, still show them.
    if (w > r * 0.3) {
        ellipse(cr, 0, 0, w * 0.72, r * 0.72);
        set(cr, hex(0xc98a1a), 0.9);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        cairo_save(cr);
        // Squeezing x by w / r turns the star with the coin. The star's outline is stroked before
        // the restore, so its line is narrowed sideways too.
        cairo_scale(cr, w / r, 1);
        star(cr, 0, 0, r * 0.42, 0.45);
        set(cr, hex(0xfff1a0));
        cairo_fill_preserve(cr);
        set(cr, hex(0xc98a1a));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    gloss(cr, -w * 0.35, -r * 0.45, w * 0.25, r * 0.18, 0.6);
}

// A round button face of radius r in colour c.
void button_disc(cairo_t* cr, double r, Rgb c) {
    // The shadow is the same circle 2 units lower. It has to come first, so that the face leaves
    // just a crescent of it showing at the bottom.
    ellipse(cr, 0, 2, r, r);
    set(cr, pal::ink, 0.45);
    cairo_fill(cr);
    ellipse(cr, 0, 0, r, r);
    fill_outlined(cr, c, -r, r, 2.5);
    ellipse(cr, 0, 0, r * 0.82, r * 0.82);
    set(cr, shade(c, -0.25), 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    gloss(cr, -r * 0.3, -r * 0.5, r * 0.45, r * 0.22, 0.35);
}

// Draws a plus sign centred on the origin, with arms reaching s and bars 0.6 * s thick. Both bars
// are in the path before the one paint call. Callers move it with cairo_translate, as it takes no
// position.
void cross(cairo_t* cr, double s, Rgb c) {
    rounded_rect(cr, -s * 0.3, -s, s * 0.6, s * 2, s * 0.15);
    rounded_rect(cr, -s, -s * 0.3, s * 2, s * 0.6, s * 0.15);
    fill_flat_outlined(cr, c, 2);
}

// A zigzag centred on the origin and spanning -s to s, the same range handed to fill_outlined. It
// begins with a move_to and does not clear the path, so the caller must leave no unpainted path
// behind.
void bolt(cairo_t* cr, double s, Rgb c) {
    cairo_move_to(cr, 0.15 * s, -1.0 * s);
    cairo_line_to(cr, -0.55 * s, 0.15 * s);
    cairo_line_to(cr, -0.05 * s, 0.15 * s);
    cairo_line_to(cr, -0.25 * s, 1.0 * s);
    cairo_line_to(cr, 0.55 * s, -0.2 * s);
    cairo_line_to(cr, 0.05 * s, -0.2 * s);
    cairo_close_path(cr);
    fill_outlined(cr, c, -s, s, 2);
}

void flame(cairo_t* cr, double s, Rgb c) {
    cairo_move_to(cr, 0, -s);
    cairo_curve_to(cr, 0.5 * s, -0.4 * s, 0.8 * s, 0, 0.6 * s, 0.5 * s);
    cairo_curve_to(cr, 0.45 * s, 0.9 * s, -0.45 * s, 0.9 * s, -0.6 * s, 0.5 * s);
    cairo_curve_to(cr, -0.8 * s, 0.1 * s, -0.4 * s, -0.2 * s, -0.2 * s, -0.5 * s);
    cairo_curve_to(cr, -0.05 * s, -0.25 * s, 0.1 * s, -0.5 * s, 0, -s);
    fill_outlined(cr, c, -s, s, 2);
    // The inner tongue is painted second, over the outer flame. Its tip is at -0.2 * s against -s
    // for the outer one, so the outer colour stays visible as a border.
    cairo_move_to(cr, 0, -0.2 * s);
    cairo_curve_to(cr, 0.3 * s, 0.1 * s, 0.35 * s, 0.4 * s, 0.2 * s, 0.6 * s);
    cairo_curve_to(cr, 0.05 * s, 0.75 * s, -0.25 * s, 0.7 * s, -0.3 * s, 0.5 * s);
    cairo_curve_to(cr, -0.35 * s, 0.2 * s, -0.1 * s, 0.1 * s, 0, -0.2 * s);
    set(cr, pal::gold);
    cairo_fill(cr);
}

// Here (x, y) is a point in the body, not the feet or the centre of the figure: the head's top is
// 1.65 * s above it and the base 0.6 * s below. With y = 10 and s = 16 the figure spans about
// -16.4 to 19.6.
void person(cairo_t* cr, double x, double y, double s, Rgb c) {
    ellipse(cr, x, y - 1.2 * s, 0.45 * s, 0.45 * s);
    fill_outlined(cr, pal::skin, y - 1.7 * s, y - 0.7 * s, 1.6);
    cairo_move_to(cr, x - 0.7 * s, y + 0.6 * s);
    cairo_curve_to(cr, x - 0.7 * s, y - 0.6 * s, x + 0.7 * s, y - 0.6 * s, x + 0.7 * s, y + 0.6 * s);
    cairo_close_path(cr);
    fill_outlined(cr, c, y - 0.6 * s, y + 0.6 * s, 1.6);
}

// The shaft stops at x1 - head, where the head's back edge begins, so x1 is the very tip. The
// feathers have fixed sizes and reach 4 units left of x0; allow for that when placing the arrow.
void arrow_right(cairo_t* cr, double x0, double x1, double y, double head) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1 - head, y);
    limb(cr, pal::wood, 3, 1.3);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x1 - head, y - head * 0.55);
    cairo_line_to(cr, x1 - head, y + head * 0.55);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::steel, 1.3);
    cairo_move_to(cr, x0 + 2, y);
    cairo_line_to(cr, x0 - 4, y - 5);
    cairo_move_to(cr, x0 + 2, y);
    cairo_line_to(cr, x0 - 4, y + 5);
    set(cr, pal::red);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.7 * s, -0.3 * s);
    cairo_line_to(cr, -0.3 * s, -0.3 * s);
    cairo_line_to(cr, 0.1 * s, -0.7 * s);
    cairo_line_to(cr, 0.1 * s, 0.7 * s);
    cairo_line_to(cr, -0.3 * s, 0.3 * s);
    cairo_line_to(cr, -0.7 * s, 0.3 * s);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::white, 1.6);
    for (int k = 1; k <= 2; ++k) {
        // cairo_arc draws a line from the current point if there is one, so the path is cleared
        // before each sound wave. The waves have radii 0.3 * s and 0.6 * s, or 7.2 and 14.4 at s =
        // 24.
        cairo_new_path(cr);
        cairo_arc(cr, 0.1 * s, 0, 0.3 * s * k, -kPi / 3.5, kPi / 3.5);
        limb(cr, pal::white, 2.6, 1.2);
    }
}

// Both stems and the slanted beam are one open line painted in a single stroke, so they join at
// the corners. The heads come after it and overlap the stems' lower ends.
void note(cairo_t* cr, double s) {
    cairo_move_to(cr, -0.25 * s, 0.5 * s);
    cairo_line_to(cr, -0.25 * s, -0.6 * s);
    cairo_line_to(cr, 0.55 * s, -0.8 * s);
    cairo_line_to(cr, 0.55 * s, 0.3 * s);
    limb(cr, pal::white, 3, 1.2);
    ellipse(cr, -0.45 * s, 0.55 * s, 0.28 * s, 0.22 * s);
    fill_flat_outlined(cr, pal::white, 1.4);
    ellipse(cr, 0.35 * s, 0.35 * s, 0.28 * s, 0.22 * s);
    fill_flat_outlined(cr, pal::white, 1.4);
}

void gear(cairo_t* cr, double s) {
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = 2 * kPi * i / (teeth * 4);
        // Four vertices make up a tooth: two on the outer radius, then two at 0.75 of it. Eight
        // teeth give 32 vertices 11.25 degrees apart; at s = 20 the radii are 20 and 15.
        const double r = (i % 4 < 2) ? s : s * 0.75;
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    // The new sub-path keeps the hub from being joined to the rim by a line. The hub then runs
    // against the rim's direction, which under cairo's default winding rule cancels to zero and
    // leaves a hole.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, s * 0.32, 2 * kPi, 0);
    fill_flat_outlined(cr, pal::white, 1.6);
}

void back_arrow(cairo_t* cr, double s) {
    cairo_new_path(cr);
    // The half circle bulges to the right, from its top at y = -0.4 * s round to its bottom at 0.6
    // * s. The arrowhead's tip is at that same -0.4 * s, so the two line up; change them together.
    cairo_arc(cr, 0.05 * s, 0.1 * s, 0.5 * s, -kPi * 0.5, kPi * 0.5);
    cairo_line_to(cr, -0.4 * s, 0.6 * s);
    limb(cr, pal::white, 4, 1.2);
    cairo_move_to(cr, -0.75 * s, -0.4 * s);
    cairo_line_to(cr, -0.1 * s, -0.85 * s);
    cairo_line_to(cr, -0.1 * s, 0.05 * s);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::white, 1.4);
}

void poring_frame(cairo_t* cr, int i) {
    // Ten frames of a jelly bounce: squash on landing, stretch as it springs; the bottom stays
    // on the ground line except at the top of the little hop.
    const double t = i / 10.0;
    const double sq = std::cos(2 * kPi * t);                  // 1 squashed, -1 stretched
    // The hop is above zero just while the cosine is negative, which is frames 3 to 7, and peaks
    // at 3 units in frame 5.
    const double hop = std::max(0.0, -std::cos(2 * kPi * t)) * 3.0;
    const double ground = 20;
    // Width and height change in opposite directions, so the body seems to keep its volume: frame
    // 0 has radii 19.2 and 11.4, frame 5 has 12.8 and 16.6.
    const double rx = 16 + 3.2 * sq, ry = 14 - 2.6 * sq;
    // The centre is worked out from the ground upwards, so squashing lowers the body instead of
    // lifting its base. It is at 8.6 in frame 0 and 0.4 in frame 5.
    const double cy = ground - ry - hop;
    const Rgb pink = hex(0xf59ab8);
    // The shadow narrows as the body rises, from a half width of 13 to 10. Its alpha is zero while
    // the body is on the ground, so it shows during the hop alone.
    ellipse(cr, 0, ground - 1, 13 - hop, 2.2);
    set(cr, pal::ink, hop > 0.1 ? 0.25 : 0);
    cairo_fill(cr);
    cairo_move_to(cr, -rx, cy + ry * 0.55);
    cairo_curve_to(cr, -rx, cy - ry * 0.9, -rx * 0.5, cy - ry * 1.15, 0, cy - ry * 1.1);
    cairo_curve_to(cr, rx * 0.5, cy - ry * 1.15, rx, cy - ry * 0.9, rx, cy + ry * 0.55);
    cairo_curve_to(cr, rx, cy + ry, -rx, cy + ry, -rx, cy + ry * 0.55);
    cairo_close_path(cr);
    fill_outlined(cr, pink, cy - ry, cy + ry, 1.6);
    gloss(cr, -rx * 0.45, cy - ry * 0.55, rx * 0.25, ry * 0.18, 0.7);
    // face looking right
    eye(cr, rx * 0.15, cy - ry * 0.05, 2.1);
    eye(cr, rx * 0.6, cy - ry * 0.05, 2.1);
    cairo_new_path(cr);
    // With y down, the angles from 27 to 153 degrees cover the lower side of the circle, so the
    // arc is a smile.
    cairo_arc(cr, rx * 0.38, cy + ry * 0.25, 2.6, 0.15 * kPi, 0.85 * kPi);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    ellipse(cr, -rx * 0.05, cy + ry * 0.25, 2.2, 1.3);
    ellipse(cr, rx * 0.85, cy + ry * 0.25, 1.8, 1.3);
    set(cr, hex(0xff5d8a), 0.6);
    cairo_fill(cr);
}

}  // namespace

// The pivot at (28, 36) makes the painter's y run from -36 to 24, which leaves 4 units under the
// ground line at 20. The painter captures i by reference, which works because add draws the frame
// and stores the picture, not the painter.
void draw_poring(Sheet& s) {
    for (int i = 0; i < 10; ++i) s.add(56, 60, 28, 36, [&](cairo_t* cr) { poring_frame(cr, i); });
}

void draw_medal(Sheet& s) {
    for (int i = 0; i < 10; ++i)
        s.add(64, 72, 32, 36, [&](cairo_t* cr) {
            const double t = i / 10.0;
            // Sway and turn are sines over one full period, so frame 9 leads back into frame 0
            // without a jump. The turn stays within half a radian, and the medal therefore never
            // comes near edge-on.
            const double sway = std::sin(2 * kPi * t) * 0.12;
            // ribbon
            cairo_move_to(cr, -10, -30);
            cairo_line_to(cr, -3, -6);
            cairo_line_to(cr, 3, -6);
            cairo_line_to(cr, 10, -30);
            cairo_close_path(cr);
            fill_outlined(cr, pal::red, -30, -6, 1.5);
            cairo_move_to(cr, -1, -30);
            cairo_line_to(cr, 1, -6);
            set(cr, pal::white, 0.8);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // The ribbon is already painted and stays still. The disc swings about its own centre,
            // 8 units below the pivot, and the restore puts the glint back in unrotated
            // coordinates.
            cairo_save(cr);
            cairo_translate(cr, 0, 8);
            cairo_rotate(cr, sway);
            const double turn = std::sin(2 * kPi * t) * 0.5;
            coin_at(cr, turn, 20);
            // the gift mark: a pink jelly face on the medal
            ellipse(cr, 0, 2, 9 * std::cos(turn), 7);
            fill_flat_outlined(cr, hex(0xf59ab8), 1.2);
            cairo_restore(cr);
            // The glint crosses the medal twice in ten frames, in steps of 0.2. Its size follows a
            // sine: 0.5 at the start of a crossing and about 6.2 at 0.4.
            const double glint = std::fmod(t * 2, 1.0);
            sparkle(cr, -18 + 36 * glint, -4 + 10 * glint, 6 * std::sin(kPi * glint) + 0.5, 0.95);
        });
}

// One full turn in steps of 36 degrees. Frame 10 would equal frame 0, so it is left out and the
// animation loops evenly. Frame 5 is the back, painted like the front.
void draw_coin(Sheet& s) {
    for (int i = 0; i < 10; ++i)
        s.add(64, 64, 32, 32, [&](cairo_t* cr) { coin_at(cr, 2 * kPi * i / 10.0, 26); });
}

void draw_bar(Sheet& s) {
    // 0 background, 1 trailing level, 2 current level; the pivot is at the left middle.
    const Rgb fills[3] = {hex(0x2b1d1a), hex(0xfff0d0), hex(0x58d04a)};
    // Trimming is off so that the three frames keep the same 60 x 6 size and left pivot and line
    // up when laid over each other.
    for (int i = 0; i < 3; ++i)
        s.add(60, 6, 0, 3, [&](cairo_t* cr) {
            if (i == 0) {
                rounded_rect(cr, 0, -3, 60, 6, 2);
                set(cr, fills[0], 0.85);
                cairo_fill(cr);
                return;
            }
            cairo_rectangle(cr, 0, -3, 60, 6);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, -3, 0, 3);
            const Rgb a = shade(fills[i], 0.35), b = shade(fills[i], -0.25);
            cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
            cairo_pattern_add_color_stop_rgb(g, 0.5, fills[i].r, fills[i].g, fills[i].b);
            cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }, false);
}

void draw_cursor(Sheet& s) {
    // The marker's tip is 100 px below the pivot; it scales about that point.
    s.add(72, 140, 36, 32, [](cairo_t* cr) {
        // The y values of the shape are measured up from the tip, so it can be moved by this one
        // number. The canvas ends at y = 108 (140 - 32), which leaves 8 units below the tip for
        // the outline.
        const double tip = 100;
        cairo_move_to(cr, 0, tip);
        cairo_line_to(cr, 24, tip - 34);
        cairo_line_to(cr, 9, tip - 34);
        cairo_line_to(cr, 9, tip - 78);
        cairo_line_to(cr, -9, tip - 78);
        cairo_line_to(cr, -9, tip - 34);
        cairo_line_to(cr, -24, tip - 34);
        cairo_close_path(cr);
        fill_outlined(cr, hex(0xffd84a), tip - 78, tip, 2.5);
        cairo_move_to(cr, -4, tip - 74);
        cairo_line_to(cr, -4, tip - 38);
        set(cr, pal::white, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        sparkle(cr, 18, tip - 70, 7, 0.95);
    });
}

void draw_drawpoint(Sheet& s) {
    // A soft white disc: opaque out to a radius of 20, fading out by 30, so that a tint can
    // turn it into a black cover or a dark shade.
    s.add(64, 64, 32, 32, [](cairo_t* cr) {
        // Both circles share a centre and the inner radius is 0, so a stop's offset is its
        // distance divided by 30: alpha is 0.55 at radius 25.
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 30);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 20.0 / 30, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 25.0 / 30, 1, 1, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        // Painting the whole canvas is enough to get a disc, because cairo extends a radial
        // gradient with its last stop, which is transparent here.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }, false);
}

void draw_energy(Sheet& s) {
    // 0 the meter's back, 1 its fill (scaled by the fill level), 2 one energy cell; left pivots.
    s.add(312, 40, 5, 20, [](cairo_t* cr) {
        rounded_rect(cr, -4, -17, 310, 34, 10);
        set(cr, pal::ink, 0.75);
        cairo_fill_preserve(cr);
        set(cr, hex(0x8a5a2e));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // Nine ticks at x = 29, 59 and on to 269 mark off ten steps of 30 units. That is the width
        // of the cell canvas below, and ten of them make the fill's 300; these numbers have to
        // change together.
        for (int k = 1; k < 10; ++k) {
            cairo_move_to(cr, 30 * k - 1, -11);
            cairo_line_to(cr, 30 * k - 1, 11);
        }
        set(cr, pal::white, 0.12);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    // Without trimming, the frame keeps its full 300 x 28 size and its pivot at x = 0, so scaling
    // it in x grows it from the left end.
    s.add(300, 28, 0, 14, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, -12, 300, 24);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -12, 0, 12);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.85, 1.0, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.15, 0.45, 0.85, 0.75);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }, false);
    s.add(30, 30, 0, 15, [](cairo_t* cr) {
        rounded_rect(cr, 1.5, -13, 25, 26, 6);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -13, 0, 13);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.75, 1.0, 0.6);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.3, 0.82, 0.3);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.5, 0.18);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, pal::ink);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        gloss(cr, 9, -6, 6, 3, 0.55);
    });
}

void draw_item1(Sheet& s) {
    // The unit counter's plate: a dark pill that the count is written on, with a soldier's
    // helmet at its left end. It is drawn at 140 % with its pivot 30 units right of and 10
    // above the count's centre; the painting below is in those view units.
    constexpr double k = 1 / 1.4;
    s.add(130, 50, 95, 16, [](cairo_t* cr) {
        // The painting is in view units, so it is shrunk by 1.4 to fit: the pill's ends at -118
        // and 48 land at about -84 and 34, inside a canvas that runs from -95 to 35.
        cairo_scale(cr, k, k);
        // the pill, from 118 units left of the pivot to 48 right, centred on the count's line
        rounded_rect(cr, -118, -8, 166, 42, 21);
        set(cr, pal::ink, 0.35);
        cairo_fill(cr);
        // The pill spans y from -11 to 31, so its middle is at 10, the count's line. The copy
        // painted before it, 3 units lower, is its shadow.
        rounded_rect(cr, -118, -11, 166, 42, 21);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -11, 0, 31);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.24, 0.2, 0.4, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.12, 0.1, 0.22, 0.9);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, pal::gold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // the helmet
        cairo_save(cr);
        cairo_translate(cr, -98, 12);
        cairo_new_path(cr);
        // With y down, the arc from 180 to 360 degrees is the upper half, the dome. The next two
        // points widen it into a brim.
        cairo_arc(cr, 0, 3, 12, kPi, 2 * kPi);
        cairo_line_to(cr, 14, 5);
        cairo_line_to(cr, -14, 5);
        cairo_close_path(cr);
        fill_outlined(cr, pal::steel, -9, 5, 2);
        rounded_rect(cr, -2, 3, 4, 9, 1.5);
        fill_flat_outlined(cr, pal::steel, 1.5);
        cairo_move_to(cr, -8, -8);
        cairo_curve_to(cr, -4, -17, 6, -17, 9, -8);
        cairo_curve_to(cr, 4, -12, -4, -12, -8, -8);
        fill_flat_outlined(cr, pal::red, 1.5);
        cairo_restore(cr);
    });
}

void draw_item2(Sheet& s) {
    // Spare icons: a shield and a sword.
    s.add(64, 64, 32, 32, [](cairo_t* cr) {
        cairo_move_to(cr, 0, -26);
        cairo_curve_to(cr, 10, -20, 18, -20, 22, -20);
        cairo_curve_to(cr, 22, 2, 14, 18, 0, 26);
        cairo_curve_to(cr, -14, 18, -22, 2, -22, -20);
        cairo_curve_to(cr, -18, -20, -10, -20, 0, -26);
        fill_outlined(cr, pal::blue, -26, 26, 2.5);
        cross(cr, 9, pal::gold);
    });
    s.add(64, 64, 32, 32, [](cairo_t* cr) {
        // The sword is painted upright and the whole canvas is turned 45 degrees clockwise, so its
        // point ends up at the top right.
        cairo_rotate(cr, kPi / 4);
        rounded_rect(cr, -3.5, -28, 7, 40, 2);
        fill_outlined(cr, pal::steel, -28, 12, 2);
        // The guard starts at y = 10, above the blade's end at 12, and is painted later to cover
        // the joint.
        rounded_rect(cr, -11, 10, 22, 5, 2);
        fill_flat_outlined(cr, pal::gold, 1.8);
        rounded_rect(cr, -2.5, 15, 5, 11, 2);
        fill_flat_outlined(cr, pal::leather, 1.5);
    });
}

void draw_skill1(Sheet& s) {
    // Icons of the battle buttons, frame = button: the unit batches, then the skills.
    const Rgb faces[] = {hex(0x3f7fd6), hex(0x4aa043), hex(0xf08a24), hex(0x4fc36a),
                         hex(0xd8453b), hex(0x7048b0), hex(0x2fa6c9)};
    static_assert(std::size(faces) == rf::kBattleButtonCount, "a face for every battle button");
    // Icons are chosen by button index: the unit buttons first, then fixed numbers, with the last
    // branch taking whatever remains. The assertion checks the number of faces but not the icons,
    // so a new or moved button needs its branch here checked as well.
    for (int i = 0; i < rf::kBattleButtonCount; ++i)
        s.add(104, 104, 52, 52, [&](cairo_t* cr) {
            button_disc(cr, 46, faces[i]);
            cairo_save(cr);
            if (i < rf::kUnitButtons) {
                // The clip keeps the enlarged unit inside a circle of 39 on a face of radius 46,
                // so a weapon or a leg cannot spill over the button's edge. The restore at the end
                // lifts it.
                ellipse(cr, 0, 0, 39, 39);
                cairo_clip(cr);
                cairo_translate(cr, i == 2 ? -2 : -2, i == 2 ? 4 : 0);
                const double k = i == 2 ? 1.45 : 1.6;
                cairo_scale(cr, k, k);
                paint_unit(cr, i, 3);
            } else if (i == 3) {
                cross(cr, 26, hex(0xf4fff0));
                gloss(cr, -10, -14, 6, 3, 0.5);
            } else if (i == 4) {
                flame(cr, 30, pal::orange);
            } else if (i == 5) {
                bolt(cr, 32, pal::gold);
            } else {
                person(cr, -14, 10, 16, pal::blue);
                person(cr, 14, 10, 16, pal::green);
                cross(cr, 9, pal::gold);
                cairo_translate(cr, 0, -22);
                cross(cr, 9, pal::gold);
            }
            cairo_restore(cr);
        });
}

void draw_skill_bar(Sheet& s) {
    // The ring around a battle button: frame 0 empty to frame 19 full.
    for (int i = 0; i < 20; ++i)
        s.add(66, 66, 33, 33, [&](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 28, 0, 2 * kPi);
            set(cr, pal::ink, 0.7);
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
            // Dividing by 19, not 20, makes the last of the 20 frames exactly full. Frame 10
            // covers 10 / 19 of the ring, about 189 degrees.
            const double f = i / 19.0;
            // Frame 0 skips the arc, since one of no length with round caps could still leave a
            // dot at the top.
            if (f > 0) {
                cairo_new_path(cr);
                // The arc starts at the top, and with y down a growing angle runs clockwise.
                cairo_arc(cr, 0, 0, 28, -kPi / 2, -kPi / 2 + 2 * kPi * f);
                const Rgb c = i == 19 ? hex(0x7cf05a) : mix(hex(0xf0a030), hex(0xf5e04a), f);
                set(cr, c);
                cairo_set_line_width(cr, 4.5);
                cairo_set_line_cap(cr, i == 19 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
            if (i == 19) {
                cairo_new_path(cr);
                cairo_arc(cr, 0, 0, 30.5, 0, 2 * kPi);
                set(cr, pal::white, 0.6);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
        });
}

void draw_skill2(Sheet& s) {
    // The five shop items' icons; they are always shown narrowed, so they are drawn wide.
    for (int i = 0; i < 5; ++i)
        s.add(124, 104, 62, 52, [&](cairo_t* cr) {
            // The 84 unit square becomes 100.8 wide, and everything painted on it is stretched
            // alike. Showing the icon at 1 / 1.2 of its width restores the proportions.
            cairo_scale(cr, 1.2, 1);
            rounded_rect(cr, -42, -42, 84, 84, 16);
            // The colours are in the same order as the cases below, so an item that moves has to
            // move in both.
            const Rgb bg[5] = {hex(0xe0a82a), hex(0x3f7fd6), hex(0xf08a24), hex(0xd8453b), hex(0x4aa043)};
            fill_outlined(cr, bg[i], -42, 42, 2.5);
            gloss(cr, -16, -28, 18, 6, 0.3);
            switch (i) {
                case 0:  // Double Coin
                    cairo_save(cr);
                    cairo_translate(cr, -9, 6);
                    coin_at(cr, 0, 18);
                    // This shift adds to the one before it, so the second coin is centred at (9,
                    // -8) and overlaps the first from the upper right.
                    cairo_translate(cr, 18, -14);
                    coin_at(cr, 0, 18);
                    cairo_restore(cr);
                    break;
                case 1:  // Population
                    person(cr, -16, 14, 15, pal::green);
                    person(cr, 14, 14, 15, pal::red);
                    cairo_save(cr);
                    cairo_translate(cr, 0, -18);
                    cross(cr, 10, pal::gold);
                    cairo_restore(cr);
                    break;
                case 2:  // Cavarly Speed Up
                    cairo_save(cr);
                    cairo_translate(cr, 4, -2);
                    cairo_scale(cr, 1.15, 1.15);
                    paint_unit(cr, 2, 12);
                    cairo_restore(cr);
                    for (int k = 0; k < 3; ++k) {
                        // Three separate lines go into one path and are stroked together after the
                        // loop. They share a left end at -38 and get 3 units longer going down.
                        cairo_move_to(cr, -38, -10 + 10 * k);
                        cairo_line_to(cr, -24 + 3 * k, -10 + 10 * k);
                    }
                    set(cr, pal::white, 0.9);
                    cairo_set_line_width(cr, 3);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_stroke(cr);
                    break;
                case 3:  // Warrior Power Up
                    cairo_save(cr);
                    cairo_scale(cr, 1.5, 1.5);
                    paint_unit(cr, 0, 33);
                    cairo_restore(cr);
                    // This only lays down the star's path; the next call paints it.
                    star(cr, 24, -24, 10, 0.45);
                    fill_flat_outlined(cr, pal::gold, 1.5);
                    break;
                default:  // Range
                    arrow_right(cr, -32, 34, 0, 14);
                    for (int k = 0; k < 3; ++k) {
                        ellipse(cr, -14 + 14 * k, 22, 2.5, 2.5);
                        set(cr, pal::white, 0.9);
                        cairo_fill(cr);
                    }
                    break;
            }
        });
}

void draw_ui_config(Sheet& s) {
    // 0 settings, 1 sound, 2 music, 3 coin, 4 back.
    for (int i = 0; i < 5; ++i)
        s.add(76, 76, 38, 38, [&](cairo_t* cr) {
            // The face colours and the icons in the switch are both picked by i, so the two orders
            // must match. Index 4 falls to the default case.
            const Rgb face[5] = {hex(0x5a6b85), hex(0x2fa6c9), hex(0x7048b0), hex(0xe0a82a), hex(0xd8453b)};
            button_disc(cr, 33, face[i]);
            switch (i) {
                case 0: gear(cr, 20); break;
                case 1: speaker(cr, 24); break;
                case 2: note(cr, 24); break;
                case 3: coin_at(cr, 0, 18); break;
                default: back_arrow(cr, 24); break;
            }
        });
}

}  // namespace rf::assetgen
