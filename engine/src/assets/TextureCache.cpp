// TextureCache: a map from the game's file names to textures and when each was last used, and
// the names that failed. A texture is used when it is asked for, and at each purge while
// anything still holds it. The budget is kept at each purge, each time a picture is added, and
// before each picture is decoded (pictures are decoded when first drawn), making room for it.
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace engine {

namespace {

// "dir/a.png" -> "dir/a@2x.png"
std::filesystem::path denseFile(const std::filesystem::path& file, int density) {
    return file.parent_path() /
           (file.stem().string() + "@" + std::to_string(density) + "x" + file.extension().string());
}

} // namespace

void TextureCache::makeRoom(size_t bytes) {
    instance().keepBudget(bytes);
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::load(const std::string& name) {
    const FileUtils& files = FileUtils::instance();
    const std::string file = files.fullPathForFilename(name);
    if (file.empty()) {
        logError("image", "cannot find image file " + name);
        return nullptr;
    }
    if (density_ > 1) {
        // The denser picture lies beside the plain one; a bad one is reported and passed over.
        if (const std::string dense = files.fullPathForFilename(denseFile(file, density_).string());
            !dense.empty()) {
            if (std::optional<Image::Encoded> read = Image::readFile(dense))
                return Texture::fromFile(std::move(*read), density_, &makeRoom);
        }
    }
    std::optional<Image::Encoded> read = Image::readFile(file);
    return read ? Texture::fromFile(std::move(*read), 1, &makeRoom) : nullptr;
}

RefPtr<Texture> TextureCache::addImage(std::string_view fileName) {
    std::string name(fileName);
    if (auto it = textures_.find(name); it != textures_.end()) {
        it->second.lastUse = ++clock_;
        return it->second.texture;
    }
    if (failed_.count(name))
        return nullptr;
    // The loader names the file in its error line; remembering the failure keeps it to one.
    RefPtr<Texture> texture = load(name);
    if (!texture) {
        failed_.insert(std::move(name));
        return nullptr;
    }
    texture->setName(name);
    textures_.emplace(std::move(name), Entry{texture, ++clock_});
    keepBudget();
    return texture;
}

RefPtr<Texture> TextureCache::get(std::string_view fileName) const {
    auto it = textures_.find(std::string(fileName));
    return it == textures_.end() ? nullptr : it->second.texture;
}

void TextureCache::purgeUnused() {
    const uint64_t now = ++clock_;
    for (auto& [name, entry] : textures_)
        if (entry.texture->referenceCount() > 1)
            entry.lastUse = now;
    keepBudget();
}

size_t TextureCache::bytes() const {
    size_t total = 0;
    for (const auto& [name, entry] : textures_)
        total += entry.texture->bytes();
    return total;
}

void TextureCache::keepBudget(size_t incoming) {
    size_t total = bytes() + incoming;
    if (total <= budget_)
        return;
    std::vector<decltype(textures_)::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture->referenceCount() == 1 && it->second.texture->bytes() > 0)
            unused.push_back(it);
    std::sort(unused.begin(), unused.end(),
              [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
    for (auto it : unused) {
        if (total <= budget_)
            break;
        total -= it->second.texture->bytes();
        textures_.erase(it);
    }
}

void TextureCache::setBudget(size_t bytes) {
    budget_ = bytes;
    keepBudget();
}

void TextureCache::clear() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::setDensity(int density) {
    density = std::max(density, 1);
    if (density == density_)
        return;
    density_ = density;
    clear();
}

} // namespace engine
