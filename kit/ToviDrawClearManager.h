// ToviDrawClearManager: the wipe rule (DRAW_CLEAR). Each stamped pixel moves 40 % of the
// remaining way towards the source, so repeated strokes clear a surface gradually.
#pragma once

#include "kit/ToviDrawImageManager.h"

class ToviDrawClearManager : public ToviDrawImageManager {
public:
    // Applies the wipe to every pixel of the stamp list.
    void drawClearData();
    // canvas := canvas * 0.6 + source * 0.4 per channel, truncated; sets changed.
    void drawClearImage(int x, int y);

protected:
    // The source bytes at a canvas offset, or null when the source is too small.
    const unsigned char* sourceAt(long offset) const;
};
