// The dress-up step: the teeth of every shape and colour, the stickers, the plain canvases they are
// painted onto, the list icons and the pens.
//
// Painting copies pixels from a source picture into a canvas picture at the same place, so every
// teeth picture ("4/zhuangban/yachi/yachiN_1.png", "4/zhuangban/yachiN/yachiN_M.png"), every
// sticker ("4/zhuangban/tietu/tietuM.png") and the four canvases are 240 x 110, drawn on the same
// tooth grid: tooth centres x = 30 + 36 i, y = 26 and 86.
#include <cmath>
#include <string>

#include "Figures.h"
#include "Icons.h"
#include "Pack.h"

namespace tovi::art {

using namespace geo;

namespace {

void iconBase(cairo_t* cr, double w, double h, Color c) {
    roundRectPath(cr, 6, 6, w - 12, h - 12, 26);
    paint(cr, lighten(c, 0.6), 4);
    roundRectPath(cr, 14, 14, w - 28, h - 28, 20);
    fill(cr, withAlpha(pal::white, 0.7));
}

void resetIcon(cairo_t* cr, double w, double h) {
    iconBase(cr, w, h, pal::grey);
    drawIcon(cr, Icon::Reset, w / 2, h / 2, w * 0.3);
}

void paintBlob(cairo_t* cr, double cx, double cy, double r, Color c) {
    cloudPath(cr, cx, cy, r * 0.8, r * 0.74, 7);
    paint(cr, c, 3);
    shine(cr, cx - r * 0.3, cy - r * 0.3, r * 0.24, r * 0.18, 0.8);
}

// The colour pen lies across the box pointing left; it paints at its nib, on the left edge 28 %
// down (26 px in its 92 px), where the game puts the colour blob "4/shiyong/yanse<m>.png".
void pen(cairo_t* cr, double w, double h, Color body) {
    const double ny = 0.28 * h;
    cairo_move_to(cr, 44, ny + 2);
    cairo_line_to(cr, w - 16, h - 22);
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, pal::ink, 40);
    cairo_append_path(cr, p);
    stroke(cr, body, 33);
    cairo_path_destroy(p);
    cairo_move_to(cr, 50, ny - 14);
    cairo_line_to(cr, 4, ny);
    cairo_line_to(cr, 40, ny + 20);
    cairo_close_path(cr);
    paint(cr, hex(0xf3d3b0));
    ellipsePath(cr, 95, h * 0.5, 13, 13);
    paint(cr, pal::white, 3);
    shine(cr, w * 0.6, h * 0.4, 30, 5, 0.6);
}

// The sticker stamp works at its top-left corner; its pad shows the chosen sticker
// ("4/shiyong/tietu<m>.png") at (60, 28) from the top-left.
void stamp(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 70, 50);
    cairo_line_to(cr, w - 22, h - 18);
    cairo_path_t* p = cairo_copy_path(cr);
    stroke(cr, pal::ink, 27);
    cairo_append_path(cr, p);
    stroke(cr, pal::wood, 20);
    cairo_path_destroy(p);
    ellipsePath(cr, w - 18, h - 16, 15, 15);
    paint(cr, pal::pink);
    roundRectPath(cr, 3, 3, w - 16, 50, 14);
    paint(cr, pal::pink);
    roundRectPath(cr, 12, 10, w - 34, 36, 10);
    fill(cr, withAlpha(pal::white, 0.85));
}

} // namespace

void addDressArt(Pack& pack) {
    // Teeth shapes (white) and every shape in every colour: the colour painting's sources.
    for (int n = 1; n <= 6; ++n) {
        pack.add("4/zhuangban/yachi/yachi" + std::to_string(n) + "_1.png", teethW, teethH, "teeth",
                 [n](cairo_t* cr, double, double) { drawTeethSet(cr, 0, 0, n, 0); });
        for (int m = 1; m <= 8; ++m)
            pack.add("4/zhuangban/yachi" + std::to_string(n) + "/yachi" + std::to_string(n) + "_" +
                         std::to_string(m) + ".png",
                     teethW, teethH, "teeth source",
                     [n, m](cairo_t* cr, double, double) { drawTeethSet(cr, 0, 0, n, m); });
    }
    pack.series("4/zhuangban/yachi/yachi{n}_1.png", "n=1..6");
    pack.series("4/zhuangban/yachi{n}/yachi{n}_{m}.png", "n=1..6 m=1..8");
    // The plain canvases: transparent, with white hidden colour so that fresh paint fades in softly.
    pack.addCanvas("4/zhuangban/yachi0.png", teethW, teethH, pal::white);
    pack.addCanvas("4/zhuangban/yachi0_.png", teethW, teethH, pal::white);
    pack.addCanvas("4/zhuangban/tietu/tietu0.png", teethW, teethH, pal::white);
    pack.addCanvas("4/zhuangban/tietu/tietu0_.png", teethW, teethH, pal::white);
    // Stickers: one motif on every tooth centre, so they sit on the teeth of any shape.
    for (int m = 1; m <= 8; ++m)
        pack.add("4/zhuangban/tietu/tietu" + std::to_string(m) + ".png", teethW, teethH, "sticker source",
                 [m](cairo_t* cr, double, double) {
                     for (int row = 0; row < 2; ++row)
                         for (int i = 0; i < 6; ++i)
                             drawSticker(cr, m, 30 + 36 * i, row ? 86 : 26, (i == 0 || i == 5) ? 10 : 12);
                 });
    pack.series("4/zhuangban/tietu/tietu{m}.png", "m=1..8");

    // List icons: number 0 of each list resets it.
    pack.add("4/ui/yachixingzhuang_ui0.png", 120, 120, "icon",
             [](cairo_t* cr, double w, double h) { resetIcon(cr, w, h); });
    for (int n = 1; n <= 6; ++n)
        pack.add("4/ui/yachixingzhuang_ui" + std::to_string(n) + ".png", 120, 120, "icon",
                 [n](cairo_t* cr, double w, double h) {
                     iconBase(cr, w, h, pal::blue);
                     toothPath(cr, n, w / 2, h / 2, 56, 70, true);
                     paint(cr, pal::tooth);
                     shine(cr, w / 2 - 10, h / 2 - 14, 8, 10, 0.8);
                 });
    pack.add("4/ui/yachiyanse_ui0.png", 120, 120, "icon",
             [](cairo_t* cr, double w, double h) { resetIcon(cr, w, h); });
    pack.add("4/ui/yachitietu_ui0.png", 120, 120, "icon",
             [](cairo_t* cr, double w, double h) { resetIcon(cr, w, h); });
    for (int m = 1; m <= 8; ++m) {
        pack.add("4/ui/yachiyanse_ui" + std::to_string(m) + ".png", 120, 120, "icon",
                 [m](cairo_t* cr, double w, double h) {
                     iconBase(cr, w, h, toothColor(m));
                     paintBlob(cr, w / 2, h / 2, 40, toothColor(m));
                 });
        pack.add("4/ui/yachitietu_ui" + std::to_string(m) + ".png", 120, 120, "icon",
                 [m](cairo_t* cr, double w, double h) {
                     iconBase(cr, w, h, pal::pink);
                     drawSticker(cr, m, w / 2, h / 2, 34);
                 });
        // What the pens carry.
        pack.add("4/shiyong/yanse" + std::to_string(m) + ".png", 56, 56, "pen tip",
                 [m](cairo_t* cr, double w, double h) { paintBlob(cr, w / 2, h / 2, 24, toothColor(m)); });
        pack.add("4/shiyong/tietu" + std::to_string(m) + ".png", 56, 56, "pen tip",
                 [m](cairo_t* cr, double w, double h) { drawSticker(cr, m, w / 2, h / 2, 22); });
    }
    pack.series("4/ui/yachixingzhuang_ui{i}.png", "i=0..6");
    pack.series("4/ui/yachiyanse_ui{i}.png", "i=0..8");
    pack.series("4/ui/yachitietu_ui{i}.png", "i=0..8");
    pack.series("4/shiyong/yanse{m}.png", "m=1..8");
    pack.series("4/shiyong/tietu{m}.png", "m=1..8");

    // Tools of "4_ui.csb".
    pack.add("4/scene/yachi_tool.png", 140, 140, "tool", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 10, 24, w - 20, h - 34, 24);
        paint(cr, pal::blue);

        for (int i = 0; i < 3; ++i) {
            toothPath(cr, i * 2 + 2, 36 + i * 34, h * 0.55, 28, 36, true);
            paint(cr, pal::tooth, 3);
        }
        roundRectPath(cr, 4, 14, w - 8, 26, 10);
        paint(cr, lighten(pal::blue, 0.3), 3.5);
    });
    pack.add("4/scene/yanse_pen.png", 170, 92, "tool",
             [](cairo_t* cr, double w, double h) { pen(cr, w, h, pal::purple); });
    pack.add("4/scene/tietu_pen.png", 130, 100, "tool",
             [](cairo_t* cr, double w, double h) { stamp(cr, w, h); });
    pack.add("4/scene/tool_bg.png", 640, 160, "furniture", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 8, 20, w - 16, h - 28, 50);
        paint(cr, hex(0xfff0f7), 4.5);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, w * (0.2 + i * 0.3), h * 0.6, 70, 40);
            fill(cr, withAlpha(pal::pink, 0.25));
        }
    });
}

} // namespace tovi::art
