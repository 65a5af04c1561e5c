// The feeding step: the foods on the table, the walnut and snack popups, the thought bubbles and
// the pictures the step names ("1/guocheng/...", "1/zhuomian/..."); extras under "1/scene/".
#include <cmath>

#include "Figures.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Draws the pictures of the feeding scene with cairo and hands them to the pack under fixed paths.
// The small functions draw one thing around a centre or inside a width and height, and addFeedArt
// wraps them in lambdas along with a path, a size and a kind. Shapes are painted from back to
// front, so the order of the paint calls decides what covers what. Some functions serve several
// pictures: the bag is drawn open and closed, the box upright and tipped. Scattered kibble comes
// from generators seeded with constants inside the drawing, so it does not depend on earlier
// pictures.
void walnut(cairo_t* cr, double cx, double cy, double r) {
    cloudPath(cr, cx, cy, r * 0.82, r * 0.78, 9);
    paint(cr, hex(0xc98b4f));
    cairo_move_to(cr, cx, cy - r * 0.85);
    cairo_curve_to(cr, cx - r * 0.15, cy - r * 0.3, cx + r * 0.15, cy + r * 0.3, cx, cy + r * 0.85);
    stroke(cr, darken(hex(0xc98b4f), 0.35), 3);
    // Four rows of ridges at -0.5, -0.17, 0.16 and 0.49 of r from the centre, with a gap at the
    // middle for the seam. They gather in one path for a single stroke. The bend of 8 is in
    // pixels, so ridges look flatter on the large walnut (r 104) than on the small one (r 48).
    for (int i = 0; i < 4; ++i) {
        double y = cy - r * 0.5 + i * r * 0.33;
        cairo_move_to(cr, cx - r * 0.6, y);
        cairo_curve_to(cr, cx - r * 0.4, y - 8, cx - r * 0.25, y + 8, cx - r * 0.1, y);
        cairo_move_to(cr, cx + r * 0.1, y);
        cairo_curve_to(cr, cx + r * 0.25, y - 8, cx + r * 0.4, y + 8, cx + r * 0.6, y);
    }
    stroke(cr, darken(hex(0xc98b4f), 0.25), 2.5);
    shine(cr, cx - r * 0.35, cy - r * 0.35, r * 0.2, r * 0.15, 0.5);
}

// Draws the nut as two lobes, 0.28 r to either side of the centre. A lobe is about 0.34 r in
// half-width, so the two overlap in the middle and the right one, painted second, lies on top.
void kernel(cairo_t* cr, double cx, double cy, double r) {
    for (double m : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, cx + m * r * 0.28, cy);
        cloudPath(cr, 0, 0, r * 0.34, r * 0.6, 6);
        // The path is not part of the state that cairo saves, so the lobe survives this restore
        // and is painted where the translation put it.
        cairo_restore(cr);
        paint(cr, hex(0xf0c98a), 3);
    }
    shine(cr, cx - r * 0.3, cy - r * 0.3, r * 0.12, r * 0.18, 0.6);
}

// Half a shell, with its rim along the local x axis from -r to r and rot in radians turning it
// around (cx, cy). The control points at -1.1 r lift the dome to three quarters of that, so r = 50
// gives a height of about 41.
void shell(cairo_t* cr, double cx, double cy, double r, double rot) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    cairo_move_to(cr, -r, 0);
    cairo_curve_to(cr, -r, -r * 1.1, r, -r * 1.1, r, 0);
    cairo_curve_to(cr, r * 0.4, r * 0.25, -r * 0.4, r * 0.25, -r, 0);
    cairo_close_path(cr);
    // Restoring before the paint keeps the rotated path but brings back the caller's coordinates
    // for the paint itself.
    cairo_restore(cr);
    paint(cr, hex(0xc98b4f), 3);
}

// Here cy is the height of the rim, not the middle: the body hangs 0.38 w below it. With w = 178
// and cy = 30, as used below, the bottom lies at about 98 in a picture 110 high.
void bowl(cairo_t* cr, double cx, double cy, double w, bool full) {
    // The food goes first, because the body painted afterwards hides the part of the heap that
    // reaches below the rim.
    if (full) {
        cloudPath(cr, cx, cy - w * 0.06, w * 0.38, w * 0.12, 10);
        paint(cr, hex(0xb5703a), 3);
        Rng rng(3);
        for (int i = 0; i < 14; ++i) {
            // The kibble centres lie between 0.16 w and 0.04 w above the rim, so the body cuts off
            // none of them. x, y and the angle are taken from the generator in this order; another
            // draw in between would change the whole heap.
            double x = cx + rng.uniform(-w * 0.32, w * 0.32),
                   y = cy - w * 0.08 + rng.uniform(-w * 0.08, w * 0.04);
            starPath(cr, x, y, 6, 3.5, 4, rng.uniform(0, 90));
            fill(cr, i % 2 ? hex(0xd8914e) : hex(0x8f5228));
        }
    }
    cairo_move_to(cr, cx - w / 2, cy);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_curve_to(cr, cx + w / 2, cy + w * 0.32, cx + w * 0.3, cy + w * 0.38, cx, cy + w * 0.38);
    cairo_curve_to(cr, cx - w * 0.3, cy + w * 0.38, cx - w / 2, cy + w * 0.32, cx - w / 2, cy);
    cairo_close_path(cr);
    paint(cr, pal::blue);
    for (int i = 0; i < 3; ++i) {
        double x = cx - w * 0.2 + i * w * 0.2, y = cy + w * 0.18;
        ellipsePath(cr, x, y + 3, w * 0.04, w * 0.035);
        fill(cr, withAlpha(pal::white, 0.9));
    }
}

// The box fills the given width and height by proportion, but corner radii, the fish's eye and a
// few offsets are fixed pixels. Both uses therefore pass 150 by 170, and the tipped picture turns
// the context instead of changing the size.
void catFoodBox(cairo_t* cr, double w, double h) {
    roundRectPath(cr, w * 0.12, h * 0.14, w * 0.76, h * 0.8, 14);
    paint(cr, pal::purple);
    roundRectPath(cr, w * 0.08, h * 0.06, w * 0.84, h * 0.16, 8);
    paint(cr, lighten(pal::purple, 0.2), 3);
    // a fish on the label
    double cx = w / 2, cy = h * 0.56;
    ellipsePath(cr, cx - 6, cy, w * 0.2, h * 0.12);
    paint(cr, hex(0x8fe3ff), 3);
    // The tail's point starts inside the body: at w = 150 it is 18 right of the middle while the
    // body ends at 24, so no gap shows between them.
    cairo_move_to(cr, cx + w * 0.12, cy);
    cairo_line_to(cr, cx + w * 0.27, cy - h * 0.1);
    cairo_line_to(cr, cx + w * 0.27, cy + h * 0.1);
    cairo_close_path(cr);
    paint(cr, hex(0x8fe3ff), 3);
    ellipsePath(cr, cx - w * 0.14, cy - 4, 4, 4);
    fill(cr, pal::ink);
    // paw print
    drawSticker(cr, 7, w * 0.3, h * 0.28 + 14, 12);
}

// The open and closed bags share the same body and label, so swapping two pictures of equal size
// changes nothing but the top edge.
void snackBag(cairo_t* cr, double w, double h, bool open) {
    cairo_move_to(cr, w * 0.15, h * 0.12);
    cairo_line_to(cr, w * 0.85, h * 0.12);
    cairo_curve_to(cr, w * 0.92, h * 0.5, w * 0.92, h * 0.8, w * 0.85, h * 0.95);
    cairo_line_to(cr, w * 0.15, h * 0.95);
    cairo_curve_to(cr, w * 0.08, h * 0.8, w * 0.08, h * 0.5, w * 0.15, h * 0.12);
    cairo_close_path(cr);
    paint(cr, pal::red);
    if (!open) {
        // crimped top
        cairo_move_to(cr, w * 0.15, h * 0.12);
        // Even points lie on the bag's top edge and odd ones above it. The steps of 0.07 run from
        // 0.15 to 0.85, and as the first and last index are even, the zigzag ends exactly on the
        // two corners.
        for (int i = 0; i <= 10; ++i)
            cairo_line_to(cr, w * (0.15 + i * 0.07), h * (i % 2 ? 0.04 : 0.12));
        stroke(cr, pal::ink, 3.5);
    } else {
        // The dark mouth covers the straight top edge of the body, and the snacks painted after it
        // seem to stick out of the opening.
        ellipsePath(cr, w / 2, h * 0.13, w * 0.34, h * 0.06);
        paint(cr, darken(pal::red, 0.4), 3);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, w * (0.36 + i * 0.14), h * 0.08, w * 0.07, h * 0.05);
            paint(cr, pal::yellow, 2.5);
        }
    }
    ellipsePath(cr, w / 2, h * 0.55, w * 0.24, h * 0.18);
    paint(cr, pal::yellow, 3);
    starPath(cr, w / 2, h * 0.55, w * 0.14, w * 0.07, 5);
    fill(cr, pal::orange);
}

// Places the first snack in the centre and the others on an ellipse around it, 2.4 radians apart,
// which is close to the golden angle and keeps neighbours from lining up. The ellipse does not
// grow with count, so many snacks would pile up on it. A count of zero draws nothing.
void snacks(cairo_t* cr, double cx, double cy, double r, int count) {
    for (int i = 0; i < count; ++i) {
        double a = i * 2.4;
        // The factor (i ? 1 : 0) is what centres the first snack; without it cos(0) = 1 would push
        // it right by half of r. For i = 1 and r = 80 the offset is about (-29, 19).
        double x = cx + std::cos(a) * r * 0.5 * (i ? 1 : 0), y = cy + std::sin(a) * r * 0.35 * (i ? 1 : 0);
        ellipsePath(cr, x, y, r * 0.42, r * 0.3);
        paint(cr, hex(0xf6c667), 3);
        ellipsePath(cr, x - r * 0.1, y - r * 0.05, r * 0.05, r * 0.05);
        ellipsePath(cr, x + r * 0.12, y + r * 0.06, r * 0.05, r * 0.05);
        fill(cr, hex(0xb87a2b));
    }
}

// Layers the cake as base, icing and cherry. The icing's top curve peaks about 0.61 r above cy, so
// the cherry, centred at 0.65 r, sits half sunk in front of it.
void cake(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx - r, cy + r * 0.6);
    cairo_line_to(cr, cx - r * 0.8, cy - r * 0.2);
    cairo_line_to(cr, cx + r * 0.8, cy - r * 0.2);
    cairo_line_to(cr, cx + r, cy + r * 0.6);
    cairo_close_path(cr);
    paint(cr, hex(0xffe0b3));
    cairo_move_to(cr, cx - r * 0.85, cy - r * 0.1);
    cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.15, cx - r * 0.3, cy - r * 0.2, cx, cy + r * 0.05);
    cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.2, cx + r * 0.5, cy + r * 0.15, cx + r * 0.85, cy - r * 0.1);
    cairo_line_to(cr, cx + r * 0.8, cy - r * 0.35);
    cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.7, cx - r * 0.4, cy - r * 0.7, cx - r * 0.8, cy - r * 0.35);
    cairo_close_path(cr);
    paint(cr, pal::pink, 3);
    ellipsePath(cr, cx, cy - r * 0.65, r * 0.2, r * 0.2);
    paint(cr, pal::red, 3);
    shine(cr, cx - r * 0.05, cy - r * 0.72, r * 0.06, r * 0.05, 0.9);
}

void hammer(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // A negative angle turns counterclockwise on screen, as y points down, so the head leans to
    // the left. All the parts below are placed around the picture's centre.
    cairo_rotate(cr, -0.5);
    roundRectPath(cr, -10, -h * 0.15, 20, h * 0.62, 8);
    paint(cr, pal::wood);
    // The head reaches down to -0.12 h while the handle starts at -0.15 h, so this later shape
    // hides the handle's upper end.
    roundRectPath(cr, -w * 0.32, -h * 0.42, w * 0.64, h * 0.3, 14);
    paint(cr, pal::red);
    roundRectPath(cr, -w * 0.36, -h * 0.4, 14, h * 0.26, 5);
    paint(cr, pal::grey, 3);
    roundRectPath(cr, w * 0.36 - 14, -h * 0.4, 14, h * 0.26, 5);
    paint(cr, pal::grey, 3);
    cairo_restore(cr);
}

// The trail starts at the lower left and grows towards the cloud. The two circles have fixed radii
// of 9 and 14, chosen against the 200 by 170 pictures that use it.
void bubble(cairo_t* cr, double w, double h) {
    ellipsePath(cr, w * 0.16, h * 0.9, 9, 9);
    paint(cr, pal::white, 3);
    ellipsePath(cr, w * 0.26, h * 0.78, 14, 14);
    paint(cr, pal::white, 3);
    cloudPath(cr, w * 0.56, h * 0.42, w * 0.33, h * 0.3, 9);
    paint(cr, pal::white);
}

} // namespace

// Registers the pictures one by one. The paths are the names under which they are known elsewhere,
// so a changed path or size here also touches whoever places the picture.
void addFeedArt(Pack& pack) {
    // Named by the step.
    pack.add("1/guocheng/daomaoliang/maolaingchi.png", 100, 70, "food", [](cairo_t* cr, double w, double h) {
        // a spoon of cat food
        roundRectPath(cr, w * 0.45, h * 0.45, w * 0.52, 14, 7);
        paint(cr, pal::grey, 3);
        ellipsePath(cr, w * 0.3, h * 0.5, w * 0.26, h * 0.3);
        paint(cr, pal::grey);
        cloudPath(cr, w * 0.3, h * 0.42, w * 0.2, h * 0.16, 7);
        paint(cr, hex(0xb5703a), 2.5);
    });
    pack.add("1/guocheng/kailingshi/lingshichi1.png", 90, 70, "food",
             [](cairo_t* cr, double w, double h) { snacks(cr, w / 2, h / 2, 36, 3); });
    pack.add("1/guocheng/xiangfa_ren/renxiangfa3.png", 110, 110, "food",
             [](cairo_t* cr, double w, double h) { snackBag(cr, w, h, false); });
    pack.add("1/zhuomian/maolianghezi1.png", 150, 170, "food",
             [](cairo_t* cr, double w, double h) { catFoodBox(cr, w, h); });
    pack.add("1/zhuomian/maoxiangdaochu1.png", 80, 60, "food", [](cairo_t* cr, double w, double h) {
        Rng rng(11);
        for (int i = 0; i < 12; ++i) {
            // The margin of 10 is wider than the star's radius of 8, which leaves room for the
            // outline within the picture.
            double x = rng.uniform(10, w - 10), y = rng.uniform(h * 0.3, h - 10);
            starPath(cr, x, y, 8, 4.5, 4, rng.uniform(0, 90));
            paint(cr, i % 2 ? hex(0xd8914e) : hex(0x8f5228), 2);
        }
    });

    // Table, foods and popups of "1.csb".
    pack.add("1/scene/zhuomian.png", 1024, 260, "furniture", [](cairo_t* cr, double w, double h) {
        roundRectPath(cr, 6, 30, w - 12, h - 40, 30);
        paint(cr, pal::wood, 4.5);
        roundRectPath(cr, 6, 30, w - 12, 40, 20);
        paint(cr, lighten(pal::wood, 0.2), 4);
        // The grain runs at y = 100, 130 and so on to 220, inside the board that ends at 250.
        for (int i = 1; i < 6; ++i) {
            cairo_move_to(cr, 40, 70 + i * 30);
            cairo_curve_to(cr, w * 0.3, 60 + i * 30, w * 0.6, 80 + i * 30, w - 40, 70 + i * 30);
        }
        stroke(cr, withAlpha(darken(pal::wood, 0.2), 0.5), 3);
        // checked table cloth edge
        for (int i = 0; i < 32; ++i) {
            // The last square starts at 20 + 31 * 31 = 981 and ends at 997, short of the board's
            // right edge at 1018.
            cairo_rectangle(cr, 20 + i * 31, 30, 16, 16);
            fill(cr, withAlpha(pal::red, 0.7));
        }
    });
    pack.add("1/scene/hetao.png", 110, 110, "food",
             [](cairo_t* cr, double w, double h) { walnut(cr, w / 2, h / 2, 48); });
    pack.add("1/scene/hetao_da.png", 240, 240, "food",
             [](cairo_t* cr, double w, double h) { walnut(cr, w / 2, h / 2, 104); });
    // The four shells differ only in tilt: -0.75, -0.25, 0.25 and 0.75 radians. The number is
    // captured by value, so a picture keeps its own even if it is drawn after the loop.
    for (int i = 1; i <= 4; ++i)
        pack.add("1/scene/hetaoke" + std::to_string(i) + ".png", 120, 90, "food",
                 [i](cairo_t* cr, double w, double h) { shell(cr, w / 2, h * 0.62, 50, (i - 2.5) * 0.5); });
    pack.add("1/scene/hetaoren.png", 90, 80, "food",
             [](cairo_t* cr, double w, double h) { kernel(cr, w / 2, h / 2, 40); });
    pack.add("1/scene/chuizi.png", 170, 170, "tool",
             [](cairo_t* cr, double w, double h) { hammer(cr, w, h); });
    // The full and the empty bowl use the same centre, rim height and width, so one can replace
    // the other on screen without a jump.
    pack.add("1/scene/maoliang_wan.png", 190, 110, "food",
             [](cairo_t* cr, double w, double) { bowl(cr, w / 2, 30, w - 12, true); });
    pack.add("1/scene/wan_kong.png", 190, 110, "food",
             [](cairo_t* cr, double w, double) { bowl(cr, w / 2, 30, w - 12, false); });
    pack.add("1/scene/yingzi.png", 160, 40, "shadow",
             [](cairo_t* cr, double w, double h) { shadow(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 0.3); });
    pack.add("1/scene/maoliang_dao.png", 220, 220, "food", [](cairo_t* cr, double w, double h) {
        // the box tipped over the bowl, kibble falling (the pouring animation)
        cairo_save(cr);
        // Transformations apply to the box from the last one up: it is first moved so that its
        // middle (75, 85) is at the origin, then turned by about 126 degrees, then carried to
        // (121, 88).
        cairo_translate(cr, w * 0.55, h * 0.4);
        cairo_rotate(cr, -2.2);
        cairo_translate(cr, -75, -85);
        catFoodBox(cr, 150, 170);
        cairo_restore(cr);
        Rng rng(5);
        for (int i = 0; i < 10; ++i) {
            // The pieces fall in a column around x = 55, 9 pixels apart from y = 121 to 202, with
            // a sideways scatter of up to 16.
            starPath(cr, w * 0.25 + rng.uniform(-16, 16), h * 0.55 + i * 9, 6, 3.5, 4, rng.uniform(0, 90));
            paint(cr, i % 2 ? hex(0xd8914e) : hex(0x8f5228), 2);
        }
    });
    pack.add("1/scene/lingshidai1.png", 130, 150, "food",
             [](cairo_t* cr, double w, double h) { snackBag(cr, w, h, false); });
    pack.add("1/scene/lingshidai_kai.png", 130, 150, "food",
             [](cairo_t* cr, double w, double h) { snackBag(cr, w, h, true); });
    // The opened bag behind the snack popup, drawn at the size it is shown there.
    pack.add("1/scene/lingshidai_kai_da.png", 300, 340, "food",
             [](cairo_t* cr, double w, double h) { snackBag(cr, w, h, true); });
    pack.add("1/scene/lingshidai_da.png", 300, 340, "food",
             [](cairo_t* cr, double w, double h) { snackBag(cr, w, h, false); });
    pack.add("1/scene/xuxian.png", 260, 30, "food", [](cairo_t* cr, double w, double h) {
        // the tear line: white dashes with the common outline
        const double dash[] = {14, 10};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 8, h / 2);
        cairo_line_to(cr, w - 8, h / 2);
        stroke(cr, pal::ink, 10);
        // The line is built a second time because a plain cairo stroke consumes its path.
        cairo_move_to(cr, 8, h / 2);
        cairo_line_to(cr, w - 8, h / 2);
        stroke(cr, pal::white, 5);
        // A count of zero switches dashing off, so later strokes on this context are solid again.
        cairo_set_dash(cr, nullptr, 0, 0);
    });
    pack.add("1/scene/lingshi.png", 200, 140, "food",
             [](cairo_t* cr, double w, double h) { snacks(cr, w / 2, h / 2, 80, 5); });
    pack.add("1/scene/caomei.png", 80, 90, "food",
             [](cairo_t* cr, double w, double h) { drawFruit(cr, 5, w / 2, h / 2 + 4, 36); });
    pack.add("1/scene/dangao.png", 110, 100, "food",
             [](cairo_t* cr, double w, double h) { cake(cr, w / 2, h / 2 + 6, 46); });
    pack.add("1/scene/pingguo.png", 90, 100, "food",
             [](cairo_t* cr, double w, double h) { drawFruit(cr, 1, w / 2, h / 2 + 6, 38); });
    pack.add("1/scene/kuangdi.png", 560, 440, "panel",
             [](cairo_t* cr, double w, double h) { drawPanel(cr, 8, 8, w - 16, h - 24, hex(0xffc36b)); });
    pack.add("1/scene/xiangfa.png", 200, 170, "bubble",
             [](cairo_t* cr, double w, double h) { bubble(cr, w, h); });
    pack.add("1/scene/xiangfa_mao.png", 200, 170, "bubble", [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        // Moving by w before flipping maps x to w - x, which keeps the mirrored bubble inside the
        // picture: the circle at 32 lands at 168. In the other order everything would fall left of
        // the edge.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
        bubble(cr, w, h);
        cairo_restore(cr);
    });
}

} // namespace tovi::art
