// The two patients and the shapes the care steps reuse: heads of the child and the cat with their
// expressions, mouths, teeth of every dress-up shape, stickers, and common props.
//
// Face geometry is fixed so that the layouts can place separate parts (mouths, closed eyes, teeth)
// over a face; docs/assets.md lists the numbers.
#pragma once

#include <cairo.h>

#include "Paint.h"

namespace tovi::art {

enum class Mouth { Smile, Frown, None, Open, Chew1, Chew2, BigOpen };
enum class Eyes { Open, Closed, Worried, Happy };

struct FaceLook {
    Mouth mouth = Mouth::Smile;
    Eyes eyes = Eyes::Open;
    bool sweat = false;  // drops on the forehead
    bool fever = false;  // red forehead and cheeks
    bool puffed = false; // swollen cheek (the child's right-hand side)
};

// The child's head: the standard face is 300 x 320 (head centre (150, 178), radius 118,
// mouth centre (150, 246), eye centres (104, 168) and (196, 168)). `s` scales it around (cx, cy),
// the head centre.
void drawRenHead(cairo_t* cr, double cx, double cy, double s, const FaceLook& look);
// The cat's head: the standard face is 320 x 300 (head centre (160, 170), mouth centre
// (160, 226), eye centres (110, 156) and (210, 156)).
void drawMaoHead(cairo_t* cr, double cx, double cy, double s, const FaceLook& look);

// A mouth of the given kind centred on (cx, cy) at scale s (the standard face's mouth).
void drawMouth(cairo_t* cr, double cx, double cy, double s, Mouth m, bool cat);
// Closed eyes (two curved lids) centred on the eye centres of a face at scale s.
void drawClosedEyes(cairo_t* cr, double lx, double ly, double rx, double ry, double s, Color lid);

// The big open mouth of the dress-up, treatment and show faces: a rounded opening of 250 x 120
// centred on (cx, cy), with gums and tongue, without teeth.
void drawBigMouth(cairo_t* cr, double cx, double cy);

// Dress-up teeth: 12 teeth (two rows of six) in a 240 x 110 box whose top-left corner is (x, y).
// Tooth centres are shared by every shape: x = 30 + 36 i, y = 26 (upper) and 86 (lower).
// shape 1..6; colour: 0 white, 1..8 the dress-up colours.
void drawTeethSet(cairo_t* cr, double x, double y, int shape, int colour);
// One tooth of the given shape centred on (cx, cy), w x h, upper (hanging) or lower.
void toothPath(cairo_t* cr, int shape, double cx, double cy, double w, double h, bool upper);
// Sticker motif m (1..8) centred on (cx, cy) with radius r.
void drawSticker(cairo_t* cr, int m, double cx, double cy, double r);

// A plain molar (the treatment step's teeth), centred, w x h.
void drawMolar(cairo_t* cr, double cx, double cy, double w, double h, Color c);
// A coin with a star, radius r.
void drawCoin(cairo_t* cr, double cx, double cy, double r);
// A pointing hand, fingertip at (tx, ty), size about 100 x 120 at s = 1; pressed bends the finger.
void drawHand(cairo_t* cr, double tx, double ty, double s, bool pressed);
// A trophy cup of style k (1..6), its foot centred at (cx, bottom), about 150 x 190 at s = 1.
void drawTrophy(cairo_t* cr, double cx, double bottom, double s, int k, bool silhouette);
// A germ of style k (1..6) centred, radius r; `fading` draws it dissolving into sparkles.
void drawGerm(cairo_t* cr, double cx, double cy, double r, int k, bool fading);
// A toy of style k (1..6), centred, about 2r wide.
void drawToy(cairo_t* cr, int k, double cx, double cy, double r);
// A fruit of style k (1..8) centred, radius r.
void drawFruit(cairo_t* cr, int k, double cx, double cy, double r);
// A round bomb with a lit fuse, radius r.
void drawBomb(cairo_t* cr, double cx, double cy, double r);
// A rounded round button face of colour c with radius r (icons are drawn on top).
void drawRoundButton(cairo_t* cr, double cx, double cy, double r, Color c);
// A rounded panel (dialog frame) filling x, y, w, h.
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Color c);

} // namespace tovi::art

namespace tovi::art::geo {
// Standard faces (feeding and dental steps): canvas size and head centre.
inline constexpr int renW = 300, renH = 300;
inline constexpr double renCx = 150, renCy = 160;
inline constexpr int maoW = 320, maoH = 290;
inline constexpr double maoCx = 160, maoCy = 164;
// Big-mouth faces (treatment, dress-up and show steps): canvas, head centre, scale and the centre
// of the 250 x 120 mouth opening in which the 240 x 110 teeth pictures sit.
inline constexpr int bigRenW = 420, bigRenH = 400;
inline constexpr double bigRenCx = 210, bigRenCy = 224, bigRenS = 1.5;
inline constexpr double bigRenMouthX = 210, bigRenMouthY = bigRenCy + 10 * bigRenS + 60;
inline constexpr int bigMaoW = 380, bigMaoH = 370;
inline constexpr double bigMaoCx = 190, bigMaoCy = 210, bigMaoS = 1.35;
inline constexpr double bigMaoMouthX = 190, bigMaoMouthY = bigMaoCy + 62;
// Dress-up teeth pictures.
inline constexpr int teethW = 240, teethH = 110;
} // namespace tovi::art::geo
