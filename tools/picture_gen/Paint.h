// Drawing helpers shared by every picture of the pack: the palette, outlined and softly shaded
// shapes, highlights and text. All pictures go through these so that the whole game keeps one
// look: rounded forms, a dark brown outline of about 3.5 px and a gentle top-to-bottom shading.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace tovi::art {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour.
Color hex(std::uint32_t rgb, double alpha = 1.0);
Color lighten(Color c, double t);
Color darken(Color c, double t);
Color withAlpha(Color c, double alpha);

// The palette.
namespace pal {
extern const Color ink;      // outlines
extern const Color skin;     // the child's skin
extern const Color blush;    // cheeks
extern const Color hair;     // the child's hair
extern const Color fur;      // the cat's fur
extern const Color furDark;  // the cat's stripes
extern const Color furLight; // the cat's muzzle
extern const Color tooth;    // clean teeth
extern const Color gum;      // gums
extern const Color mouth;    // inside of an open mouth
extern const Color tongue;
extern const Color red, orange, yellow, green, teal, blue, purple, pink, white, grey, brown, wood, sky, grass;
} // namespace pal

// The colour of dress-up colour number m (1..8).
Color toothColor(int m);

inline constexpr double kLine = 3.5;

void setColor(cairo_t* cr, Color c);

// Paths (added to the current path; nothing is drawn).
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotDeg = -90);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void cloudPath(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps);
void dropPath(cairo_t* cr, double cx, double cy, double r);

// Fills the current path with a soft vertical shading of `fill` and outlines it; clears the path.
void paint(cairo_t* cr, Color fill, double line = kLine, Color ink = pal::ink);
// Fills the current path with one flat colour; clears the path.
void fill(cairo_t* cr, Color c);
// Strokes the current path; clears the path.
void stroke(cairo_t* cr, Color c, double width);
// Makes the source a shading from `top` at y0 down to `bottom` at y1 (their alpha is not used).
void setVerticalShade(cairo_t* cr, double y0, double y1, Color top, Color bottom);
// Covers the whole picture with a shading from `top` at y0 to `bottom` at h.
void paintVertical(cairo_t* cr, double h, Color top, Color bottom, double y0 = 0);
// A colour of a radial shading at `offset` (0: the centre, 1: the rim).
struct ColorStop {
    double offset;
    Color color;
};
// A soft ellipse: a radial shading through `stops` from its centre out to (rx, ry).
void softEllipse(cairo_t* cr, double cx, double cy, double rx, double ry,
                 std::initializer_list<ColorStop> stops);
// A soft white gloss ellipse.
void shine(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);
// A soft shadow ellipse under an object.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.22);
// Bold text centred on (cx, cy), with an outline when `outline` is set.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, Color fill,
          bool outline = true, Color ink = pal::ink);

// Small deterministic generator (fixed seed per picture) for scattered details.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t next();
    double uniform(double lo, double hi);

private:
    std::uint32_t state_;
};

} // namespace tovi::art
