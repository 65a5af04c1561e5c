// The painting chain's shared types: one brush stamp (DrawRect), the painting rules
// (DRAWTYPE) and a decoded picture kept by file name (DrawImageIcon).
#pragma once

#include <engine/Image.h>

#include <string>

// One brush stamp in the painted sprite's pixel space (y up, y = height is the top row).
struct DrawRect {
    int left = 0;       // smallest x covered
    int right = 0;      // largest x covered
    int bottom = 0;     // smallest y covered
    int top = 0;        // largest y covered
    int centerX = 0;    // x of the stamp's centre
    int centerY = 0;    // y of the stamp's centre
    bool round = false; // round: only pixels strictly inside the radius; strip: the whole rectangle
};

// The painting rule of a stroke, per touched pixel and channel.
enum DRAWTYPE : int {
    DRAW_COPY = 0,  // canvas := source
    DRAW_COVER = 1, // soft brush: blends towards the source, fully at the centre, not at the radius
    DRAW_CLEAR = 2, // wipe: 40 % of the remaining way towards the source
};

// A decoded picture and the asset file it came from.
struct DrawImageIcon {
    std::string name;
    engine::Image image;
};
