// Texture: a picture that sprites show. Its pixels are held once: a renderer uploads them from
// the CPU image when it first draws the texture, keeps its upload in the backend handle and
// uploads again when the generation has changed (only the rectangle that changed, where the
// texture still knows it). Generations are unique in the process: a texture and its generation
// name one picture, even after another texture took the memory of one that is gone. A texture of a file is
// decoded only when its pixels are first asked for (a picture never shown costs its file's bytes, not its
// pixels), and lets its CPU image go once uploaded, since it can decode the file again; textures made in code
// keep theirs (painting changes pixels in place), but for a canvas a renderer has drawn into: that renderer
// keeps the result and gives the image back when it is asked for. The handle is released with the texture.
//
// Sizes: the picture has pixels, and a density, the pixels it has for each design unit (1, or 2
// for the pictures of a window of twice the design's density). size() is in design units, the
// size a node shows it at; pixelWidth() and pixelHeight() are what renderers sample.
#pragma once

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Texture : public Ref {
public:
    // Frees a renderer's handle.
    using ReleaseHandle = void (*)(void*);
    // Makes the CPU image again from a renderer's handle.
    using ReadBack = Image (*)(const void*);

    // A texture of no pixels, or of `image`, at a new generation; the destructor releases the
    // renderer's handle.
    Texture();
    explicit Texture(Image image);
    ~Texture() override;

    // A texture made in code, at density 1; named "<image>" until told otherwise.
    static RefPtr<Texture> fromImage(Image image);
    // Told the bytes a texture is about to decode (a cache makes room for them).
    using BeforeDecoding = void (*)(size_t bytes);
    // The picture of a file read (its header checked, its size known), with `density` pixels a
    // design unit; decoded when its pixels are first asked for, `beforeDecoding` (if any) told
    // first each time.
    static RefPtr<Texture> fromFile(Image::Encoded file, int density,
                                    BeforeDecoding beforeDecoding = nullptr);

    // The CPU pixels, straight RGBA. A texture of a file decodes it here when it holds no image
    // (not yet, or no longer since its upload) and keeps the result until its next upload; the
    // image is empty when the file cannot be decoded (one error line, and no second try).
    const Image& image() const;
    // Whether the texture has no pixels (says so without decoding anything).
    bool empty() const { return pixelWidth_ <= 0 || pixelHeight_ <= 0; }
    // Replaces the pixels with an image made in code (density 1); renderers see the new
    // generation and upload again.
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

    // Width and height in design units: the pixels divided by the density.
    Size size() const {
        return {static_cast<float>(pixelWidth_) / density_, static_cast<float>(pixelHeight_) / density_};
    }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    int density() const { return density_; }
    // The bytes of its decoded pixels, held once (as the CPU image or as a renderer's upload);
    // 0 while it has not been decoded.
    size_t bytes() const;

    // For renderers that convert the pixels as they take them: the straight RGBA pixels in
    // `words`, one a pixel (its bytes R, G, B, A in memory order), rows top to bottom, each row
    // given to `convert` once it is there. A texture of a file that holds no image decodes its
    // file straight into them, without making one. False when the pixels cannot be had.
    bool pixelsInto(PixelWords& words, Image::RowConverter convert) const;
    // For renderers: the upload of the current generation is made, so the CPU image is no longer
    // needed by them; it goes if the texture can have it again (see trimImage).
    void uploaded();
    // For a renderer that has drawn into the texture (a canvas) and keeps the result, width ×
    // height pixels, in its handle as the upload of a new generation: the CPU image goes, and
    // `readBack` makes it again from the handle when it is asked for.
    void setDrawnPixels(int width, int height, ReadBack readBack);
    // Lets the CPU image go if the texture can have it again, from its file or from the renderer
    // that drew it (after a reader is done with it).
    void trimImage();
    // Whether the CPU image is in memory now.
    bool holdsImage() const { return !image_.pixels.empty(); }

    // The file name the game used, or "<image>" / "<canvas>" for a texture made in code.
    const std::string& name() const { return name_; }
    // The name that tools and sprites report for it.
    void setName(std::string name) { name_ = std::move(name); }

    // The renderer's own data for this texture (null until it sets some).
    void* backendHandle() const { return handle_; }
    // Takes over a renderer handle; the previous one is released first (its pixels read back
    // first if they are the only copy), and `release` is called on this one when it is replaced
    // or when the texture goes.
    void setBackendHandle(void* handle, ReleaseHandle release);

private:
    // A copyRect that made a generation out of `before`; the last few are kept.
    struct Change {
        unsigned before;
        PixelRect rect;
    };
    static constexpr size_t kKeptChanges = 8;
    void startGeneration();
    void adoptSize();
    // The CPU image is the pixels from now on, not a file's or a renderer's.
    void forgetSource();
    // Whether the CPU image can be had again once it has gone.
    bool canHaveImageAgain() const;

    mutable Image image_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    int density_ = 1;
    // The file the pixels come from (empty for a texture made in code), and its bytes until they
    // are first decoded.
    std::filesystem::path file_;
    mutable std::vector<unsigned char> fileBytes_;
    mutable bool undecodable_ = false;
    BeforeDecoding beforeDecoding_ = nullptr;
    // The file's bytes as first read, or (after an upload let the image go) read again; none
    // when the file cannot be had.
    std::optional<Image::Encoded> encodedFile() const;
    unsigned generation_ = 0;
    std::vector<Change> changes_;     // oldest first; cleared when the whole image changes
    unsigned uploadedGeneration_ = 0; // generations are never 0
    ReadBack readBack_ = nullptr;     // set while a renderer's drawing is the pixels
    std::string name_ = "<image>";
    void* handle_ = nullptr;
    ReleaseHandle release_ = nullptr;
};

} // namespace engine
