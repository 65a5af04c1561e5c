// Backgrounds of every screen ("<screen>/scene/bg.png", "kaichang/bg.png", "guanka/bg.png") and the
// parts of the title screen and the step map.
#include <cmath>
#include <string>

#include "Figures.h"
#include "Icons.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Paints the backdrops and the separate pieces that layouts place over them. The helpers draw at
// absolute canvas positions, and the callbacks handed to the pack combine them from back to front:
// whatever covers the whole canvas comes first, and later shapes hide the raw edges of earlier
// ones. That makes the order of calls part of the picture. Several positions are worked out for
// the 1024 by 680 background, and scattered details draw from an Rng local to their picture, built
// with a constant.
void cloud(cairo_t* cr, double cx, double cy, double s) {
    cloudPath(cr, cx, cy, 70 * s, 30 * s, 7);
    paint(cr, withAlpha(pal::white, 0.95), 3);
}

// Builds a room in layers: wall colour over the whole canvas, dots, floor, board seams, and last
// the skirting strip that covers where wall and floor meet. floorY is the height of that line, for
// example 0.72 * 680 = 489.6.
void wallpaper(cairo_t* cr, double w, double h, Color wall, Color dots, double floorY, Color floor) {
    setColor(cr, wall);
    cairo_paint(cr);
    // The last row may fall below the floor line: with floorY = 489.6, row 8 sits at y = 510. The
    // floor is painted afterwards and hides it, so the dots must come first.
    for (int j = 0; j * 60 < floorY; ++j)
        for (int i = 0; i * 60 < w + 60; ++i) {
            double x = i * 60 + (j % 2) * 30, y = j * 60 + 30;
            ellipsePath(cr, x, y, 7, 7);
            fill(cr, dots);
        }
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    setVerticalShade(cr, floorY, h, floor, darken(floor, 0.15));
    cairo_fill(cr);
    // floor boards
    for (int j = 0; floorY + 30 + j * 44 < h; ++j) {
        double y = floorY + 30 + j * 44;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        for (int i = 0; i * 180 < w; ++i) {
            double x = i * 180 + (j % 2) * 90;
            cairo_move_to(cr, x, y - 44);
            cairo_line_to(cr, x, y);
        }
    }
    // Seams and joints are stroked as one path, so the translucent colour doesn't darken where
    // they cross.
    stroke(cr, withAlpha(darken(floor, 0.35), 0.35), 3);
    cairo_rectangle(cr, 0, floorY - 14, w, 18);
    paint(cr, lighten(floor, 0.3), 3);
}

// Hangs a pair of curtains on the window rectangle given by x, y, w and h. One outline serves both
// sides: x0 is the outer edge, 14 outside the window, and dir points inward, so the right curtain
// mirrors the left.
void curtains(cairo_t* cr, double x, double y, double w, double h, Color c) {
    for (double m : {0.0, 1.0}) {
        double x0 = m > 0 ? x + w + 14 : x - 14, dir = m > 0 ? -1 : 1;
        cairo_move_to(cr, x0, y - 10);
        cairo_line_to(cr, x0 + dir * 70, y - 10);
        cairo_curve_to(cr, x0 + dir * 40, y + h * 0.4, x0 + dir * 30, y + h * 0.7, x0 + dir * 56, y + h + 20);
        cairo_line_to(cr, x0, y + h + 20);
        cairo_close_path(cr);
        paint(cr, c);
    }
    // The rail comes last and spans y - 22 to y - 6, which hides the curtains' straight tops at y
    // - 10.
    roundRectPath(cr, x - 30, y - 22, w + 60, 16, 8);
    paint(cr, pal::wood, 3);
}

void wallClock(cairo_t* cr, double cx, double cy, double r) {
    ellipsePath(cr, cx, cy, r, r);
    paint(cr, pal::orange, 4);
    ellipsePath(cr, cx, cy, r * 0.78, r * 0.78);
    paint(cr, pal::white, 3);
    // The twelve marks stand 30 degrees apart at 0.62 of the radius, inside the white face that
    // ends at 0.78. Their own size of 2.5 doesn't grow with r.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        ellipsePath(cr, cx + std::cos(a) * r * 0.62, cy + std::sin(a) * r * 0.62, 2.5, 2.5);
        fill(cr, pal::ink);
    }
    // Moving back to the centre starts a separate line, so both hands go into one stroke without
    // being joined at their tips.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.35, cy + r * 0.1);
    stroke(cr, pal::ink, 4);
}

// The bars are drawn after the sky and the cloud so that they pass in front and divide the pane in
// four. They run from edge to edge of the pane, which is inset by 14 from the frame.
void window(cairo_t* cr, double x, double y, double w, double h) {
    roundRectPath(cr, x, y, w, h, 20);
    paint(cr, pal::white, 4);
    roundRectPath(cr, x + 14, y + 14, w - 28, h - 28, 12);
    paint(cr, pal::sky, 3);
    cloud(cr, x + w * 0.4, y + h * 0.4, 0.6);
    cairo_move_to(cr, x + w / 2, y + 14);
    cairo_line_to(cr, x + w / 2, y + h - 14);
    cairo_move_to(cr, x + 14, y + h / 2);
    cairo_line_to(cr, x + w - 14, y + h / 2);
    stroke(cr, pal::white, 10);
}

// The cord hangs from the canvas's upper edge, so cx and top are canvas coordinates and top must
// be positive for it to show. The light ellipse is centred on the shade's rim at top + 60, half
// over the shade and half below it.
void lamp(cairo_t* cr, double cx, double top) {
    cairo_move_to(cr, cx, 0);
    cairo_line_to(cr, cx, top);
    stroke(cr, pal::ink, 6);
    cairo_move_to(cr, cx - 70, top + 60);
    cairo_curve_to(cr, cx - 60, top, cx + 60, top, cx + 70, top + 60);
    cairo_close_path(cr);
    paint(cr, pal::white);
    ellipsePath(cr, cx, top + 60, 50, 12);
    fill(cr, lighten(pal::yellow, 0.4));
}

// The far, lighter range is painted first and the near one over it. Both outlines close through
// the lower corners, so the ground is filled down to the canvas's bottom. The far range is two
// curves that meet in a dip at w / 2.
void hills(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 0, h * 0.62);
    cairo_curve_to(cr, w * 0.2, h * 0.5, w * 0.35, h * 0.56, w * 0.5, h * 0.62);
    cairo_curve_to(cr, w * 0.65, h * 0.52, w * 0.85, h * 0.5, w, h * 0.6);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    paint(cr, lighten(pal::grass, 0.2), 0);
    cairo_move_to(cr, 0, h * 0.75);
    cairo_curve_to(cr, w * 0.3, h * 0.66, w * 0.6, h * 0.8, w, h * 0.7);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    paint(cr, pal::grass, 0);
}

// The point (x, y) is the flower's head; the stem goes 24 down from there and is drawn first, so
// the head covers its upper end.
void flower(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 24);
    stroke(cr, darken(pal::green, 0.2), 4);
    drawSticker(cr, 3, x, y, 12);
}

void stepIcon(cairo_t* cr, double w, double h, int step) {
    static const Color colours[] = {pal::orange, pal::blue, pal::teal, pal::pink, pal::purple};
    // step has to be 1 to 5: it indexes the five colours directly, without wrapping round.
    Color c = colours[step - 1];
    shadow(cr, w / 2, h * 0.86, w * 0.42, h * 0.1, 0.3);
    ellipsePath(cr, w / 2, h * 0.5, w * 0.44, h * 0.42);
    paint(cr, c, 4.5);
    // The pale disc sits higher than the coloured one, which leaves a rim of 0.06 h above and 0.12
    // h below, about 10 and 20 on a height of 170, and gives the button its thickness.
    ellipsePath(cr, w / 2, h * 0.47, w * 0.36, h * 0.33);
    fill(cr, withAlpha(pal::white, 0.85));
    double cx = w / 2, cy = h * 0.47;
    switch (step) {
    case 1:
        drawFruit(cr, 1, cx - 18, cy + 6, 24);
        drawFruit(cr, 5, cx + 22, cy + 4, 20);
        break;
    case 2:
        drawMolar(cr, cx - 10, cy + 4, 50, 56, pal::white);
        cairo_save(cr);
        cairo_translate(cr, cx - 10, cy + 30);
        cairo_rotate(cr, -0.9);
        roundRectPath(cr, 0, -6, 66, 12, 6);
        paint(cr, pal::blue, 3);
        cairo_restore(cr);
        break;
    case 3:
        // The germ goes first so that the tooth partly covers it and it peers out from behind.
        drawGerm(cr, cx + 16, cy - 14, 16, 1, false);
        drawMolar(cr, cx - 12, cy + 8, 48, 54, pal::white);
        break;
    case 4:
        for (int i = 0; i < 3; ++i) {
            // The remainder alternates the tooth shapes 4, 5, 4, and the colours are numbers 1, 4
            // and 7.
            toothPath(cr, 4 + i % 2, cx - 26 + i * 26, cy + 2, 24, 30, true);
            paint(cr, toothColor(i * 3 + 1), 3);
        }
        break;
    default:
        starPath(cr, cx, cy + 2, 38, 18, 5);
        paint(cr, pal::yellow);
        break;
    }
}

void number(cairo_t* cr, double w, double h, int n) {
    // The inset of 5 leaves room for the outline within the picture.
    ellipsePath(cr, w / 2, h / 2, w / 2 - 5, h / 2 - 5);
    paint(cr, pal::yellow, 4);
    text(cr, std::to_string(n), w / 2, h / 2 + 1, h * 0.55, pal::white, true);
}

} // namespace

// Registers the pictures screen by screen. Whatever a layout has to move or place by itself gets
// its own picture instead of being painted into the background.
void addSceneArt(Pack& pack) {
    // Title screen.
    pack.add("kaichang/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        paintVertical(cr, h, hex(0x7fd0ff), hex(0xdff6ff));
        cloud(cr, 180, 120, 1.2);
        cloud(cr, 820, 90, 1.0);
        cloud(cr, 560, 200, 0.7);
        hills(cr, w, h);
        Rng rng(21);
        // The heads keep to y = 544 to about 639, on the near hill, so that a stem 24 long still
        // ends above the lower edge at 680.
        for (int i = 0; i < 12; ++i)
            flower(cr, rng.uniform(20, w - 20), rng.uniform(h * 0.8, h * 0.94));
    });
    // The little clinic with a tooth sign stands in the title screen's layout, beside the title.
    pack.add("kaichang/fangzi.png", 280, 304, "decoration", [](cairo_t* cr, double, double) {
        const double x = 25, top = 10; // the roof's peak at (x + 115, top)
        roundRectPath(cr, x, top + 95, 230, 200, 18);
        paint(cr, hex(0xfff3e0), 4);
        // The eaves reach y = 119 while the wall starts at 105, so the roof, painted later, covers
        // the join. It spans x = 5 to 275, with its peak in the middle of the 280 wide picture.
        cairo_move_to(cr, x - 20, top + 109);
        cairo_line_to(cr, x + 115, top);
        cairo_line_to(cr, x + 250, top + 109);
        cairo_close_path(cr);
        paint(cr, pal::red, 4);
        drawMolar(cr, x + 115, top + 61, 44, 48, pal::white);
        roundRectPath(cr, x + 90, top + 210, 50, 88, 10);
        paint(cr, pal::wood, 3.5);
        for (int i = 0; i < 2; ++i) {
            roundRectPath(cr, x + 20 + i * 150, top + 156, 50, 44, 8);
            paint(cr, pal::sky, 3);
        }
    });
    pack.add("kaichang/title.png", 640, 220, "title", [](cairo_t* cr, double w, double h) {
        cloudPath(cr, w / 2, h / 2, w * 0.4, h * 0.3, 11);
        paint(cr, pal::white, 5);
        // The lettering is moved 30 right of the centre to make room for the tooth, whose eyes
        // stand 14 either side of its middle at x = 80.
        text(cr, "Tovi Care", w / 2 + 30, h / 2, 78, pal::pink, true);
        drawMolar(cr, 80, h / 2 - 4, 90, 100, pal::white);
        ellipsePath(cr, 66, h / 2 - 10, 5, 7);
        ellipsePath(cr, 94, h / 2 - 10, 5, 7);
        fill(cr, pal::ink);
        starPath(cr, w - 50, 40, 20, 9, 5);
        paint(cr, pal::yellow, 3);
    });
    pack.add("kaichang/start.png", 220, 220, "button", [](cairo_t* cr, double w, double h) {
        drawRoundButton(cr, w / 2, h / 2, w / 2 - 10, pal::green);
        drawIcon(cr, Icon::Play, w / 2 + 6, h / 2 - 4, w * 0.3);
    });
    pack.add("kaichang/common.png", 110, 110, "button", [](cairo_t* cr, double w, double h) {
        drawRoundButton(cr, w / 2, h / 2, w / 2 - 6, pal::yellow);
        drawIcon(cr, Icon::Grid, w / 2, h / 2 - 4, w * 0.3);
    });
    pack.add("kaichang/moregame.png", 110, 110, "button", [](cairo_t* cr, double w, double h) {
        drawRoundButton(cr, w / 2, h / 2, w / 2 - 6, pal::purple);
        drawIcon(cr, Icon::Gift, w / 2, h / 2 - 4, w * 0.3);
    });

    // Step map.
    pack.add("guanka/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        paintVertical(cr, h, hex(0xa8e6a1), hex(0x7fcf73));
        Rng rng(9);
        for (int i = 0; i < 30; ++i) {
            double x = rng.uniform(0, w), y = rng.uniform(0, h);
            ellipsePath(cr, x, y, rng.uniform(20, 50), rng.uniform(8, 16));
            fill(cr, withAlpha(pal::white, 0.12));
        }
        // The bushes continue the sequence the ovals have used, so changing the number of ovals,
        // or of draws for each, moves every bush as well.
        for (int i = 0; i < 14; ++i) {
            double x = rng.uniform(0, w), y = rng.uniform(h * 0.1, h);
            cloudPath(cr, x, y, 26, 18, 6);
            paint(cr, darken(pal::grass, 0.05), 3);
        }
    });
    // The upper bound matches the five colours and cases of stepIcon, and the series ranges below
    // repeat it.
    for (int s = 1; s <= 5; ++s) {
        pack.add("guanka/step" + std::to_string(s) + ".png", 180, 170, "map",
                 [s](cairo_t* cr, double w, double h) { stepIcon(cr, w, h, s); });
        pack.add("guanka/shuzi" + std::to_string(s) + ".png", 70, 70, "map",
                 [s](cairo_t* cr, double w, double h) { number(cr, w, h, s); });
    }
    pack.series("guanka/step{n}.png", "n=1..5");
    pack.series("guanka/shuzi{n}.png", "n=1..5");
    // The path between the steps, centred on the map at (512, 280) from the lower left: it runs
    // through the step places of guanka.json, which are at these points of the picture.
    pack.add("guanka/lu.png", 1000, 420, "map", [](cairo_t* cr, double, double) {
        // Picture points count y downward, the map counts it upward. Unscaled, the point (148,
        // 300) is 352 left of and 90 below the picture's centre (500, 210), which puts it at (160,
        // 190) on the map. Moving a step in the layout therefore means moving its point here.
        const double pts[][2] = {{40, 330},  {148, 300}, {333, 160}, {518, 290},
                                 {703, 145}, {868, 280}, {960, 250}};
        // Only lays the curve as the current path and draws nothing, so each of the three strokes
        // below can start from the same line.
        auto path = [&] {
            cairo_move_to(cr, pts[0][0], pts[0][1]);
            // Seven points make six segments. The 7 and the 6 here are written out and have to
            // follow the length of pts.
            for (int i = 0; i + 1 < 7; ++i) {
                // Catmull-Rom through the points
                const double* p0 = pts[i > 0 ? i - 1 : 0];
                const double* p1 = pts[i];
                const double* p2 = pts[i + 1];
                // At the ends the missing neighbour is replaced by the end point itself: the first
                // segment uses pts[0] twice, the last one pts[6] twice.
                const double* p3 = pts[i + 2 < 7 ? i + 2 : 6];
                // The control points lie a sixth of the neighbours' distance from the segment's
                // ends, so adjoining segments share a tangent and the path has no corners. For i =
                // 1, from (148, 300) to (333, 160), they are about (196.8, 271.7) and (271.3,
                // 161.7).
                cairo_curve_to(cr, p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                               p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1]);
            }
        };
        path();
        // The ink line is 8 wider than the sand line laid over it, which leaves an outline of 4 on
        // each side.
        stroke(cr, pal::ink, 64);
        path();
        stroke(cr, hex(0xf3dcaa), 56);
        path();
        const double dash[] = {20, 24};
        cairo_set_dash(cr, dash, 2, 0);
        stroke(cr, pal::white, 8);
        // The dash pattern is context state; a count of 0 makes later strokes solid again.
        cairo_set_dash(cr, nullptr, 0, 0);
    });
    // Twice the pixels: the map's background, clouds and all, covers the window, which enlarges it
    // beyond the fit on wide windows (guanka_bj.json halves the clouds' scale). So it is as dense
    // as a window of density 2 needs.
    pack.add("guanka/yun.png", 520, 240, "map",
             withPixels(2,
                        [](cairo_t* cr, double w, double h) {
                            cloudPath(cr, w / 2, h / 2 + 4, w * 0.34, h * 0.28, 8);
                            paint(cr, withAlpha(pal::white, 0.95), 3.5);
                            shine(cr, w * 0.4, h * 0.4, 40, 10, 0.6);
                        }),
             Dense::No);
    pack.add("guanka/jiangbei.png", 160, 190, "map",
             [](cairo_t* cr, double w, double h) { drawTrophy(cr, w / 2, h - 6, 0.85, 1, false); });

    // Care step backgrounds.
    pack.add("1/scene/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        wallpaper(cr, w, h, hex(0xfff1d6), hex(0xffe2ad), h * 0.72, hex(0xd9a066));
        // Everything on the wall lies below y = 104: covering a 19.5:9 window cuts that much off.
        window(cr, 120, 110, 220, 180);
        // The curtains take the same rectangle as the window and come after it, so they hang over
        // its sides. Both calls must change together.
        curtains(cr, 120, 110, 220, 180, hex(0xff9fb0));
        wallClock(cr, 470, 160, 50);
        // shelf with jars
        roundRectPath(cr, 620, 190, 320, 18, 6);
        paint(cr, pal::wood, 3.5);
        // The jars end at y = 192, just past the shelf's top at 190, so they stand on it without a
        // gap. Each lid is 4 narrower on both sides and overlaps its jar's upper edge.
        for (int i = 0; i < 4; ++i) {
            roundRectPath(cr, 640 + i * 76, 126, 54, 66, 12);
            paint(cr, withAlpha(i % 2 ? pal::sky : hex(0xffd0e0), 0.95), 3.5);
            roundRectPath(cr, 644 + i * 76, 118, 46, 14, 5);
            paint(cr, pal::red, 3);
        }
    });
    pack.add("2/scene/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        wallpaper(cr, w, h, hex(0xe3f4ff), hex(0xcbe9ff), h * 0.7, hex(0xbfe3d9));
        // Slanted lines over the floor, which starts at the same h * 0.7 that is passed to
        // wallpaper; the two values belong together.
        for (int i = 0; i < 18; ++i) {
            cairo_move_to(cr, i * 60, h * 0.7);
            cairo_line_to(cr, i * 60 - 40, h);
        }
        stroke(cr, withAlpha(pal::white, 0.5), 3);
        // The lamp's shade lies within the band that every window shape shows.
        lamp(cr, w * 0.5, 110);
    });
    // A poster of a happy tooth, which hangs in the dental step's layout above the child.
    pack.add("2/scene/haibao.png", 150, 96, "decoration", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 4, 4, w - 8, h - 8, 14);
        paint(cr, pal::white, 4);
        drawMolar(cr, w * 0.4, h * 0.5, 50, 56, pal::white);
        // Clears any current point, since cairo_arc would otherwise join it to the start of the
        // arc with a straight line.
        cairo_new_path(cr);
        // With y pointing down, angles from 0.3 to M_PI - 0.3 pass through the lowest point of the
        // circle, so the arc is a smile.
        cairo_arc(cr, w * 0.4, h * 0.53, 10, 0.3, M_PI - 0.3);
        stroke(cr, pal::ink, 3.5);
        drawSticker(cr, 1, w * 0.78, h * 0.32, 14);
    });
    pack.add("3/scene/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        wallpaper(cr, w, h, hex(0xe6fbf1), hex(0xc9f2df), h * 0.72, hex(0xa9d8f0));
        lamp(cr, w * 0.3, 110);
        lamp(cr, w * 0.7, 110);
        roundRectPath(cr, 820, 120, 140, 200, 20);
        paint(cr, pal::white, 4);
        // The cross is centred at (890, 220), the middle of the white cabinet, with arms of 60
        // each way.
        cairo_move_to(cr, 890, 160);
        cairo_line_to(cr, 890, 280);
        cairo_move_to(cr, 830, 220);
        cairo_line_to(cr, 950, 220);
        stroke(cr, pal::red, 22);
    });
    pack.add("4/scene/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        wallpaper(cr, w, h, hex(0xffe6f2), hex(0xffd0e6), h * 0.74, hex(0xe0b3ff));
        // a mirror framed by bulbs
        // (its bulbs below y = 104, which covering a 19.5:9 window cuts off)
        roundRectPath(cr, w / 2 - 300, 110, 600, 300, 40);
        paint(cr, hex(0xfff6c8), 5);
        roundRectPath(cr, w / 2 - 270, 136, 540, 248, 28);
        paint(cr, hex(0xd6f0ff), 3);
        cairo_move_to(cr, w / 2 - 200, 170);
        cairo_line_to(cr, w / 2 - 120, 150);
        stroke(cr, withAlpha(pal::white, 0.8), 12);
        // The bulb centres run from x = 232 to 792, evenly about the middle at 512, along the
        // frame's top edge.
        for (int i = 0; i < 9; ++i) {
            ellipsePath(cr, w / 2 - 280 + i * 70, 110, 12, 12);
            paint(cr, pal::yellow, 3);
        }
    });
    pack.add("5/scene/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        paintVertical(cr, h, hex(0x5a3d8a), hex(0x2f1f52));
        // The light beam ends at h * 0.78, below the floor's upper edge at h * 0.74. The floor is
        // painted over it, so the beam's lower edge never shows.
        cairo_move_to(cr, w * 0.2, 0);
        cairo_line_to(cr, w * 0.8, 0);
        cairo_line_to(cr, w * 0.95, h * 0.78);
        cairo_line_to(cr, w * 0.05, h * 0.78);
        cairo_close_path(cr);
        fill(cr, withAlpha(hex(0xfff2b0), 0.25));
        // stage floor
        cairo_rectangle(cr, 0, h * 0.74, w, h * 0.26);
        paint(cr, hex(0xc9773f), 0);
        for (int i = 0; i < 12; ++i) {
            cairo_move_to(cr, i * 96, h * 0.74);
            cairo_line_to(cr, i * 96 - 60, h);
        }
        stroke(cr, withAlpha(darken(hex(0xc9773f), 0.3), 0.6), 3);
        // curtains
        for (double m : {0.0, 1.0}) {
            cairo_save(cr);
            // The right curtain is the left one mirrored: x becomes w - x, so the inner corner at
            // 200 lands at 824. The save and restore around each pass keep the flip from reaching
            // the shapes drawn later.
            if (m > 0) {
                cairo_translate(cr, w, 0);
                cairo_scale(cr, -1, 1);
            }
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 200, 0);
            cairo_curve_to(cr, 160, h * 0.3, 120, h * 0.5, 150, h * 0.8);
            cairo_line_to(cr, 0, h * 0.8);
            cairo_close_path(cr);
            paint(cr, hex(0xe0344d), 4.5);
            // The folds lean the same way as the curtain's inner edge, moving closer together
            // towards the hem.
            for (int i = 1; i < 4; ++i) {
                cairo_move_to(cr, i * 44, 0);
                cairo_curve_to(cr, i * 40, h * 0.3, i * 32, h * 0.5, i * 36, h * 0.8);
            }
            stroke(cr, withAlpha(darken(hex(0xe0344d), 0.3), 0.7), 4);
            cairo_restore(cr);
        }
        // The valance comes after the curtains and covers their tops. Its zigzag has 16 steps of
        // 64, which is exactly the width of 1024, and alternates between y = 40 and 70.
        cairo_move_to(cr, 0, 0);
        for (int i = 0; i <= 16; ++i)
            cairo_line_to(cr, i * 64, i % 2 ? 70 : 40);
        cairo_line_to(cr, w, 0);
        cairo_close_path(cr);
        paint(cr, hex(0xe0344d), 4.5);
        Rng rng(4);
        for (int i = 0; i < 20; ++i) {
            // These ranges keep the sparkles between the curtains, whose inner corners are at 200
            // and 824, and below the valance's lowest points at 70.
            double x = rng.uniform(240, w - 240), y = rng.uniform(90, h * 0.5);
            starPath(cr, x, y, 8, 3.5, 4, 0);
            fill(cr, withAlpha(pal::yellow, 0.8));
        }
    });
    pack.add("5/scene/kuang.png", 460, 460, "furniture", [](cairo_t* cr, double w, double h) {
        // a spotlight disc on which a patient stands
        ellipsePath(cr, w / 2, h * 0.86, w * 0.46, h * 0.1);
        fill(cr, withAlpha(hex(0xfff2b0), 0.55));
        // The ellipse is laid out again for the rim. Both colours are translucent, so the stage
        // shows through the disc.
        ellipsePath(cr, w / 2, h * 0.86, w * 0.46, h * 0.1);
        stroke(cr, withAlpha(pal::white, 0.6), 3);
    });
}

} // namespace tovi::art
