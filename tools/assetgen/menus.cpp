// The menus' frames and the logo. Menu frames are laid out in view units (1280 x 720, origin
// at the centre, y up) with their pivot at the view's centre, so every button sits where the
// game's tap area is; a frame is cut to its artwork, which leaves the pivot where it was.
// Frames the game narrows to 75 % width are drawn 4/3 as wide.

#include <cmath>
#include <string>

#include "tools/assetgen/paint.h"
#include "tools/assetgen/sheets.h"

namespace rf::assetgen {

namespace {

constexpr int kViewW = 1280, kViewH = 720;
constexpr double kWide = 4.0 / 3.0;

// A menu frame painted in view units; y is turned so that callers write view coordinates.
void view_frame(Sheet& s, const Painter& paint, bool trim = true, bool wide = false) {
    const int w = wide ? static_cast<int>(std::ceil(kViewW * kWide)) + 2 : kViewW;
    s.add(w, kViewH, w / 2.0, kViewH / 2.0, [&](cairo_t* cr) {
        if (wide) cairo_scale(cr, kWide, 1);
        paint(cr);
    }, trim);
}

// Rounded button centred on view point (x, y), w x h, with drop shadow, outline and gloss.
void button(cairo_t* cr, double x, double y, double w, double h, Rgb c, double r = 22) {
    const double top = -y - h / 2;
    rounded_rect(cr, x - w / 2, top + 6, w, h, r);
    set(cr, pal::ink, 0.45);
    cairo_fill(cr);
    rounded_rect(cr, x - w / 2, top, w, h, r);
    fill_outlined(cr, c, top, top + h, 4);
    rounded_rect(cr, x - w / 2 + 8, top + 6, w - 16, h * 0.42, r * 0.7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    rounded_rect(cr, x - w / 2 + 3, top + h - 9, w - 6, 6, 3);
    set(cr, shade(c, -0.3), 0.6);
    cairo_fill(cr);
}

void play_mark(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s * 0.6, -y - s);
    cairo_line_to(cr, x + s, -y);
    cairo_line_to(cr, x - s * 0.6, -y + s);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::white, 3);
}

void bag_mark(cairo_t* cr, double x, double y, double s) {
    rounded_rect(cr, x - s, -y - s * 0.5, 2 * s, 1.5 * s, s * 0.3);
    fill_outlined(cr, pal::cream, -y - s * 0.5, -y + s, 3);
    cairo_new_path(cr);
    cairo_arc(cr, x, -y - s * 0.5, s * 0.5, kPi, 2 * kPi);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void back_mark(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x + s * 0.6, -y - s);
    cairo_line_to(cr, x - s, -y);
    cairo_line_to(cr, x + s * 0.6, -y + s);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::white, 3);
}

void check_mark(cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x - s * 0.3, y + s * 0.7);
    cairo_line_to(cr, x + s, y - s * 0.7);
    limb(cr, pal::white, s * 0.42, 2.5);
}

void big_text(cairo_t* cr, const std::string& t, double x, double y, double size) {
    text_centered(cr, t, size, x, -y, pal::white, pal::ink, size * 0.09);
}

// Wooden banner band across the view between two view heights.
void band(cairo_t* cr, double y_top, double y_bottom, bool trim_top) {
    const double t = -y_top, b = -y_bottom;
    cairo_rectangle(cr, -kViewW / 2.0 - 2, t, kViewW + 4, b - t);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, t, 0, b);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.36, 0.24, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.14, 0.32);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double edge = trim_top ? t : b;
    cairo_rectangle(cr, -kViewW / 2.0 - 2, edge - 4, kViewW + 4, 8);
    set(cr, pal::gold);
    cairo_fill_preserve(cr);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        ellipse(cr, -600 + 80 * i, edge, 3.5, 3.5);
        set(cr, hex(0xb8860b));
        cairo_fill(cr);
    }
}

void home_background(cairo_t* cr) {
    // sky with rays, far hills, a castle on the hill and a field in front
    cairo_rectangle(cr, -640, -360, 1280, 720);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -360, 0, 360);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.26, 0.52, 0.86);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.7, 0.88, 0.98);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.96, 1.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 12; ++i) {
        const double a0 = 2 * kPi * i / 12, a1 = a0 + kPi / 14;
        cairo_move_to(cr, 0, -40);
        cairo_line_to(cr, 1400 * std::cos(a0), -40 + 1400 * std::sin(a0));
        cairo_line_to(cr, 1400 * std::cos(a1), -40 + 1400 * std::sin(a1));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        cairo_fill(cr);
    }
    auto hills = [&](double base, double amp, double k, double ph, Rgb c) {
        cairo_move_to(cr, -650, 370);
        for (double x = -650; x <= 650; x += 5)
            cairo_line_to(cr, x, base + amp * std::sin(x * k + ph) + amp * 0.4 * std::sin(x * k * 2.7 + ph));
        cairo_line_to(cr, 650, 370);
        cairo_close_path(cr);
        set(cr, c);
        cairo_fill(cr);
    };
    // castle on the far right hill
    cairo_save(cr);
    cairo_translate(cr, 430, 175);
    const Rgb stone = hex(0x8aa3bd);
    cairo_rectangle(cr, -70, -60, 140, 60);
    set(cr, stone);
    cairo_fill(cr);
    for (double x : {-80.0, 50.0}) {
        cairo_rectangle(cr, x, -110, 30, 110);
        set(cr, shade(stone, -0.08));
        cairo_fill(cr);
        cairo_move_to(cr, x - 6, -110);
        cairo_line_to(cr, x + 15, -145);
        cairo_line_to(cr, x + 36, -110);
        cairo_close_path(cr);
        set(cr, hex(0x7a6aa0));
        cairo_fill(cr);
    }
    for (int k = 0; k < 7; ++k) {
        cairo_rectangle(cr, -66 + 20 * k, -70, 12, 10);
        set(cr, stone);
        cairo_fill(cr);
    }
    cairo_move_to(cr, -65, -145);
    cairo_line_to(cr, -65, -175);
    cairo_line_to(cr, -40, -168);
    cairo_line_to(cr, -65, -160);
    set(cr, pal::red);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    hills(120, 40, 0.006, 0.5, hex(0x9cc6dd));
    hills(200, 30, 0.008, 2.0, hex(0x7fc06a));
    hills(270, 18, 0.011, 1.0, hex(0x5fa64a));
    // a small army marching across the front hill: archer, warrior and tiger rider; they stand
    // where the shop's rows and footer cover them, since the shop shares this background
    auto hill_y = [](double x) { return 270 + 18 * std::sin(x * 0.011 + 1.0) + 7.2 * std::sin(x * 0.011 * 2.7 + 1.0); };
    struct Marcher {
        int unit, frame;
        double x, feet;
    };
    const Marcher army[] = {{1, 36, -430, 25}, {0, 12, -335, 25}, {2, 14, -215, 24}};
    for (const Marcher& u : army) {
        const double sc = 2.3, ground = hill_y(u.x) + 10;
        ellipse(cr, u.x, ground, u.unit == 2 ? 62 : 30, 6);
        set(cr, pal::ink, 0.22);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, u.x, ground - u.feet * sc);
        cairo_scale(cr, sc, sc);
        paint_unit(cr, u.unit, u.frame);
        cairo_restore(cr);
    }
    // soft vignette
    cairo_rectangle(cr, -640, -360, 1280, 720);
    cairo_pattern_t* v = cairo_pattern_create_radial(0, 0, 300, 0, 0, 800);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.05, 0.02, 0.1, 0.35);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
}

// The logo's emblem: a shield with crossed swords under a waving banner.
void emblem(cairo_t* cr, int i) {
    const double t = i / 22.0;
    // crossed swords behind
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, 0, 14);
        cairo_rotate(cr, side * 0.8);
        cairo_move_to(cr, -5, 28);
        cairo_line_to(cr, -5, -92);
        cairo_line_to(cr, 0, -104);
        cairo_line_to(cr, 5, -92);
        cairo_line_to(cr, 5, 28);
        cairo_close_path(cr);
        fill_outlined(cr, pal::steel, -104, 28, 3);
        cairo_move_to(cr, 0, -90);
        cairo_line_to(cr, 0, 24);
        set(cr, pal::white, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        rounded_rect(cr, -18, 28, 36, 8, 3);
        fill_flat_outlined(cr, pal::gold, 2.5);
        rounded_rect(cr, -4, 36, 8, 22, 3);
        fill_flat_outlined(cr, pal::leather, 2);
        cairo_restore(cr);
    }
    // banner on top, waving
    cairo_new_path(cr);
    for (int k = 0; k <= 16; ++k) {
        const double x = -62 + 7.75 * k;
        cairo_line_to(cr, x, -86 + 5 * std::sin(2 * kPi * (t + k / 16.0)));
    }
    for (int k = 16; k >= 0; --k) {
        const double x = -62 + 7.75 * k;
        cairo_line_to(cr, x, -62 + 5 * std::sin(2 * kPi * (t + k / 16.0)));
    }
    cairo_close_path(cr);
    fill_outlined(cr, pal::red, -86, -62, 3);
    // shield
    cairo_move_to(cr, 0, -44);
    cairo_curve_to(cr, 24, -34, 44, -36, 54, -36);
    cairo_curve_to(cr, 54, 10, 34, 44, 0, 66);
    cairo_curve_to(cr, -34, 44, -54, 10, -54, -36);
    cairo_curve_to(cr, -44, -36, -24, -34, 0, -44);
    cairo_path_t* shield = cairo_copy_path(cr);
    fill_outlined(cr, pal::blue, -44, 66, 4);
    cairo_append_path(cr, shield);
    cairo_save(cr);
    cairo_clip(cr);
    // a glint sweeping across the shield
    const double gx = -120 + 240 * std::fmod(t, 1.0);
    cairo_move_to(cr, gx - 10, -60);
    cairo_line_to(cr, gx + 14, -60);
    cairo_line_to(cr, gx - 16, 80);
    cairo_line_to(cr, gx - 40, 80);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(shield);
    // a golden star in the middle, pulsing
    const double p = 1 + 0.08 * std::sin(2 * kPi * t * 2);
    cairo_new_path(cr);
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + kPi * k / 5, r = (k % 2 ? 11 : 26) * p;
        cairo_line_to(cr, r * std::cos(a), 8 + r * std::sin(a));
    }
    cairo_close_path(cr);
    fill_outlined(cr, pal::gold, -18, 34, 3);
    // sparkles
    for (int k = 0; k < 3; ++k) {
        const double u = std::fmod(t + k / 3.0, 1.0);
        const double a = 2 * kPi * (k / 3.0 + 0.1);
        const double x = 78 * std::cos(a), y = 70 * std::sin(a) - 5;
        const double r = 9 * std::sin(kPi * u);
        cairo_new_path(cr);
        for (int q = 0; q < 8; ++q) {
            const double b = kPi * q / 4, rr = q % 2 ? r * 0.25 : r;
            cairo_line_to(cr, x + rr * std::cos(b), y + rr * std::sin(b));
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0.97, 0.8, 0.9);
        cairo_fill(cr);
    }
}

}  // namespace

void paint_emblem(cairo_t* cr, int frame) { emblem(cr, frame); }

void draw_logo(Sheet& s) {
    for (int i = 0; i < 22; ++i) s.add(240, 200, 120, 94, [&](cairo_t* cr) { emblem(cr, i); });
    // frame 22: the caption under the emblem
    s.add(620, 110, 310, 55, [](cairo_t* cr) {
        text_centered(cr, "RUSHFIELD", 84, 0, 0, pal::gold, pal::ink, 7);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    });
}

void draw_menu_home(Sheet& s) {
    // 0 background, 1 play, 2 item shop, 3 header and footer over lists, 4 back.
    view_frame(s, home_background, false);
    view_frame(s, [](cairo_t* cr) {
        button(cr, 0, 115.5, 400, 108, hex(0x4fc36a), 30);
        play_mark(cr, -110, 115.5, 26);
        big_text(cr, "PLAY", 25, 115.5, 60);
    });
    view_frame(s, [](cairo_t* cr) {
        button(cr, -5, -67.5, 350, 80, hex(0xf0a030), 26);
        bag_mark(cr, -130, -62, 20);
        big_text(cr, "ITEM SHOP", 20, -67.5, 38);
    });
    view_frame(s, [](cairo_t* cr) {
        band(cr, 360, 272, false);
        band(cr, -226, -360, true);
    });
    view_frame(s, [](cairo_t* cr) {
        button(cr, -6, -280.5, 350, 80, hex(0x3f7fd6), 26);
        back_mark(cr, -120, -280.5, 20);
        big_text(cr, "BACK", 10, -280.5, 40);
    });
}

void draw_menu_item(Sheet& s) {
    // One list row, centred on the row's y: 0 the cell, 1 the buy button, 2 the equipped mark.
    // Drawn 4/3 wide; the view units below are those after narrowing. The title and the price
    // take the line at y + 45 and a description starts just under it at y - 5, running on below
    // for a second line, so the cell reaches from y + 74 down to y - 70 (its shadow to y - 76)
    // and a thin rule parts the title line from the description.
    const int w = static_cast<int>(std::ceil(kViewW * kWide));
    s.add(w, 160, w / 2.0, 80, [](cairo_t* cr) {
        cairo_scale(cr, kWide, 1);
        rounded_rect(cr, -474, -68, 948, 144, 22);
        set(cr, pal::ink, 0.35);
        cairo_fill(cr);
        rounded_rect(cr, -474, -74, 948, 144, 22);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -74, 0, 70);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.26, 0.5);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.16, 0.34);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, pal::gold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        rounded_rect(cr, -452, -58, 110, 106, 16);  // the icon's well
        set(cr, pal::ink, 0.45);
        cairo_fill(cr);
        // the rule under the title line, and a darker well behind the description
        rounded_rect(cr, -338, -17, 672, 82, 14);
        set(cr, pal::ink, 0.22);
        cairo_fill(cr);
        cairo_move_to(cr, -336, -20);
        cairo_line_to(cr, 332, -20);
        set(cr, pal::gold, 0.55);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    s.add(w, 150, w / 2.0, 75, [](cairo_t* cr) {
        cairo_scale(cr, kWide, 1);
        button(cr, 398.75, 25, 96, 84, hex(0x4fc36a), 18);
        big_text(cr, "BUY", 398.75, 25, 28);
    });
    s.add(w, 150, w / 2.0, 75, [](cairo_t* cr) {
        cairo_scale(cr, kWide, 1);
        button(cr, 398.75, 25, 96, 84, pal::gold, 18);
        check_mark(cr, 398.75, -25, 20);
    });
}

void draw_menu_top(Sheet& s) {
    // 0 the bar along the top of the view, 1 the free-coin button; drawn 4/3 wide.
    view_frame(s, [](cairo_t* cr) {
        band(cr, 362, 252, false);
        for (double x : {-444.75, -326.75}) {
            rounded_rect(cr, x - 40, -310 - 42, 80, 84, 14);
            set(cr, pal::ink, 0.5);
            cairo_fill_preserve(cr);
            set(cr, hex(0xb8860b));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }, true, true);
    view_frame(s, [](cairo_t* cr) {
        // the button fills the tap area's lower edge; the purse is written at height 290
        button(cr, 351.75, 306, 282, 78, hex(0x3a2a5a), 24);
        rounded_rect(cr, 262, -311, 166, 42, 12);
        set(cr, pal::ink, 0.55);
        cairo_fill(cr);
        // a coin on the left, a plus badge on the right
        cairo_save(cr);
        cairo_translate(cr, 236, -302);
        ellipse(cr, 0, 0, 20, 20);
        fill_outlined(cr, pal::gold, -20, 20, 3);
        ellipse(cr, 0, 0, 12, 12);
        set(cr, hex(0xc98a1a));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 462, -302);
        ellipse(cr, 0, 0, 22, 22);
        fill_outlined(cr, hex(0x4fc36a), -22, 22, 3);
        rounded_rect(cr, -4, -13, 8, 26, 3);
        rounded_rect(cr, -13, -4, 26, 8, 3);
        fill_flat_outlined(cr, pal::white, 2);
        cairo_restore(cr);
    }, true, true);
}

void draw_window_simple(Sheet& s) {
    // 0 the panel, 1 the BUY / OK button, 2 the CLOSE button, 3 the close cross.
    view_frame(s, [](cairo_t* cr) {
        rounded_rect(cr, -300, -336, 600, 686, 34);
        set(cr, pal::ink, 0.5);
        cairo_fill(cr);
        rounded_rect(cr, -300, -342, 600, 686, 34);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, -342, 0, 344);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.34, 0.28, 0.56);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.18, 0.14, 0.32);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        set(cr, pal::ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        rounded_rect(cr, -286, -328, 572, 658, 26);
        set(cr, pal::gold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // the title strip and the message well
        rounded_rect(cr, -250, -282, 440, 84, 20);
        set(cr, pal::ink, 0.35);
        cairo_fill(cr);
        rounded_rect(cr, -250, -170, 500, 360, 22);
        set(cr, pal::ink, 0.3);
        cairo_fill(cr);
    });
    view_frame(s, [](cairo_t* cr) { button(cr, -129, -277, 262, 86, hex(0x4fc36a), 26); });
    view_frame(s, [](cairo_t* cr) { button(cr, 155, -277, 262, 86, hex(0xd8453b), 26); });
    view_frame(s, [](cairo_t* cr) {
        ellipse(cr, 237.5, -297.5 + 4, 34, 34);
        set(cr, pal::ink, 0.45);
        cairo_fill(cr);
        ellipse(cr, 237.5, -297.5, 34, 34);
        fill_outlined(cr, hex(0xd8453b), -331, -263, 4);
        cairo_move_to(cr, 237.5 - 13, -297.5 - 13);
        cairo_line_to(cr, 237.5 + 13, -297.5 + 13);
        cairo_move_to(cr, 237.5 + 13, -297.5 - 13);
        cairo_line_to(cr, 237.5 - 13, -297.5 + 13);
        limb(cr, pal::white, 7, 2.5);
    });
}

}  // namespace rf::assetgen
