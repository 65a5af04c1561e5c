/*
 * Provides the colour helpers, the palette, reusable outlines and the fill and text routines that
 * the drawings are built from. The path functions only append closed subpaths, so a caller can
 * combine several before finishing them with paint, fill or stroke, which use the path up. The
 * soft ellipses and text make their own path and draw it at once. Coordinates are in the caller's
 * user space with y pointing down.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace tovi::art {

// Splits 0xRRGGBB into channels from 0 to 1; in 0x4a2c2a the red byte 0x4a is 74 and becomes about
// 0.29.
Color hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Moves each channel towards 1 by the share t: 0 keeps the colour, 1 gives white, and 0.5 at t =
// 0.22 becomes 0.61. Alpha is kept.
Color lighten(Color c, double t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Color darken(Color c, double t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}

Color withAlpha(Color c, double alpha) {
    return {c.r, c.g, c.b, alpha};
}

namespace pal {
// These values come from calls to hex, so a global object in another source file may be
// initialised before them and should not copy them; local statics set on first use during drawing
// avoid that.
const Color ink = hex(0x4a2c2a);
const Color skin = hex(0xffd8b4);
const Color blush = hex(0xff9c9c);
const Color hair = hex(0x8c4f2b);
const Color fur = hex(0xffb24a);
const Color furDark = hex(0xe7872a);
const Color furLight = hex(0xfff0d9);
const Color tooth = hex(0xffffff);
const Color gum = hex(0xff8fa5);
const Color mouth = hex(0xb8334f);
const Color tongue = hex(0xff6f8e);
const Color red = hex(0xff5a5f);
const Color orange = hex(0xff9f43);
const Color yellow = hex(0xffd53e);
const Color green = hex(0x63cf6e);
const Color teal = hex(0x2ec4b6);
const Color blue = hex(0x4aa8ff);
const Color purple = hex(0xa77bff);
const Color pink = hex(0xff8ad0);
const Color white = hex(0xffffff);
const Color grey = hex(0xb9b4c0);
const Color brown = hex(0xa8693f);
const Color wood = hex(0xe0a968);
const Color sky = hex(0x9fdcff);
const Color grass = hex(0x95d86f);
} // namespace pal

// m counts from 1 and is clamped, so 0 gives red, not white, and 9 gives teal.
Color toothColor(int m) {
    static const Color colors[] = {pal::red,  pal::orange, pal::yellow, pal::green,
                                   pal::blue, pal::purple, pal::pink,   pal::teal};
    return colors[(std::clamp(m, 1, 8) - 1)];
}

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side; a 40 x 20 box with r = 15 gets 10 and
    // becomes a pill. Larger radii would make the corner arcs overlap.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The scale is undone before anyone strokes the path, so the outline keeps an even width instead
// of being stretched with the ellipse. Neither radius may be 0, because cairo rejects such a scale
// and puts the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotDeg) {
    // Rounded star: straight edges between the tips, soft thanks to the round line joins.
    cairo_new_sub_path(cr);
    // Even steps are tips and odd ones are notches. With 5 points the step is 36 degrees, and
    // rotDeg = -90 puts the first tip straight up.
    for (int i = 0; i < points * 2; ++i) {
        double a = (rotDeg + i * 180.0 / points) * M_PI / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Two mirrored curves run from the bottom tip at cy + 0.9 s to the notch at cy - 0.45 s and back.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.25, cy + s * 0.05, cx - s * 0.95, cy - s * 0.95, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.95, cy - s * 0.95, cx + s * 1.25, cy + s * 0.05, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void cloudPath(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < bumps; ++i) {
        double a0 = 2 * M_PI * i / bumps, a1 = 2 * M_PI * (i + 1) / bumps;
        double am = (a0 + a1) / 2;
        double x0 = cx + rx * std::cos(a0), y0 = cy + ry * std::sin(a0);
        double x1 = cx + rx * std::cos(a1), y1 = cy + ry * std::sin(a1);
        // The control points lie around a spot at 1.28 times the radius, halfway through the bump,
        // and are spread along its chord. The curve itself bulges less: with 4 bumps and a radius
        // of 100 it peaks at about 114.
        double bx = cx + rx * 1.28 * std::cos(am), by = cy + ry * 1.28 * std::sin(am);
        if (i == 0)
            cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, bx + (x0 - x1) * 0.3, by + (y0 - y1) * 0.3, bx - (x0 - x1) * 0.3,
                       by - (y0 - y1) * 0.3, x1, y1);
    }
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r * 1.7);
    cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.9, cx + r, cy - r * 0.4, cx + r, cy + r * 0.1);
    // From 0 to pi the arc passes through the bottom, as y points down, and joins the ends of the
    // two side curves. The drop reaches from cy - 1.7 r to cy + 1.1 r.
    cairo_arc(cr, cx, cy + r * 0.1, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, cy - r * 0.4, cx - r * 0.3, cy - r * 0.9, cx, cy - r * 1.7);
    cairo_close_path(cr);
}

void paint(cairo_t* cr, Color c, double line, Color ink) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // The gradient spans the height of the shape itself, so large and small shapes are shaded
    // alike. A path without height gets a span of 1 to keep the two ends apart.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1 > y0 ? y1 : y0 + 1);
    Color top = lighten(c, 0.22), bottom = darken(c, 0.10);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, c.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can be released here.
    cairo_pattern_destroy(g);
    if (line > 0) {
        setColor(cr, ink);
        cairo_set_line_width(cr, line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        // The fill kept the path for the outline; without an outline it must be dropped here, or
        // it would join the next shape.
        cairo_new_path(cr);
    }
}

void fill(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, Color c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Alpha is ignored, so the shade is opaque. Above y0 and below y1 the end colours simply continue.
void setVerticalShade(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// h is the y at which the bottom colour is reached, not a distance from y0. The paint covers the
// whole clip area.
void paintVertical(cairo_t* cr, double h, Color top, Color bottom, double y0) {
    setVerticalShade(cr, y0, h, top, bottom);
    cairo_paint(cr);
}

void softEllipse(cairo_t* cr, double cx, double cy, double rx, double ry,
                 std::initializer_list<ColorStop> stops) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The gradient and the circle are defined with radius 1 and stretched together, so the last
    // stop falls exactly on the rim. The path should be empty beforehand, since the fill below
    // would include and clear what is pending.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (const ColorStop& s : stops)
        cairo_pattern_add_color_stop_rgba(g, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    softEllipse(cr, cx, cy, rx, ry, {{0, {1, 1, 1, alpha}}, {1, {1, 1, 1, 0}}});
}

// The middle stop holds the shadow dark for longer than a straight fade: with alpha 0.3 it still
// has 0.21 at 70 percent of the radius, where a straight fade would have 0.09.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    const Color brown{0.2, 0.1, 0.1, alpha};
    softEllipse(cr, cx, cy, rx, ry,
                {{0, brown}, {0.7, withAlpha(brown, alpha * 0.7)}, {1, withAlpha(brown, 0)}});
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Color c, bool outline,
          Color ink) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the visible box of the glyphs, not their advance. With width 40 and bearing 2 at cx
    // = 100 the origin is 78 and the glyphs cover 80 to 120. The baseline thus depends on the
    // letters used.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outline) {
        setColor(cr, ink);
        cairo_set_line_width(cr, std::max(2.0, size / 9));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Each call changes state_, so results depend on the order of calls. A state of 0 would stay 0 for
// good.
std::uint32_t Rng::next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Takes one of 100000 equal steps, with lo included and hi not reached. uniform(2, 4) with a
// remainder of 25000 gives 2.5.
double Rng::uniform(double lo, double hi) {
    return lo + (hi - lo) * (next() % 100000) / 100000.0;
}

} // namespace tovi::art
