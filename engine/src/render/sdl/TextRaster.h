// TextRaster: turns a line (or lines) of UTF-8 text into an RGBA picture with SDL2_ttf.
// Internal to the engine: widgets reach SDL_ttf only through this.
#pragma once

#include "engine/Image.h"

#include <string>

namespace engine::detail {

struct TextRaster {
    Image image;        // white glyphs on transparent pixels; empty for empty text
    int lineHeight = 0; // the font's line height in pixels
    bool fontMissing = false;
};

// Renders `text` in the font file at `fontPath` at `pointSize`. Lines break at '\n'. A font
// that cannot be opened gives one error line naming it (once per file and size) and
// fontMissing. A picture of more than `maxPixels` is not made (one error line, empty image).
TextRaster rasterizeText(const std::string& fontPath, int pointSize, const std::string& text, long maxPixels);

} // namespace engine::detail
