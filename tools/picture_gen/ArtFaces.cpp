// The patients' faces under "face/": the child ("ren") and the cat ("mao") in every expression
// the feeding step switches between, the parts laid over them (chewing mouths, closed eyes), their
// bodies, and the big-mouth faces of the treatment, dress-up and show steps.
//
// All "face/ren_*" pictures of the standard size share one canvas, as do all "face/mao_*" ones:
// a layout places a face's parts at the face's own position and they line up.
#include "Figures.h"
#include "Pack.h"

namespace tovi::art {

using namespace geo;

namespace {

void ren(Pack& pack, const std::string& name, FaceLook look) {
    pack.add("face/ren_" + name + ".png", renW, renH, "face",
             [look](cairo_t* cr, double, double) { drawRenHead(cr, renCx, renCy, 1, look); });
}

void mao(Pack& pack, const std::string& name, FaceLook look) {
    pack.add("face/mao_" + name + ".png", maoW, maoH, "face",
             [look](cairo_t* cr, double, double) { drawMaoHead(cr, maoCx, maoCy, 1, look); });
}

void body(cairo_t* cr, double w, double h, Color shirt, Color collar) {
    cairo_move_to(cr, 10, h);
    cairo_curve_to(cr, 10, h * 0.3, w * 0.25, h * 0.08, w / 2, h * 0.08);
    cairo_curve_to(cr, w * 0.75, h * 0.08, w - 10, h * 0.3, w - 10, h);
    cairo_close_path(cr);
    paint(cr, shirt);
    ellipsePath(cr, w / 2, h * 0.1, w * 0.16, h * 0.12);
    paint(cr, collar, 3);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, w / 2, h * (0.4 + i * 0.18), 7, 7);
        paint(cr, pal::white, 2.5);
    }
}

} // namespace

void addFaceArt(Pack& pack) {
    ren(pack, "zhengchang", {Mouth::Smile, Eyes::Open});
    ren(pack, "bukaixin", {Mouth::Frown, Eyes::Worried});
    ren(pack, "chidongxi", {Mouth::None, Eyes::Happy});
    ren(pack, "lian", {Mouth::None, Eyes::Open});
    pack.add("face/ren_zuiba_c1.png", renW, renH, "face part",
             [](cairo_t* cr, double, double) { drawMouth(cr, renCx, renCy + 68, 1, Mouth::Chew1, false); });
    pack.add("face/ren_zuiba_c2.png", renW, renH, "face part",
             [](cairo_t* cr, double, double) { drawMouth(cr, renCx, renCy + 68, 1, Mouth::Chew2, false); });
    // Closed eyes: the lids take the colour that the head's shading has at eye height.
    pack.add("face/ren_biyan.png", renW, renH, "face part", [](cairo_t* cr, double, double) {
        drawClosedEyes(cr, renCx - 46, renCy - 10, renCx + 46, renCy - 10, 1, lighten(pal::skin, 0.05));
    });

    mao(pack, "zhengchang", {Mouth::Smile, Eyes::Open});
    mao(pack, "bukaixin", {Mouth::Frown, Eyes::Worried});
    mao(pack, "chidongxi", {Mouth::None, Eyes::Happy});
    mao(pack, "lian", {Mouth::None, Eyes::Open});
    pack.add("face/mao_zuiba_c1.png", maoW, maoH, "face part",
             [](cairo_t* cr, double, double) { drawMouth(cr, maoCx, maoCy + 56, 1, Mouth::Chew1, true); });
    pack.add("face/mao_zuiba_c2.png", maoW, maoH, "face part",
             [](cairo_t* cr, double, double) { drawMouth(cr, maoCx, maoCy + 56, 1, Mouth::Chew2, true); });
    pack.add("face/mao_biyan.png", maoW, maoH, "face part", [](cairo_t* cr, double, double) {
        drawClosedEyes(cr, maoCx - 50, maoCy - 14, maoCx + 50, maoCy - 14, 1, lighten(pal::fur, 0.05));
    });

    pack.add("face/ren_body.png", 300, 170, "body",
             [](cairo_t* cr, double w, double h) { body(cr, w, h, pal::blue, pal::skin); });
    pack.add("face/mao_body.png", 300, 170, "body",
             [](cairo_t* cr, double w, double h) { body(cr, w, h, pal::fur, hex(0xff5a8a)); });

    // Big-mouth faces: the mouth is open wide for the treatment and the dress-up teeth.
    pack.add("face/ren_dazui.png", bigRenW, bigRenH, "face", [](cairo_t* cr, double, double) {
        drawRenHead(cr, bigRenCx, bigRenCy, bigRenS, {Mouth::BigOpen, Eyes::Open});
    });
    pack.add("face/mao_dazui.png", bigMaoW, bigMaoH, "face", [](cairo_t* cr, double, double) {
        drawMaoHead(cr, bigMaoCx, bigMaoCy, bigMaoS, {Mouth::BigOpen, Eyes::Open});
    });
    pack.add("face/ren_dazui_biyan.png", bigRenW, bigRenH, "face part", [](cairo_t* cr, double, double) {
        drawClosedEyes(cr, bigRenCx - 46 * bigRenS, bigRenCy - 28 * bigRenS, bigRenCx + 46 * bigRenS,
                       bigRenCy - 28 * bigRenS, bigRenS, lighten(pal::skin, 0.06));
    });
    pack.add("face/mao_dazui_biyan.png", bigMaoW, bigMaoH, "face part", [](cairo_t* cr, double, double) {
        drawClosedEyes(cr, bigMaoCx - 50 * bigMaoS, bigMaoCy - 40 * bigMaoS, bigMaoCx + 50 * bigMaoS,
                       bigMaoCy - 40 * bigMaoS, bigMaoS, lighten(pal::fur, 0.09));
    });
}

} // namespace tovi::art
