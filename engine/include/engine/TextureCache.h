// TextureCache: textures loaded from files, one per file name, shared by every sprite that
// shows that picture.
#pragma once

#include "engine/Texture.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class TextureCache {
public:
    // The process's one cache, made on first use, empty.
    static TextureCache& instance();

    // The texture of that file, loaded on first use and kept. A missing or bad file gives one
    // error line (once per name; later calls stay silent) and null.
    RefPtr<Texture> addImage(std::string_view fileName);
    // The cached texture of that name, or null; never loads.
    RefPtr<Texture> get(std::string_view fileName) const;
    // Drops every texture that nothing but the cache holds; a texture still shown stays.
    void purgeUnused();
    // Drops every texture and forgets the files that failed, so they are tried again.
    void clear();
    // How many textures the cache holds.
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;
};

} // namespace engine
