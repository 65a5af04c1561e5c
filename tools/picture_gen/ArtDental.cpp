// The dental step: its tools ("2/shiyong/..."), the clean teeth ("2/st/..."), and the parts of
// "2.csb" under "2/scene/": feverish faces, sweat, swollen cheeks, mouths, the scan screen, foam.
#include <cmath>

#include "Figures.h"
#include "Pack.h"

namespace tovi::art {

using namespace geo;

namespace {

// An open mouth for the dental step (interior only; the child's teeth lie over it).
void smallOpenMouth(cairo_t* cr, double w, double h) {
    ellipsePath(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    paint(cr, pal::mouth, 4);
    ellipsePath(cr, w / 2, h * 0.72, w * 0.28, h * 0.16);
    fill(cr, pal::tongue);
}

// Two rows of small teeth for the open mouths; dirty ones carry brown spots.
void smallTeeth(cairo_t* cr, double w, double h, bool dirty, bool cat) {
    const int n = cat ? 4 : 5;
    const double margin = w * 0.12;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i) {
            double tw = (w - 2 * margin) / n, cx = margin + tw * (i + 0.5),
                   cy = row == 0 ? h * 0.24 : h * 0.78;
            double th = h * 0.26;
            if (cat && (i == 0 || i == n - 1))
                toothPath(cr, 2, cx, cy, tw * 0.9, th * 1.2, row == 0); // little fangs
            else
                toothPath(cr, 1, cx, cy, tw * 0.9, th, row == 0);
            paint(cr, dirty ? hex(0xf2e6b8) : pal::tooth, 2.5);
            if (dirty && (i + row) % 2 == 0) {
                ellipsePath(cr, cx + 2, cy + (row ? -3 : 3), tw * 0.18, th * 0.16);
                fill(cr, hex(0xa5793f));
            } else if (!dirty) {
                shine(cr, cx - tw * 0.15, cy - th * 0.15, tw * 0.12, th * 0.14, 0.8);
            }
        }
    if (!dirty) {
        starPath(cr, w * 0.82, h * 0.5, 9, 4, 4, 0);
        fill(cr, pal::white);
    }
}

void thermometer(cairo_t* cr, double w, double h, double angle) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, angle);
    double len = w * 0.8;
    roundRectPath(cr, -len / 2, -10, len, 20, 10);
    paint(cr, pal::white);
    roundRectPath(cr, -len / 2 + 12, -4, len * 0.55, 8, 4);
    fill(cr, pal::red);
    ellipsePath(cr, -len / 2 + 4, 0, 14, 14);
    paint(cr, pal::red);
    roundRectPath(cr, len * 0.15, -14, len * 0.32, 28, 8);
    paint(cr, pal::blue, 3);
    cairo_restore(cr);
}

void iceBag(cairo_t* cr, double w, double h) {
    cloudPath(cr, w / 2, h * 0.55, w * 0.36, h * 0.3, 8);
    paint(cr, hex(0x8fd8ff));
    roundRectPath(cr, w * 0.4, h * 0.08, w * 0.2, h * 0.18, 6);
    paint(cr, pal::blue, 3);
    for (int i = 0; i < 3; ++i) {
        roundRectPath(cr, w * (0.3 + i * 0.14), h * (0.45 + (i % 2) * 0.12), 18, 18, 4);
        fill(cr, withAlpha(pal::white, 0.8));
    }
}

// A toothbrush whose bristles touch (x, y); the handle runs from there along `angle` (radians,
// y down) for `len` pixels. Bristles point to the brush's left-hand side.
void toothbrush(cairo_t* cr, double x, double y, double angle, double len, double thick, Color c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // bristles
    for (int i = 0; i < 6; ++i) {
        roundRectPath(cr, 2 + i * 10, -thick * 0.2, 8, thick * 0.9, 3);
        paint(cr, hex(0xbfe9ff), 2.5);
    }
    // head and handle
    roundRectPath(cr, -4, -thick * 1.1, 72, thick * 0.95, thick * 0.45);
    paint(cr, c);
    cairo_move_to(cr, 60, -thick * 0.7);
    cairo_line_to(cr, len - thick * 0.5, -thick * 0.9);
    cairo_path_t* handle = cairo_copy_path(cr);
    stroke(cr, pal::ink, thick + 7);
    cairo_append_path(cr, handle);
    stroke(cr, c, thick);
    cairo_path_destroy(handle);
    ellipsePath(cr, len - thick * 1.4, -thick * 0.88, thick * 0.22, thick * 0.22);
    fill(cr, pal::white);
    shine(cr, len * 0.5, -thick * 0.95, len * 0.25, thick * 0.15, 0.55);
    cairo_restore(cr);
}

// A toothpaste tube pointing down to the left: its nozzle is at the lower-left corner, where the
// game squeezes the paste out (0.47 of the width left of the finger and 0.54 of the height below).
void pasteTube(cairo_t* cr, double, double h) {
    cairo_save(cr);
    cairo_translate(cr, 6, h - 8);
    cairo_rotate(cr, -0.32);
    ellipsePath(cr, 2, 0, 5, 4);
    paint(cr, hex(0x9fffd6), 2.5);
    cairo_move_to(cr, 6, -4);
    cairo_line_to(cr, 20, -8);
    cairo_line_to(cr, 20, 8);
    cairo_line_to(cr, 6, 4);
    cairo_close_path(cr);
    paint(cr, pal::red, 3);
    cairo_move_to(cr, 20, -11);
    cairo_line_to(cr, 118, -15);
    cairo_line_to(cr, 118, 15);
    cairo_line_to(cr, 20, 11);
    cairo_close_path(cr);
    paint(cr, pal::white);
    cairo_rectangle(cr, 48, -8, 40, 16);
    fill(cr, withAlpha(pal::green, 0.8));
    roundRectPath(cr, 118, -16, 9, 32, 3);
    paint(cr, pal::grey, 3);
    cairo_restore(cr);
}

// A spray gun whose nozzle opens at the left edge, 38 px from the top.
void sprayGun(cairo_t* cr, double w, double h, Color body, Color tank) {
    roundRectPath(cr, w * 0.52, h * 0.4, w * 0.16, h * 0.55, 8);
    paint(cr, darken(body, 0.1));
    roundRectPath(cr, w * 0.18, h * 0.16, w * 0.68, h * 0.32, 14);
    paint(cr, body);
    roundRectPath(cr, 4, 30, w * 0.2, 16, 5);
    paint(cr, pal::grey, 3);
    ellipsePath(cr, w * 0.72, h * 0.14, w * 0.12, h * 0.1);
    paint(cr, tank, 3);
    shine(cr, w * 0.45, h * 0.3, w * 0.2, h * 0.05, 0.6);
}

} // namespace

void addDentalArt(Pack& pack) {
    // Tools, as the step names them.
    pack.add("2/shiyong/zhijion.png", 110, 100, "tool", [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 10, 20);
        cairo_curve_to(cr, w * 0.4, 4, w * 0.6, 30, w - 10, 14);
        cairo_line_to(cr, w - 16, h - 12);
        cairo_curve_to(cr, w * 0.6, h - 26, w * 0.4, h - 2, 16, h - 16);
        cairo_close_path(cr);
        paint(cr, pal::white);
        heartPath(cr, w / 2, h / 2, 12);
        fill(cr, withAlpha(pal::pink, 0.6));
    });
    pack.add("2/shiyong/tiwenji.png", 170, 60, "tool",
             [](cairo_t* cr, double w, double h) { thermometer(cr, w, h, 0); });
    pack.add("2/shiyong/bingdai.png", 150, 120, "tool",
             [](cairo_t* cr, double w, double h) { iceBag(cr, w, h); });
    pack.add("2/shiyong/tanceqi1.png", 150, 150, "tool", [](cairo_t* cr, double, double) {
        // a scanner wand held at its lower right: its sensor tip is the upper-left corner, where
        // the game probes (half the width left of the finger and half the height above)
        cairo_save(cr);
        cairo_translate(cr, 10, 10);
        cairo_rotate(cr, M_PI / 4);
        roundRectPath(cr, 14, -13, 150, 26, 12);
        paint(cr, pal::teal);
        roundRectPath(cr, 40, -10, 50, 20, 6);
        paint(cr, hex(0x2f5d7c), 3);
        cairo_move_to(cr, 46, 2);
        cairo_line_to(cr, 56, 2);
        cairo_line_to(cr, 62, -5);
        cairo_line_to(cr, 70, 6);
        cairo_line_to(cr, 76, 2);
        cairo_line_to(cr, 84, 2);
        stroke(cr, hex(0x7dffb2), 2.5);
        ellipsePath(cr, 4, 0, 9, 9);
        paint(cr, pal::white, 3);
        cairo_restore(cr);
    });
    // The brush on the tray, and the brush while brushing. The child's brush works at its
    // left-hand end and bubbles at (39, 24) from its lower-left corner; the cat's brush, longer
    // and tilted, works at its upper-left end and bubbles at (27.5, 201).
    pack.add("2/shiyong/yashua.png", 200, 60, "tool",
             [](cairo_t* cr, double, double) { toothbrush(cr, 8, 40, -0.05, 188, 20, pal::blue); });
    pack.add("2/shiyong/shuaya.png", 200, 90, "tool",
             [](cairo_t* cr, double, double h) { toothbrush(cr, 10, h - 30, -0.12, 188, 22, pal::blue); });
    pack.add("2/shiyong/shuaya_.png", 250, 230, "tool",
             [](cairo_t* cr, double, double h) { toothbrush(cr, 18, h - 210, 0.72, 270, 22, pal::pink); });
    pack.add("2/shiyong/yangao1.png", 150, 70, "tool",
             [](cairo_t* cr, double w, double h) { pasteTube(cr, w, h); });
    pack.addCanvas("2/shiyong/yangao0.png", 150, 70, pal::white);
    pack.add("2/shiyong/qingxipenqiang1.png", 170, 120, "tool",
             [](cairo_t* cr, double w, double h) { sprayGun(cr, w, h, pal::blue, hex(0x9fe3ff)); });
    pack.add("2/shiyong/hanshi.png", 24, 36, "effect", [](cairo_t* cr, double w, double h) {
        dropPath(cr, w / 2, h * 0.62, 8);
        paint(cr, hex(0x9fe3ff), 2.5);
    });

    // Clean teeth (shown once brushed) and their dirty counterparts, same size each.
    pack.add("2/st/ren/ren_yachi.png", 120, 84, "teeth",
             [](cairo_t* cr, double w, double h) { smallTeeth(cr, w, h, false, false); });
    pack.add("2/scene/ren_yachi_zang.png", 120, 84, "teeth",
             [](cairo_t* cr, double w, double h) { smallTeeth(cr, w, h, true, false); });
    pack.add("2/st/mao/mao_yachi.png", 150, 100, "teeth", [](cairo_t* cr, double w, double h) {
        smallOpenMouth(cr, w, h);
        smallTeeth(cr, w, h, false, true);
    });
    pack.add("2/scene/mao_yachi_zang.png", 150, 100, "teeth", [](cairo_t* cr, double w, double h) {
        smallOpenMouth(cr, w, h);
        smallTeeth(cr, w, h, true, true);
    });
    pack.add("2/scene/ren_zhangzui.png", 120, 84, "mouth",
             [](cairo_t* cr, double w, double h) { smallOpenMouth(cr, w, h); });
    pack.add("2/scene/ren_zuizhengchang.png", 100, 50, "mouth", [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 12, h * 0.4);
        cairo_curve_to(cr, w * 0.3, h * 0.8, w * 0.7, h * 0.8, w - 12, h * 0.4);
        stroke(cr, pal::ink, 5);
    });
    pack.add("2/scene/mao_zuiba.png", 100, 50, "mouth", [](cairo_t* cr, double w, double h) {
        drawMouth(cr, w / 2, h * 0.45, 1.3, Mouth::Smile, true);
    });

    // Feverish faces without mouths (the mouths are separate parts), sweat and swollen cheeks.
    pack.add("2/scene/ren_face.png", renW, renH, "face", [](cairo_t* cr, double, double) {
        drawRenHead(cr, renCx, renCy, 1, {Mouth::None, Eyes::Worried, false, true});
    });
    pack.add("2/scene/mao_face.png", maoW, maoH, "face", [](cairo_t* cr, double, double) {
        drawMaoHead(cr, maoCx, maoCy, 1, {Mouth::None, Eyes::Worried, false, true});
    });
    pack.add("2/scene/hanzhu.png", 40, 50, "effect", [](cairo_t* cr, double w, double h) {
        dropPath(cr, w / 2, h * 0.62, 12);
        paint(cr, hex(0xbdeeff), 3);
        shine(cr, w * 0.4, h * 0.6, 4, 6, 0.9);
    });
    pack.add("2/scene/lianzhong.png", 100, 90, "face part", [](cairo_t* cr, double w, double h) {
        ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        paint(cr, hex(0xff9f8f), 3);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, w / 2, h / 2, 12 + i * 9, -0.6, 0.6);
            stroke(cr, withAlpha(pal::red, 0.6), 3);
        }
    });
    pack.add("2/scene/tiwenji_zui.png", 150, 70, "tool",
             [](cairo_t* cr, double w, double h) { thermometer(cr, w, h, -0.25); });
    pack.add("2/scene/tiwenji_shuzi.png", 100, 56, "ui", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 4, 4, w - 8, h - 8, 14);
        paint(cr, pal::white, 3);
        text(cr, "38.5", w / 2, h / 2, 24, pal::red, false);
    });
    pack.add("2/scene/bingdai_lian.png", 120, 100, "tool",
             [](cairo_t* cr, double w, double h) { iceBag(cr, w, h); });
    pack.add("2/scene/tanceqi_ping.png", 240, 200, "device", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 8, 8, w - 16, h - 40, 22);
        paint(cr, pal::white);
        roundRectPath(cr, 24, 22, w - 48, h - 70, 12);
        paint(cr, hex(0x24435e), 3);
        roundRectPath(cr, w / 2 - 30, h - 36, 60, 30, 8);
        paint(cr, pal::grey, 3);
    });
    pack.add("2/scene/yingxiang.png", 190, 128, "device", [](cairo_t* cr, double, double h) {
        // a glowing x-ray of teeth: what the scan screen fills in
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 6; ++i) {
                drawMolar(cr, 22 + i * 29, row ? h * 0.72 : h * 0.28, 24, 34, withAlpha(hex(0xbff4ff), 0.95));
            }
        ellipsePath(cr, 22 + 2 * 29, h * 0.28, 5, 5);
        ellipsePath(cr, 22 + 4 * 29, h * 0.72, 5, 5);
        fill(cr, pal::red);
    });
    pack.add("2/scene/yagao_shua.png", 70, 34, "tool", [](cairo_t* cr, double w, double h) {
        cloudPath(cr, w / 2, h / 2, w * 0.38, h * 0.3, 7);
        paint(cr, hex(0x9fffd6), 3);
        shine(cr, w * 0.4, h * 0.4, 8, 4, 0.8);
    });
    pack.add("2/scene/paopao.png", 60, 50, "effect", [](cairo_t* cr, double, double) {
        const double bubbles[][3] = {{20, 28, 15}, {40, 22, 13}, {34, 38, 10}, {14, 40, 8}};
        for (auto& b : bubbles) {
            ellipsePath(cr, b[0], b[1], b[2], b[2]);
            paint(cr, withAlpha(pal::white, 0.9), 2);
            shine(cr, b[0] - b[2] * 0.3, b[1] - b[2] * 0.3, b[2] * 0.3, b[2] * 0.3, 0.9);
        }
    });
    pack.add("2/scene/zhijinhe.png", 170, 130, "tool", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 10, h * 0.35, w - 20, h * 0.6, 14);
        paint(cr, pal::pink);
        ellipsePath(cr, w / 2, h * 0.4, w * 0.25, 8);
        fill(cr, darken(pal::pink, 0.4));
        cairo_move_to(cr, w * 0.35, h * 0.4);
        cairo_curve_to(cr, w * 0.35, h * 0.1, w * 0.55, h * 0.02, w * 0.6, h * 0.1);
        cairo_curve_to(cr, w * 0.6, h * 0.2, w * 0.7, h * 0.3, w * 0.65, h * 0.4);
        cairo_close_path(cr);
        paint(cr, pal::white, 3);
        heartPath(cr, w / 2, h * 0.68, 14);
        fill(cr, pal::white);
    });
    pack.add("2/scene/tancebang.png", 60, 160, "tool", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, w / 2 - 9, 20, 18, h - 40, 9);
        paint(cr, pal::white);
        ellipsePath(cr, w / 2, 22, 16, 16);
        paint(cr, hex(0x7dffb2), 3);
        roundRectPath(cr, w / 2 - 14, h - 60, 28, 44, 10);
        paint(cr, pal::teal, 3);
    });
    pack.add("2/scene/tuopan.png", 1024, 130, "furniture", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 40, 20, w - 80, h - 30, 40);
        paint(cr, hex(0xcfeeff), 4.5);
        roundRectPath(cr, 60, 36, w - 120, h - 64, 28);
        fill(cr, withAlpha(pal::white, 0.6));
    });
}

} // namespace tovi::art
