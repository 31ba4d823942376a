/*
 * Draws on a cairo context in two steps: rounded_rect and ellipse append to the current path, and
 * the fill, outline and limb helpers paint whatever path is there. fill_soft leaves the path in
 * place so that an outline can follow, while the outlining helpers and limb end by clearing it.
 * Source colour and line settings stay changed afterwards, except in text_centered, which restores
 * them.
 */
#include "tools/assetgen/paint.h"

#include <algorithm>

namespace rf::assetgen {

Rgb shade(Rgb c, double f) {
    // The cap at 1 stops at pure white or black: a channel of 0.4 becomes 0.55 at f = 0.25 and 0.3
    // at f = -0.25.
    if (f >= 0) return mix(c, pal::white, std::min(f, 1.0));
    return mix(c, Rgb{0, 0, 0}, std::min(-f, 1.0));
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap, so r = 20 on a
    // width of 24 becomes 12.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale has no inverse and would put the context into an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Path points are stored already transformed, so the ellipse survives the restore and a later
    // stroke has an even width.
    cairo_restore(cr);
}

void fill_soft(cairo_t* cr, Rgb c, double y0, double y1, double light, double dark) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    const Rgb a = shade(c, light), b = shade(c, dark);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

void fill_outlined(cairo_t* cr, Rgb c, double y0, double y1, double line) {
    fill_soft(cr, c, y0, y1);
    set(cr, pal::ink);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fill_flat_outlined(cairo_t* cr, Rgb c, double line) {
    set(cr, c);
    cairo_fill_preserve(cr);
    set(cr, pal::ink);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void limb(cairo_t* cr, Rgb c, double width, double line) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, pal::ink);
    cairo_set_line_width(cr, width + 2 * line);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    set(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double a) {
    ellipse(cr, cx, cy, rx, ry);
    cairo_set_source_rgba(cr, 1, 1, 1, a);
    cairo_fill(cr);
}

void eye(cairo_t* cr, double x, double y, double r) {
    ellipse(cr, x, y, r * 0.8, r);
    set(cr, pal::ink);
    cairo_fill(cr);
    ellipse(cr, x + r * 0.3, y - r * 0.4, r * 0.3, r * 0.3);
    set(cr, pal::white);
    cairo_fill(cr);
}

void text_centered(cairo_t* cr, const std::string& s, double size, double cx, double cy, Rgb fill,
                   Rgb outline, double line) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Subtracting the bearings centres the inked box, not the advance width.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    set(cr, outline);
    // Doubled because the fill covers the inner half of the stroke.
    cairo_set_line_width(cr, line * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace rf::assetgen
