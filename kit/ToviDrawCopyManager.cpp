// ToviDrawCopyManager: the copy rule.
#include "kit/ToviDrawCopyManager.h"

#include <cstring>

void ToviDrawCopyManager::drawCopyData() {
    forEachStampPixel([this](const DrawRect&, int x, int y) { drawCopyImage(x, y); });
}

void ToviDrawCopyManager::drawCopyImage(int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    std::memcpy(initImage_->pixels.data() + offset, source, 4);
    changed_ = true;
}
