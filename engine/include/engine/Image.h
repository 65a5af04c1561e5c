// Image: RGBA pixels on the CPU, rows from top to bottom. PNG files of the asset pack's kind are
// decoded by the engine's own reader, other PNGs by libpng, JPEG by SDL2_image, which also
// encodes.
#pragma once

#include "engine/PixelAllocator.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A plain value: copying it copies the pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // RGBA, 4 bytes a pixel, rows top to bottom

    // An empty image (0 x 0), or a width × height one filled with one colour (transparent black
    // by default).
    Image() = default;
    Image(int w, int h, unsigned char r = 0, unsigned char g = 0, unsigned char b = 0, unsigned char a = 0);

    // True when it holds no pixel.
    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }

    // The largest picture the loader decodes: a side, and the pixels in all (64 MiB of RGBA).
    static constexpr int kMaxSide = 8192;
    static constexpr long kMaxPixels = 4096L * 4096L;

    // A PNG or JPEG file read whole, whose header has been checked: its size is known before
    // it is decoded.
    struct Encoded {
        std::filesystem::path file;
        std::vector<unsigned char> bytes;
        int width = 0;
        int height = 0;
    };

    // Finds the file through FileUtils and decodes it. A missing or undecodable file gives one
    // error line naming it, and an empty image.
    static Image load(std::string_view fileName);
    // Decodes that PNG or JPEG file; an error line naming it and an empty image when it cannot,
    // or when its header claims more than kMaxSide or kMaxPixels (checked before decoding).
    // The same fault of the same file is reported once.
    static Image fromFile(const std::filesystem::path& absolute);
    // The first half of fromFile: reads the file and checks its header; none, after the error
    // line, when it cannot be read or its header is bad or too large.
    static std::optional<Encoded> readFile(const std::filesystem::path& absolute);
    // The second half: decodes what readFile read; an error line naming the file and an empty
    // image when it cannot.
    static Image decode(const Encoded& encoded);
    // For renderers that convert pixels as they take them: decodes what readFile read into
    // `words`, one a pixel (its bytes R, G, B, A in memory order), rows top to bottom, and gives
    // each row to `convert` (if any) once it is final, while it is still in the cache; no image
    // is made on the way for PNG files of the pack's kind. False, after the error line, when the
    // file cannot be decoded.
    using RowConverter = void (*)(uint32_t* row, size_t pixels);
    static bool decodeInto(const Encoded& encoded, PixelWords& words, RowConverter convert);
    // How many times decode or decodeInto has run since the program started.
    static unsigned long long decodeCount();

    // What a save does where something is at the path already.
    enum class Existing {
        Replace, // the file there is replaced (through a symbolic link, if the path is one)
        Keep,    // nothing is written: the picture only ever makes a new file, never through a link
    };

    // Write the picture (JPEG drops alpha). False, after one error line naming the file, when
    // the image is empty, the name holds a NUL byte, something is kept at the path, or the file
    // cannot be written whole (a full disk included); a file cut short is removed.
    bool savePng(const std::filesystem::path& file, Existing existing = Existing::Replace) const;
    bool saveJpeg(const std::filesystem::path& file, int quality = 90,
                  Existing existing = Existing::Replace) const;
};

} // namespace engine
