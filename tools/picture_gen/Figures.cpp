/*
 * Draws the two heads with their expressions, and the teeth, stickers, trophies, germs, toys,
 * fruit, buttons and panels that the pictures are put together from. A figure is stacked from back
 * to front: a path is traced, then painted, filled or stroked before the next part goes over it.
 * The head functions turn a FaceLook into features placed at fixed offsets times s, and hand the
 * mouth on to drawMouth or drawBigMouth. toothPath is the exception that only traces and leaves
 * the colour to its caller. The one thing the functions share is the cairo context, so those that
 * change its axes, clip or dash undo that before they return.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>

namespace tovi::art {

namespace {

// Closed and Happy are single arcs and return early; the other values get the full round eye.
void eye(cairo_t* cr, double x, double y, double s, Eyes e) {
    if (e == Eyes::Closed || e == Eyes::Happy) {
        cairo_new_path(cr);
        // Angles grow clockwise on screen because y points down. The closed lid runs through the
        // bottom of its circle and hangs down to y + 10 * s, while the happy eye runs through the
        // top of its circle and arches up to y - 7 * s.
        if (e == Eyes::Closed)
            cairo_arc_negative(cr, x, y - 6 * s, 16 * s, M_PI * 0.85, M_PI * 0.15);
        else
            cairo_arc(cr, x, y + 8 * s, 15 * s, M_PI * 1.15, M_PI * 1.85);
        stroke(cr, pal::ink, 5 * s);
        return;
    }
    ellipsePath(cr, x, y, 15 * s, 19 * s);
    fill(cr, hex(0x3a2320));
    // The highlights are offset the same way in both eyes rather than mirrored, so the light seems
    // to come from one side.
    ellipsePath(cr, x + 5 * s, y - 7 * s, 5.5 * s, 6.5 * s);
    fill(cr, pal::white);
    ellipsePath(cr, x - 5 * s, y + 7 * s, 2.5 * s, 2.5 * s);
    fill(cr, withAlpha(pal::white, 0.8));
}

// m mirrors the worried brow so that its inner end is the higher one on both sides: the left brow
// rises from x - 16 * s to x + 12 * s, the right one from x + 16 * s to x - 12 * s. The calm brow
// is symmetric and needs no mirroring.
void brows(cairo_t* cr, double lx, double rx, double y, double s, bool worried) {
    for (int side = 0; side < 2; ++side) {
        double x = side ? rx : lx;
        double m = side ? -1 : 1;
        cairo_new_path(cr);
        if (worried) {
            cairo_move_to(cr, x - 16 * s * m, y + 2 * s);
            cairo_line_to(cr, x + 12 * s * m, y - 9 * s);
        } else {
            cairo_move_to(cr, x - 14 * s, y);
            cairo_curve_to(cr, x - 6 * s, y - 8 * s, x + 6 * s, y - 8 * s, x + 14 * s, y);
        }
        stroke(cr, darken(pal::hair, 0.15), 5 * s);
    }
}

void cheeks(cairo_t* cr, double lx, double rx, double y, double s, double alpha) {
    // Both gradient stops use the same colour and differ only in alpha, so the blush fades out at
    // its edge without a rim or a change of hue.
    for (double x : {lx, rx})
        softEllipse(cr, x, y, 22 * s, 13 * s,
                    {{0, withAlpha(pal::blush, alpha)}, {1, withAlpha(pal::blush, 0)}});
}

void sweatDrops(cairo_t* cr, double cx, double cy, double s) {
    dropPath(cr, cx - 70 * s, cy - 60 * s, 8 * s);
    paint(cr, hex(0x9fe3ff), 2.5 * s);
    dropPath(cr, cx + 78 * s, cy - 40 * s, 10 * s);
    paint(cr, hex(0x9fe3ff), 2.5 * s);
}

// Paints the mouth's path (the current path) dark inside and lays the tongue in it.
void openMouth(cairo_t* cr, double tongueX, double tongueY, double tongueRx, double tongueRy, double s) {
    paint(cr, pal::mouth, 4 * s);
    // The tongue is not clipped, so callers have to keep it inside the lips. For the Open mouth it
    // ends at y + 16 * s while the lip is at y + 20 * s.
    ellipsePath(cr, tongueX, tongueY, tongueRx, tongueRy);
    fill(cr, pal::tongue);
}

} // namespace

// (x, y) is about the middle of the mouth and s scales offsets and line widths alike. cat matters
// only for Smile; the other mouths are the same for both heads. BigOpen ignores s as well, because
// drawBigMouth has a fixed size.
void drawMouth(cairo_t* cr, double x, double y, double s, Mouth m, bool cat) {
    cairo_new_path(cr);
    switch (m) {
    case Mouth::None:
        return;
    case Mouth::Smile:
        if (cat) {
            // Two curves meet at (x, y - 2 * s) under the nose and form a cat's double curve. It
            // stays open and is only stroked, so it has no tongue.
            cairo_move_to(cr, x - 24 * s, y - 4 * s);
            cairo_curve_to(cr, x - 18 * s, y + 10 * s, x - 4 * s, y + 10 * s, x, y - 2 * s);
            cairo_curve_to(cr, x + 4 * s, y + 10 * s, x + 18 * s, y + 10 * s, x + 24 * s, y - 4 * s);
            stroke(cr, pal::ink, 4.5 * s);
        } else {
            cairo_move_to(cr, x - 30 * s, y - 8 * s);
            cairo_curve_to(cr, x - 18 * s, y + 16 * s, x + 18 * s, y + 16 * s, x + 30 * s, y - 8 * s);
            cairo_close_path(cr);
            openMouth(cr, x, y + 4 * s, 12 * s, 4 * s, s);
        }
        return;
    case Mouth::Frown:
        cairo_move_to(cr, x - 24 * s, y + 8 * s);
        // Ends at y + 8 * s and controls at y - 8 * s lift the middle to y - 4 * s, which turns
        // the corners down.
        cairo_curve_to(cr, x - 12 * s, y - 8 * s, x + 12 * s, y - 8 * s, x + 24 * s, y + 8 * s);
        stroke(cr, pal::ink, 5 * s);
        return;
    case Mouth::Open:
        ellipsePath(cr, x, y, 26 * s, 20 * s);
        openMouth(cr, x, y + 9 * s, 15 * s, 7 * s, s);
        return;
    case Mouth::Chew1:
        ellipsePath(cr, x, y, 20 * s, 13 * s);
        openMouth(cr, x, y + 5 * s, 10 * s, 5 * s, s);
        return;
    case Mouth::Chew2:
        cairo_move_to(cr, x - 22 * s, y);
        cairo_curve_to(cr, x - 10 * s, y + 9 * s, x + 10 * s, y + 9 * s, x + 22 * s, y);
        stroke(cr, pal::ink, 5 * s);
        ellipsePath(cr, x - 30 * s, y - 6 * s, 9 * s, 7 * s); // puffed cheeks while chewing
        fill(cr, withAlpha(pal::blush, 0.55));
        ellipsePath(cr, x + 30 * s, y - 6 * s, 9 * s, 7 * s);
        fill(cr, withAlpha(pal::blush, 0.55));
        return;
    case Mouth::BigOpen:
        drawBigMouth(cr, x, y);
        return;
    }
}

// Meant to go over a finished face: the lid ellipse, 23 by 27, is larger than the open eyes of
// both heads and hides them. lid therefore has to match the colour of the face underneath, or the
// patches show. The centres must be those at which the eyes were drawn.
void drawClosedEyes(cairo_t* cr, double lx, double ly, double rx, double ry, double s, Color lid) {
    for (int i = 0; i < 2; ++i) {
        double x = i ? rx : lx, y = i ? ry : ly;
        ellipsePath(cr, x, y, 23 * s, 27 * s);
        fill(cr, lid);
        cairo_new_path(cr);
        cairo_arc(cr, x, y - 6 * s, 16 * s, M_PI * 0.15, M_PI * 0.85);
        stroke(cr, pal::ink, 5 * s);
        // lashes
        for (double a : {0.25, 0.5, 0.75}) {
            // The lashes point outwards from the lid's arc, from radius 16 to 22, at 45, 90 and
            // 135 degrees. With y pointing down these angles lie on the lower side, where the lid
            // is.
            double ang = M_PI * a;
            cairo_move_to(cr, x + 16 * s * std::cos(ang), y - 6 * s + 16 * s * std::sin(ang));
            cairo_line_to(cr, x + 22 * s * std::cos(ang), y - 6 * s + 22 * s * std::sin(ang));
        }
        stroke(cr, pal::ink, 3 * s);
    }
}

// (cx, cy) is the middle of the head and s its scale; at s = 1 the ears reach 138 to either side,
// outline aside. The order of the parts matters: ears and back hair lie behind the face, the
// fringe over it, then come the features, and sweat last. A BigOpen mouth moves eyes, brows,
// cheeks and nose up to make room.
void drawRenHead(cairo_t* cr, double cx, double cy, double s, const FaceLook& look) {
    // ears
    for (double m : {-1.0, 1.0}) {
        ellipsePath(cr, cx + m * 116 * s, cy + 4 * s, 22 * s, 28 * s);
        paint(cr, pal::skin);
        ellipsePath(cr, cx + m * 118 * s, cy + 4 * s, 10 * s, 15 * s);
        fill(cr, withAlpha(pal::blush, 0.5));
    }
    // back hair
    ellipsePath(cr, cx, cy - 20 * s, 124 * s, 110 * s);
    // The hair is wider than the face, 124 against 112, and sits higher, so a rim of it shows
    // around the top and the sides once the face covers the rest.
    paint(cr, pal::hair);
    // head
    ellipsePath(cr, cx, cy + 6 * s, 112 * s, 108 * s);
    paint(cr, look.fever ? hex(0xffc6ac) : pal::skin);
    // The swelling is on one side only, to the right in the picture, and goes on before the fringe
    // and the features so that they lie over it.
    if (look.puffed) {
        ellipsePath(cr, cx + 86 * s, cy + 58 * s, 40 * s, 36 * s);
        paint(cr, hex(0xffb4a0));
    }
    // fringe
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 112 * s, cy - 4 * s);
    // The hairline arches from the left temple to the right one, ending at (112, -4). The scallops
    // start at that same point and lead back to (-112, -4), so table and curve have to agree at
    // both ends for the shape to close cleanly.
    cairo_curve_to(cr, cx - 120 * s, cy - 110 * s, cx + 120 * s, cy - 120 * s, cx + 112 * s, cy - 4 * s);
    // scalloped bangs, right to left
    const double edge[][2] = {{112, -4}, {64, -50}, {18, -60}, {-28, -58}, {-72, -46}, {-112, -4}};
    for (int i = 0; i + 1 < 6; ++i) {
        double x0 = edge[i][0], y0 = edge[i][1], x1 = edge[i + 1][0], y1 = edge[i + 1][1];
        // Both control points hang 14 below the lower end of the piece, max picking the lower one
        // since y grows downwards. From (112, -4) to (64, -50) this gives mx = 88 and my = 10,
        // with controls at x = 100 and 76, so the lock bulges down.
        double mx = (x0 + x1) / 2, my = std::max(y0, y1) + 14;
        cairo_curve_to(cr, cx + (x0 + mx) / 2 * s, cy + my * s, cx + (mx + x1) / 2 * s, cy + my * s,
                       cx + x1 * s, cy + y1 * s);
    }
    cairo_close_path(cr);
    paint(cr, pal::hair);
    shine(cr, cx - 40 * s, cy - 80 * s, 40 * s, 14 * s, 0.35);
    // a little tuft on top
    cairo_move_to(cr, cx - 4 * s, cy - 110 * s);
    cairo_curve_to(cr, cx - 10 * s, cy - 140 * s, cx + 24 * s, cy - 146 * s, cx + 20 * s, cy - 124 * s);
    stroke(cr, pal::ink, 4 * s);

    if (look.fever) {
        // This part sets the source colour directly, and the save and restore keep it from staying
        // in the context.
        cairo_save(cr);
        setColor(cr, withAlpha(pal::red, 0.25));
        ellipsePath(cr, cx, cy - 36 * s, 60 * s, 16 * s);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    const bool big = look.mouth == Mouth::BigOpen;
    const double ex = 46 * s, ey = (big ? -28 : -10) * s;
    // A frowning mouth raises the worried brows even if the eyes are set to something else.
    brows(cr, cx - ex, cx + ex, cy + ey - 34 * s, s,
          look.eyes == Eyes::Worried || look.mouth == Mouth::Frown);
    eye(cr, cx - ex, cy + ey, s, look.eyes);
    eye(cr, cx + ex, cy + ey, s, look.eyes);
    cheeks(cr, cx - (big ? 84 : 76) * s, cx + (big ? 84 : 76) * s, cy + (big ? 4 : 36) * s, s,
           look.fever ? 0.95 : 0.7);
    // nose
    cairo_new_path(cr);
    // From 0.1 pi to 0.9 pi the arc is the lower part of a circle, a small curved nose without an
    // outline on top.
    cairo_arc(cr, cx, cy + (big ? -2 : 22) * s, 7 * s, M_PI * 0.1, M_PI * 0.9);
    stroke(cr, darken(pal::skin, 0.35), 3.5 * s);
    if (big)
        drawBigMouth(cr, cx, cy + 10 * s + 60);
    else
        drawMouth(cr, cx, cy + 68 * s, s, look.mouth, false);
    if (look.sweat)
        sweatDrops(cr, cx, cy, s);
}

// Takes the same FaceLook as drawRenHead but has its own proportions, so the offsets of the two
// heads are not interchangeable. Ears come first, then head, markings, muzzle, eyes, nose,
// whiskers and mouth, with sweat on top. The mouth setting BigOpen again lifts the features.
void drawMaoHead(cairo_t* cr, double cx, double cy, double s, const FaceLook& look) {
    // ears
    for (double m : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + m * 126 * s, cy - 30 * s);
        // m mirrors the ear, whose tip is at 112 to the side and 150 up. Both ends of the outer
        // curve lie inside the head's ellipse, so the head painted next hides the closing edge.
        cairo_curve_to(cr, cx + m * 136 * s, cy - 100 * s, cx + m * 126 * s, cy - 140 * s, cx + m * 112 * s,
                       cy - 150 * s);
        cairo_curve_to(cr, cx + m * 90 * s, cy - 130 * s, cx + m * 66 * s, cy - 110 * s, cx + m * 44 * s,
                       cy - 92 * s);
        cairo_close_path(cr);
        paint(cr, pal::fur);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + m * 114 * s, cy - 54 * s);
        cairo_curve_to(cr, cx + m * 118 * s, cy - 100 * s, cx + m * 114 * s, cy - 120 * s, cx + m * 108 * s,
                       cy - 128 * s);
        cairo_curve_to(cr, cx + m * 92 * s, cy - 114 * s, cx + m * 78 * s, cy - 104 * s, cx + m * 64 * s,
                       cy - 94 * s);
        cairo_close_path(cr);
        fill(cr, hex(0xffb7c4));
    }
    // head
    ellipsePath(cr, cx, cy, 134 * s, 112 * s);
    paint(cr, look.fever ? hex(0xffa24a) : pal::fur);
    // stripes on the forehead
    for (double dx : {-26.0, 0.0, 26.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + dx * s, cy - 108 * s);
        // Multiplying dx by 0.8 lets the stripes lean together downwards: the outer ones start 26
        // from the middle and end 20.8 from it.
        cairo_line_to(cr, cx + dx * 0.8 * s, cy - 78 * s);
        stroke(cr, pal::furDark, 9 * s);
    }
    for (double m : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + m * 132 * s, cy - 10 * s);
        cairo_line_to(cr, cx + m * 108 * s, cy - 4 * s);
        cairo_move_to(cr, cx + m * 130 * s, cy + 18 * s);
        cairo_line_to(cr, cx + m * 108 * s, cy + 18 * s);
        stroke(cr, pal::furDark, 8 * s);
    }
    if (look.puffed) {
        ellipsePath(cr, cx + 92 * s, cy + 52 * s, 42 * s, 36 * s);
        paint(cr, hex(0xffc07a));
    }
    const bool big = look.mouth == Mouth::BigOpen;
    // muzzle
    const double my = (big ? 0 : 50) * s;
    // The two ellipses overlap and have no outline, so they merge into one muzzle. my moves it
    // from 50 * s up to the centre when the mouth is wide open.
    ellipsePath(cr, cx - 26 * s, cy + my, 40 * s, 32 * s);
    fill(cr, pal::furLight);
    ellipsePath(cr, cx + 26 * s, cy + my, 40 * s, 32 * s);
    fill(cr, pal::furLight);
    const double ex = 50 * s, ey = (big ? -40 : -14) * s;
    // Calm brows do not exist on this head; only a worried look or a frown adds them, with the
    // inner ends 10 * s higher than the outer ones.
    if (look.eyes == Eyes::Worried || look.mouth == Mouth::Frown) {
        for (double m : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + m * (ex + 16 * s), cy + ey - 30 * s);
            cairo_line_to(cr, cx + m * (ex - 12 * s), cy + ey - 40 * s);
        }
        stroke(cr, darken(pal::furDark, 0.3), 5 * s);
    }
    // Open and Worried eyes get a green iris with an upright slit, unlike the round eyes of eye().
    // Closed and Happy are plain arcs and are left to eye(), so the two heads share them.
    if (look.eyes == Eyes::Open || look.eyes == Eyes::Worried) {
        for (double m : {-1.0, 1.0}) {
            ellipsePath(cr, cx + m * ex, cy + ey, 19 * s, 23 * s);
            paint(cr, hex(0x9be36a), 3 * s);
            ellipsePath(cr, cx + m * ex, cy + ey + 2 * s, 7 * s, 17 * s);
            fill(cr, hex(0x2b1d1a));
            ellipsePath(cr, cx + m * ex + 6 * s, cy + ey - 9 * s, 5 * s, 6 * s);
            fill(cr, pal::white);
        }
    } else {
        eye(cr, cx - ex, cy + ey, s, look.eyes);
        eye(cr, cx + ex, cy + ey, s, look.eyes);
    }
    cheeks(cr, cx - 84 * s, cx + 84 * s, cy + (big ? 8 : 34) * s, s, look.fever ? 0.95 : 0.55);
    // nose
    const double ny = (big ? -24 : 26) * s;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 12 * s, cy + ny);
    cairo_line_to(cr, cx + 12 * s, cy + ny);
    cairo_line_to(cr, cx, cy + ny + 14 * s);
    cairo_close_path(cr);
    paint(cr, hex(0xff7a9a), 3 * s);
    // whiskers
    const double wy = (big ? -6 : 46) * s;
    for (double m : {-1.0, 1.0})
        for (int k = 0; k < 3; ++k) {
            // At the muzzle the whiskers start at 0, 10 and 20 below wy and end at -10, 6 and 22,
            // so they fan out. All six are one path with one stroke, which keeps the translucent
            // ink even.
            cairo_move_to(cr, cx + m * 70 * s, cy + wy + k * 10 * s);
            cairo_line_to(cr, cx + m * 128 * s, cy + wy + (k * 16 - 10) * s);
        }
    stroke(cr, withAlpha(pal::ink, 0.8), 2.5 * s);
    if (big) {
        // The offset has no s in it: with its fixed height of 120 the mouth reaches from cy + 2 to
        // cy + 122 at any scale of the head.
        drawBigMouth(cr, cx, cy + 62);
    } else if (look.mouth == Mouth::Smile) {
        drawMouth(cr, cx, cy + 50 * s, s, Mouth::Smile, true);
    } else {
        drawMouth(cr, cx, cy + 56 * s, s, look.mouth, true);
    }
    if (look.sweat)
        sweatDrops(cr, cx, cy, s);
}

// Always 250 by 120 pixels around (cx, cy), whatever the scale of the head, so a caller who
// enlarges the head has to place it accordingly. The outline is traced three times: for the dark
// inside, for the clip and for the final line.
void drawBigMouth(cairo_t* cr, double cx, double cy) {
    const double w = 250, h = 120;
    roundRectPath(cr, cx - w / 2, cy - h / 2, w, h, 54);
    paint(cr, pal::mouth, 4.5);
    cairo_save(cr);
    roundRectPath(cr, cx - w / 2, cy - h / 2, w, h, 54);
    // The clip lets the parts inside be larger than the mouth. The tongue reaches down to cy + 88
    // although the lip is at cy + 60, and the gums stick out by 4 on three sides; the rounded
    // outline cuts them off.
    cairo_clip(cr);
    // throat shadow and tongue
    ellipsePath(cr, cx, cy, 80, 30);
    fill(cr, darken(pal::mouth, 0.3));
    ellipsePath(cr, cx, cy + 52, 86, 36);
    paint(cr, pal::tongue, 3);
    cairo_move_to(cr, cx, cy + 30);
    cairo_line_to(cr, cx, cy + 50);
    stroke(cr, darken(pal::tongue, 0.25), 3);
    // gums
    roundRectPath(cr, cx - w / 2 - 4, cy - h / 2 - 4, w + 8, 22, 10);
    paint(cr, pal::gum, 3);
    roundRectPath(cr, cx - w / 2 - 4, cy + h / 2 - 18, w + 8, 22, 10);
    paint(cr, pal::gum, 3);
    // The clip has to go before the last stroke, otherwise the outer half of the line would be cut
    // away. That stroke is needed because tongue and gums have covered the inner half of the first
    // outline.
    cairo_restore(cr);
    roundRectPath(cr, cx - w / 2, cy - h / 2, w, h, 54);
    stroke(cr, pal::ink, 4.5);
}

// Only adds the path; the caller paints it. The tooth fills the box of w by h around (cx, cy) for
// the first three shapes, while hearts, stars and flowers are sized by shares of it. upper turns
// shape 2 over and nudges shape 4; the others do not depend on it. An unknown shape becomes the
// rounded one.
void toothPath(cairo_t* cr, int shape, double cx, double cy, double w, double h, bool upper) {
    const double top = cy - h / 2, bottom = cy + h / 2, left = cx - w / 2, right = cx + w / 2;
    const double d = upper ? 1 : -1; // direction from root to tip
    // Measuring from root to tip with the sign d lets one outline serve both jaws. With cy = 0 and
    // h = 44 an upper tooth has root -22 and tip 22, and its side controls lie at 2.2; a lower one
    // has 22, -22 and -2.2.
    const double root = upper ? top : bottom, tip = upper ? bottom : top;
    // Drops the current point, so that the tooth is not joined by a line to whatever was traced
    // before it.
    cairo_new_sub_path(cr);
    switch (shape) {
    default:
    case 1: // soft rounded teeth
        roundRectPath(cr, left, top, w, h, w * 0.42);
        break;
    case 2: // cute pointy teeth
        cairo_move_to(cr, left, root);
        cairo_line_to(cr, right, root);
        cairo_curve_to(cr, right, root + d * h * 0.55, cx + w * 0.15, tip - d * h * 0.1, cx, tip);
        cairo_curve_to(cr, cx - w * 0.15, tip - d * h * 0.1, left, root + d * h * 0.55, left, root);
        cairo_close_path(cr);
        break;
    case 3: // bubble teeth
        ellipsePath(cr, cx, cy, w * 0.5, h * 0.5);
        break;
    case 4: // hearts
        // Taking the smaller side keeps hearts and stars from being stretched in a box that is
        // taller than wide.
        heartPath(cr, cx, cy + (upper ? 0 : h * 0.06), std::min(w, h) * 0.56);
        break;
    case 5: // stars
        starPath(cr, cx, cy + h * 0.04, std::min(w, h) * 0.58, std::min(w, h) * 0.3, 5);
        break;
    case 6: // scalloped flower teeth
        cloudPath(cr, cx, cy, w * 0.38, h * 0.38, 6);
        break;
    }
}

// (x, y) is the upper left corner of the set and nothing is scaled. Two rows of six teeth stand 36
// apart, centred from x + 30 to x + 210, with the rows at y + 26 and y + 86. Colour 0 stands for
// the natural tooth and is not passed to toothColor.
void drawTeethSet(cairo_t* cr, double x, double y, int shape, int colour) {
    const Color c = colour == 0 ? pal::tooth : toothColor(colour);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i) {
            double cx = x + 30 + 36 * i, cy = y + (row == 0 ? 26 : 86);
            double outer = (i == 0 || i == 5) ? 0.82 : 1.0; // outer teeth sit in the mouth's round corners
            double w = 33 * outer, h = 44 * outer;
            // The smaller outer teeth are moved 0.18 * 18 = 3.24 towards their own jaw, up in the
            // upper row and down in the lower one. That keeps their roots nearly level with the
            // rest: in the upper row at y + 4.7 against y + 4.
            toothPath(cr, shape, cx, cy + (row == 0 ? -(1 - outer) * 18 : (1 - outer) * 18), w, h, row == 0);
            paint(cr, c, 3);
            shine(cr, cx - w * 0.18, cy - h * 0.16, w * 0.16, h * 0.14, 0.75);
        }
    }
}

// m runs from 1 to 8, and any other number gives the star, since default shares its branch. r is
// roughly the outer radius, but the outlines are in fixed pixels and look heavier on small
// stickers.
void drawSticker(cairo_t* cr, int m, double cx, double cy, double r) {
    switch (m) {
    default:
    case 1:
        starPath(cr, cx, cy, r, r * 0.48, 5);
        paint(cr, pal::yellow, 2.5);
        break;
    case 2:
        heartPath(cr, cx, cy, r * 0.95);
        paint(cr, pal::pink, 2.5);
        break;
    case 3: // flower
        for (int k = 0; k < 5; ++k) {
            // Starting at minus a quarter turn puts the first petal at the top. The petals overlap
            // at the middle, so the yellow disc has to come after them.
            double a = k * 2 * M_PI / 5 - M_PI / 2;
            ellipsePath(cr, cx + std::cos(a) * r * 0.52, cy + std::sin(a) * r * 0.52, r * 0.42, r * 0.42);
            paint(cr, pal::red, 2);
        }
        ellipsePath(cr, cx, cy, r * 0.36, r * 0.36);
        paint(cr, pal::yellow, 2);
        break;
    case 4: // smiley
        ellipsePath(cr, cx, cy, r, r);
        paint(cr, pal::yellow, 2.5);
        ellipsePath(cr, cx - r * 0.35, cy - r * 0.2, r * 0.12, r * 0.18);
        ellipsePath(cr, cx + r * 0.35, cy - r * 0.2, r * 0.12, r * 0.18);
        fill(cr, pal::ink);
        cairo_arc(cr, cx, cy + r * 0.05, r * 0.5, M_PI * 0.2, M_PI * 0.8);
        stroke(cr, pal::ink, 2.2);
        break;
    case 5: // diamond
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.2);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r * 0.8, cy - r * 0.2);
        cairo_close_path(cr);
        paint(cr, hex(0x7fd8ff), 2.5);
        shine(cr, cx - r * 0.2, cy - r * 0.3, r * 0.25, r * 0.2, 0.9);
        break;
    case 6: // moon
        // The outer arc runs from lower right around the left side to upper right, and the smaller
        // inner arc, shifted by 0.45 r to the right, leads back the other way. Both directions
        // matter: two arcs running the same way would not enclose a crescent.
        cairo_arc(cr, cx, cy, r, M_PI * 0.35, M_PI * 1.65);
        cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.1, r * 0.75, M_PI * 1.45, M_PI * 0.55);
        cairo_close_path(cr);
        paint(cr, hex(0xffe680), 2.5);
        break;
    case 7: // paw print
        ellipsePath(cr, cx, cy + r * 0.3, r * 0.5, r * 0.42);
        paint(cr, pal::purple, 2);
        for (int k = 0; k < 3; ++k) {
            // Angles of 1.2, 1.5 and 1.8 pi lie in the upper half of the circle and spread the
            // three toes above the pad.
            double a = M_PI * (1.2 + k * 0.3);
            ellipsePath(cr, cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75, r * 0.22, r * 0.26);
            paint(cr, pal::purple, 2);
        }
        break;
    case 8: // rainbow
        for (int k = 0; k < 3; ++k) {
            Color cs[] = {pal::red, pal::yellow, pal::blue};
            // Without a new path the arc could be joined to an earlier point by a line.
            cairo_new_path(cr);
            // The radii are 0.95, 0.7 and 0.45 r. Their step of 0.25 r is just above the band
            // width of 0.24 r, so the bands touch without covering each other.
            cairo_arc(cr, cx, cy + r * 0.45, r * (0.95 - k * 0.25), M_PI, 2 * M_PI);
            stroke(cr, cs[k], r * 0.24);
        }
        break;
    }
}

// The outline runs clockwise from the upper left: two bumps with a dip between them, the right
// side, the right root, the notch between the roots, then the left half as a mirror image. A
// change on one side needs the same change on the other. The roots point down in all cases, so
// this is not a tooth to turn over for the upper jaw.
void drawMolar(cairo_t* cr, double cx, double cy, double w, double h, Color c) {
    cairo_new_path(cr);
    double l = cx - w / 2, r = cx + w / 2, t = cy - h / 2, b = cy + h / 2;
    cairo_move_to(cr, l + w * 0.1, t + h * 0.2);
    cairo_curve_to(cr, l + w * 0.1, t - h * 0.05, cx - w * 0.1, t, cx, t + h * 0.08);
    cairo_curve_to(cr, cx + w * 0.1, t, r - w * 0.1, t - h * 0.05, r - w * 0.1, t + h * 0.2);
    cairo_curve_to(cr, r, t + h * 0.45, r - w * 0.05, b - h * 0.25, r - w * 0.2, b);
    // The notch lies 0.3 h above the root tips, so a molar 56 high has roots of 16.8 that end 0.3
    // w from the middle.
    cairo_curve_to(cr, r - w * 0.3, b, cx + w * 0.05, b - h * 0.3, cx, b - h * 0.3);
    cairo_curve_to(cr, cx - w * 0.05, b - h * 0.3, l + w * 0.3, b, l + w * 0.2, b);
    cairo_curve_to(cr, l + w * 0.05, b - h * 0.25, l, t + h * 0.45, l + w * 0.1, t + h * 0.2);
    cairo_close_path(cr);
    paint(cr, c, 3);
    shine(cr, cx - w * 0.18, cy - h * 0.18, w * 0.14, h * 0.14, 0.8);
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    ellipsePath(cr, cx, cy, r, r);
    // Coins with a radius of 20 or less get the thinner outline, which would otherwise crowd the
    // ring and the star.
    paint(cr, hex(0xffc53d), r > 20 ? 3.5 : 2.5);
    ellipsePath(cr, cx, cy, r * 0.74, r * 0.74);
    stroke(cr, darken(hex(0xffc53d), 0.25), r * 0.08);
    starPath(cr, cx, cy, r * 0.46, r * 0.22, 5);
    fill(cr, darken(hex(0xffc53d), 0.22));
    shine(cr, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.2, 0.8);
}

// The point (tx, ty) is where the tip of the stretched finger goes, give or take one unit
// sideways, and the hand hangs down from it. The rest is drawn in the hand's own units and scaled
// by s, outlines included.
void drawHand(cairo_t* cr, double tx, double ty, double s, bool pressed) {
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_scale(cr, s, s);
    const Color glove = pal::white;
    // palm and folded fingers
    roundRectPath(cr, -8, 38, 66, 62, 24);
    paint(cr, glove);
    for (int k = 0; k < 3; ++k) {
        // The three fingers are 18 wide at steps of 15 and sink by 2 each, so they overlap like a
        // folded row.
        roundRectPath(cr, 14 + k * 15, 30 + k * 2, 18, 30, 9);
        paint(cr, glove, 3);
    }
    // pointing finger
    double len = pressed ? 40 : 52;
    // The finger's lower end stays at 62 whatever its length, hidden in the hand. Stretched, its
    // tip is at 0; pressed, 52 - 40 puts it at 12. Only the finger shortens between the two
    // pictures while the palm stays still.
    roundRectPath(cr, -10, 52 - len, 22, len + 10, 11);
    paint(cr, glove);
    // thumb
    roundRectPath(cr, -30, 56, 34, 20, 10);
    paint(cr, glove, 3);
    // cuff
    roundRectPath(cr, -4, 94, 60, 22, 8);
    paint(cr, pal::blue);
    cairo_restore(cr);
}

// The foot stands at (cx, bottom) and the cup grows upwards, so its coordinates are negative; the
// rim is 182 * s above the ground. k starts at 1, as it picks the colour by (k - 1) % 6, and from
// 7 on the colours repeat. A silhouette uses two translucent greys and leaves out the shine and
// the emblem.
void drawTrophy(cairo_t* cr, double cx, double bottom, double s, int k, bool silhouette) {
    static const Color cups[] = {hex(0xffc83d), hex(0xd8dde6), hex(0xe59a5a),
                                 hex(0xff8ad0), hex(0x7fd8ff), hex(0x9be36a)};
    Color c = silhouette ? hex(0x7d7885, 0.55) : cups[(k - 1) % 6];
    Color line = silhouette ? hex(0x5e5966, 0.6) : pal::ink;
    cairo_save(cr);
    cairo_translate(cr, cx, bottom);
    cairo_scale(cr, s, s);
    // base
    roundRectPath(cr, -52, -30, 104, 28, 8);
    paint(cr, silhouette ? c : hex(0x9b5f3a), kLine, line);
    roundRectPath(cr, -18, -62, 36, 36, 6);
    paint(cr, c, kLine, line);
    // handles
    for (double m : {-1.0, 1.0}) {
        // The handles are full rings, each stroked 16 wide for the line and 9 wide for the metal,
        // which leaves a border of 3.5. The bowl follows after them because it covers their inner
        // parts.
        cairo_new_path(cr);
        cairo_arc(cr, m * 52, -142, 22, 0, 2 * M_PI);
        stroke(cr, line, 16);
        cairo_new_path(cr);
        cairo_arc(cr, m * 52, -142, 22, 0, 2 * M_PI);
        stroke(cr, c, 9);
    }
    // bowl
    cairo_new_path(cr);
    cairo_move_to(cr, -62, -182);
    cairo_line_to(cr, 62, -182);
    cairo_curve_to(cr, 62, -110, 30, -70, 0, -66);
    cairo_curve_to(cr, -30, -70, -62, -110, -62, -182);
    cairo_close_path(cr);
    paint(cr, c, kLine, line);
    if (!silhouette) {
        shine(cr, -30, -150, 12, 26, 0.8);
        // emblem per trophy: the number of its step
        switch (k) {
        case 1:
            heartPath(cr, 8, -132, 18);
            paint(cr, pal::red, 2.5);
            break;
        case 2:
            starPath(cr, 8, -130, 22, 10, 5);
            paint(cr, pal::yellow, 2.5);
            break;
        case 3:
            drawMolar(cr, 8, -130, 32, 36, pal::white);
            break;
        case 4:
            drawSticker(cr, 3, 8, -130, 20);
            break;
        case 5:
            drawSticker(cr, 4, 8, -130, 20);
            break;
        default:
            drawSticker(cr, 5, 8, -130, 20);
            break;
        }
    }
    cairo_restore(cr);
}

// k starts at 1 and varies three things at once: the colour, the number of feelers and the body.
// Germ 1 has 7 feelers and a smooth body, germ 2 has 8 and a bumpy one, germ 3 has 6 and a smooth
// one. fading keeps all that and swaps the colour and the face, so both pictures of a germ match
// in shape.
void drawGerm(cairo_t* cr, double cx, double cy, double r, int k, bool fading) {
    static const Color colours[] = {hex(0x7ed957), hex(0xb07cff), hex(0x4fc3f7),
                                    hex(0xff8a65), hex(0xffd54f), hex(0xf06292)};
    Color c = colours[(k - 1) % 6];
    if (fading) {
        c = withAlpha(lighten(c, 0.4), 0.7);
    }
    // spikes / tentacles
    int n = 6 + k % 3;
    for (int i = 0; i < n; ++i) {
        // Adding k * 0.3 turns the ring of feelers a little further for each kind.
        double a = 2 * M_PI * i / n + k * 0.3;
        double x1 = cx + std::cos(a) * r * 0.8, y1 = cy + std::sin(a) * r * 0.8;
        double x2 = cx + std::cos(a) * r * 1.2, y2 = cy + std::sin(a) * r * 1.2;
        // The feelers start at 0.8 r, inside the body that is painted later, so their inner ends
        // do not show. Two strokes, 7 and 3 wide, give a border of 2.
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        stroke(cr, pal::ink, 7);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        stroke(cr, c, 3);
        ellipsePath(cr, x2, y2, r * 0.14, r * 0.14);
        paint(cr, c, 2.5);
    }
    if (k % 2 == 0)
        cloudPath(cr, cx, cy, r * 0.82, r * 0.78, 7);
    else
        ellipsePath(cr, cx, cy, r * 0.9, r * 0.85);
    paint(cr, c);
    // spots
    ellipsePath(cr, cx + r * 0.45, cy + r * 0.4, r * 0.13, r * 0.11);
    ellipsePath(cr, cx - r * 0.5, cy + r * 0.35, r * 0.1, r * 0.09);
    fill(cr, darken(c, 0.2));
    if (fading) {
        // dizzy eyes and sparkles: the germ is vanishing
        for (double m : {-1.0, 1.0}) {
            double ex = cx + m * r * 0.3, ey = cy - r * 0.15;
            cairo_move_to(cr, ex - r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, ex + r * 0.12, ey + r * 0.12);
            cairo_move_to(cr, ex + r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, ex - r * 0.12, ey + r * 0.12);
        }
        stroke(cr, pal::ink, 3);
        // The four sparkles sit on the diagonals, 1.1 r out, which keeps them off the eyes and the
        // mouth. After them and the round mouth the function returns, so the cheeky face below is
        // for the living germ alone.
        for (int i = 0; i < 4; ++i) {
            double a = M_PI / 4 + i * M_PI / 2;
            starPath(cr, cx + std::cos(a) * r * 1.1, cy + std::sin(a) * r * 1.1, r * 0.22, r * 0.09, 4);
            paint(cr, pal::yellow, 2);
        }
        cairo_arc(cr, cx, cy + r * 0.35, r * 0.16, 0, 2 * M_PI);
        paint(cr, pal::mouth, 2.5);
        return;
    }
    // cheeky eyes with frowning brows
    for (double m : {-1.0, 1.0}) {
        double ex = cx + m * r * 0.3, ey = cy - r * 0.12;
        ellipsePath(cr, ex, ey, r * 0.2, r * 0.24);
        paint(cr, pal::white, 2.5);
        ellipsePath(cr, ex + m * r * 0.04, ey + r * 0.04, r * 0.09, r * 0.12);
        fill(cr, pal::ink);
        cairo_move_to(cr, ex - m * r * 0.2, ey - r * 0.36);
        cairo_line_to(cr, ex + m * r * 0.16, ey - r * 0.26);
        stroke(cr, pal::ink, 3.5);
    }
    // grin with one fang
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.35, cy + r * 0.28);
    cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.55, cx + r * 0.15, cy + r * 0.55, cx + r * 0.35,
                   cy + r * 0.28);
    cairo_close_path(cr);
    paint(cr, pal::mouth, 2.5);
    // The fang's upper corners lie a little below the mouth's top edge at 0.28 r, and it comes
    // after the mouth so that it stands out white against the dark.
    cairo_move_to(cr, cx + r * 0.08, cy + r * 0.33);
    cairo_line_to(cr, cx + r * 0.14, cy + r * 0.46);
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.32);
    cairo_close_path(cr);
    paint(cr, pal::white, 1.5);
}

// k runs from 1 to 6, and any other number gives the balloon. r is about half the size of the toy;
// the rocket's flame reaches 1.05 r from the centre, so pictures need a small margin beyond r.
void drawToy(cairo_t* cr, int k, double cx, double cy, double r) {
    switch (k) {
    default:
    case 1: { // balloon
        cairo_move_to(cr, cx, cy + r * 0.55);
        cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.75, cx + r * 0.2, cy + r * 0.85, cx, cy + r);
        stroke(cr, pal::ink, 2.5);
        ellipsePath(cr, cx, cy - r * 0.1, r * 0.55, r * 0.65);
        paint(cr, pal::red);
        shine(cr, cx - r * 0.2, cy - r * 0.35, r * 0.14, r * 0.2, 0.8);
        break;
    }
    case 2: { // rocket
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The rocket is described standing upright around the origin and then turned by 45
        // degrees, which points its nose to the upper right.
        cairo_rotate(cr, M_PI / 4);
        // Both fins form one path and are painted before the hull, which covers their inner edges.
        cairo_move_to(cr, -r * 0.3, r * 0.5);
        cairo_line_to(cr, -r * 0.55, r * 0.85);
        cairo_line_to(cr, -r * 0.1, r * 0.7);
        cairo_close_path(cr);
        cairo_move_to(cr, r * 0.3, r * 0.5);
        cairo_line_to(cr, r * 0.55, r * 0.85);
        cairo_line_to(cr, r * 0.1, r * 0.7);
        cairo_close_path(cr);
        paint(cr, pal::red, 3);
        cairo_move_to(cr, 0, -r);
        cairo_curve_to(cr, r * 0.45, -r * 0.6, r * 0.4, r * 0.3, r * 0.3, r * 0.7);
        cairo_line_to(cr, -r * 0.3, r * 0.7);
        cairo_curve_to(cr, -r * 0.4, r * 0.3, -r * 0.45, -r * 0.6, 0, -r);
        cairo_close_path(cr);
        paint(cr, pal::white);
        ellipsePath(cr, 0, -r * 0.2, r * 0.16, r * 0.16);
        paint(cr, pal::blue, 3);
        // The flame begins at 0.75 r, just below the hull's end at 0.7 r, and is painted inside
        // the same turned axes, so it trails to the lower left.
        cairo_move_to(cr, -r * 0.15, r * 0.75);
        cairo_line_to(cr, 0, r * 1.05);
        cairo_line_to(cr, r * 0.15, r * 0.75);
        cairo_close_path(cr);
        paint(cr, pal::orange, 2.5);
        cairo_restore(cr);
        break;
    }
    case 3: { // plane
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        roundRectPath(cr, -r * 0.9, -r * 0.18, r * 1.8, r * 0.36, r * 0.18);
        paint(cr, pal::blue);
        // The two wings are mirror images above and below the fuselage, joined in one path. They
        // are painted after it and so lie over its outline.
        cairo_move_to(cr, -r * 0.15, -r * 0.1);
        cairo_line_to(cr, r * 0.25, -r * 0.8);
        cairo_line_to(cr, r * 0.45, -r * 0.8);
        cairo_line_to(cr, r * 0.3, -r * 0.1);
        cairo_close_path(cr);
        cairo_move_to(cr, -r * 0.15, r * 0.1);
        cairo_line_to(cr, r * 0.25, r * 0.8);
        cairo_line_to(cr, r * 0.45, r * 0.8);
        cairo_line_to(cr, r * 0.3, r * 0.1);
        cairo_close_path(cr);
        paint(cr, pal::yellow, 3);
        cairo_move_to(cr, -r * 0.85, -r * 0.1);
        cairo_line_to(cr, -r * 0.95, -r * 0.5);
        cairo_line_to(cr, -r * 0.7, -r * 0.5);
        cairo_line_to(cr, -r * 0.55, -r * 0.12);
        cairo_close_path(cr);
        paint(cr, pal::red, 3);
        ellipsePath(cr, r * 0.55, -r * 0.02, r * 0.12, r * 0.09);
        paint(cr, hex(0xcff0ff), 2);
        cairo_restore(cr);
        break;
    }
    case 4: { // teddy bear
        // The ears come first so that the head covers their lower parts, and the head follows the
        // body to overlap it at the neck.
        for (double m : {-1.0, 1.0}) {
            ellipsePath(cr, cx + m * r * 0.45, cy - r * 0.55, r * 0.22, r * 0.22);
            paint(cr, pal::brown, 3);
        }
        ellipsePath(cr, cx, cy + r * 0.45, r * 0.5, r * 0.45);
        paint(cr, pal::brown);
        ellipsePath(cr, cx, cy - r * 0.2, r * 0.55, r * 0.5);
        paint(cr, pal::brown);
        ellipsePath(cr, cx, cy - r * 0.05, r * 0.22, r * 0.16);
        fill(cr, hex(0xf3d3b0));
        ellipsePath(cr, cx, cy - r * 0.1, r * 0.07, r * 0.05);
        ellipsePath(cr, cx - r * 0.2, cy - r * 0.3, r * 0.06, r * 0.07);
        ellipsePath(cr, cx + r * 0.2, cy - r * 0.3, r * 0.06, r * 0.07);
        fill(cr, pal::ink);
        break;
    }
    case 5: { // ball
        ellipsePath(cr, cx, cy, r * 0.75, r * 0.75);
        paint(cr, pal::yellow);
        cairo_save(cr);
        ellipsePath(cr, cx, cy, r * 0.75, r * 0.75);
        // Clipping to the circle lets the stripes be plain rectangles running past the ball. The
        // restore lifts the clip, and the circle is then stroked again since the stripes have
        // covered the inner half of its outline.
        cairo_clip(cr);
        cairo_rectangle(cr, cx - r, cy - r * 0.15, r * 2, r * 0.3);
        fill(cr, pal::red);
        cairo_rectangle(cr, cx - r * 0.15, cy - r, r * 0.3, r * 2);
        fill(cr, pal::blue);
        cairo_restore(cr);
        ellipsePath(cr, cx, cy, r * 0.75, r * 0.75);
        stroke(cr, pal::ink, kLine);
        shine(cr, cx - r * 0.3, cy - r * 0.3, r * 0.2, r * 0.15, 0.8);
        break;
    }
    case 6: { // duck
        ellipsePath(cr, cx, cy + r * 0.3, r * 0.75, r * 0.45);
        paint(cr, pal::yellow);
        // The head sits to the left over the body, and the beak reaches out to cx - r, so the duck
        // looks left.
        ellipsePath(cr, cx - r * 0.35, cy - r * 0.3, r * 0.38, r * 0.36);
        paint(cr, pal::yellow);
        cairo_move_to(cr, cx - r * 0.7, cy - r * 0.32);
        cairo_line_to(cr, cx - r * 1.0, cy - r * 0.2);
        cairo_line_to(cr, cx - r * 0.68, cy - r * 0.12);
        cairo_close_path(cr);
        paint(cr, pal::orange, 2.5);
        ellipsePath(cr, cx - r * 0.42, cy - r * 0.4, r * 0.06, r * 0.08);
        fill(cr, pal::ink);
        cairo_move_to(cr, cx + r * 0.05, cy + r * 0.2);
        cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.05, cx + r * 0.5, cy + r * 0.2, cx + r * 0.4,
                       cy + r * 0.4);
        stroke(cr, darken(pal::yellow, 0.3), 3);
        break;
    }
    }
}

// k runs from 1 to 8, and other numbers give the apple. Shapes scale with r while stems and
// outlines keep fixed pixel widths, so a fruit drawn very small looks coarser.
void drawFruit(cairo_t* cr, int k, double cx, double cy, double r) {
    switch (k) {
    default:
    case 1: // apple
        cairo_move_to(cr, cx, cy - r * 0.7);
        // The outline starts in the dip at the top and goes around clockwise; the left half
        // repeats the numbers of the right one with the sign of x changed.
        cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.1, cx + r * 1.2, cy + r * 0.2, cx + r * 0.5,
                       cy + r * 0.85);
        cairo_curve_to(cr, cx + r * 0.25, cy + r * 1.0, cx - r * 0.25, cy + r * 1.0, cx - r * 0.5,
                       cy + r * 0.85);
        cairo_curve_to(cr, cx - r * 1.2, cy + r * 0.2, cx - r * 0.9, cy - r * 1.1, cx, cy - r * 0.7);
        cairo_close_path(cr);
        paint(cr, pal::red);
        cairo_move_to(cr, cx, cy - r * 0.65);
        cairo_line_to(cr, cx + r * 0.1, cy - r * 1.05);
        stroke(cr, pal::brown, 5);
        ellipsePath(cr, cx + r * 0.35, cy - r * 0.95, r * 0.26, r * 0.12);
        paint(cr, pal::green, 2.5);
        shine(cr, cx - r * 0.4, cy - r * 0.25, r * 0.18, r * 0.26, 0.7);
        break;
    case 2: // banana
        cairo_move_to(cr, cx - r * 0.9, cy - r * 0.6);
        // The lower curve and the upper, flatter one share both ends, and the space between them
        // is the banana.
        cairo_curve_to(cr, cx - r * 0.7, cy + r * 0.9, cx + r * 0.7, cy + r * 0.9, cx + r * 0.95,
                       cy - r * 0.3);
        cairo_curve_to(cr, cx + r * 0.5, cy + r * 0.3, cx - r * 0.4, cy + r * 0.3, cx - r * 0.9,
                       cy - r * 0.6);
        cairo_close_path(cr);
        paint(cr, pal::yellow);
        cairo_move_to(cr, cx - r * 0.9, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.95, cy - r * 0.8);
        stroke(cr, pal::brown, 6);
        break;
    case 3: // orange
        ellipsePath(cr, cx, cy, r * 0.85, r * 0.85);
        paint(cr, pal::orange);
        ellipsePath(cr, cx + r * 0.1, cy - r * 0.8, r * 0.25, r * 0.1);
        paint(cr, pal::green, 2.5);
        shine(cr, cx - r * 0.35, cy - r * 0.3, r * 0.22, r * 0.18, 0.7);
        break;
    case 4: // pear
        cairo_move_to(cr, cx, cy - r * 0.9);
        cairo_curve_to(cr, cx + r * 0.45, cy - r * 0.9, cx + r * 0.3, cy - r * 0.2, cx + r * 0.7,
                       cy + r * 0.3);
        cairo_curve_to(cr, cx + r * 0.95, cy + r * 0.9, cx - r * 0.95, cy + r * 0.9, cx - r * 0.7,
                       cy + r * 0.3);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.2, cx - r * 0.45, cy - r * 0.9, cx, cy - r * 0.9);
        cairo_close_path(cr);
        paint(cr, hex(0xc6e05a));
        cairo_move_to(cr, cx, cy - r * 0.88);
        cairo_line_to(cr, cx + r * 0.05, cy - r * 1.1);
        stroke(cr, pal::brown, 5);
        shine(cr, cx - r * 0.35, cy + r * 0.2, r * 0.15, r * 0.22, 0.7);
        break;
    case 5: // strawberry
        cairo_move_to(cr, cx, cy + r);
        cairo_curve_to(cr, cx - r * 1.1, cy + r * 0.2, cx - r * 0.9, cy - r * 0.75, cx, cy - r * 0.6);
        cairo_curve_to(cr, cx + r * 0.9, cy - r * 0.75, cx + r * 1.1, cy + r * 0.2, cx, cy + r);
        cairo_close_path(cr);
        paint(cr, pal::red);
        for (int i = 0; i < 7; ++i) {
            // The seeds are scattered by a fixed rule, the same on every run: 0.9 radians further
            // each time, while i % 3 moves the sideways distance through 0.13, 0.27 and 0.4 r.
            double a = i * 0.9;
            ellipsePath(cr, cx + std::cos(a) * r * 0.4 * (i % 3 + 1) / 3,
                        cy + std::sin(a) * r * 0.3 + r * 0.1, r * 0.05, r * 0.08);
            fill(cr, pal::yellow);
        }
        starPath(cr, cx, cy - r * 0.62, r * 0.45, r * 0.18, 5, 90);
        paint(cr, pal::green, 2.5);
        break;
    case 6: // grapes
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i <= 2 - row; ++i) {
                // The rows hold 3, 2 and 1 grapes and narrow towards the bottom. Dividing by 2.0
                // keeps the half step that centres the middle row: its grapes are at -0.5 and +0.5
                // steps, where whole-number division would give 0 and 1.
                double x = cx + (i - (2 - row) / 2.0) * r * 0.55, y = cy - r * 0.3 + row * r * 0.48;
                ellipsePath(cr, x, y, r * 0.32, r * 0.32);
                paint(cr, pal::purple, 3);
                shine(cr, x - r * 0.1, y - r * 0.1, r * 0.08, r * 0.08, 0.8);
            }
        ellipsePath(cr, cx + r * 0.25, cy - r * 0.75, r * 0.3, r * 0.13);
        paint(cr, pal::green, 2.5);
        break;
    case 7: // watermelon slice
        cairo_move_to(cr, cx - r, cy - r * 0.3);
        cairo_line_to(cr, cx + r, cy - r * 0.3);
        // The straight edge ends at cx + r, the very point where the arc begins, and from 0 to pi
        // the arc runs through the bottom. The flesh repeats the shape with the same centre and
        // 0.8 r, which leaves a rind of 0.2 r along the curve.
        cairo_arc(cr, cx, cy - r * 0.3, r, 0, M_PI);
        cairo_close_path(cr);
        paint(cr, pal::green);
        cairo_move_to(cr, cx - r * 0.8, cy - r * 0.3);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.3);
        cairo_arc(cr, cx, cy - r * 0.3, r * 0.8, 0, M_PI);
        cairo_close_path(cr);
        fill(cr, hex(0xff6b7a));
        for (int i = 0; i < 5; ++i) {
            // The seeds spread from -0.6 r to 0.6 r, and the second and fourth sit 0.15 r lower.
            ellipsePath(cr, cx + (i - 2) * r * 0.3, cy + r * 0.05 + (i % 2) * r * 0.15, r * 0.05, r * 0.08);
            fill(cr, pal::ink);
        }
        break;
    case 8: // cherries
        // Both stems end at the same point, (cx + 0.2 r, cy - 0.9 r). They are stroked before the
        // cherries, which then cover the lower ends.
        cairo_move_to(cr, cx - r * 0.4, cy + r * 0.2);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.4, cx, cy - r * 0.8, cx + r * 0.2, cy - r * 0.9);
        cairo_move_to(cr, cx + r * 0.45, cy + r * 0.3);
        cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.3, cx + r * 0.25, cy - r * 0.7, cx + r * 0.2,
                       cy - r * 0.9);
        stroke(cr, pal::brown, 4);
        ellipsePath(cr, cx - r * 0.4, cy + r * 0.45, r * 0.38, r * 0.38);
        paint(cr, hex(0xe53950));
        ellipsePath(cr, cx + r * 0.45, cy + r * 0.5, r * 0.38, r * 0.38);
        paint(cr, hex(0xe53950));
        shine(cr, cx - r * 0.5, cy + r * 0.35, r * 0.1, r * 0.1, 0.8);
        shine(cr, cx + r * 0.35, cy + r * 0.4, r * 0.1, r * 0.1, 0.8);
        break;
    }
}

// (cx, cy) and r describe the ball with its surroundings loosely: the ball itself has 0.82 r,
// while the spark reaches up to about 1.64 r above the centre and 1.26 r to the right, so the
// caller has to leave room there. The neck is painted before the ball, which covers its lower
// edge.
void drawBomb(cairo_t* cr, double cx, double cy, double r) {
    roundRectPath(cr, cx + r * 0.25, cy - r * 0.95, r * 0.4, r * 0.35, 4);
    paint(cr, hex(0x6b6b7b), 3);
    cairo_move_to(cr, cx + r * 0.45, cy - r * 0.95);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 1.3, cx + r * 0.9, cy - r * 1.1, cx + r * 0.95, cy - r * 1.3);
    stroke(cr, pal::brown, 4);
    starPath(cr, cx + r * 0.98, cy - r * 1.36, r * 0.28, r * 0.12, 6);
    paint(cr, pal::yellow, 2);
    ellipsePath(cr, cx, cy, r * 0.82, r * 0.82);
    paint(cr, hex(0x3d3d52));
    shine(cr, cx - r * 0.3, cy - r * 0.3, r * 0.25, r * 0.2, 0.6);
}

// Draws the bare button; icons are added by the caller afterwards. The raised look comes from the
// bright face being smaller than the dark disc and shifted up by 0.06 r: with r = 100, 10 pixels
// of dark rim show at the top and 22 at the bottom.
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Color c) {
    shadow(cr, cx, cy + r * 0.12, r * 1.02, r * 1.0, 0.25);
    ellipsePath(cr, cx, cy, r, r);
    paint(cr, darken(c, 0.15), 4);
    ellipsePath(cr, cx, cy - r * 0.06, r * 0.86, r * 0.84);
    paint(cr, c, 0);
    shine(cr, cx - r * 0.3, cy - r * 0.45, r * 0.4, r * 0.2, 0.55);
}

// (x, y) is the upper left corner of the frame, and the shadow falls outside the given box, so the
// picture needs some margin. c colours only the frame, 14 wide; the inner field keeps its cream
// colour.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Color c) {
    shadow(cr, x + w / 2, y + h / 2 + 8, w * 0.52, h * 0.52, 0.25);
    roundRectPath(cr, x, y, w, h, 34);
    paint(cr, c, 5);
    roundRectPath(cr, x + 14, y + 14, w - 28, h - 28, 24);
    paint(cr, hex(0xfff8ec), 3);
    // stitched border
    roundRectPath(cr, x + 7, y + 7, w - 14, h - 14, 28);
    // The stitches run 7 inside the edge, halfway across the frame. The dash has to be cleared
    // after the stroke, or the outlines of later figures on the same context would come out
    // dashed.
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, withAlpha(pal::white, 0.8), 2.5);
    cairo_set_dash(cr, nullptr, 0, 0);
}

} // namespace tovi::art
