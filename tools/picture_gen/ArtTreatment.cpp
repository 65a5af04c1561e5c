// The treatment step: germs and their vanishing pictures, toys, the tools ("3/shiyong/..."), and
// the parts of "3.csb" and "3_ui.csb" under "3/scene/": single teeth, cavities, dirt, the swollen
// tongue, strings, the rocket and the plane, saliva and the toy panel.
#include <cmath>

#include "Figures.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Each tool's working end sits where the tray computes the tool's tip from the finger:
// the drill's bit at the left edge 24 % down, the hook's point and the string's end at the
// top-left corner, the spray's nozzle at the left edge (its mist flies to the upper left), the
// suction nozzle at the bottom-left corner.

// A thick outlined stroke along the current path.
void tube(cairo_t* cr, double width, Color c) {
    // Stroking clears the path, so a copy is kept for the second, narrower stroke. The extra 7
    // leaves 3.5 pixels of ink on either side. The copy belongs to this function and has to be
    // destroyed here.
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, pal::ink, width + 7);
    cairo_append_path(cr, p);
    stroke(cr, c, width);
    cairo_path_destroy(p);
}

void drill(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w - 16, h - 14);
    cairo_line_to(cr, 40, 0.24 * h + 4);
    tube(cr, 26, pal::white);
    cairo_move_to(cr, w - 40, h - 22);
    cairo_line_to(cr, w - 16, h - 14);
    tube(cr, 26, pal::teal);
    ellipsePath(cr, 36, 0.24 * h + 2, 16, 14);
    paint(cr, pal::white);
    cairo_move_to(cr, 22, 0.24 * h);
    cairo_line_to(cr, 4, 0.24 * h);
    tube(cr, 4, pal::grey);
    shine(cr, w * 0.5, h * 0.45, w * 0.2, 5, 0.7);
}

void hook(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w - 8, h - 12);
    cairo_line_to(cr, 52, h * 0.42);
    tube(cr, 16, pal::purple);
    // The wire starts exactly where the handle ends and bends up to (5, 5), the corner that serves
    // as the tip.
    cairo_move_to(cr, 52, h * 0.42);
    cairo_curve_to(cr, 24, h * 0.36, 8, h * 0.34, 5, 5);
    tube(cr, 4, pal::grey);
    for (int i = 0; i < 4; ++i) {
        // Each tick is placed on the handle by interpolating between its ends, x = 52 and x = w -
        // 8, hence the division by w - 60. At 170 by 70 the first tick, x = 80, gets y = 29.4 +
        // 28.6 * 28 / 110, about 36.7.
        double x = 80 + i * 18, y = h * 0.42 + (h - 12 - h * 0.42) * (x - 52) / (w - 60);
        cairo_move_to(cr, x, y - 6);
        cairo_line_to(cr, x, y + 6);
    }
    stroke(cr, withAlpha(pal::white, 0.6), 3);
}

// The string is drawn first so that the spool covers its inner end; the free end at (4, 4) is the
// working tip.
void flossSpool(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.52, h * 0.5);
    cairo_curve_to(cr, w * 0.3, h * 0.3, w * 0.2, h * 0.08, 4, 4);
    tube(cr, 3, pal::white);
    ellipsePath(cr, w * 0.6, h * 0.6, w * 0.36, h * 0.36);
    paint(cr, pal::green);
    ellipsePath(cr, w * 0.6, h * 0.6, w * 0.22, h * 0.22);
    paint(cr, pal::white, 3);
    ellipsePath(cr, w * 0.6, h * 0.6, w * 0.07, h * 0.07);
    fill(cr, pal::ink);
}

void sprayBottle(cairo_t* cr, double w, double h) {
    // nozzle at (2, 55) from the top-left corner, where the game adds the spray's particles
    roundRectPath(cr, w * 0.2, 74, w * 0.62, h - 80, 18);
    paint(cr, hex(0x9be36a));
    // From here on each part overlaps the one below it: the neck spans 60 to 78 over the body's
    // top at 74, and the head spans 40 to 64 over the neck.
    roundRectPath(cr, w * 0.36, 60, w * 0.3, 18, 5);
    paint(cr, pal::white, 3);
    roundRectPath(cr, w * 0.26, 40, w * 0.5, 24, 8);
    paint(cr, pal::red, 3);
    // The nozzle runs from y = 48 to 62, so its middle is at 55. Moving it would part it from the
    // place where the particles start.
    roundRectPath(cr, 2, 48, w * 0.3, 14, 4);
    paint(cr, pal::grey, 2.5);
    cairo_move_to(cr, w * 0.62, 62);
    cairo_curve_to(cr, w * 0.8, 66, w * 0.86, 80, w * 0.84, 96);
    stroke(cr, pal::ink, 5);
    drawSticker(cr, 3, w * 0.51, h * 0.74, 16);
}

// The hose goes first, so that the body hides where it begins, and the nozzle goes over the body.
// The dark ellipse painted at the nozzle's end, 6 from the left and bottom edges, is its opening
// and marks the tip.
void suction(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w - 50, 30);
    cairo_curve_to(cr, w - 10, 34, w - 4, 50, w - 6, h - 6);
    tube(cr, 6, pal::grey);
    roundRectPath(cr, w * 0.34, 10, w * 0.58, 40, 20);
    paint(cr, pal::orange);
    cairo_move_to(cr, w * 0.38, 38);
    cairo_line_to(cr, 5, h - 5);
    tube(cr, 12, pal::white);
    ellipsePath(cr, 6, h - 6, 6, 6);
    fill(cr, pal::ink);
    shine(cr, w * 0.6, 20, w * 0.16, 5, 0.7);
}

void newTooth(cairo_t* cr, double w, double h) {
    drawMolar(cr, w / 2, h / 2 + 4, w * 0.7, h * 0.75, pal::white);
    starPath(cr, w * 0.82, h * 0.18, 11, 4.5, 4, 0);
    paint(cr, pal::yellow, 2);
    starPath(cr, w * 0.16, h * 0.28, 7, 3, 4, 0);
    fill(cr, pal::yellow);
}

} // namespace

void addTreatmentArt(Pack& pack) {
    for (int k = 1; k <= 6; ++k) {
        // The living and the vanishing picture of a germ share k, size and radius, so one can
        // replace the other in place. With r = 26 the feelers and their knobs reach about 35 from
        // the centre, which fits the half size of 38.
        pack.add("3/scene/xijun" + std::to_string(k) + ".png", 76, 76, "germ",
                 [k](cairo_t* cr, double w, double h) { drawGerm(cr, w / 2, h / 2, 26, k, false); });
        pack.add("3/shiyong/xijunxiaoshi" + std::to_string(k) + ".png", 76, 76, "germ",
                 [k](cairo_t* cr, double w, double h) { drawGerm(cr, w / 2, h / 2, 26, k, true); });
    }
    // The ranges repeat the loop bounds as text and have to be changed together with them.
    pack.series("3/scene/xijun{n}.png", "n=1..6");
    pack.series("3/shiyong/xijunxiaoshi{n}.png", "n=1..6");
    for (int k = 1; k <= 6; ++k)
        pack.add("3/shiyong/wanju" + std::to_string(k) + ".png", 96, 96, "toy",
                 [k](cairo_t* cr, double w, double h) { drawToy(cr, k, w / 2, h / 2, 40); });
    pack.series("3/shiyong/wanju{n}.png", "n=1..6");

    pack.add("3/shiyong/dianzuan.png", 180, 90, "tool",
             [](cairo_t* cr, double w, double h) { drill(cr, w, h); });
    pack.add("3/shiyong/gouzi.png", 170, 70, "tool", [](cairo_t* cr, double w, double h) { hook(cr, w, h); });
    pack.add("3/shiyong/sixian1.png", 110, 110, "tool",
             [](cairo_t* cr, double w, double h) { flossSpool(cr, w, h); });
    pack.add("3/shiyong/penwu1.png", 110, 160, "tool",
             [](cairo_t* cr, double w, double h) { sprayBottle(cr, w, h); });
    pack.add("3/shiyong/xishuiqiang.png", 170, 90, "tool",
             [](cairo_t* cr, double w, double h) { suction(cr, w, h); });
    pack.add("3/shiyong/yahao6.png", 80, 90, "tool",
             [](cairo_t* cr, double w, double h) { newTooth(cr, w, h); });

    // Parts of the treatment mouths (placed over "face/ren_dazui.png" and "face/mao_dazui.png").
    pack.add("3/scene/yachi.png", 34, 44, "tooth", [](cairo_t* cr, double w, double h) {
        // The box is 4 smaller than the picture, which leaves room for the half of the 3 pixel
        // outline that falls outside the path.
        toothPath(cr, 1, w / 2, h / 2, w - 4, h - 4, true);
        paint(cr, pal::tooth, 3);
        shine(cr, w * 0.35, h * 0.3, 5, 7, 0.8);
    });
    pack.add("3/scene/yachi_xia.png", 34, 44, "tooth", [](cairo_t* cr, double w, double h) {
        // The last argument names the lower jaw. Shape 1 is a plain rounded box in toothPath, so
        // the flag would make a difference only with a shape such as 2.
        toothPath(cr, 1, w / 2, h / 2, w - 4, h - 4, false);
        paint(cr, pal::tooth, 3);
        shine(cr, w * 0.35, h * 0.3, 5, 7, 0.8);
    });
    pack.add("3/scene/yachi_huai.png", 44, 56, "tooth", [](cairo_t* cr, double w, double h) {
        drawMolar(cr, w / 2, h / 2, w - 6, h - 6, hex(0xe9d9a0));
        ellipsePath(cr, w * 0.6, h * 0.4, 6, 5);
        fill(cr, hex(0x7a5230));
    });
    pack.add("3/scene/heidong.png", 26, 20, "dirt", [](cairo_t* cr, double w, double h) {
        cloudPath(cr, w / 2, h / 2, w * 0.32, h * 0.3, 6);
        paint(cr, hex(0x3b2a26), 2);
    });
    pack.add("3/scene/wugou.png", 32, 22, "dirt", [](cairo_t* cr, double w, double h) {
        cloudPath(cr, w / 2, h / 2, w * 0.34, h * 0.28, 7);
        paint(cr, hex(0xd8c35a), 2);
        ellipsePath(cr, w * 0.4, h * 0.45, 3, 2);
        fill(cr, hex(0x9a8a30));
    });
    pack.add("3/scene/xiaoshetou.png", 150, 80, "mouth", [](cairo_t* cr, double w, double h) {
        ellipsePath(cr, w / 2, h / 2 + 4, w / 2 - 8, h / 2 - 10);
        paint(cr, hex(0xff4f6e));
        cairo_move_to(cr, w / 2, h * 0.3);
        cairo_line_to(cr, w / 2, h * 0.6);
        stroke(cr, darken(hex(0xff4f6e), 0.3), 3);
        for (double m : {-1.0, 1.0}) {
            // Starting a new path keeps cairo_arc from joining the circle to an earlier point with
            // a line.
            cairo_new_path(cr);
            cairo_arc(cr, w / 2 + m * w * 0.28, h * 0.45, 8, 0, 2 * M_PI);
            fill(cr, withAlpha(pal::white, 0.35));
        }
    });
    pack.add("3/scene/sixian.png", 30, 150, "tool", [](cairo_t* cr, double w, double h) {
        // The controls at 0.1 w and 0.9 w pull to opposite sides and give the string its S bend.
        // The same curve is stroked twice, 6 wide in ink and 3 wide in white, which leaves 1.5 of
        // border on either side; both copies have to stay identical.
        cairo_move_to(cr, w / 2, h - 6);
        cairo_curve_to(cr, w * 0.1, h * 0.7, w * 0.9, h * 0.3, w / 2, 6);
        stroke(cr, pal::ink, 6);
        cairo_move_to(cr, w / 2, h - 6);
        cairo_curve_to(cr, w * 0.1, h * 0.7, w * 0.9, h * 0.3, w / 2, 6);
        stroke(cr, pal::white, 3);
    });
    // Toy 2 is the rocket and toy 3 the plane in drawToy, so these two share their looks with the
    // second and third of the toy pictures above and differ in size.
    pack.add("3/scene/huojian.png", 100, 100, "toy",
             [](cairo_t* cr, double w, double h) { drawToy(cr, 2, w / 2, h / 2, 42); });
    pack.add("3/scene/feiji.png", 110, 100, "toy",
             [](cairo_t* cr, double w, double h) { drawToy(cr, 3, w / 2, h / 2, 48); });
    pack.add("3/scene/kouishui.png", 170, 60, "dirt", [](cairo_t* cr, double w, double h) {
        cloudPath(cr, w / 2, h / 2, w * 0.4, h * 0.3, 9);
        paint(cr, withAlpha(hex(0xbfeaff), 0.9), 3);
        shine(cr, w * 0.35, h * 0.4, 18, 6, 0.9);
    });
    pack.add("3/scene/tanhao.png", 44, 90, "effect", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, w / 2 - 10, 6, 20, h * 0.6, 10);
        paint(cr, pal::red, 3.5);
        ellipsePath(cr, w / 2, h - 14, 10, 10);
        paint(cr, pal::red, 3.5);
    });
    pack.add("3/scene/wanju_ui.png", 180, 560, "panel", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 8, 8, w - 16, h - 20, 36);
        paint(cr, hex(0xffe08a), 4.5);
        for (int i = 0; i < 4; ++i) {
            // The slots are 104 high at steps of 118, which leaves gaps of 14. The last one ends
            // at 30 + 3 * 118 + 104 = 488, inside the panel's lower edge at 548.
            roundRectPath(cr, 24, 30 + i * 118, w - 48, 104, 22);
            fill(cr, withAlpha(pal::white, 0.6));
        }
    });
}

} // namespace tovi::art
