// GlesTextures: uploading pictures, whole or by the rectangle that changed.
#include "render/gles/GlesTextures.h"

#include "engine/Log.h"
#include "render/Raster.h"

#include <string>

namespace engine::detail {

namespace {

// Turns engine pictures into GL textures and resends texels only when a picture has moved on from
// what GL holds. upload() finds or makes the record in the texture's backend handle, chooses
// between the whole picture and a rectangle, and has send() premultiply it through a shared
// scratch buffer. Releasing a texture only puts its names in the shared Garbage queue, which
// collect() later empties. start() must come before upload(): until then maxSize_ is 0 and any
// picture that isn't empty counts as too large.
constexpr const char* kTag = "render";

void releaseUpload(void* handle) {
    auto* u = static_cast<GlesTextures::Upload*>(handle);
    // Once the renderer is gone, its names went with its context.
    if (const auto garbage = u->owner.lock()) {
        if (u->texture)
            garbage->textures.push_back(u->texture);
        if (u->framebuffer)
            garbage->framebuffers.push_back(u->framebuffer);
    }
    delete u;
}

// Leaves the new texture bound, so the caller can fill it at once. Without mipmaps the min filter
// must be a plain one, and GL ES 2 samples sizes that are not powers of two only with clamped
// edges.
GLuint makeTexture() {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

} // namespace

GlesTextures::GlesTextures() : garbage_(std::make_shared<Garbage>()) {}

// Dropping garbage_ expires the owner of every upload still held by a texture, so releaseUpload
// then frees just the record.
GlesTextures::~GlesTextures() = default;

void GlesTextures::start() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    white_ = makeTexture();
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
}

GlesTextures::Upload* GlesTextures::find(const Texture& texture) const {
    auto* u = static_cast<Upload*>(texture.backendHandle());
    // An expired owner locks to null, which never equals garbage_, so an upload of another
    // renderer, living or gone, is not found.
    return u && u->magic == Upload::kMagic && u->owner.lock() == garbage_ ? u : nullptr;
}

bool GlesTextures::send(const Image& image, int x, int y, int width, int height, bool whole) {
    // Rows are packed tightly here because GL ES 2 cannot skip the rest of a wider source row.
    scratch_.resize(static_cast<size_t>(width) * height);
    sentTexels_ += scratch_.size();
    // Keeps the alpha bits common to all texels: one texel of alpha 0x80 leaves 0x80000000, and
    // the result is false.
    uint32_t alphas = 0xFF000000u;
    for (int row = 0; row < height; ++row) {
        uint32_t* out = scratch_.data() + static_cast<size_t>(row) * width;
        premultiply(image.pixels.data() + (static_cast<size_t>(y + row) * image.width + x) * 4,
                    static_cast<size_t>(width), out);
        for (int i = 0; i < width; ++i)
            alphas &= out[i];
    }
    if (whole)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    return alphas == 0xFF000000u;
}

GlesTextures::Upload* GlesTextures::upload(Texture& texture, const std::function<void()>& beforeChange) {
    if (texture.empty())
        return nullptr;
    // Tested before image() is called, so an oversized picture is not decoded. The report is made
    // once per renderer, not per picture.
    if (texture.pixelWidth() > maxSize_ || texture.pixelHeight() > maxSize_) {
        if (!tooLargeReported_)
            logError(kTag, "a picture of " + std::to_string(texture.pixelWidth()) + " x " +
                               std::to_string(texture.pixelHeight()) + " is larger than GL ES takes here (" +
                               std::to_string(maxSize_) + " a side): it is not drawn");
        tooLargeReported_ = true;
        return nullptr;
    }
    Upload* u = find(texture);
    if (u && u->texture && u->generation == texture.generation())
        return u;
    // Only now the pixels: a texture of a file is decoded here, and lets them go once sent.
    const Image& image = texture.image();
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    if (!u) {
        u = new Upload();
        u->owner = garbage_;
        texture.setBackendHandle(u, &releaseUpload);
    }
    // Must precede the bind below, as the callback may draw and bind other textures.
    if (u->texture)
        beforeChange();
    else
        u->texture = makeTexture();
    glBindTexture(GL_TEXTURE_2D, u->texture);
    const bool sameSize = u->width == image.width && u->height == image.height;
    // No value means send everything; an empty rectangle sends nothing, yet the generation still
    // advances. A new record is 0 x 0, so its first send allocates storage.
    const auto changed = sameSize ? texture.changedSince(u->generation) : std::nullopt;
    // A rectangle sent keeps an opaque picture opaque only if it is opaque too.
    if (!changed)
        u->opaque = send(image, 0, 0, image.width, image.height, !sameSize);
    else if (changed->width > 0 && changed->height > 0)
        u->opaque = send(image, changed->x, changed->y, changed->width, changed->height, false) && u->opaque;
    u->width = image.width;
    u->height = image.height;
    u->generation = texture.generation();
    // Comes after the last use of `image`, whose pixels may be let go here.
    texture.uploaded();
    return u;
}

GLuint GlesTextures::framebufferOf(Upload& upload) {
    if (upload.framebuffer)
        return upload.framebuffer;
    glGenFramebuffers(1, &upload.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, upload.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, upload.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError(kTag, "GL ES cannot draw into a canvas of " + std::to_string(upload.width) + " x " +
                           std::to_string(upload.height));
        glDeleteFramebuffers(1, &upload.framebuffer);
        // Zero makes the next call try again.
        upload.framebuffer = 0;
    }
    return upload.framebuffer;
}

void GlesTextures::collect() {
    Garbage& g = *garbage_;
    if (!g.textures.empty())
        glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    if (!g.framebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(g.framebuffers.size()), g.framebuffers.data());
    g.textures.clear();
    g.framebuffers.clear();
}

} // namespace engine::detail
