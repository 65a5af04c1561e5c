// The coin shop's pictures ("ministore/") and the particle textures ("particle/"). Particle
// textures are white or light so that the particle files' start and finish colours tint them.
#include <cmath>

#include "Figures.h"
#include "Pack.h"

namespace tovi::art {

namespace {

// Lays down a white disc that fades outwards. The gradient ends at r, the same radius as the
// filled circle, so alpha is already 0 at the rim and no hard edge shows. At 45 % of the radius it
// is down to 0.55 of alpha: 0.35 in the middle becomes about 0.19. Call it with no path pending,
// since cairo_arc would join on to it.
void glow(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this drops only the local one; without
    // it each call would leak a pattern.
    cairo_pattern_destroy(g);
}

} // namespace

void addEconomyArt(Pack& pack) {
    pack.add("ministore/baoxiang.png", 220, 180, "shop", [](cairo_t* cr, double w, double h) {
        // a treasure chest full of coins: the buy dialog
        for (int i = 0; i < 6; ++i)
            drawCoin(cr, w * 0.25 + i * 24, h * 0.32 - (i % 2) * 10, 18);
        // The body and the band below come after the coins to hide their lower parts: coin centres
        // lie at y 57.6 and 47.6, the band starts at 61.2.
        roundRectPath(cr, 16, h * 0.38, w - 32, h * 0.56, 16);
        paint(cr, pal::brown);
        roundRectPath(cr, 10, h * 0.34, w - 20, 30, 12);
        paint(cr, darken(pal::brown, 0.1), 3.5);
        roundRectPath(cr, w / 2 - 18, h * 0.46, 36, 40, 8);
        paint(cr, pal::yellow, 3);
    });
    pack.add("ministore/kongqianbao.png", 200, 170, "shop", [](cairo_t* cr, double w, double h) {
        // an empty purse: not enough coins
        roundRectPath(cr, 20, h * 0.3, w - 40, h * 0.6, 30);
        paint(cr, pal::pink);
        // Without a fresh path, cairo_arc would draw a line from any current point left over.
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h * 0.32, 40, M_PI, 2 * M_PI);
        stroke(cr, pal::ink, 9);
        ellipsePath(cr, w / 2 - 28, h * 0.56, 6, 8);
        ellipsePath(cr, w / 2 + 28, h * 0.56, 6, 8);
        fill(cr, pal::ink);
        cairo_new_path(cr);
        // With y pointing down, these angles run over the top of the circle, so the corners hang
        // lower than the middle and the mouth frowns.
        cairo_arc(cr, w / 2, h * 0.78, 16, M_PI * 1.15, M_PI * 1.85);
        stroke(cr, pal::ink, 4);
        dropPath(cr, w / 2 + 44, h * 0.66, 7);
        paint(cr, hex(0x9fe3ff), 2.5);
    });
}

void addParticleArt(Pack& pack) {
    pack.add("particle/lizi_xing.png", 32, 32, "particle", [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, w / 2, 0.35);
        starPath(cr, w / 2, h / 2 + 1, 14, 6.5, 5);
        fill(cr, pal::white);
    });
    pack.add("particle/lizi_guang.png", 32, 32, "particle",
             [](cairo_t* cr, double w, double h) { glow(cr, w / 2, h / 2, w / 2, 1); });
    pack.add("particle/lizi_shan.png", 32, 32, "particle", [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, h / 2, w / 3, 0.6);
        starPath(cr, w / 2, h / 2, 15, 3, 4, 0);
        fill(cr, pal::white);
    });
    pack.add("particle/lizi_pao.png", 32, 32, "particle", [](cairo_t* cr, double w, double h) {
        ellipsePath(cr, w / 2, h / 2, 13, 13);
        fill(cr, withAlpha(pal::white, 0.25));
        // The same circle again for the rim: radius 13 plus half the 2.5 stroke reaches 14.25,
        // inside the 16 px half-width.
        ellipsePath(cr, w / 2, h / 2, 13, 13);
        stroke(cr, withAlpha(pal::white, 0.9), 2.5);
        ellipsePath(cr, w / 2 - 4, h / 2 - 4, 3.5, 3.5);
        fill(cr, pal::white);
    });
    pack.add("particle/lizi_hua.png", 24, 24, "particle", [](cairo_t* cr, double w, double h) {
        // a confetti petal
        roundRectPath(cr, 4, 7, w - 8, h - 14, 4);
        fill(cr, pal::white);
    });
    pack.add("particle/lizi_xin.png", 32, 32, "particle", [](cairo_t* cr, double w, double h) {
        heartPath(cr, w / 2, h / 2 + 1, 13);
        fill(cr, pal::white);
    });
    pack.add("particle/lizi_shui.png", 24, 32, "particle", [](cairo_t* cr, double w, double h) {
        dropPath(cr, w / 2, h * 0.6, 8);
        fill(cr, withAlpha(pal::white, 0.95));
    });
    pack.add("particle/lizi_yan.png", 64, 64, "particle", [](cairo_t* cr, double w, double h) {
        // Three off-centre glows overlap into an uneven puff, their alphas building up where they
        // meet. Each stays at least 4 px inside the 64 px canvas (26 - 22 = 4, 40 + 20 = 60), so
        // none is cut off; keep that when moving them.
        glow(cr, w / 2 - 6, h / 2 + 2, 22, 0.8);
        glow(cr, w / 2 + 8, h / 2 - 4, 20, 0.8);
        glow(cr, w / 2, h / 2 + 8, 18, 0.7);
    });
}

} // namespace tovi::art
