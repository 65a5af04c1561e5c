// PngReader: the engine's own reader of the PNG files the asset pack holds (8 bits a channel,
// RGB or RGBA, not interlaced), inflating with libdeflate, several times faster than a reader
// built on zlib's inflate. Every chunk's length is checked against the bytes there are, and the
// image data must inflate to exactly the size its header gives, so nothing is allocated beyond
// what the (already bounded) header claims. Files of other kinds are left to the general
// decoder: the reader says so rather than decoding them.
// Depends on: Image, PictureHeader, libdeflate.
#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

enum class PngRead {
    Decoded,  // `out` holds the picture, RGBA
    Declined, // a kind of PNG this reader leaves to the general decoder
    Damaged,  // a PNG of the reader's kind that cannot be decoded; `problem` says why
};

// Decodes the PNG file `bytes` (its signature already checked) into `out`. The caller has
// bounded the size its header claims.
PngRead readPng(std::span<const unsigned char> bytes, Image& out, std::string& problem);
// The same into `words`, one a pixel (its bytes R, G, B, A in memory order), rows top to bottom;
// `rowDone`, if any, is given each row once it is final, while it is still in the cache.
using RowDone = void (*)(uint32_t* row, size_t pixels);
PngRead readPng(std::span<const unsigned char> bytes, PixelWords& words, RowDone rowDone,
                std::string& problem);

} // namespace engine::detail
