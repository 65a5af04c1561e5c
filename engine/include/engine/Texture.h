// Texture: a picture that sprites show. Its CPU image is the truth; a renderer uploads it when
// it first draws it, keeps its upload in the backend handle, and uploads again when the
// generation has changed (only the rectangle that changed, where the texture still knows it).
// Generations are unique in the process: a texture and its generation name one picture, even
// after another texture took the memory of one that is gone. The handle is released with the
// texture.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture : public Ref {
public:
    // Frees a renderer's handle.
    using ReleaseHandle = void (*)(void*);

    // A texture of no pixels, or of `image`, at a new generation; the destructor releases the
    // renderer's handle.
    Texture();
    explicit Texture(Image image);
    ~Texture() override;

    // A texture made in code; named "<image>" until told otherwise.
    static RefPtr<Texture> fromImage(Image image);

    // The pixels; valid until the next change of the image.
    const Image& image() const { return image_; }
    // Replaces the pixels; renderers see the new generation and upload again.
    void setImage(Image image);
    // Copies the pixels of `from`, an image of this one's size, in the rectangle whose top-left
    // pixel is (x, y) (rows counted from the top, clipped to the image) into the image, and
    // starts a new generation. An image of another size replaces the whole image.
    void copyRect(const Image& from, int x, int y, int width, int height);
    // Changes with every change of the pixels (see the top of the file).
    unsigned generation() const { return generation_; }
    // A rectangle of pixels, its top-left pixel at (x, y), rows counted from the top.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The pixels that changed since `generation` (an earlier generation of this texture): empty
    // when nothing changed, nothing when the texture no longer knows (the whole image may have
    // changed).
    std::optional<PixelRect> changedSince(unsigned generation) const;
    // Width and height in pixels.
    Size size() const { return {static_cast<float>(image_.width), static_cast<float>(image_.height)}; }

    // The file name the game used, or "<image>" / "<canvas>" for a texture made in code.
    const std::string& name() const { return name_; }
    // The name that tools and sprites report for it.
    void setName(std::string name) { name_ = std::move(name); }

    // The renderer's own data for this texture (null until it sets some).
    void* backendHandle() const { return handle_; }
    // Takes over a renderer handle; the previous one is released first, and `release` is
    // called on this one when it is replaced or when the texture goes.
    void setBackendHandle(void* handle, ReleaseHandle release);

private:
    // A copyRect that made a generation out of `before`; the last few are kept.
    struct Change {
        unsigned before;
        PixelRect rect;
    };
    static constexpr size_t kKeptChanges = 8;
    void startGeneration();

    Image image_;
    unsigned generation_ = 0;
    std::vector<Change> changes_; // oldest first; cleared when the whole image changes
    std::string name_ = "<image>";
    void* handle_ = nullptr;
    ReleaseHandle release_ = nullptr;
};

} // namespace engine
