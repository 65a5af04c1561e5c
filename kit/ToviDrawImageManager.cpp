// ToviDrawImageManager: picture caches and pixel addressing of the painting chain.
#include "kit/ToviDrawImageManager.h"

using engine::Image;

namespace {
// The cache must stay a std::list: its elements keep their addresses when others are added, so
// pointers returned earlier remain valid.
Image* findOrLoad(std::list<DrawImageIcon>& cache, const std::string& file) {
    for (DrawImageIcon& icon : cache)
        if (icon.name == file)
            return &icon.image;
    cache.push_back(DrawImageIcon{file, Image::load(file)});
    return &cache.back().image;
}
} // namespace

Image* ToviDrawImageManager::getInitImageIcon(const std::string& file) {
    return findOrLoad(canvasCache_, file);
}

Image* ToviDrawImageManager::getDrawImageIcon(const std::string& file) {
    return findOrLoad(sourceCache_, file);
}

void ToviDrawImageManager::noteChanged(int left, int right, int bottom, int top) {
    const Image* canvas = initImage_;
    if (!canvas || canvas != unshown_.canvas)
        return;
    // Node space y in [1, height] is pixel row height - y.
    left = std::max(left, 0);
    right = std::min(right, canvas->width - 1);
    // Larger y means a smaller row, so top gives the first row. With height 100, y 1 to 100
    // becomes rows 99 to 0; y = 0 would be row 100, past the end, hence the clamp to 1.
    const int firstRow = canvas->height - std::min(top, canvas->height);
    const int lastRow = canvas->height - std::max(bottom, 1);
    if (left > right || firstRow > lastRow)
        return;
    // An empty area is replaced, not merged: its left and top of 0 would stretch the box to the
    // picture's corner.
    if (unshown_.right < unshown_.left) {
        unshown_ = Unshown{canvas, left, firstRow, right, lastRow};
        return;
    }
    // The union is one bounding box, so columns 2 to 5 and 20 to 22 become 2 to 22, unchanged ones
    // included.
    unshown_.left = std::min(unshown_.left, left);
    unshown_.right = std::max(unshown_.right, right);
    unshown_.top = std::min(unshown_.top, firstRow);
    unshown_.bottom = std::max(unshown_.bottom, lastRow);
}
