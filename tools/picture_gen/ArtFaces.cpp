// The patients' faces under "face/": the child ("ren") and the cat ("mao") in every expression
// the feeding step switches between, the parts laid over them (chewing mouths, closed eyes), their
// bodies, and the big-mouth faces of the treatment, dress-up and show steps.
//
// All "face/ren_*" pictures of the standard size share one canvas, as do all "face/mao_*" ones:
// a layout places a face's parts at the face's own position and they line up.
#include "Figures.h"
#include "Pack.h"

#include <string>
#include <utility>

namespace tovi::art {

using namespace geo;

namespace {

// A patient on its standard face canvas.
struct Patient {
    std::string name; // "ren", "mao"
    int w, h;
    double cx, cy;
    void (*head)(cairo_t*, double cx, double cy, double s, const FaceLook&);
    bool cat;
    double mouthDy;      // the chewing mouth below the centre
    double eyeDx, eyeDy; // the eyes left and right of the centre, and their height from it
    Color lid;
};

// The expressions the feeding step switches between, and the parts laid over them: the chewing
// mouths and the closed eyes (lids the colour the head's shading has at eye height).
void faces(Pack& pack, const Patient& p) {
    const std::pair<const char*, FaceLook> looks[] = {
        {"zhengchang", {Mouth::Smile, Eyes::Open}},
        {"bukaixin", {Mouth::Frown, Eyes::Worried}},
        {"chidongxi", {Mouth::None, Eyes::Happy}},
        {"lian", {Mouth::None, Eyes::Open}},
    };
    const std::string prefix = "face/" + p.name + "_";
    for (const auto& [name, look] : looks)
        pack.add(prefix + name + ".png", p.w, p.h, "face",
                 [p, look](cairo_t* cr, double, double) { p.head(cr, p.cx, p.cy, 1, look); });
    for (const auto& [name, mouth] : {std::pair{"c1", Mouth::Chew1}, std::pair{"c2", Mouth::Chew2}})
        pack.add(prefix + "zuiba_" + name + ".png", p.w, p.h, "face part",
                 [p, mouth](cairo_t* cr, double, double) {
                     drawMouth(cr, p.cx, p.cy + p.mouthDy, 1, mouth, p.cat);
                 });
    pack.add(prefix + "biyan.png", p.w, p.h, "face part", [p](cairo_t* cr, double, double) {
        drawClosedEyes(cr, p.cx - p.eyeDx, p.cy + p.eyeDy, p.cx + p.eyeDx, p.cy + p.eyeDy, 1, p.lid);
    });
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
    faces(pack, {"ren", renW, renH, renCx, renCy, drawRenHead, false, 68, 46, -10, lighten(pal::skin, 0.05)});
    faces(pack, {"mao", maoW, maoH, maoCx, maoCy, drawMaoHead, true, 56, 50, -14, lighten(pal::fur, 0.05)});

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
