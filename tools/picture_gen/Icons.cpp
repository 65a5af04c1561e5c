/*
 * Draws flat button symbols with cairo from paths sized as fractions of r around (cx, cy).
 * drawIcon clears the path, builds the parts of the chosen symbol and mostly hands them to a
 * finishing helper: ink for closed shapes, line for open ones. Both helpers use the path up, so
 * the next part starts from an empty one, and later parts cover earlier ones. Overlapping shapes
 * finished by one ink call merge into a single silhouette, which is why some symbols gather
 * several shapes first.
 */
#include "Icons.h"

#include <cmath>

#include "Figures.h"
#include "Paint.h"

namespace tovi::art {

namespace {

// Fills the current path white with a dark outline (icons are flat, buttons are shaded).
void ink(cairo_t* cr, double r, Color c = pal::white) {
    // The outline is stroked first and the fill then covers its inner half, so only the outer half
    // stays visible. With r = 50 the line is 6.5 wide and 3.25 of it shows; below about r = 23 the
    // minimum of 3 applies. The same order hides the outlines inside overlapping shapes.
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, std::max(3.0, r * 0.13));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

// Makes an outlined open line by stroking one path twice, a wide dark pass and then a narrower
// coloured one. At r = 50 the widths are 18 and 10, which leaves 4 of dark on each side.
void line(cairo_t* cr, double r, Color c = pal::white) {
    // stroke clears the path, so a copy is kept for the second pass. The copy belongs to this
    // function and has to be destroyed here.
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, pal::ink, r * 0.36);
    cairo_append_path(cr, p);
    stroke(cr, c, r * 0.2);
    cairo_path_destroy(p);
}

// dir is 1 for right and -1 for left; it multiplies the x offsets of tail and tip, which mirrors
// the shape about cx. With r = 100 and dir = -1 the tail ends at cx + 70 and the tip at cx - 75.
void arrow(cairo_t* cr, double cx, double cy, double r, double dir) {
    cairo_move_to(cr, cx - dir * r * 0.7, cy - r * 0.25);
    cairo_line_to(cr, cx, cy - r * 0.25);
    cairo_line_to(cr, cx, cy - r * 0.7);
    cairo_line_to(cr, cx + dir * r * 0.75, cy);
    cairo_line_to(cr, cx, cy + r * 0.7);
    cairo_line_to(cr, cx, cy + r * 0.25);
    cairo_line_to(cr, cx - dir * r * 0.7, cy + r * 0.25);
    cairo_close_path(cr);
    ink(cr, r);
}

// The stems overlap both heads and all three outlines run the same way round, so cairo's default
// winding rule fills them as one shape without holes.
void note(cairo_t* cr, double cx, double cy, double r) {
    ellipsePath(cr, cx - r * 0.45, cy + r * 0.45, r * 0.28, r * 0.22);
    ellipsePath(cr, cx + r * 0.4, cy + r * 0.3, r * 0.28, r * 0.22);
    cairo_move_to(cr, cx - r * 0.2, cy + r * 0.45);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 0.55);
    cairo_line_to(cr, cx + r * 0.65, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.65, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.45);
    cairo_line_to(cr, cx - r * 0.05, cy - r * 0.35);
    cairo_line_to(cr, cx - r * 0.05, cy + r * 0.45);
    cairo_close_path(cr);
    ink(cr, r);
}

} // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double r) {
    // Points left in the path by the caller would otherwise be drawn together with the first part
    // of the icon.
    cairo_new_path(cr);
    // There is no default branch: an Icon value added without a case here draws nothing.
    switch (icon) {
    case Icon::Gear: {
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            // Save and restore cover the transform but not the path, and points keep the place
            // they had when they were added. The eight teeth therefore stay in the path, 45
            // degrees apart, after the restores.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, a);
            roundRectPath(cr, -r * 0.17, -r * 0.85, r * 0.34, r * 0.4, 4);
            cairo_restore(cr);
        }
        // The teeth start 0.45 r from the centre and the disc reaches 0.62 r, so they overlap and
        // ink makes one body of them.
        ellipsePath(cr, cx, cy, r * 0.62, r * 0.62);
        ink(cr, r);
        ellipsePath(cr, cx, cy, r * 0.25, r * 0.25);
        ink(cr, r, hex(0x6fb7ff));
        break;
    }
    case Icon::Up:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // With y pointing down, a turn of -90 degrees sends the tip of the right-pointing arrow
        // upwards. The arrow is drawn around (0, 0) because the translation has already moved the
        // origin.
        cairo_rotate(cr, -M_PI / 2);
        arrow(cr, 0, 0, r, 1);
        cairo_restore(cr);
        break;
    case Icon::Home:
        cairo_move_to(cr, cx, cy - r * 0.8);
        cairo_line_to(cr, cx + r * 0.85, cy - r * 0.05);
        cairo_line_to(cr, cx + r * 0.6, cy - r * 0.05);
        cairo_line_to(cr, cx + r * 0.6, cy + r * 0.7);
        cairo_line_to(cr, cx - r * 0.6, cy + r * 0.7);
        cairo_line_to(cr, cx - r * 0.6, cy - r * 0.05);
        cairo_line_to(cr, cx - r * 0.85, cy - r * 0.05);
        cairo_close_path(cr);
        ink(cr, r);
        roundRectPath(cr, cx - r * 0.18, cy + r * 0.2, r * 0.36, r * 0.5, 4);
        ink(cr, r, pal::orange);
        break;
    case Icon::Cards:
        // The yellowish card goes first so that the white one, shifted right and tilted the other
        // way, lies over it. The star then shares the front card's centre, cx + 0.2 r.
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx + (i ? r * 0.2 : -r * 0.2), cy);
            cairo_rotate(cr, i ? 0.2 : -0.25);
            roundRectPath(cr, -r * 0.45, -r * 0.65, r * 0.9, r * 1.3, 8);
            ink(cr, r, i ? pal::white : hex(0xffe28a));
            cairo_restore(cr);
        }
        starPath(cr, cx + r * 0.2, cy, r * 0.3, r * 0.14, 5);
        // The smaller r given to ink only thins the outline; the size of the star is already fixed
        // by its path.
        ink(cr, r * 0.6, pal::yellow);
        break;
    case Icon::MusicOn:
        note(cr, cx, cy, r);
        break;
    case Icon::MusicOff:
        note(cr, cx, cy, r);
        cairo_move_to(cr, cx - r * 0.75, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.75, cy + r * 0.75);
        line(cr, r, pal::red);
        break;
    case Icon::Camera:
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.45, r * 1.7, r * 1.15, 10);
        roundRectPath(cr, cx - r * 0.35, cy - r * 0.7, r * 0.7, r * 0.35, 6);
        ink(cr, r);
        ellipsePath(cr, cx, cy + r * 0.1, r * 0.38, r * 0.38);
        ink(cr, r, hex(0x6fb7ff));
        break;
    case Icon::Grid:
        for (int i = 0; i < 4; ++i) {
            static const Color cs[] = {pal::red, pal::yellow, pal::green, pal::blue};
            // i % 2 picks the column and i / 2 the row, so i = 2 is the lower left tile. Tiles
            // span 0.08 r to 0.78 r on either side of the centre, which leaves a gap of 0.16 r.
            roundRectPath(cr, cx + (i % 2 ? r * 0.08 : -r * 0.78), cy + (i / 2 ? r * 0.08 : -r * 0.78),
                          r * 0.7, r * 0.7, 8);
            ink(cr, r, cs[i]);
        }
        break;
    case Icon::Map: {
        cairo_move_to(cr, cx - r * 0.85, cy - r * 0.55);
        cairo_line_to(cr, cx - r * 0.3, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.3, cy - r * 0.55);
        cairo_line_to(cr, cx + r * 0.85, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.85, cy + r * 0.55);
        cairo_line_to(cr, cx + r * 0.3, cy + r * 0.75);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.55);
        cairo_line_to(cr, cx - r * 0.85, cy + r * 0.75);
        cairo_close_path(cr);
        ink(cr, r, hex(0xfff1c9));
        cairo_move_to(cr, cx - r * 0.6, cy + r * 0.3);
        cairo_curve_to(cr, cx - r * 0.2, cy - r * 0.3, cx + r * 0.2, cy + r * 0.4, cx + r * 0.55,
                       cy - r * 0.3);
        const double dash[] = {r * 0.12, r * 0.12};
        // The dash pattern is context state that outlives the stroke, so it is switched off again
        // below; later lines on this context would be dashed too.
        cairo_set_dash(cr, dash, 2, 0);
        stroke(cr, pal::red, r * 0.1);
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    case Icon::Next:
        arrow(cr, cx, cy, r, 1);
        break;
    case Icon::Back:
        arrow(cr, cx, cy, r, -1);
        break;
    case Icon::Close:
    case Icon::Cross:
        // Both diagonals are in the path before line runs, so the dark pass is complete before the
        // colour goes on and no dark edge cuts through the crossing.
        cairo_move_to(cr, cx - r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.5, cy + r * 0.5);
        cairo_move_to(cr, cx + r * 0.5, cy - r * 0.5);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.5);
        line(cr, r * 1.3);
        break;
    case Icon::Check:
        cairo_move_to(cr, cx - r * 0.6, cy);
        cairo_line_to(cr, cx - r * 0.15, cy + r * 0.45);
        cairo_line_to(cr, cx + r * 0.65, cy - r * 0.45);
        line(cr, r * 1.3);
        break;
    case Icon::Cart:
        cairo_move_to(cr, cx - r * 0.85, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.55, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.35, cy + r * 0.3);
        cairo_line_to(cr, cx + r * 0.65, cy + r * 0.3);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.35);
        cairo_line_to(cr, cx - r * 0.45, cy - r * 0.35);
        line(cr, r * 0.7);
        ellipsePath(cr, cx - r * 0.25, cy + r * 0.6, r * 0.14, r * 0.14);
        ellipsePath(cr, cx + r * 0.5, cy + r * 0.6, r * 0.14, r * 0.14);
        ink(cr, r);
        drawCoin(cr, cx + r * 0.2, cy - r * 0.62, r * 0.3);
        break;
    case Icon::Play:
        cairo_move_to(cr, cx - r * 0.4, cy - r * 0.65);
        cairo_line_to(cr, cx + r * 0.65, cy);
        cairo_line_to(cr, cx - r * 0.4, cy + r * 0.65);
        cairo_close_path(cr);
        ink(cr, r);
        break;
    case Icon::Pause:
        roundRectPath(cr, cx - r * 0.5, cy - r * 0.6, r * 0.36, r * 1.2, 6);
        roundRectPath(cr, cx + r * 0.14, cy - r * 0.6, r * 0.36, r * 1.2, 6);
        ink(cr, r);
        break;
    case Icon::Again:
    case Icon::Reset: {
        // a circle arrow turning clockwise, its head at the top
        cairo_arc(cr, cx, cy, r * 0.58, -M_PI * 0.35, M_PI * 1.3);
        line(cr, r * 0.9);
        const double hx = cx + r * 0.08, hy = cy - r * 0.58;
        cairo_move_to(cr, hx + r * 0.42, hy);
        cairo_line_to(cr, hx - r * 0.1, hy - r * 0.36);
        cairo_line_to(cr, hx - r * 0.1, hy + r * 0.36);
        cairo_close_path(cr);
        ink(cr, r);
        break;
    }
    case Icon::Mail:
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.55, r * 1.7, r * 1.1, 8);
        ink(cr, r);
        cairo_move_to(cr, cx - r * 0.8, cy - r * 0.5);
        cairo_line_to(cr, cx, cy + r * 0.1);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.5);
        // The flap is an open line and is only stroked; ink would also fill the triangle it spans.
        stroke(cr, pal::ink, r * 0.12);
        break;
    case Icon::Picture:
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.65, r * 1.7, r * 1.3, 8);
        ink(cr, r, hex(0xbfe8ff));
        cairo_move_to(cr, cx - r * 0.7, cy + r * 0.5);
        cairo_line_to(cr, cx - r * 0.2, cy - r * 0.1);
        cairo_line_to(cr, cx + r * 0.15, cy + r * 0.25);
        cairo_line_to(cr, cx + r * 0.4, cy + r * 0.02);
        cairo_line_to(cr, cx + r * 0.7, cy + r * 0.5);
        cairo_close_path(cr);
        ink(cr, r * 0.6, pal::green);
        ellipsePath(cr, cx + r * 0.4, cy - r * 0.32, r * 0.14, r * 0.14);
        ink(cr, r * 0.6, pal::yellow);
        break;
    case Icon::Joystick:
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.35, r * 1.7, r * 0.9, r * 0.45);
        ink(cr, r);
        cairo_move_to(cr, cx - r * 0.5, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.2, cy + r * 0.1);
        cairo_move_to(cr, cx - r * 0.35, cy - r * 0.05);
        cairo_line_to(cr, cx - r * 0.35, cy + r * 0.25);
        stroke(cr, pal::ink, r * 0.12);
        ellipsePath(cr, cx + r * 0.3, cy, r * 0.1, r * 0.1);
        ellipsePath(cr, cx + r * 0.5, cy + r * 0.2, r * 0.1, r * 0.1);
        fill(cr, pal::red);
        break;
    case Icon::Gift:
        roundRectPath(cr, cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 0.9, 6);
        ink(cr, r, pal::pink);
        roundRectPath(cr, cx - r * 0.8, cy - r * 0.45, r * 1.6, r * 0.3, 6);
        ink(cr, r, pal::pink);
        // The ribbon comes last and crosses both parts, from the lid's top at cy - 0.45 r to the
        // box's bottom at cy + 0.7 r.
        cairo_rectangle(cr, cx - r * 0.12, cy - r * 0.45, r * 0.24, r * 1.15);
        ink(cr, r * 0.5, pal::yellow);
        break;
    case Icon::Star:
        starPath(cr, cx, cy, r * 0.85, r * 0.4, 5);
        ink(cr, r, pal::yellow);
        break;
    }
}

} // namespace tovi::art
