/*
 * Turns a cairo surface into a PNG row by row, undoing the premultiplied alpha on the way and
 * giving fully transparent pixels the matte colour, or black without one. The surface is only read
 * and stays the caller's to destroy.
 */
#include <png.h>

#include <cstdio>
#include <vector>

#include "Pack.h"

namespace tovi::art {

bool writePng(cairo_surface_t* surface, const std::string& path, const Color* matte) {
    // Cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the later calls by jumping back here, so this branch also cleans
    // up for them.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    // Rows filtered by their left or upper neighbours only: the game undoes those filters several
    // times faster than the average and Paeth ones, and our flat colours compress as well.
    png_set_filter(png, 0, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);

    // Rounds to the nearest byte, so 0.5 gives 128. Nothing is clamped, so matte channels must lie
    // in 0 to 1.
    const unsigned char mr = matte ? static_cast<unsigned char>(matte->r * 255 + 0.5) : 0;
    const unsigned char mg = matte ? static_cast<unsigned char>(matte->g * 255 + 0.5) : 0;
    const unsigned char mb = matte ? static_cast<unsigned char>(matte->b * 255 + 0.5) : 0;
    std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which may be more than w * 4.
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            unsigned char* d = &row[static_cast<size_t>(x) * 4];
            if (a == 0) {
                d[0] = mr, d[1] = mg, d[2] = mb, d[3] = 0;
            } else {
                // Alpha 128 with a stored red of 64 gives (16320 + 64) / 128 = 128. A
                // premultiplied channel is at most a, so the result fits a byte; the branch above
                // keeps a zero alpha out of the division.
                d[0] = static_cast<unsigned char>((r * 255 + a / 2) / a);
                d[1] = static_cast<unsigned char>((g * 255 + a / 2) / a);
                d[2] = static_cast<unsigned char>((b * 255 + a / 2) / a);
                d[3] = static_cast<unsigned char>(a);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered data, so a write error that appears only now still counts as
    // failure.
    return std::fclose(f) == 0;
}

} // namespace tovi::art
