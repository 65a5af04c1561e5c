// PngSubRows: the PNG "Sub" row filter of RGBA rows undone, four pixels a vector: each byte adds
// the byte of the pixel to its left, which for a vector of four pixels is a running sum (the
// vector added to itself shifted by one pixel, then by two) plus the last pixel before it.
// Compiled for each of Highway's targets, the widest the processor has chosen at the first call.
// Depends on: Highway.
#pragma once

#include <cstddef>

namespace engine::detail {

// Undoes the filter of an RGBA row of `n` bytes (whole pixels): `src` the filtered row, `dst`
// where the row goes, at or before `src` (the two may overlap: each vector is read before it is
// written).
void undoSubRgba(const unsigned char* src, unsigned char* dst, size_t n);

} // namespace engine::detail
