// GlesTextures: the GL textures of a renderer's pictures. Each engine Texture keeps its upload
// in its backend handle: the GL texture (and the framebuffer on it, for a canvas) and the
// generation it holds. A picture is uploaded from its image when first drawn, premultiplied,
// and again when the generation changes: only the rectangle that changed where the texture
// knows it; once sent, a picture of a file lets its CPU image go. A texture released while its
// renderer lives queues its GL names for that renderer to delete with its own context current;
// after the renderer, they went with the context.
// Depends on: Texture, Raster (premultiply), GL ES 2.
#pragma once

#include "engine/Texture.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

class GlesTextures {
public:
    // GL names of released textures, waiting for their renderer to delete them.
    struct Garbage {
        std::vector<GLuint> textures;
        std::vector<GLuint> framebuffers;
    };
    struct Upload {
        // Marks handles made by a GL ES renderer (another backend's handle is replaced).
        static constexpr uint32_t kMagic = 0x474c4553;
        uint32_t magic = kMagic;
        std::weak_ptr<Garbage> owner; // expired once the renderer is gone
        GLuint texture = 0;
        GLuint framebuffer = 0; // made when the texture is first drawn into
        unsigned generation = 0;
        int width = 0;
        int height = 0;
        bool opaque = false; // every texel is opaque: drawn untinted it needs no blending
    };

    GlesTextures();
    ~GlesTextures();
    GlesTextures(const GlesTextures&) = delete;
    GlesTextures& operator=(const GlesTextures&) = delete;

    // Reads the limits of the current context.
    void start();
    // The upload of `texture` holding its current pixels; null (reported once) when it cannot
    // be uploaded. `beforeChange` runs first when GL texels that waiting draws may sample are
    // about to be replaced.
    Upload* upload(Texture& texture, const std::function<void()>& beforeChange);
    // This renderer's upload of `texture`, as it is, or null.
    Upload* find(const Texture& texture) const;
    // The framebuffer on an upload's texture (made on first use); 0 when GL cannot draw into it.
    GLuint framebufferOf(Upload& upload);
    // Deletes the names of textures released since; the context must be current.
    void collect();
    // A 1 × 1 white texture for flat colours.
    GLuint white() const { return white_; }
    int maxSize() const { return maxSize_; }
    // Texels sent to GL since the start (pictures and the rectangles of them that changed).
    unsigned long long sentTexels() const { return sentTexels_; }

private:
    // Sends the rectangle premultiplied; returns whether all of its texels are opaque.
    bool send(const Image& image, int x, int y, int width, int height, bool whole);

    std::shared_ptr<Garbage> garbage_;
    std::vector<uint32_t> scratch_;
    GLuint white_ = 0;
    int maxSize_ = 0;
    bool tooLargeReported_ = false;
    unsigned long long sentTexels_ = 0;
};

} // namespace engine::detail
