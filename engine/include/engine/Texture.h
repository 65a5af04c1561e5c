// Texture: a picture that sprites show. Its CPU image is the truth; a renderer uploads it when
// it first draws it, keeps its upload in the backend handle, and uploads again when the
// generation has changed. The handle is released with the texture.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <string>

namespace engine {

class Texture : public Ref {
public:
    using ReleaseHandle = void (*)(void*);

    Texture() = default;
    explicit Texture(Image image) : image_(std::move(image)) {}
    ~Texture() override;

    // A texture made in code; named "<image>" until told otherwise.
    static RefPtr<Texture> fromImage(Image image);

    const Image& image() const { return image_; }
    // Replaces the pixels; renderers see the new generation and upload again.
    void setImage(Image image);
    // Copies the pixels of `from`, an image of this one's size, in the rectangle whose top-left
    // pixel is (x, y) (rows counted from the top, clipped to the image) into the image, and
    // starts a new generation. An image of another size replaces the whole image.
    void copyRect(const Image& from, int x, int y, int width, int height);
    unsigned generation() const { return generation_; }
    // Width and height in pixels.
    Size size() const { return {static_cast<float>(image_.width), static_cast<float>(image_.height)}; }

    // The file name the game used, or "<image>" / "<canvas>" for a texture made in code.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The renderer's own data for this texture (null until it sets some).
    void* backendHandle() const { return handle_; }
    // Takes over a renderer handle; the previous one is released first, and `release` is
    // called on this one when it is replaced or when the texture goes.
    void setBackendHandle(void* handle, ReleaseHandle release);

private:
    Image image_;
    unsigned generation_ = 1;
    std::string name_ = "<image>";
    void* handle_ = nullptr;
    ReleaseHandle release_ = nullptr;
};

} // namespace engine
