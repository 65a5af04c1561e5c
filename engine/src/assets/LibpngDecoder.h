// LibpngDecoder: PNG files through libpng with the engine's own error and warning handlers, so
// that libpng never prints lines of its own (its default handlers write to standard error):
// a fault comes back as the reason in the caller's one line, a warning is dropped (the picture
// still decodes). The pixels are those SDL_image gives once converted to RGBA: palettes,
// grey and transparent colours expanded, 16-bit samples cut to their high byte, no gamma.
#pragma once

#include "engine/Image.h"

#include <span>
#include <string>

namespace engine::detail {

// Decodes `bytes` (a whole PNG file) into `image`, rows top to bottom; false, with `problem`
// set to libpng's reason, when it cannot.
bool decodeWithLibpng(std::span<const unsigned char> bytes, Image& image, std::string& problem);

} // namespace engine::detail
