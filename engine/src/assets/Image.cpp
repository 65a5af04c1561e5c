// Image: decoding through IMG_Load, then conversion to RGBA32 so every picture reaches the
// rest of the engine in one layout; encoding by wrapping the pixels in an SDL surface.
#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

namespace engine {

namespace {

constexpr const char* kTag = "image";

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface that reads the image's pixels in place; valid while the image lives unchanged.
Surface wrap(const Image& image) {
    return Surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(image.pixels.data()),
                                                      image.width, image.height, 32, image.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32));
}

bool checkSavable(const Image& image, const std::filesystem::path& file) {
    if (!image.empty() && image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4)
        return true;
    logError(kTag, "cannot write " + file.string() + ": the image is empty");
    return false;
}

} // namespace

Image::Image(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

Image Image::load(std::string_view fileName) {
    std::string path = FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) {
        logError(kTag, "cannot find image file " + std::string(fileName));
        return {};
    }
    return fromFile(path);
}

Image Image::fromFile(const std::filesystem::path& absolute) {
    Surface loaded(IMG_Load(absolute.c_str()));
    if (!loaded) {
        logError(kTag, "cannot decode image file " + absolute.string() + ": " + IMG_GetError());
        return {};
    }
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
        logError(kTag, "cannot convert image file " + absolute.string() + " to RGBA: " + SDL_GetError());
        return {};
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * image.height);
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y, rowBytes);
    SDL_UnlockSurface(rgba.get());
    return image;
}

bool Image::savePng(const std::filesystem::path& file) const {
    if (!checkSavable(*this, file))
        return false;
    Surface surface = wrap(*this);
    if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        logError(kTag, "cannot write PNG file " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::filesystem::path& file, int quality) const {
    if (!checkSavable(*this, file))
        return false;
    Surface surface = wrap(*this);
    if (!surface || IMG_SaveJPG(surface.get(), file.c_str(), quality) != 0) {
        logError(kTag, "cannot write JPEG file " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
