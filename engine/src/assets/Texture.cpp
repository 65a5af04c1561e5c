// Texture: the image, its generation and the renderer's handle.
#include "engine/Texture.h"

namespace engine {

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

void Texture::setBackendHandle(void* handle, ReleaseHandle release) {
    if (handle_ && release_ && handle_ != handle)
        release_(handle_);
    handle_ = handle;
    release_ = release;
}

} // namespace engine
