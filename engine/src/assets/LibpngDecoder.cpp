// LibpngDecoder: libpng's read with memory input, handlers that keep its messages, and the
// expansion of every kind of PNG to 8-bit RGBA.
#include "assets/LibpngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace engine::detail {

namespace {

// Everything the libpng calls change lives here, outside the function that calls setjmp, so
// that none of it is left indeterminate when libpng jumps back with an error.
struct Decoding {
    std::span<const unsigned char> bytes;
    size_t at = 0;
    std::string problem;
    std::vector<png_bytep> rows;
};

void onError(png_structp png, png_const_charp message) {
    static_cast<Decoding*>(png_get_error_ptr(png))->problem = message ? message : "libpng failed";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t count) {
    auto* d = static_cast<Decoding*>(png_get_io_ptr(png));
    if (count > d->bytes.size() - d->at)
        png_error(png, "the file ends inside the picture");
    std::memcpy(out, d->bytes.data() + d->at, count);
    d->at += count;
}

// The libpng calls themselves: false when libpng reported an error (it jumps back here).
bool read(png_structp png, png_infop info, Decoding& d, Image& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &d, onRead);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "the picture does not expand to RGBA");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    d.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        d.rows[y] = image.pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, d.rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool decodeWithLibpng(std::span<const unsigned char> bytes, Image& image, std::string& problem) {
    Decoding d;
    d.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool started = info != nullptr;
    const bool ok = started && read(png, info, d, image);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    if (!ok) {
        problem = started ? d.problem : "libpng cannot start";
        image = Image();
    }
    return ok;
}

} // namespace engine::detail
