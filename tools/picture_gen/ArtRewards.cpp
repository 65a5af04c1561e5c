// Rewards and extras: trophies and their silhouettes, the trophy room, the collection cards and
// album, the screenshot frame and the more-games button.
#include <cmath>
#include <string>

#include "Figures.h"
#include "Icons.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Fills the pack with the reward pictures by handing it a name, a pixel size, a category and a
// drawing callback for each one. The callbacks get the canvas and its size, and the larger motifs
// go through helpers that pick a design from a running number. The cards are laid out in small
// units and enlarged by the cairo scale set just before. Where a helper clips, the clip sits
// between a save and a restore, so what follows can reach the whole card again. Numbers start at
// 1, with 0 kept for the card's back.
void card(cairo_t* cr, double w, double h, int id) {
    static const Color frames[] = {pal::red,      pal::orange,   pal::yellow,   pal::green,
                                   pal::teal,     pal::blue,     pal::purple,   pal::pink,
                                   hex(0xff7f50), hex(0x7ccf5f), hex(0x5fb3ff), hex(0xc78bff)};
    // The id is one-based and must be at least 1: id 1 takes the first colour and id 12 the last,
    // while 0 would give index -1.
    Color f = frames[(id - 1) % 12];
    roundRectPath(cr, 5, 5, w - 10, h - 10, 20);
    paint(cr, f, 4);
    roundRectPath(cr, 16, 16, w - 32, h - 60, 14);
    paint(cr, lighten(f, 0.75), 3);
    // The middle of the picture area, not of the card: on a 180 by 240 card the area runs from y =
    // 16 to 196, so cy is 106 and the strip below stays free for the stars.
    double cx = w / 2, cy = 16 + (h - 60) / 2;
    cairo_save(cr);
    // The area is traced a second time as a clip, so a motif larger than it is cut at the rounded
    // edge instead of running over the frame.
    roundRectPath(cr, 16, 16, w - 32, h - 60, 14);
    cairo_clip(cr);
    switch (id) {
    case 1:
        drawRenHead(cr, cx, cy + 8, 0.5, {Mouth::Smile, Eyes::Open});
        break;
    case 2:
        drawMaoHead(cr, cx, cy + 10, 0.48, {Mouth::Smile, Eyes::Open});
        break;
    case 3:
        drawMolar(cr, cx, cy, 90, 100, pal::white);
        break;
    case 4:
        cairo_save(cr);
        cairo_translate(cr, cx - 60, cy + 40);
        // Cairo's y axis points down, so a negative angle turns the handle up to the right. The
        // 140 unit handle starts at the translated origin, and the white block from 100 to 136
        // sits near its far end, on the upper side.
        cairo_rotate(cr, -0.8);
        roundRectPath(cr, 0, -8, 140, 16, 8);
        paint(cr, pal::blue);
        roundRectPath(cr, 100, -22, 36, 12, 4);
        paint(cr, pal::white, 3);
        cairo_restore(cr);
        break;
    case 5:
        drawFruit(cr, 5, cx, cy, 48);
        break;
    case 6:
        drawToy(cr, 2, cx, cy, 52);
        break;
    case 7:
        drawToy(cr, 1, cx, cy, 56);
        break;
    case 8:
        drawTrophy(cr, cx, cy + 60, 0.62, 1, false);
        break;
    case 9:
        drawSticker(cr, 1, cx, cy, 50);
        break;
    case 10:
        drawGerm(cr, cx, cy, 40, 2, true);
        break;
    case 11:
        drawSticker(cr, 8, cx, cy, 56);
        break;
    default:
        // Card 12 lands here, as would a number without a case of its own.
        drawSticker(cr, 2, cx, cy, 50);
        break;
    }
    // The clip has to go before the stars are drawn, because they lie below the picture area and
    // would be cut away entirely.
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        starPath(cr, w / 2 - 30 + i * 30, h - 28, 11, 5, 5);
        paint(cr, pal::yellow, 2.5);
    }
}

void cardBack(cairo_t* cr, double w, double h) {
    roundRectPath(cr, 5, 5, w - 10, h - 10, 20);
    paint(cr, hex(0x7a6bd1), 4);
    cairo_save(cr);
    roundRectPath(cr, 16, 16, w - 32, h - 32, 14);
    cairo_clip(cr);
    // The lattice starts before the card and runs past it, so the clip trims it and no bare margin
    // is left. Odd rows move by half a column; for j = -1 the remainder is -1 and the row moves
    // left by 20, which gives the same stagger because columns are 40 apart.
    for (int j = -2; j < 12; ++j)
        for (int i = -2; i < 8; ++i) {
            starPath(cr, i * 40 + (j % 2) * 20, j * 36, 8, 3.5, 5);
            fill(cr, withAlpha(pal::white, 0.18));
        }
    cairo_restore(cr);
    // The border is stroked after the clip is gone; inside it the outer half of the line would be
    // lost.
    roundRectPath(cr, 16, 16, w - 32, h - 32, 14);
    stroke(cr, withAlpha(pal::white, 0.7), 3);
    text(cr, "?", w / 2, h / 2, h * 0.4, pal::yellow, true);
}

void appIcon(cairo_t* cr, double w, double h, int k) {
    static const Color bgs[] = {pal::pink, pal::sky, pal::yellow, pal::green};
    roundRectPath(cr, 6, 6, w - 12, h - 12, 26);
    // As with the cards, k counts from 1, and 4 is drawn by the default case below.
    paint(cr, bgs[(k - 1) % 4]);
    switch (k) {
    case 1:
        drawMaoHead(cr, w / 2, h / 2 + 8, 0.3, {Mouth::Smile, Eyes::Open});
        break;
    case 2:
        drawToy(cr, 4, w / 2, h / 2, 34);
        break;
    case 3:
        drawFruit(cr, 3, w / 2, h / 2, 34);
        break;
    default:
        drawToy(cr, 6, w / 2, h / 2, 36);
        break;
    }
}

} // namespace

void addRewardArt(Pack& pack) {
    // Both versions of a trophy share canvas, position and scale and differ just in the last
    // argument, so one can replace the other without a jump. The callbacks capture k by value and
    // thus keep their own number after the loop moves on.
    for (int k = 1; k <= 6; ++k) {
        pack.add("jiangbei/jiangbei" + std::to_string(k) + ".png", 170, 210, "trophy",
                 [k](cairo_t* cr, double w, double h) { drawTrophy(cr, w / 2, h - 6, 1, k, false); });
        pack.add("jiangbei/jiangbeihui" + std::to_string(k) + ".png", 170, 210, "trophy",
                 [k](cairo_t* cr, double w, double h) { drawTrophy(cr, w / 2, h - 6, 1, k, true); });
    }
    // The ranges repeat the loop's bounds as text, so a change to one needs a change to the other.
    pack.series("jiangbei/jiangbei{n}.png", "n=1..6");
    pack.series("jiangbei/jiangbeihui{n}.png", "n=1..6");
    pack.add("jiangbei/guang.png", 420, 420, "effect", [](cairo_t* cr, double w, double h) {
        for (int i = 0; i < 12; ++i) {
            // Rays begin 30 degrees apart and are about 13 degrees wide, which leaves gaps of
            // about 17 degrees.
            double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
            cairo_move_to(cr, w / 2, h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a0) * w / 2, h / 2 + std::sin(a0) * h / 2);
            cairo_line_to(cr, w / 2 + std::cos(a1) * w / 2, h / 2 + std::sin(a1) * h / 2);
            cairo_close_path(cr);
        }
        // The wedges have gathered in one path and are filled together. The gradient keeps one
        // colour and lowers only its opacity, reaching zero at w / 2, where the rays end, so their
        // straight outer edges don't show.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 10, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.6, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the pattern while it is the source; this call
        // gives up the one from the create call, which would otherwise leak.
        cairo_pattern_destroy(g);
    });
    pack.add("jiangbei/bg.png", 1024, 680, "background", [](cairo_t* cr, double w, double h) {
        setColor(cr, hex(0xfbe3c4));
        cairo_paint(cr);
        // A stripe 40 wide in every 80 leaves equal bands of wall between them.
        for (int i = 0; i * 80 < w; ++i) {
            cairo_rectangle(cr, i * 80, 0, 40, h);
            fill(cr, withAlpha(pal::white, 0.25));
        }
        cairo_rectangle(cr, 0, h * 0.82, w, h * 0.18);
        paint(cr, hex(0xa8693f), 0);
        // The shelves and the banner are their own pictures (jiangbei/shelf.png, banner.png),
        // placed with the trophies so that they stay in sight whatever the window's shape.
    });
    pack.add("jiangbei/banner.png", 450, 100, "furniture", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 5, 5, w - 10, h - 10, 40);
        paint(cr, pal::red, 4.5);
        starPath(cr, w / 2, h / 2, 30, 14, 5);
        paint(cr, pal::yellow, 3.5);
        for (double x : {w / 2 - 150, w / 2 + 150}) {
            starPath(cr, x, h / 2, 20, 9, 5);
            paint(cr, pal::yellow, 3);
        }
    });
    pack.add("jiangbei/shelf.png", 900, 60, "furniture", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 6, 10, w - 12, h - 24, 10);
        paint(cr, pal::wood, 4);
        // The two feet start at y = 42 while the board ends at 46, so they overlap its lower edge
        // and no gap opens between them.
        roundRectPath(cr, 40, h - 18, 30, 14, 4);
        roundRectPath(cr, w - 70, h - 18, 30, 14, 4);
        paint(cr, darken(pal::wood, 0.2), 3);
    });

    // Collection cards: 0 is the closed card's back. They are drawn three times larger than
    // they stand in the album's grid, so that an enlarged card stays sharp.
    constexpr int kCardZoom = 3;
    pack.add("collect/card_0.png", 180 * kCardZoom, 240 * kCardZoom, "card",
             [](cairo_t* cr, double w, double h) {
                 // The canvas is 540 by 720, but after scaling the card is still laid out as 180
                 // by 240. Dividing w and h by the same factor keeps the fixed insets, radii and
                 // line widths in proportion.
                 cairo_scale(cr, kCardZoom, kCardZoom);
                 cardBack(cr, w / kCardZoom, h / kCardZoom);
             });
    for (int id = 1; id <= 12; ++id)
        pack.add("collect/card_" + std::to_string(id) + ".png", 180 * kCardZoom, 240 * kCardZoom, "card",
                 [id](cairo_t* cr, double w, double h) {
                     cairo_scale(cr, kCardZoom, kCardZoom);
                     card(cr, w / kCardZoom, h / kCardZoom, id);
                 });
    // The range starts at 0 because the back shares the cards' naming pattern.
    pack.series("collect/card_{n}.png", "n=0..12");
    pack.add("collect/album.png", 660, 980, "panel", [](cairo_t* cr, double w, double h) {
        drawPanel(cr, 8, 8, w - 16, h - 24, hex(0x7fc8ff));
        roundRectPath(cr, w / 2 - 160, 30, 320, 70, 34);
        paint(cr, pal::pink, 4);
        drawIcon(cr, Icon::Cards, w / 2, 65, 26);
    });

    // Screenshot panel.
    // Twice the pixels: the panel stretches it with the window (printscreen.json halves its scale).
    // So it is as dense as a window of density 2 needs.
    pack.add("printscreen/kuang.png", 1240, 920, "panel",
             withPixels(2,
                        [](cairo_t* cr, double w, double h) {
                            // a ring to the picture's edges, since the captured picture fills the frame's
                            // whole box: it shows only through the rounded hole in the middle
                            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                            // Under the even-odd rule a point inside both outlines counts as
                            // outside, so the middle stays transparent and only the ring between
                            // them is coloured.
                            cairo_rectangle(cr, 0, 0, w, h);
                            roundRectPath(cr, 30, 30, w - 60, h - 60, 16);
                            fill(cr, hex(0xffd36b));
                            // Insetting by half the line's width of 5 keeps the outer line whole
                            // within the picture.
                            cairo_rectangle(cr, 2.5, 2.5, w - 5, h - 5);
                            roundRectPath(cr, 30, 30, w - 60, h - 60, 16);
                            stroke(cr, pal::ink, 5);
                            // The fill rule is context state, so it goes back to cairo's default
                            // before the stars are filled.
                            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                            for (int i = 0; i < 4; ++i) {
                                // The two binary digits of i choose the corner: i = 1 is top
                                // right, i = 2 bottom left, i = 3 bottom right.
                                double x = i % 2 ? w - 18 : 18, y = i / 2 ? h - 18 : 18;
                                starPath(cr, x, y, 16, 7, 5);
                                paint(cr, pal::pink, 3);
                            }
                        }),
             Dense::No);

    // More-games button: a frame, four app pictures that take turns, and a pulsing flag.
    auto frame = [](cairo_t* cr, double w, double h) {
        // Only the corner radii follow the size, 24.8 for the large button and 12.8 for the small
        // one; insets and line widths stay fixed, so the small frame looks heavier.
        roundRectPath(cr, 6, 6, w - 12, h - 12, w * 0.2);
        paint(cr, pal::white, 4.5);
        roundRectPath(cr, 13, 13, w - 26, h - 26, w * 0.16);
        stroke(cr, pal::yellow, 5);
    };
    // The button of moregames.json (icons centred at (60, 62), the flag at (104, 108)) and the
    // small one of moregames_btn.json (icons at 0.46 at (32, 33), the flag at (55, 56)), as big as
    // the bar's buttons beside it.
    pack.add("moregames/button.png", 124, 124, "button", frame);
    pack.add("moregames/btn_small.png", 64, 64, "button", frame);
    for (int k = 1; k <= 4; ++k)
        pack.add("moregames/icon" + std::to_string(k) + ".png", 120, 120, "button",
                 [k](cairo_t* cr, double w, double h) { appIcon(cr, w, h, k); });
    pack.series("moregames/icon{n}.png", "n=1..4");
    pack.add("moregames/flag.png", 70, 70, "badge", [](cairo_t* cr, double w, double h) {
        starPath(cr, w / 2, h / 2 + 2, w * 0.46, w * 0.3, 10);
        paint(cr, pal::red, 3);
        drawIcon(cr, Icon::Star, w / 2, h / 2 + 2, w * 0.2);
    });
}

} // namespace tovi::art
