// Image: PNG files of the pack's kind through the engine's own reader (PngReader), other PNGs
// through libpng (LibpngDecoder) and JPEG through IMG_Load and a conversion to RGBA32, so every
// picture reaches the rest of the engine in one layout; encoding by wrapping the pixels in an SDL
// surface.
#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include "assets/LibpngDecoder.h"
#include "assets/PictureHeader.h"
#include "assets/PngReader.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kTag = "image";

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface that reads the image's pixels in place; valid while the image lives unchanged.
Surface wrap(const Image& image) {
    // The const_cast only satisfies SDL's signature; the encoders read the pixels. SDL does not
    // own memory passed this way, so freeing the surface leaves the image's vector intact. Rows
    // are packed, hence a pitch of width * 4.
    return Surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(image.pixels.data()),
                                                      image.width, image.height, 32, image.width * 4,
                                                      SDL_PIXELFORMAT_RGBA32));
}

struct RWopsDeleter {
    // Frees the stream structure without calling its close. The close function below frees it as
    // well, so a stream held by this deleter must not also be closed.
    void operator()(SDL_RWops* rw) const { SDL_FreeRW(rw); }
};

// An SDL stream that appends what the encoder writes to `into`.
SDL_RWops* memoryWriter(std::vector<unsigned char>& into) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream keeps a bare pointer, so the vector must outlive it and stay at the same address.
    rw->hidden.unknown.data1 = &into;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
    };
    // The encoders only ask where they are; they never go back.
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size =
            static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
        // Writing only appends, so the current position equals the size, and a zero offset from
        // either the position or the end is answered with it. Any other seek fails with -1 rather
        // than letting later bytes land in the wrong place.
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto* first = static_cast<const unsigned char*>(data);
        // SDL passes an item size and a count: 4 items of 8 bytes append 32 bytes, and the return
        // value is 4, in items.
        bytes.insert(bytes.end(), first, first + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Writes the bytes and checks every step, the close included: a full disk often shows only
// there. A file that could not be written whole is removed, so no cut picture is left. Kept,
// the path must be free: a file there stays as it is, and a link there (even one that leads
// nowhere) is not followed.
bool writeWhole(const std::filesystem::path& file, const std::vector<unsigned char>& bytes,
                Image::Existing existing, std::string& problem) {
    const bool keep = existing == Image::Existing::Keep;
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (keep ? O_EXCL | O_NOFOLLOW : O_TRUNC), 0644);
    if (fd < 0) {
        problem =
            keep && errno == EEXIST ? "the name is taken (a file or a link is there)" : std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
        else
            problem = n < 0 ? std::strerror(errno) : "nothing could be written";
    }
    if (::close(fd) != 0 && ok) {
        problem = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec)))
            std::filesystem::remove(file, ec);
    }
    return ok;
}

bool checkSavable(const Image& image, const std::filesystem::path& file) {
    // A NUL would end the name early: "a.png\0.jpg" is a JPEG written as a.png.
    if (file.native().find('\0') != std::string::npos) {
        logError(kTag, "cannot write " + file.string() + ": the name holds a NUL byte");
        return false;
    }
    if (!image.empty() && image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4)
        return true;
    logError(kTag, "cannot write " + file.string() + ": the image is empty");
    return false;
}

using Encoder = std::function<int(SDL_Surface*, SDL_RWops*)>;

// Encodes into memory, then writes the file: the encoders do not report a write that failed.
bool save(const Image& image, const std::filesystem::path& file, Image::Existing existing, const char* format,
          const Encoder& encode) {
    if (!checkSavable(image, file))
        return false;
    Surface surface = wrap(image);
    std::vector<unsigned char> encoded;
    std::unique_ptr<SDL_RWops, RWopsDeleter> out(memoryWriter(encoded));
    if (!surface || !out || encode(surface.get(), out.get()) != 0 || encoded.empty()) {
        logError(kTag,
                 std::string("cannot encode ") + format + " file " + file.string() + ": " + IMG_GetError());
        return false;
    }
    std::string problem;
    if (!writeWhole(file, encoded, existing, problem)) {
        logError(kTag, std::string("cannot write ") + format + " file " + file.string() + ": " + problem);
        return false;
    }
    return true;
}

} // namespace

Image::Image(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    // A side of zero or less has become 0 above, which leaves no pixels and makes the loop do
    // nothing.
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
    const std::optional<Encoded> encoded = readFile(absolute);
    return encoded ? decode(*encoded) : Image();
}

std::optional<Image::Encoded> Image::readFile(const std::filesystem::path& absolute) {
    const std::string name = absolute.string();
    std::string problem;
    std::optional<std::vector<unsigned char>> bytes = FileUtils::readPath(absolute, problem);
    if (!bytes) {
        logErrorOnce(kTag, "cannot read image file " + name + ": " + problem);
        return std::nullopt;
    }
    const std::optional<detail::PictureHeader> header = detail::readPictureHeader(*bytes, problem);
    if (!header) {
        logErrorOnce(kTag, "cannot decode image file " + name + ": " + problem);
        return std::nullopt;
    }
    if (header->width > kMaxSide || header->height > kMaxSide ||
        static_cast<long>(header->width) * header->height > kMaxPixels) {
        logErrorOnce(kTag, "image file " + name + " claims " + std::to_string(header->width) + " x " +
                               std::to_string(header->height) + " pixels; at most " +
                               std::to_string(kMaxSide) + " a side and " + std::to_string(kMaxPixels) +
                               " in all are loaded");
        return std::nullopt;
    }
    return Encoded{absolute, std::move(*bytes), header->width, header->height};
}

namespace {

unsigned long long decodes = 0;

// The format of what readFile read, its header read again (an Encoded can be made by hand); none,
// after the error line, when it is not the picture whose header was read.
std::optional<detail::PictureHeader::Format> formatOf(const Image::Encoded& encoded) {
    std::string problem;
    const std::optional<detail::PictureHeader> header = detail::readPictureHeader(encoded.bytes, problem);
    if (!header || header->width != encoded.width || header->height != encoded.height) {
        logErrorOnce(kTag, "cannot decode image file " + encoded.file.string() +
                               ": not the picture whose header was read");
        return std::nullopt;
    }
    return header->format;
}

// The engine's own reader, for PNG files of its kind; Declined for the others.
template <class Out, class... Convert>
detail::PngRead readOwnPng(const Image::Encoded& encoded, Out& out, Convert... convert) {
    std::string problem;
    const detail::PngRead kind = detail::readPng(encoded.bytes, out, convert..., problem);
    if (kind == detail::PngRead::Damaged)
        logErrorOnce(kTag, "cannot decode image file " + encoded.file.string() + ": " + problem);
    return kind;
}

} // namespace

unsigned long long Image::decodeCount() {
    return decodes;
}

Image Image::decode(const Encoded& encoded) {
    ++decodes;
    const std::string name = encoded.file.string();
    std::string problem;
    const std::optional<detail::PictureHeader::Format> format = formatOf(encoded);
    if (!format)
        return {};
    if (*format == detail::PictureHeader::Format::Png) {
        Image image;
        switch (readOwnPng(encoded, image)) {
        case detail::PngRead::Decoded:
            return image;
        case detail::PngRead::Damaged:
            return {};
        case detail::PngRead::Declined:
            break;
        }
        if (!detail::decodeWithLibpng(encoded.bytes, image, problem)) {
            logErrorOnce(kTag, "cannot decode image file " + name + ": " + problem);
            return {};
        }
        return image;
    }
    // SDL_image's JPEG loader keeps libjpeg's messages to itself.
    Surface loaded(IMG_LoadTyped_RW(
        SDL_RWFromConstMem(encoded.bytes.data(), static_cast<int>(encoded.bytes.size())), 1, "JPG"));
    if (!loaded) {
        logErrorOnce(kTag, "cannot decode image file " + name + ": " + IMG_GetError());
        return {};
    }
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w != encoded.width || rgba->h != encoded.height) {
        logErrorOnce(kTag, "cannot convert image file " + name + " to RGBA: " + SDL_GetError());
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

bool Image::decodeInto(const Encoded& encoded, PixelWords& words, RowConverter convert) {
    const std::optional<detail::PictureHeader::Format> format = formatOf(encoded);
    if (!format)
        return false;
    if (*format == detail::PictureHeader::Format::Png) {
        switch (readOwnPng(encoded, words, convert)) {
        case detail::PngRead::Decoded:
            ++decodes;
            return true;
        case detail::PngRead::Damaged:
            ++decodes;
            return false;
        case detail::PngRead::Declined:
            break;
        }
    }
    // Other kinds are decoded as an image first.
    const Image image = decode(encoded);
    if (image.empty())
        return false;
    const size_t width = static_cast<size_t>(image.width);
    words.resize(width * static_cast<size_t>(image.height));
    std::memcpy(words.data(), image.pixels.data(), words.size() * 4);
    for (size_t y = 0; convert && y < static_cast<size_t>(image.height); ++y)
        convert(words.data() + y * width, width);
    return true;
}

bool Image::savePng(const std::filesystem::path& file, Existing existing) const {
    return save(*this, file, existing, "PNG",
                [](SDL_Surface* surface, SDL_RWops* out) { return IMG_SavePNG_RW(surface, out, 0); });
}

bool Image::saveJpeg(const std::filesystem::path& file, int quality, Existing existing) const {
    return save(*this, file, existing, "JPEG", [quality](SDL_Surface* surface, SDL_RWops* out) {
        return IMG_SaveJPG_RW(surface, out, 0, quality);
    });
}

} // namespace engine
