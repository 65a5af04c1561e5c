// ToviDrawClearManager: the wipe rule.
#include "kit/ToviDrawClearManager.h"

const unsigned char* ToviDrawClearManager::sourceAt(long offset) const {
    const engine::Image* source = drawImage_;
    if (!source || offset < 0 || offset + 4 > static_cast<long>(source->pixels.size()))
        return nullptr;
    return source->pixels.data() + offset;
}

void ToviDrawClearManager::drawClearData() {
    forEachStampPixel([this](const DrawRect&, int x, int y) { drawClearImage(x, y); });
}

void ToviDrawClearManager::drawClearImage(int x, int y) {
    const long offset = pixelOffset(x, y);
    const unsigned char* source = sourceAt(offset);
    if (!source)
        return;
    unsigned char* canvas = initImage_->pixels.data() + offset;
    // Whole numbers keep the truncation exact: a pixel equal to the source stays as it is,
    // and one below it never passes it.
    for (int c = 0; c < 4; ++c)
        canvas[c] = static_cast<unsigned char>((canvas[c] * 6 + source[c] * 4) / 10);
    changed_ = true;
}
