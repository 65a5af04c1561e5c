// Texture: the image, its generation and the renderer's handle.
#include "engine/Texture.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Pairs an image in memory with a renderer's handle: setImage and copyRect raise the generation
// when pixels may have changed, and the handle is given back through its stored callback on
// replacement or destruction.
Texture::~Texture() {
    if (release_ && handle_)
        release_(handle_);
}

RefPtr<Texture> Texture::fromImage(Image image) {
    return make<Texture>(std::move(image));
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    ++generation_;
}

void Texture::copyRect(const Image& from, int x, int y, int width, int height) {
    if (from.width != image_.width || from.height != image_.height ||
        from.pixels.size() != image_.pixels.size()) {
        // Rows cannot be matched between different sizes, so the whole image is taken over and
        // setImage does the counting.
        setImage(from);
        return;
    }
    // Clips to the image: x = -3 with width 10 copies columns 0 to 6.
    const int left = std::max(x, 0), right = std::min(x + width, image_.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, image_.height);
    const size_t stride = static_cast<size_t>(image_.width) * 4;
    for (int row = top; row < bottom && left < right; ++row) {
        const size_t at = row * stride + static_cast<size_t>(left) * 4;
        std::memcpy(image_.pixels.data() + at, from.pixels.data() + at,
                    static_cast<size_t>(right - left) * 4);
    }
    ++generation_;
}

void Texture::setBackendHandle(void* handle, ReleaseHandle release) {
    // Setting the same handle again must not release it, as it stays in use.
    if (handle_ && release_ && handle_ != handle)
        release_(handle_);
    handle_ = handle;
    release_ = release;
}

} // namespace engine
