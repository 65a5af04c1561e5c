// ToviDrawClearManager: the wipe rule.
#include "kit/ToviDrawClearManager.h"

// Blends stamped pixels toward the source, over the whole stamp list or one pixel at a time. From
// canvas 100 and source 200, one wipe gives 140, the next 164.
void ToviDrawClearManager::drawClearData() {
    forEachStampPixel([](const DrawRect&, int, int, unsigned char* canvas, const unsigned char* source) {
        clearPixel(canvas, source);
    });
}

void ToviDrawClearManager::drawClearImage(int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    clearPixel(initImage_->pixels.data() + offset, source);
    changed_ = true;
    noteChanged(x, x, y, y);
}
