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

    // The wipe of one pixel's four bytes. Whole numbers keep the truncation exact: a pixel
    // equal to the source stays as it is, and one on either side never passes it.
    static void clearPixel(unsigned char* canvas, const unsigned char* source) {
        for (int c = 0; c < 4; ++c)
            canvas[c] = static_cast<unsigned char>((canvas[c] * 6 + source[c] * 4) / 10);
    }

protected:
    // The source bytes at a canvas offset, or null when the source is too small.
    const unsigned char* sourceAt(long offset) const {
        const engine::Image* source = drawImage_;
        if (!source || offset < 0 || offset + 4 > static_cast<long>(source->pixels.size()))
            return nullptr;
        return source->pixels.data() + offset;
    }
};
