// PictureHeader: what a PNG or JPEG file says about itself before it is decoded: its format
// and its size. The picture loader reads it first, so a file that claims a giant size is
// refused before a decoder allocates for it.
// Depends on nothing but the standard library.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace engine::detail {

struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0;
    int height = 0;
};

// The header of a PNG (its IHDR chunk) or a baseline or progressive JPEG (its first frame
// marker). None, with `problem` set, for anything else or a header cut short.
std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes, std::string& problem);

} // namespace engine::detail
