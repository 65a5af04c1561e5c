// The three mini-games (drawn for the 680 x 1024 portrait design): whack-a-mole
// ("minigame/dishu/"), catch the fruit ("minigame/jieshuiguo/"), the bottle game
// ("minigame/rongpingzi/"), their pause buttons, and the game chooser's pictures.
#include <cmath>
#include <string>

#include "Figures.h"
#include "Icons.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Draws the pictures of three small games and of the buttons that choose them, and registers them
// with the pack. The functions up here draw single objects, some of which serve twice: the mole
// and the bottle appear in their games and again in gameThumb. Numbered pictures come from loops,
// and the series calls after them repeat the same ranges, so the two have to change together. The
// backgrounds are layered from the sky forward, and their scatter comes from generators with
// constant seeds, where the order of the draws fixes the layout.
void mole(cairo_t* cr, double cx, double cy, double r) {
    // cy is the level of the face, not the body's middle: the body spans from 0.7 r above it to
    // 1.3 r below. With r = 48 and cy = 54.6 that is about 21 to 117 in a picture 130 high.
    ellipsePath(cr, cx, cy + r * 0.3, r * 0.85, r);
    paint(cr, hex(0x9c6b4a));
    ellipsePath(cr, cx, cy + r * 0.5, r * 0.55, r * 0.55);
    fill(cr, hex(0xe8c4a0));
    for (double m : {-1.0, 1.0}) {
        ellipsePath(cr, cx + m * r * 0.3, cy - r * 0.15, r * 0.1, r * 0.13);
        fill(cr, pal::ink);
        // The glint is set at 0.28 r against the eye's 0.3 r, so in both eyes it shifts slightly
        // towards the nose and upwards.
        ellipsePath(cr, cx + m * r * 0.28, cy - r * 0.2, r * 0.04, r * 0.04);
        fill(cr, pal::white);
    }
    ellipsePath(cr, cx, cy + r * 0.12, r * 0.16, r * 0.12);
    paint(cr, hex(0xff7a9a), 2.5);
    roundRectPath(cr, cx - r * 0.12, cy + r * 0.28, r * 0.24, r * 0.16, 3);
    paint(cr, pal::white, 2);
}

// The symbol is raised 3 pixels above the button's centre. The radius comes from the width alone,
// so the picture should be square; at 96 it is 42.
void pauseButton(cairo_t* cr, double w, double h, Color c) {
    drawRoundButton(cr, w / 2, h / 2, w / 2 - 6, c);
    drawIcon(cr, Icon::Pause, w / 2, h / 2 - 3, w * 0.28);
}

void plusOne(cairo_t* cr, double w, double h, Color c) {
    text(cr, "+1", w / 2, h / 2, h * 0.7, c, true);
}

// Draws bottle k, counted from 1. The colour repeats after eight, but k = 0 would give the index
// -1, so numbers below 1 are not allowed. Widths follow w and heights mostly h, which lets the
// chooser's button use a shorter bottle of 70 by 120.
void bottle(cairo_t* cr, double w, double h, int k) {
    static const Color glass[] = {hex(0x8fe3ff), hex(0x9be36a), hex(0xffb3d1), hex(0xffd36b),
                                  hex(0xc5a3ff), hex(0xff9f8f), hex(0x7fe0c8), hex(0xfff08a)};
    Color c = glass[(k - 1) % 8];
    double cx = w / 2;
    cairo_move_to(cr, cx - w * 0.16, 10);
    cairo_line_to(cr, cx + w * 0.16, 10);
    cairo_line_to(cr, cx + w * 0.16, h * 0.28);
    // The shoulder widens from the neck's 0.16 w to the full 0.44 w on either side; at w = 70 this
    // leaves about 4 pixels for the outline.
    cairo_curve_to(cr, cx + w * 0.44, h * 0.34, cx + w * 0.44, h * 0.4, cx + w * 0.44, h * 0.5);
    cairo_line_to(cr, cx + w * 0.44, h - 20);
    cairo_curve_to(cr, cx + w * 0.44, h - 6, cx + w * 0.36, h - 6, cx + w * 0.3, h - 6);
    cairo_line_to(cr, cx - w * 0.3, h - 6);
    cairo_curve_to(cr, cx - w * 0.36, h - 6, cx - w * 0.44, h - 6, cx - w * 0.44, h - 20);
    cairo_line_to(cr, cx - w * 0.44, h * 0.5);
    cairo_curve_to(cr, cx - w * 0.44, h * 0.4, cx - w * 0.44, h * 0.34, cx - w * 0.16, h * 0.28);
    cairo_close_path(cr);
    paint(cr, c);
    // The cap comes after the glass and covers the flat upper edge of the neck at y = 10.
    roundRectPath(cr, cx - w * 0.2, 4, w * 0.4, h * 0.08, 5);
    paint(cr, pal::red, 3);
    roundRectPath(cr, cx - w * 0.34, h * 0.56, w * 0.68, h * 0.22, 8);
    paint(cr, pal::white, 3);
    // The label's sticker is one ahead of the bottle's number and wraps: bottle 1 gets sticker 2,
    // bottle 7 gets 8 and bottle 8 gets 1.
    drawSticker(cr, (k % 8) + 1, cx, h * 0.67, w * 0.16);
    shine(cr, cx - w * 0.24, h * 0.5, w * 0.06, h * 0.16, 0.7);
}

// The style, from 1 to 4, picks the base colour and k shades it: 1 as it is, 2 lighter, 3 darker.
// The length is not decided here but comes in as w.
void plank(cairo_t* cr, double w, double h, int k, int style) {
    static const Color styles[] = {pal::wood, hex(0xff9f6b), hex(0x7f8fd6), hex(0xff9bd0)};
    Color c = styles[(style - 1) % 4];
    if (k == 2)
        c = lighten(c, 0.15);
    else if (k == 3)
        c = darken(c, 0.1);
    // A corner radius of half the board's height makes the ends fully round: 16 for a picture 40
    // high.
    roundRectPath(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
    paint(cr, c);
    // Three seams at the quarters of the length, so at 60, 120 and 180 on the widest plank.
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, w * i / 4.0, 8);
        cairo_line_to(cr, w * i / 4.0, h - 8);
    }
    stroke(cr, withAlpha(darken(c, 0.3), 0.5), 2.5);
    shine(cr, w / 2, h * 0.35, w * 0.4, h * 0.12, 0.5);
}

// The game number indexes the colours directly without wrapping, so it must be 0, 1 or 2. Number 2
// is drawn by the default case.
void gameThumb(cairo_t* cr, double w, double h, int game) {
    static const Color bgs[] = {hex(0x95d86f), hex(0xffc36b), hex(0x8fd6ff)};
    roundRectPath(cr, 6, 6, w - 12, h - 12, 34);
    paint(cr, bgs[game], 4.5);
    switch (game) {
    case 0:
        // The hole lies behind the mole, whose lower end reaches into it, so the animal seems to
        // stand in the ground.
        ellipsePath(cr, w / 2, h * 0.72, w * 0.34, h * 0.1);
        fill(cr, hex(0x5b3a24));
        mole(cr, w / 2, h * 0.46, w * 0.24);
        break;
    case 1:
        drawFruit(cr, 1, w * 0.35, h * 0.3, 26);
        drawFruit(cr, 3, w * 0.66, h * 0.4, 24);
        roundRectPath(cr, w * 0.26, h * 0.6, w * 0.48, h * 0.22, 16);
        paint(cr, pal::wood);
        break;
    default:
        cairo_save(cr);
        // The bottle draws from its own upper left corner, so the context moves there and turns
        // clockwise around that point. At 220 pixels the foot's middle comes to about (67, 163),
        // just above the plank at 167.
        cairo_translate(cr, w * 0.36, h * 0.2);
        cairo_rotate(cr, 0.4);
        bottle(cr, 70, 120, 1);
        cairo_restore(cr);
        roundRectPath(cr, w * 0.16, h * 0.76, w * 0.68, 20, 10);
        paint(cr, pal::wood, 3);
        break;
    }
}

} // namespace

// Registers the pictures game by game. Loop numbers are captured by value, so a drawing keeps its
// own number whenever it is run.
void addMiniGameArt(Pack& pack) {
    // Whack-a-mole.
    pack.add("minigame/dishu/bg.png", 680, 1024, "background", [](cairo_t* cr, double w, double h) {
        paintVertical(cr, h, hex(0x8fd6ff), hex(0xdff6ff));
        ellipsePath(cr, 110, 110, 56, 56);
        paint(cr, pal::yellow, 4);
        cloudPath(cr, 480, 130, 80, 34, 7);
        paint(cr, pal::white, 3);
        // a row of round bushes on the horizon, a fence, then the meadow; the fence lies within
        // the band that covering a 19.5:9 window shows (y from 355 to 669)
        for (int i = 0; i < 8; ++i) {
            // The bushes come before the meadow, which then hides their lower edges below the
            // ridge.
            cloudPath(cr, 40 + i * 92, h * 0.345, 56, 40, 7);
            paint(cr, darken(pal::grass, 0.12), 3);
        }
        // The ridge is kept apart because it is used twice: closed down to the bottom for the
        // fill, then alone for the ink line. Outlining the closed shape would also draw along the
        // picture's sides. Its ends lie 4 pixels outside the picture, so the line shows no ends.
        auto ridge = [&] {
            cairo_move_to(cr, -4, h * 0.38);
            cairo_curve_to(cr, w * 0.3, h * 0.35, w * 0.6, h * 0.41, w + 4, h * 0.37);
        };
        ridge();
        cairo_line_to(cr, w + 4, h);
        cairo_line_to(cr, -4, h);
        cairo_close_path(cr);
        paint(cr, pal::grass, 0);
        ridge();
        stroke(cr, pal::ink, 3.5);
        for (int i = 0; i < 10; ++i) {
            // The posts stand 72 apart from x = 20 to 668 and end at about y = 426. The rail is
            // painted after them and so runs across their front.
            roundRectPath(cr, 20 + i * 72, h * 0.355, 16, 62, 6);
            paint(cr, pal::wood, 3);
        }
        roundRectPath(cr, -10, h * 0.37, w + 20, 12, 6);
        paint(cr, pal::wood, 3);
        // One generator serves both tufts and flowers, so another number of tufts would also move
        // every flower.
        Rng rng(12);
        for (int i = 0; i < 40; ++i) {
            // Tufts start at 0.46 h, about 471, and rise 12, which keeps them below the foot of
            // the fence.
            double x = rng.uniform(0, w), y = rng.uniform(h * 0.46, h);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 4, y - 12);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 4, y - 12);
            stroke(cr, darken(pal::grass, 0.2), 3);
        }
        for (int i = 0; i < 14; ++i)
            drawSticker(cr, 3, rng.uniform(20, w - 20), rng.uniform(h * 0.48, h - 20), 9);
    });
    pack.add("minigame/dishu/dong.png", 170, 90, "game", [](cairo_t* cr, double w, double h) {
        ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 8);
        paint(cr, hex(0x8a5a3a), 4);
        // The dark opening sits 4 pixels lower than the rim around it, so the rim is 16 thick at
        // the back and 8 at the front, which gives the view from above.
        ellipsePath(cr, w / 2, h / 2 + 4, w / 2 - 22, h / 2 - 20);
        fill(cr, hex(0x3b2418));
    });
    pack.add("minigame/dishu/dong_qian.png", 170, 60, "game", [](cairo_t* cr, double w, double h) {
        // the front lip of a hole, drawn over a mole that sinks into it
        cairo_move_to(cr, 6, 8);
        // Two curves between the same end points form a crescent. The lower reaches y = 44 in the
        // middle and the upper about 27, so the lip is some 17 thick there and tapers to nothing
        // at the sides.
        cairo_curve_to(cr, 20, h - 4, w - 20, h - 4, w - 6, 8);
        cairo_curve_to(cr, w - 30, h * 0.55, 30, h * 0.55, 6, 8);
        cairo_close_path(cr);
        paint(cr, hex(0x8a5a3a), 4);
    });
    pack.add("minigame/dishu/dishu1.png", 120, 130, "game",
             [](cairo_t* cr, double w, double h) { mole(cr, w / 2, h * 0.42, 48); });
    pack.add("minigame/dishu/zhadan.png", 120, 130, "game",
             [](cairo_t* cr, double w, double h) { drawBomb(cr, w / 2 - 6, h * 0.58, 52); });
    pack.add("minigame/dishu/dadishu1.png", 150, 150, "game", [](cairo_t* cr, double w, double h) {
        // a squeaky toy hammer, handle at the lower right (its anchor is the lower-right corner)
        cairo_save(cr);
        // The origin is the handle's end near the lower right corner, and the turn by -45 degrees
        // points the local upward direction to the upper left. The head's middle, 139 along the
        // handle, comes to about (38, 38).
        cairo_translate(cr, w - 14, h - 14);
        cairo_rotate(cr, -M_PI / 4);
        roundRectPath(cr, -9, -w * 0.8, 18, w * 0.8, 8);
        paint(cr, pal::yellow);
        // The head ends at -116 and the handle at -120, an overlap of 4 that hides the joint.
        roundRectPath(cr, -46, -w * 1.08, 92, 46, 20);
        paint(cr, pal::red);
        roundRectPath(cr, -50, -w * 1.06, 16, 42, 7);
        roundRectPath(cr, 34, -w * 1.06, 16, 42, 7);
        paint(cr, pal::white, 3);
        cairo_restore(cr);
    });
    pack.add("minigame/dishu/plus.png", 90, 60, "game",
             [](cairo_t* cr, double w, double h) { plusOne(cr, w, h, pal::yellow); });
    pack.add("minigame/dishu/A2.png", 96, 96, "button",
             [](cairo_t* cr, double w, double h) { pauseButton(cr, w, h, pal::orange); });

    // Catch the fruit: fruits 1..8, the bomb 9.
    pack.add("minigame/jieshuiguo/bg.png", 680, 1024, "background", [](cairo_t* cr, double w, double h) {
        paintVertical(cr, h, hex(0xffe3b3), hex(0xfff6e0));
        // sun and clouds
        ellipsePath(cr, w - 110, 120, 60, 60);
        paint(cr, pal::yellow, 4);
        cloudPath(cr, 170, 150, 80, 30, 7);
        paint(cr, pal::white, 3);
        // far hills
        auto ridge = [&] {
            cairo_move_to(cr, -4, h * 0.72);
            cairo_curve_to(cr, w * 0.25, h * 0.62, w * 0.5, h * 0.7, w * 0.7, h * 0.64);
            cairo_curve_to(cr, w * 0.85, h * 0.6, w * 0.95, h * 0.66, w + 4, h * 0.66);
        };
        ridge();
        cairo_line_to(cr, w + 4, h);
        cairo_line_to(cr, -4, h);
        cairo_close_path(cr);
        paint(cr, lighten(pal::grass, 0.35), 0);
        ridge();
        stroke(cr, pal::ink, 3);
        // three fruit trees of different sizes
        const double trees[][3] = {{100, 0.62, 1.0}, {350, 0.56, 1.2}, {590, 0.64, 0.9}};
        Rng rng(77);
        for (const auto& t : trees) {
            const double x = t[0], top = h * t[1], k = t[2];
            // The trunks all end at 0.86 h whatever their top is, so the height is worked out from
            // there.
            roundRectPath(cr, x - 22 * k, top, 44 * k, h * 0.86 - top, 14);
            paint(cr, pal::brown);
            cloudPath(cr, x, top - 10, 120 * k, 95 * k, 9);
            paint(cr, pal::green);
            shine(cr, x - 40 * k, top - 60 * k, 50 * k, 24 * k, 0.35);
            for (int f = 0; f < 5; ++f) {
                // The three trees share one generator, so changing the fruit count of one moves
                // the fruit on the trees after it. The offsets grow with k, like the crown.
                double fx = x + rng.uniform(-90, 90) * k, fy = top - 10 + rng.uniform(-70, 60) * k;
                drawFruit(cr, f % 2 ? 3 : 1, fx, fy, 15 * k);
            }
        }
        // The grass begins at 0.84 h, above the ends of the trunks, and is painted last so that
        // the trees stand in it.
        cairo_rectangle(cr, 0, h * 0.84, w, h * 0.16);
        paint(cr, pal::grass, 0);
    });
    for (int k = 1; k <= 8; ++k)
        pack.add("minigame/jieshuiguo/node" + std::to_string(k) + ".png", 100, 100, "game",
                 [k](cairo_t* cr, double w, double h) { drawFruit(cr, k, w / 2, h / 2 + 4, 40); });
    pack.add("minigame/jieshuiguo/node9.png", 100, 100, "game",
             [](cairo_t* cr, double w, double h) { drawBomb(cr, w / 2 - 4, h / 2 + 10, 40); });
    // This range joins the eight fruits of the loop and the bomb added on its own as number 9.
    pack.series("minigame/jieshuiguo/node{n}.png", "n=1..9");
    pack.add("minigame/jieshuiguo/lanzi.png", 220, 120, "game", [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, 8, 14);
        cairo_line_to(cr, w - 8, 14);
        cairo_line_to(cr, w - 30, h - 8);
        cairo_line_to(cr, 30, h - 8);
        cairo_close_path(cr);
        paint(cr, pal::wood, 4);
        // The basket's outline is built again as a clip, so the slanted weave stays within its
        // sloping sides.
        cairo_save(cr);
        cairo_move_to(cr, 8, 14);
        cairo_line_to(cr, w - 8, 14);
        cairo_line_to(cr, w - 30, h - 8);
        cairo_line_to(cr, 30, h - 8);
        cairo_close_path(cr);
        cairo_clip(cr);
        for (int i = 0; i < 12; ++i) {
            cairo_move_to(cr, i * 24 - 20, 0);
            cairo_line_to(cr, i * 24 + 40, h);
            cairo_move_to(cr, i * 24 + 40, 0);
            cairo_line_to(cr, i * 24 - 20, h);
        }
        // Both directions of the weave go into one stroke, so the half-transparent colour does not
        // darken where the strips cross.
        stroke(cr, withAlpha(darken(pal::wood, 0.3), 0.6), 4);
        // The clip has to be lifted before the rim is drawn, since the rim is wider than the
        // basket's body and its ends would be cut off.
        cairo_restore(cr);
        roundRectPath(cr, 2, 6, w - 4, 20, 10);
        paint(cr, darken(pal::wood, 0.1), 3.5);
    });
    pack.add("minigame/jieshuiguo/lanzi_hou.png", 220, 60, "game", [](cairo_t* cr, double w, double h) {
        // the inside back of the basket, behind the caught fruit
        ellipsePath(cr, w / 2, h / 2 + 10, w / 2 - 8, h / 2 - 8);
        paint(cr, darken(pal::wood, 0.3), 3);
    });
    pack.add("minigame/jieshuiguo/plus.png", 90, 60, "game",
             [](cairo_t* cr, double w, double h) { plusOne(cr, w, h, pal::green); });
    pack.add("minigame/jieshuiguo/A2.png", 96, 96, "button",
             [](cairo_t* cr, double w, double h) { pauseButton(cr, w, h, pal::green); });

    // Bottle game: bottles 1..8, planks 1..3 in the four looks 1..4, one background per look.
    for (int k = 1; k <= 8; ++k)
        pack.add("minigame/rongpingzi/pingzi" + std::to_string(k) + ".png", 70, 140, "game",
                 [k](cairo_t* cr, double w, double h) { bottle(cr, w, h, k); });
    pack.series("minigame/rongpingzi/pingzi{n}.png", "n=1..8");
    // Indexed with k - 1, so plank 1 is the longest; all four looks of a plank have the same
    // width.
    static const int plankWidths[] = {240, 190, 150};
    for (int k = 1; k <= 3; ++k)
        for (int style = 1; style <= 4; ++style)
            pack.add("minigame/rongpingzi/tiaoban" + std::to_string(k) + "_" + std::to_string(style) + ".png",
                     plankWidths[k - 1], 40, "game",
                     [k, style](cairo_t* cr, double w, double h) { plank(cr, w, h, k, style); });
    pack.series("minigame/rongpingzi/tiaoban{n}_{s}.png", "n=1..3 s=1..4");
    // Upper and lower sky colour per look. The table is static, so the lambdas can read it without
    // capturing it, even after this function has returned.
    static const std::uint32_t skies[4][2] = {
        {0x8fd6ff, 0xe6f7ff}, {0xff9f6b, 0xffe0b3}, {0x2f3a78, 0x6a6fc4}, {0xffb3d9, 0xfff0f8}};
    for (int style = 1; style <= 4; ++style)
        pack.add("minigame/rongpingzi/bg" + std::to_string(style) + ".png", 680, 1024, "background",
                 [style](cairo_t* cr, double w, double h) {
                     paintVertical(cr, h, hex(skies[style - 1][0]), hex(skies[style - 1][1]));
                     // The seeds 31 to 34 give each look its own scatter.
                     Rng rng(30 + style);
                     for (int i = 0; i < 8; ++i) {
                         double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.8);
                         // Look 3 has the dark sky: it gets stars where the others get clouds, and
                         // a darker ground below.
                         if (style == 3) {
                             starPath(cr, x, y, 10, 4, 5);
                             fill(cr, withAlpha(pal::yellow, 0.8));
                         } else {
                             cloudPath(cr, x, y, 60, 24, 7);
                             paint(cr, withAlpha(pal::white, 0.9), 3);
                         }
                     }
                     cairo_move_to(cr, 0, h * 0.9);
                     cairo_curve_to(cr, w * 0.3, h * 0.84, w * 0.7, h * 0.94, w, h * 0.88);
                     cairo_line_to(cr, w, h);
                     cairo_line_to(cr, 0, h);
                     cairo_close_path(cr);
                     paint(cr, style == 3 ? hex(0x3c5a3a) : pal::grass, 0);
                 });
    pack.series("minigame/rongpingzi/bg{s}.png", "s=1..4");
    pack.add("minigame/rongpingzi/A2.png", 96, 96, "button",
             [](cairo_t* cr, double w, double h) { pauseButton(cr, w, h, pal::blue); });

    // The chooser's buttons.
    pack.add("minigame/dadishu.png", 220, 220, "button",
             [](cairo_t* cr, double w, double h) { gameThumb(cr, w, h, 0); });
    pack.add("minigame/jieshuiguo.png", 220, 220, "button",
             [](cairo_t* cr, double w, double h) { gameThumb(cr, w, h, 1); });
    pack.add("minigame/rongpingzi.png", 220, 220, "button",
             [](cairo_t* cr, double w, double h) { gameThumb(cr, w, h, 2); });
}

} // namespace tovi::art
