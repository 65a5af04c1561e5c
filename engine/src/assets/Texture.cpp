// Texture: the image (or, for a texture of a file, the file's bytes until they are decoded and
// only the file's name once the upload holds its pixels), its size and density, its generation
// and the renderer's handle.
#include "engine/Texture.h"

#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

namespace engine {

namespace {

// Generations come from one counter for the whole process, never 0 (a renderer's "no upload").
unsigned nextGeneration() {
    static std::atomic<unsigned> next{1};
    // Relaxed order is enough, since the numbers need only differ from one another and order no
    // other memory.
    unsigned g = next.fetch_add(1, std::memory_order_relaxed);
    // After the counter wraps around, 0 comes up once and is skipped by drawing again.
    while (g == 0)
        g = next.fetch_add(1, std::memory_order_relaxed);
    return g;
}

} // namespace

Texture::Texture() : generation_(nextGeneration()) {}

Texture::Texture(Image image) : image_(std::move(image)), generation_(nextGeneration()) {
    adoptSize();
}

Texture::~Texture() {
    if (release_ && handle_)
        release_(handle_);
}

RefPtr<Texture> Texture::fromImage(Image image) {
    return make<Texture>(std::move(image));
}

// Decodes nothing: the size comes from what was read of the file, and the pixels are made when
// image() or pixelsInto() first needs them.
RefPtr<Texture> Texture::fromFile(Image::Encoded file, int density, BeforeDecoding beforeDecoding) {
    auto texture = make<Texture>();
    texture->beforeDecoding_ = beforeDecoding;
    texture->pixelWidth_ = std::max(file.width, 0);
    texture->pixelHeight_ = std::max(file.height, 0);
    texture->density_ = std::max(density, 1);
    texture->file_ = std::move(file.file);
    texture->fileBytes_ = std::move(file.bytes);
    return texture;
}

void Texture::adoptSize() {
    // A buffer too short for its stated size makes the texture 0 by 0: a 2 by 2 image needs 16
    // bytes.
    const bool whole = !image_.empty() && image_.pixels.size() >= static_cast<size_t>(image_.width) *
                                                                      static_cast<size_t>(image_.height) * 4;
    pixelWidth_ = whole ? image_.width : 0;
    pixelHeight_ = whole ? image_.height : 0;
}

// Fills `image_` on demand from the cheapest source that is still right: pixels already held, then
// the renderer's copy, then the file.
const Image& Texture::image() const {
    if (!image_.pixels.empty() || empty())
        return image_;
    // The handle's pixels count only if they were uploaded from, or drawn as, the current
    // generation.
    if (readBack_ && handle_ && uploadedGeneration_ == generation_) {
        image_ = readBack_(handle_);
        return image_;
    }
    if (file_.empty() || undecodable_)
        return image_;
    const std::optional<Image::Encoded> encoded = encodedFile();
    Image decoded = encoded ? Image::decode(*encoded) : Image();
    if (decoded.width == pixelWidth_ && decoded.height == pixelHeight_) {
        image_ = std::move(decoded);
    } else {
        if (!decoded.empty())
            logErrorOnce("image", "image file " + file_.string() + " changed size since it was first read");
        // Remembered so that later calls return at once instead of reading and decoding the file
        // each time.
        undecodable_ = true;
    }
    return image_;
}

// Pixels of a file not yet decoded go straight into `words` and `image_` stays empty, so there is
// no second copy. Otherwise the pixels come through image() and are copied, then converted row by
// row.
bool Texture::pixelsInto(PixelWords& words, Image::RowConverter convert) const {
    if (empty())
        return false;
    const size_t width = static_cast<size_t>(pixelWidth_), pixels = width * static_cast<size_t>(pixelHeight_);
    if (image_.pixels.empty() && !file_.empty() && !undecodable_) {
        const std::optional<Image::Encoded> encoded = encodedFile();
        const bool decoded = encoded && Image::decodeInto(*encoded, words, convert);
        if (decoded && words.size() == pixels)
            return true;
        if (decoded)
            logErrorOnce("image", "image file " + file_.string() + " changed size since it was first read");
        undecodable_ = true;
        return false;
    }
    const Image& from = image();
    if (from.width != pixelWidth_ || from.height != pixelHeight_ || from.pixels.size() < pixels * 4)
        return false;
    words.resize(pixels);
    std::memcpy(words.data(), from.pixels.data(), pixels * 4);
    for (size_t y = 0; convert && y < static_cast<size_t>(pixelHeight_); ++y)
        convert(words.data() + y * width, width);
    return true;
}

// Tells `beforeDecoding_` the decoded size first, 4 bytes a pixel: 100 by 50 gives 20000.
std::optional<Image::Encoded> Texture::encodedFile() const {
    if (beforeDecoding_)
        beforeDecoding_(static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_) * 4);
    // The bytes in memory are given away once; a later decoding reads the file again.
    if (!fileBytes_.empty())
        return Image::Encoded{file_, std::exchange(fileBytes_, {}), pixelWidth_, pixelHeight_};
    return Image::readFile(file_);
}

size_t Texture::bytes() const {
    const bool held = holdsImage() || (handle_ && uploadedGeneration_ == generation_);
    return held ? static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_) * 4 : 0;
}

void Texture::startGeneration() {
    generation_ = nextGeneration();
}

// The handle stays, but the new generation no longer matches the uploaded one, and with no changes
// kept changedSince() finds no partial update from any older generation.
void Texture::setImage(Image image) {
    image_ = std::move(image);
    adoptSize();
    density_ = 1;
    forgetSource();
    changes_.clear();
    startGeneration();
}

// Needed whenever the pixels stop being the source's: with a source left, trimImage() would drop
// them and image() would bring back the old ones.
void Texture::forgetSource() {
    file_.clear();
    fileBytes_ = {};
    undecodable_ = false;
    readBack_ = nullptr;
}

bool Texture::canHaveImageAgain() const {
    return !file_.empty() || (readBack_ && handle_ && uploadedGeneration_ == generation_);
}

void Texture::copyRect(const Image& from, int x, int y, int width, int height) {
    // Brings trimmed pixels back into `image_`, which is edited in place below.
    const Image& current = image();
    if (from.width != current.width || from.height != current.height ||
        from.pixels.size() != current.pixels.size()) {
        setImage(from);
        return;
    }
    // Clipped to the image: x = -3 with width 10 gives columns 0 to 7, the last excluded.
    const int left = std::max(x, 0), right = std::min(x + width, image_.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, image_.height);
    const size_t stride = static_cast<size_t>(image_.width) * 4;
    for (int row = top; row < bottom && left < right; ++row) {
        const size_t at = row * stride + static_cast<size_t>(left) * 4;
        std::memcpy(image_.pixels.data() + at, from.pixels.data() + at,
                    static_cast<size_t>(right - left) * 4);
    }
    // Pixels changed in place are no longer the file's.
    forgetSource();
    // Dropping the oldest change means changedSince() answers none for the generation it started
    // from.
    if (changes_.size() == kKeptChanges)
        changes_.erase(changes_.begin());
    const PixelRect changed{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    // Stored with the generation before the change, so this must come ahead of startGeneration().
    changes_.push_back({generation_, changed});
    startGeneration();
}

// Joins rectangles from the newest change back to the one that started at `generation`. Changes
// {0, 0, 2, 2} and {4, 4, 2, 2} give {0, 0, 6, 6}. An empty rectangle means nothing changed; none
// means the changes are not known. Generations are compared only for equality, as other textures
// draw from the same counter.
std::optional<Texture::PixelRect> Texture::changedSince(unsigned generation) const {
    if (generation == generation_)
        return PixelRect{};
    // The changes from `generation` on are the kept ones after the one that started from it.
    int left = pixelWidth_, top = pixelHeight_, right = 0, bottom = 0;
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

void Texture::uploaded() {
    // Set before trimming, because canHaveImageAgain() compares it with the current generation.
    uploadedGeneration_ = generation_;
    trimImage();
}

void Texture::setDrawnPixels(int width, int height, ReadBack readBack) {
    image_ = Image();
    forgetSource();
    pixelWidth_ = std::max(width, 0);
    pixelHeight_ = std::max(height, 0);
    density_ = 1;
    changes_.clear();
    startGeneration();
    uploadedGeneration_ = generation_;
    // Set after forgetSource(), which clears it; from here the handle is where image() gets the
    // pixels.
    readBack_ = readBack;
}

void Texture::trimImage() {
    // Without a file or a readable handle, `image_` is the only copy and stays.
    if (canHaveImageAgain())
        image_ = Image();
}

void Texture::setBackendHandle(void* handle, ReleaseHandle release) {
    if (handle_ != handle) {
        // The handle going may hold the only copy of the pixels.
        if (readBack_)
            image();
        // It belongs to the old handle, so it goes once image() has used it and before that handle
        // is released.
        readBack_ = nullptr;
        if (handle_ && release_)
            release_(handle_);
    }
    handle_ = handle;
    release_ = release;
}

} // namespace engine
