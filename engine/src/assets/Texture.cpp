// Texture: the image, its generation and the renderer's handle.
#include "engine/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {

namespace {

// Generations come from one counter for the whole process, never 0 (a renderer's "no upload").
unsigned nextGeneration() {
    static std::atomic<unsigned> next{1};
    unsigned g = next.fetch_add(1, std::memory_order_relaxed);
    while (g == 0)
        g = next.fetch_add(1, std::memory_order_relaxed);
    return g;
}

} // namespace

Texture::Texture() : generation_(nextGeneration()) {}

Texture::Texture(Image image) : image_(std::move(image)), generation_(nextGeneration()) {}

Texture::~Texture() {
    if (release_ && handle_)
        release_(handle_);
}

RefPtr<Texture> Texture::fromImage(Image image) {
    return make<Texture>(std::move(image));
}

void Texture::startGeneration() {
    generation_ = nextGeneration();
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    changes_.clear();
    startGeneration();
}

void Texture::copyRect(const Image& from, int x, int y, int width, int height) {
    if (from.width != image_.width || from.height != image_.height ||
        from.pixels.size() != image_.pixels.size()) {
        setImage(from);
        return;
    }
    const int left = std::max(x, 0), right = std::min(x + width, image_.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, image_.height);
    const size_t stride = static_cast<size_t>(image_.width) * 4;
    for (int row = top; row < bottom && left < right; ++row) {
        const size_t at = row * stride + static_cast<size_t>(left) * 4;
        std::memcpy(image_.pixels.data() + at, from.pixels.data() + at,
                    static_cast<size_t>(right - left) * 4);
    }
    if (changes_.size() == kKeptChanges)
        changes_.erase(changes_.begin());
    const PixelRect changed{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    changes_.push_back({generation_, changed});
    startGeneration();
}

std::optional<Texture::PixelRect> Texture::changedSince(unsigned generation) const {
    if (generation == generation_)
        return PixelRect{};
    // The changes from `generation` on are the kept ones after the one that started from it.
    int left = image_.width, top = image_.height, right = 0, bottom = 0;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        const PixelRect& r = it->rect;
        if (r.width > 0 && r.height > 0) {
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        if (it->before == generation)
            return right > left ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
    }
    return std::nullopt;
}

void Texture::setBackendHandle(void* handle, ReleaseHandle release) {
    if (handle_ && release_ && handle_ != handle)
        release_(handle_);
    handle_ = handle;
    release_ = release;
}

} // namespace engine
