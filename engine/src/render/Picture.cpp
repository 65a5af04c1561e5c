// Picture: a node's one picture and its content size.
#include "render/Picture.h"

#include "engine/TextureCache.h"

namespace engine::detail {

// Puts a picture on a node, keeping texture, name and content size in step; loadPicture() gets it
// from the cache, then uses setPicture().
void setPicture(Node& node, RefPtr<Texture>& texture, std::string& fileName, Texture* picture) {
    texture = picture;
    fileName = picture ? picture->name() : std::string();
    node.setContentSize(picture ? picture->size() : Size{});
}

bool loadPicture(Node& node, RefPtr<Texture>& texture, std::string& fileName, std::string_view name) {
    RefPtr<Texture> loaded = TextureCache::instance().addImage(name);
    if (!loaded)
        return false;
    setPicture(node, texture, fileName, loaded.get());
    // Must follow setPicture(), which stores the texture's own name.
    fileName = std::string(name);
    return true;
}

} // namespace engine::detail
