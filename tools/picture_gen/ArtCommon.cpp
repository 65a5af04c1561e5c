// Pictures shared by every screen: covers, hint heads, stars, the logo and loading covers, the
// button bar, lock badges, and the generic dialog parts under "ui/".
#include <cmath>
#include <string>

#include "Figures.h"
#include "Icons.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Works back to front: the string, then the knot, then the body, each hiding the joint of the one
// before. At 110 x 180 the body's lower edge is at y = 122.4; the knot's tip is 2 px above it,
// behind the body, and the string starts at 130.4, behind the knot, whose base is at 132.4.
void balloon(cairo_t* cr, double w, double h, Color c) {
    double cx = w / 2, cy = h * 0.36, rx = w * 0.42, ry = h * 0.32;
    cairo_move_to(cr, cx, cy + ry + 8);
    cairo_curve_to(cr, cx - 14, h * 0.8, cx + 14, h * 0.88, cx - 2, h - 4);
    stroke(cr, pal::ink, 2.5);
    cairo_move_to(cr, cx - 8, cy + ry + 10);
    cairo_line_to(cr, cx + 8, cy + ry + 10);
    cairo_line_to(cr, cx, cy + ry - 2);
    cairo_close_path(cr);
    paint(cr, c, 3);
    ellipsePath(cr, cx, cy, rx, ry);
    paint(cr, c);
    shine(cr, cx - rx * 0.4, cy - ry * 0.4, rx * 0.28, ry * 0.22, 0.8);
}

// Everything is derived from the width the pack hands to the drawing, so `size` only sets the
// picture. The radius leaves 6 px at the sides: size 100 gives r = 44 and an icon size of 27.3,
// and the bar's 60 gives 24 and 14.9. The colour and icon are captured by value, so the drawing
// doesn't depend on this call's arguments.
void roundButton(Pack& pack, const std::string& name, Color c, Icon icon, int size = 100) {
    pack.add(name, size, size, "button", [c, icon](cairo_t* cr, double w, double h) {
        double r = w / 2 - 6;
        drawRoundButton(cr, w / 2, h / 2 - 2, r, c);
        drawIcon(cr, icon, w / 2, h / 2 - 4, r * 0.62);
    });
}

// Two nested pills, the darker one first, leave a rim that is thicker below than above and so look
// raised. With h = 96 the outer pill spans y = 5 to 87 and the inner one 9 to 79: a rim of 4 px at
// the top, 8 at the bottom and 7 at the sides. Each corner radius is half its pill's height, which
// makes the ends full half circles.
void pillButton(Pack& pack, const std::string& name, int w, int h, Color c, Icon icon) {
    pack.add(name, w, h, "button", [c, icon](cairo_t* cr, double w, double h) {
        // Drawn first and centred 6 px below the middle, so the pill covers all but its lower
        // part.
        shadow(cr, w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 6, 0.25);
        roundRectPath(cr, 5, 5, w - 10, h - 14, (h - 14) / 2);
        paint(cr, darken(c, 0.15), 4);
        roundRectPath(cr, 12, 9, w - 24, h - 26, (h - 26) / 2);
        paint(cr, c, 0);
        shine(cr, w * 0.35, h * 0.28, w * 0.22, h * 0.1, 0.5);
        drawIcon(cr, icon, w / 2, h / 2 - 4, (h - 14) * 0.34);
    });
}

} // namespace

// Adds each picture under the path the game loads it by, with its size, a kind and a drawing
// function. Many drawings mix fractions of w and h with fixed pixels, so after changing a size
// check the fixed numbers too.
void addCommonArt(Pack& pack) {
    // One even colour over the whole surface, so the small picture can be stretched without
    // showing it.
    pack.add("common/hui.png", 32, 32, "cover", [](cairo_t* cr, double, double) {
        cairo_set_source_rgba(cr, 0.05, 0.03, 0.08, 0.6);
        cairo_paint(cr);
    });
    // Opacity rises from 0 at both sides to 0.9 in the middle and is constant along the height; a
    // quarter of the way across it is 0.45. Every stop is white, the transparent ones included, so
    // the soft edges don't turn grey.
    pack.add("common/streak.png", 32, 64, "effect", [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        // The context holds its own reference to the source, so the one from the create call has
        // to be released here.
        cairo_pattern_destroy(g);
    });
    // The position decides the number: qiu1 is red, qiu4 green. The array, the loop's limit and
    // the range given to the series below must change together, or the loop reads past the array
    // or the series names the wrong files.
    const Color balloons[] = {pal::red, pal::yellow, pal::blue, pal::green};
    for (int n = 1; n <= 4; ++n)
        pack.add("common/qiu" + std::to_string(n) + ".png", 110, 180, "effect",
                 [c = balloons[n - 1]](cairo_t* cr, double w, double h) { balloon(cr, w, h, c); });
    pack.series("common/qiu{n}.png", "n=1..4");
    // Fully transparent, with white as its hidden colour, like the canvases of the dress-up step.
    pack.addCanvas("touming.png", 64, 64, pal::white);

    // Hint heads.
    pack.add("tishi1_gongju.png", 120, 140, "hint", [](cairo_t* cr, double w, double h) {
        // fingertip at (0.25 w, 0.3 h): the anchor the game gives the click head
        drawHand(cr, w * 0.25, h * 0.3, 0.95, false);
    });
    pack.add("tishi2_gongju.png", 120, 140, "hint", [](cairo_t* cr, double w, double h) {
        // Two rings around the fingertip's place in the first click head, (30, 42). With y down,
        // the angles run clockwise from just below the left side over the top to just below the
        // right. The radii are 14 and 26, the opacities 0.95 and 0.65.
        for (int i = 0; i < 2; ++i) {
            // cairo_arc draws a straight line from the current point if there is one; an empty
            // path keeps the two rings apart.
            cairo_new_path(cr);
            cairo_arc(cr, w * 0.25, h * 0.3, 14 + i * 12, M_PI * 0.9, M_PI * 2.1);
            stroke(cr, withAlpha(pal::yellow, 0.95 - i * 0.3), 5);
        }
        // The hand comes after the rings to lie over them, and 6 px lower than in the first head,
        // so switching between the two pictures reads as a tap.
        drawHand(cr, w * 0.25, h * 0.3 + 6, 0.95, true);
    });
    pack.add("head.png", 110, 130, "hint", [](cairo_t* cr, double w, double) {
        // fingertip at the top edge, 0.2 w from the left: the move head's anchor
        drawHand(cr, w * 0.2 + 1, 4, 0.95, false);
    });
    pack.add("jiantou.png", 80, 100, "hint", [](cairo_t* cr, double w, double h) {
        // points down; its tip is the middle of the lower edge
        cairo_move_to(cr, w / 2, h - 4);
        // Clockwise from the tip: the right shoulder at half the height, up and over the shaft,
        // then the mirror image. The shaft is 0.36 of the width, 28.8 px of 80.
        cairo_line_to(cr, w - 6, h * 0.5);
        cairo_line_to(cr, w * 0.68, h * 0.5);
        cairo_line_to(cr, w * 0.68, 6);
        cairo_line_to(cr, w * 0.32, 6);
        cairo_line_to(cr, w * 0.32, h * 0.5);
        cairo_line_to(cr, 6, h * 0.5);
        cairo_close_path(cr);
        paint(cr, pal::red, 4);
        shine(cr, w * 0.45, h * 0.3, 6, 18, 0.6);
    });
    pack.add("xingxing.png", 64, 64, "effect", [](cairo_t* cr, double w, double h) {
        // Drawn before the star, this is a halo reaching the picture's edges; the small shine
        // after the star is the highlight on it.
        shine(cr, w / 2, h / 2, w / 2, h / 2, 0.5);
        starPath(cr, w / 2, h / 2 + 2, w * 0.42, w * 0.2, 5);
        paint(cr, pal::yellow, 3);
        shine(cr, w * 0.42, h * 0.42, 6, 5, 0.9);
    });

    // Full-window covers.
    auto cover = [](cairo_t* cr, double w, double h, Color top, Color bottom) {
        paintVertical(cr, h, top, bottom);
        // The seed is fixed and the generator is made anew on each call, so the stars don't change
        // between runs, and the two covers, being the same size, get the same pattern.
        Rng rng(7);
        for (int i = 0; i < 40; ++i) {
            // The three draws are separate declarators, so they happen in the order x, y, r. As
            // arguments of one call their order would be up to the compiler, and the pattern could
            // differ between builds.
            double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(6, 18);
            starPath(cr, x, y, r, r * 0.45, 5);
            fill(cr, withAlpha(pal::white, 0.25));
        }
    };
    // The shared background is captured by copy, since the local `cover` ends with this function.
    pack.add("logo.png", 1024, 680, "cover", [cover](cairo_t* cr, double w, double h) {
        cover(cr, w, h, hex(0x8fd6ff), hex(0xfff2c9));
        drawMolar(cr, w / 2, h * 0.42, 220, 240, pal::white);
        // Both eyes are collected in one path and filled together.
        ellipsePath(cr, w / 2 - 36, h * 0.40, 10, 14);
        ellipsePath(cr, w / 2 + 36, h * 0.40, 10, 14);
        fill(cr, pal::ink);
        // With y pointing down, these angles cover the lower part of the circle, which makes a
        // smile.
        cairo_arc(cr, w / 2, h * 0.44, 30, M_PI * 0.15, M_PI * 0.85);
        stroke(cr, pal::ink, 6);
        text(cr, "TOVI", w / 2, h * 0.78, 96, pal::white, true);
    });
    pack.add("loading.png", 1024, 680, "cover", [cover](cairo_t* cr, double w, double h) {
        cover(cr, w, h, hex(0xffb8d9), hex(0xffe9a8));
        // Three dots 60 px apart, at x = 452, 512 and 572, the middle one yellow.
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, w / 2 - 60 + i * 60, h * 0.62, 16, 16);
            paint(cr, i == 1 ? pal::yellow : pal::white);
        }
        drawMolar(cr, w / 2 - 120, h * 0.4, 120, 130, pal::white);
        drawHand(cr, w / 2 + 70, h * 0.34, 1.2, false);
    });

    // Lock badges.
    pack.add("lock_ad.png", 72, 72, "badge", [](cairo_t* cr, double w, double h) {
        drawRoundButton(cr, w / 2, h / 2, w / 2 - 5, pal::purple);
        roundRectPath(cr, w * 0.26, h * 0.3, w * 0.48, h * 0.36, 6);
        paint(cr, pal::white, 2.5);
        // The play triangle is centred on the screen's height, 0.48 h. Its tip is farther from the
        // middle than its back, 0.1 w against 0.06 w, which puts its centre of gravity close to
        // the middle.
        cairo_move_to(cr, w * 0.44, h * 0.38);
        cairo_line_to(cr, w * 0.6, h * 0.48);
        cairo_line_to(cr, w * 0.44, h * 0.58);
        cairo_close_path(cr);
        fill(cr, pal::red);
    });
    pack.add("lock_coin.png", 72, 72, "badge", [](cairo_t* cr, double w, double h) {
        // The shackle is the upper half circle, stroked twice: grey 4 over ink 9 leaves 2.5 px of
        // dark line on either side. The arc is built again because stroking uses up the path. The
        // body, drawn next, starts at the height where the arc ends and hides its cut ends.
        cairo_arc(cr, w / 2, h * 0.4, w * 0.2, M_PI, 2 * M_PI);
        stroke(cr, pal::ink, 9);
        cairo_arc(cr, w / 2, h * 0.4, w * 0.2, M_PI, 2 * M_PI);
        stroke(cr, pal::grey, 4);
        roundRectPath(cr, w * 0.2, h * 0.4, w * 0.6, h * 0.44, 8);
        paint(cr, pal::yellow);
        drawCoin(cr, w * 0.72, h * 0.76, 13);
    });

    // Button bar.
    // The bar's step between buttons is a button's width plus 10; its open column (six steps and
    // the coin button under a settings button placed 160 from the top, scaled by the window) fits
    // every window from 4:3 to 19.5:9 with buttons of 60.
    constexpr int bar = 60;
    // A larger `bar` also widens the step between buttons, 70 px now, so check the open column's
    // fit before changing it.
    roundButton(pack, "mainbtn_set_on.png", pal::blue, Icon::Gear, bar);
    roundButton(pack, "mainbtn_set_off.png", hex(0x5b8def), Icon::Up, bar);
    roundButton(pack, "mainbtn_home.png", pal::orange, Icon::Home, bar);
    roundButton(pack, "mainbtn_collect.png", pal::pink, Icon::Cards, bar);
    roundButton(pack, "mainbtn_music_on.png", pal::green, Icon::MusicOn, bar);
    roundButton(pack, "mainbtn_music_off.png", pal::grey, Icon::MusicOff, bar);
    roundButton(pack, "mainbtn_save.png", pal::teal, Icon::Camera, bar);
    roundButton(pack, "mainbtn_common.png", pal::yellow, Icon::Grid, bar);
    roundButton(pack, "mainbtn_map.png", hex(0x8bc34a), Icon::Map, bar);
    // Has its own size, 72, so it doesn't follow `bar`.
    roundButton(pack, "mainbtn_next.png", pal::red, Icon::Next, 72);

    pack.add("ministore/video_loading.png", 128, 128, "spinner", [](cairo_t* cr, double w, double h) {
        // Ten dots 36 degrees apart, clockwise from the top, each larger and more opaque than the
        // last: radius 6 to 14.1, opacity 0.35 to 0.935. The strongest ends up beside the
        // faintest, so the ring looks like a trail when it turns clockwise. The largest dot
        // reaches 58.1 px from the centre, within the 64 available.
        for (int i = 0; i < 10; ++i) {
            double a = i * 2 * M_PI / 10 - M_PI / 2;
            double r = 6 + i * 0.9;
            ellipsePath(cr, w / 2 + std::cos(a) * 44, h / 2 + std::sin(a) * 44, r, r);
            paint(cr, withAlpha(lighten(pal::yellow, 0.3 - i * 0.03), 0.35 + i * 0.065), 2.5);
        }
    });
    // A soft gradient: as sharp enlarged as drawn denser.
    pack.add(
        "printscreen/printscreen_alpha_bg.png", 680, 1024, "cover",
        [](cairo_t* cr, double w, double h) {
            // Within 50 px of the centre the first stop's colour holds; from there it darkens
            // outwards. The outer circle's radius, 716.8, lies beyond the corners, 614.6 away, so
            // they reach an opacity of about 0.70, not the full 0.75.
            cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 50, w / 2, h / 2, h * 0.7);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.05, 0.15, 0.45);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.02, 0.08, 0.75);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
        },
        Dense::No);

    // Generic dialog parts for the layouts.
    roundButton(pack, "ui/close.png", pal::red, Icon::Close, 90);
    pillButton(pack, "ui/yes.png", 170, 96, pal::green, Icon::Check);
    pillButton(pack, "ui/no.png", 170, 96, pal::red, Icon::Cross);
    pillButton(pack, "ui/buy.png", 220, 100, pal::orange, Icon::Cart);
    roundButton(pack, "ui/back.png", pal::orange, Icon::Back);
    roundButton(pack, "ui/goon.png", pal::green, Icon::Play);
    roundButton(pack, "ui/again.png", pal::blue, Icon::Again);
    roundButton(pack, "ui/email.png", pal::purple, Icon::Mail);
    roundButton(pack, "ui/photo.png", pal::teal, Icon::Picture);
    pillButton(pack, "ui/minigame.png", 200, 96, pal::purple, Icon::Joystick);
    roundButton(pack, "ui/pause.png", pal::yellow, Icon::Pause, 90);
    roundButton(pack, "ui/duigou.png", pal::green, Icon::Check, 110);
    // The panel keeps 8 px free at the top and sides and 16 at the bottom; the small panel below
    // uses the same margins.
    pack.add("ui/panel.png", 560, 760, "panel",
             [](cairo_t* cr, double w, double h) { drawPanel(cr, 8, 8, w - 16, h - 24, hex(0x6ec6ff)); });
    pack.add("ui/panel_small.png", 520, 420, "panel",
             [](cairo_t* cr, double w, double h) { drawPanel(cr, 8, 8, w - 16, h - 24, hex(0xffa6c9)); });
    pack.add("ui/coin.png", 64, 64, "ui",
             [](cairo_t* cr, double w, double h) { drawCoin(cr, w / 2, h / 2, 28); });
    pack.add("ui/coin_kuang.png", 220, 80, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 4, 8, w - 8, h - 16, (h - 16) / 2);
        paint(cr, hex(0x6d4c8f), 3.5);
        // The coin sits in the frame's rounded left end, from x = 10 to 70; the rest of the frame
        // stays empty.
        drawCoin(cr, 40, h / 2, 30);
    });
    pack.add("ui/score_kuang.png", 240, 90, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 4, 6, w - 8, h - 12, 24);
        paint(cr, hex(0xfff3d6), 4);
        starPath(cr, 42, h / 2, 26, 12, 5);
        paint(cr, pal::yellow, 3);
    });
    pack.add("ui/time_kuang.png", 240, 90, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 4, 6, w - 8, h - 12, 24);
        paint(cr, hex(0xdff4ff), 4);
        // Same centre and radius as the star in the score frame, so the two frames match side by
        // side.
        ellipsePath(cr, 42, h / 2, 26, 26);
        paint(cr, pal::white, 3.5);
        // Both hands start at the dial's centre as separate lines and share one stroke.
        cairo_move_to(cr, 42, h / 2);
        cairo_line_to(cr, 42, h / 2 - 16);
        cairo_move_to(cr, 42, h / 2);
        cairo_line_to(cr, 54, h / 2 + 4);
        stroke(cr, pal::ink, 4);
    });
    pack.add("ui/jindutiao_kuang.png", 320, 56, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        paint(cr, hex(0xfff3d6), 4);
        // The groove is 292 x 32 with radius 16, exactly the size and shape of "ui/jindutiao.png"
        // below; change the two together.
        roundRectPath(cr, 14, 12, w - 28, h - 24, (h - 24) / 2);
        fill(cr, hex(0xe8d6bb));
    });
    pack.add("ui/jindutiao.png", 292, 32, "ui", [](cairo_t* cr, double w, double h) {
        // Fills its picture to the edges, without a margin, because it has to cover the frame's
        // groove.
        roundRectPath(cr, 0, 0, w, h, h / 2);
        paint(cr, pal::green, 0);
        for (int i = 0; i * 28 < w; ++i) {
            cairo_move_to(cr, i * 28, h);
            cairo_line_to(cr, i * 28 + 14, 0);
        }
        cairo_save(cr);
        // The bar's own outline becomes the clip, so the stripes end at its rounded ends.
        roundRectPath(cr, 0, 0, w, h, h / 2);
        cairo_clip(cr);
        cairo_new_path(cr);
        // Stripes start every 28 px and lean 14 px to the right on their way up. The last one
        // starts at 308, past the 292 px width, so none is missing at the right end.
        for (int i = 0; i * 28 < w + 28; ++i) {
            cairo_move_to(cr, i * 28, h);
            cairo_line_to(cr, i * 28 + 14, 0);
        }
        stroke(cr, withAlpha(pal::white, 0.3), 8);
        // Also lifts the clip, which could otherwise only be narrowed further.
        cairo_restore(cr);
        shine(cr, w / 2, h * 0.3, w * 0.45, h * 0.15, 0.5);
    });
    pack.add("ui/list_bg.png", 190, 680, "panel", [](cairo_t* cr, double w, double h) {
        // Both shapes run past the right edge, so their right-hand corners are cut off and the
        // panel ends straight there. The outer one ends at x = 236 and its corners begin at 196,
        // just outside the 190 px picture; a smaller overshoot would let the curve show.
        roundRectPath(cr, 6, 6, w + 40, h - 12, 40);
        paint(cr, hex(0xffd6e8), 5);
        roundRectPath(cr, 20, 20, w + 40, h - 40, 30);
        fill(cr, withAlpha(pal::white, 0.6));
    });
    // A title ribbon for dialogs (pause, game over, shop), and three stars for a finished game.
    pack.add("ui/ribbon.png", 440, 120, "ui", [](cairo_t* cr, double w, double h) {
        // m mirrors one tail to the other side: -1 puts its inner edge at x = 40, the notch at 18
        // and the points at 4; 1 gives 400, 422 and 436.
        for (double m : {-1.0, 1.0}) {
            double x = w / 2 + m * (w / 2 - 40);
            cairo_move_to(cr, x, h * 0.35);
            cairo_line_to(cr, x + m * 36, h * 0.35);
            cairo_line_to(cr, x + m * 22, h * 0.62);
            cairo_line_to(cr, x + m * 36, h * 0.9);
            cairo_line_to(cr, x, h * 0.9);
            cairo_close_path(cr);
            paint(cr, darken(pal::red, 0.2), 3.5);
        }
        cairo_move_to(cr, 50, h * 0.2);
        // The upper and lower edges have control points raised by the same 0.12 h, so the band
        // arches but keeps its height of 62.4 px all along.
        cairo_curve_to(cr, w * 0.35, h * 0.08, w * 0.65, h * 0.08, w - 50, h * 0.2);
        cairo_line_to(cr, w - 50, h * 0.72);
        cairo_curve_to(cr, w * 0.65, h * 0.6, w * 0.35, h * 0.6, 50, h * 0.72);
        cairo_close_path(cr);
        paint(cr, pal::red, 4);
        starPath(cr, w / 2, h * 0.4, 22, 10, 5);
        paint(cr, pal::yellow, 3);
    });
    pack.add("ui/stars3.png", 300, 120, "ui", [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 3; ++i) {
            // The middle star is larger and higher, radius 48 at y = 54 against 36 at 69.6. At 95
            // px between centres the radii, 84 together, leave the stars apart.
            double r = i == 1 ? 48 : 36;
            starPath(cr, w / 2 + (i - 1) * 95, i == 1 ? h * 0.45 : h * 0.58, r, r * 0.48, 5);
            paint(cr, pal::yellow, 4);
        }
    });
    pack.add("ui/icon_kuang.png", 130, 130, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 6, 6, w - 12, h - 12, 30);
        paint(cr, pal::white, 4);
        // Only stroked, so the middle stays white.
        roundRectPath(cr, 14, 14, w - 28, h - 28, 24);
        stroke(cr, hex(0xffd6e8), 4);
    });
}

} // namespace tovi::art
