// TextureCache: a map from the game's file names to textures, and the names that failed.
#include "engine/TextureCache.h"

#include <iterator>

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::addImage(std::string_view fileName) {
    std::string name(fileName);
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second;
    if (failed_.count(name))
        return nullptr;
    // Image::load names the file in its error line; remembering the failure keeps it to one.
    Image image = Image::load(name);
    if (image.empty()) {
        failed_.insert(std::move(name));
        return nullptr;
    }
    auto texture = Texture::fromImage(std::move(image));
    texture->setName(name);
    textures_.emplace(std::move(name), texture);
    return texture;
}

RefPtr<Texture> TextureCache::get(std::string_view fileName) const {
    auto it = textures_.find(std::string(fileName));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::purgeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::clear() {
    textures_.clear();
    failed_.clear();
}

} // namespace engine
