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
