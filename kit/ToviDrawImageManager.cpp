// ToviDrawImageManager: picture caches and pixel addressing of the painting chain.
#include "kit/ToviDrawImageManager.h"

using engine::Image;

namespace {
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

long ToviDrawImageManager::pixelOffset(int x, int y) const {
    const Image* canvas = initImage_;
    if (!canvas || x < 0 || x >= canvas->width || y < 0 || y > canvas->height)
        return -1;
    const long offset = (static_cast<long>(canvas->height - y) * canvas->width + x) * 4;
    if (offset + 4 > static_cast<long>(canvas->pixels.size()))
        return -1;
    return offset;
}

bool ToviDrawImageManager::stampCovers(const DrawRect& stamp, int radius, int x, int y) {
    if (!stamp.round)
        return true;
    const long dx = x - stamp.centerX, dy = y - stamp.centerY;
    return static_cast<long>(radius) * radius > dx * dx + dy * dy;
}
