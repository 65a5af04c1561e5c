// TextRaster: SDL2_ttf fonts, opened once per file and size and kept for the whole run.
// Depends on: SDL2, SDL2_ttf, Image, Log.
#include "render/sdl/TextRaster.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace engine::detail {

namespace {

// Rasterizes text in stages, each of which can end the call early: font lookup, size estimate,
// drawing by SDL_ttf, conversion to RGBA, then a copy into an Image. An early return leaves the
// image as it was constructed, and fontMissing sets a missing font apart from the other cases. The
// font table in openFont is state shared between calls and has no lock, so calls must not overlap
// on different threads.
constexpr const char* kTag = "label";

// Fonts stay open until the process ends; a null entry records a font that failed.
TTF_Font* openFont(const std::string& path, int size) {
    // Allocated and never freed, so no destructor empties the table at exit while a font may still
    // be asked for.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    const auto key = std::make_pair(path, size);
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError(kTag, std::string("cannot start the font library: ") + TTF_GetError());
        // A failed start is stored as well, so this path and size return null later without
        // another try or log line.
        fonts[key] = nullptr;
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font)
        logError(kTag,
                 "cannot open font " + path + " at size " + std::to_string(size) + ": " + TTF_GetError());
    fonts[key] = font;
    return font;
}

} // namespace

namespace {

// The picture's size before it is drawn: the widest line by the number of lines.
long measuredPixels(TTF_Font* font, const std::string& text) {
    long widest = 0, lines = 0;
    size_t start = 0;
    // With <= the empty piece after a final newline counts too: "ab\n" has size 3, so start takes
    // 0 and 3 and lines ends at 2.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
            widest = std::max<long>(widest, w);
        ++lines;
        start = end + 1;
    }
    // For example, 3 lines, the widest 200 pixels, with a line skip of 20 give 200 * 3 * 20 =
    // 12000.
    return widest * lines * std::max(1, TTF_FontLineSkip(font));
}

} // namespace

TextRaster rasterizeText(const std::string& fontPath, int pointSize, const std::string& text,
                         long maxPixels) {
    TextRaster out;
    TTF_Font* font = openFont(fontPath, pointSize < 1 ? 1 : pointSize);
    if (!font) {
        out.fontMissing = true;
        return out;
    }
    // Set before the empty check, so empty text still reports a line height.
    out.lineHeight = TTF_FontLineSkip(font);
    if (text.empty())
        return out;
    if (const long pixels = measuredPixels(font, text); pixels > maxPixels) {
        logErrorOnce(kTag, "the text \"" + text.substr(0, 40) + "...\" at size " + std::to_string(pointSize) +
                               " would take " + std::to_string(pixels) + " pixels (at most " +
                               std::to_string(maxPixels) + "); it is not drawn");
        return out;
    }
    // A wrap width of 0 breaks lines only at newlines, matching how measuredPixels counts them.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, 0);
    if (!glyphs) {
        logError(kTag, "cannot draw the text \"" + text + "\": " + TTF_GetError());
        return out;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) {
        logError(kTag, std::string("cannot convert the text picture: ") + SDL_GetError());
        return out;
    }
    out.image = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // image's rows follow each other without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.image.pixels[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

} // namespace engine::detail
