// TextureCache: textures loaded from files, one per file name, shared by every sprite that
// shows that picture, at the density of the window: at density 2 a picture "a.png" is decoded
// from "a@2x.png" beside it where there is one (twice the pixels each way, the same size in
// design units), else from "a.png".
//
// Pictures nothing shows any more are kept, so that a screen shown again decodes nothing, as
// long as all the decoded pictures the cache holds stay within a byte budget; beyond it, those
// least recently used go first.
#pragma once

#include "engine/Texture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class TextureCache {
public:
    // The decoded pictures kept by default: at density 1 several screens' pictures, at density 2
    // a screen's and most of the home screen's, while the whole game played through at density 2
    // stays within the memory it took at density 1.
    static constexpr size_t kDefaultBudget = size_t{48} << 20;

    // The process's one cache, made on first use, empty.
    static TextureCache& instance();

    // The texture of that file, loaded on first use and kept. A missing or bad file gives one
    // error line (once per name; later calls stay silent) and null.
    RefPtr<Texture> addImage(std::string_view fileName);
    // The cached texture of that name, or null; never loads.
    RefPtr<Texture> get(std::string_view fileName) const;
    // Drops textures that nothing but the cache holds, least recently used first, until the
    // decoded pictures the cache holds fit the budget (or only textures still shown are left).
    void purgeUnused();
    // Drops every texture and forgets the files that failed, so they are tried again.
    void clear();
    // How many textures the cache holds.
    size_t size() const { return textures_.size(); }

    // Pixels a design unit of the pictures loaded from now on (1 or 2). A change drops what the
    // cache holds; textures still shown keep theirs.
    void setDensity(int density);
    int density() const { return density_; }
    // The bytes of decoded pictures the cache holds at most, besides those still shown: kept at
    // each purge, each time a picture is added and before each of its pictures is decoded.
    void setBudget(size_t bytes);
    size_t budget() const { return budget_; }
    // The bytes of the decoded pictures of every cached texture.
    size_t bytes() const;

private:
    TextureCache() = default;
    // The texture decoded from that name's file at the density, or null.
    RefPtr<Texture> load(const std::string& name);
    // Drops decoded textures nothing else holds, least recently used first, until the cache's
    // pictures and `incoming` more bytes fit the budget, or none is left to drop.
    void keepBudget(size_t incoming = 0);
    // Before one of the cache's pictures is decoded: the pictures kept make room for it.
    static void makeRoom(size_t bytes);

    struct Entry {
        RefPtr<Texture> texture;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> failed_;
    int density_ = 1;
    size_t budget_ = kDefaultBudget;
    uint64_t clock_ = 0;
};

} // namespace engine
