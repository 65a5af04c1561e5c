// ToviDrawCopyManager: the copy rule.
#include "kit/ToviDrawCopyManager.h"

#include <cstring>

// Overwrites all four bytes of a pixel without blending, so a second stamp from the same source
// changes nothing more. The single-pixel path marks no change when sourceAt returns null.
void ToviDrawCopyManager::drawCopyData() {
    forEachStampPixel([](const DrawRect&, int, int, unsigned char* canvas, const unsigned char* source) {
        std::memcpy(canvas, source, 4);
    });
}

void ToviDrawCopyManager::drawCopyImage(int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    std::memcpy(initImage_->pixels.data() + offset, source, 4);
    changed_ = true;
    noteChanged(x, x, y, y);
}
