// Raster: the software triangle filler behind the SDL backend. It fills textured, tinted
// triangles into 32-bit pixel buffers with nearest sampling at pixel centres and straight-alpha
// or additive blending (additive adds the premultiplied colour, alpha included, saturating). Shared edges are
// filled exactly once (each pixel centre belongs to one triangle), so a quad made of two triangles has no
// seam even when half transparent. Depends on: Renderer (Vertex, BlendMode).
#pragma once

#include "engine/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

class Occlusion;

// Pixels are 32-bit words 0xAARRGGBB with premultiplied colour (SDL_PIXELFORMAT_ARGB8888
// read as premultiplied). A screen ignores the alpha byte (SDL_PIXELFORMAT_RGB888); a canvas
// keeps it, so that pictures compose "over" partly transparent pixels exactly.
struct RasterTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // in pixels
};

// The rows of a picture cut into runs of texels that are all clear (every byte 0: drawing
// them changes nothing), all opaque (alpha 255: they replace what is under them) or neither.
// Upright rows are filled run by run: clear runs are skipped, opaque ones copied.
struct RowRuns {
    enum Kind : uint8_t { Clear, Opaque, Partial, Several };
    struct Run {
        int32_t end; // the run covers the texels from the previous run's end (or 0) to here
        Kind kind;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart; // row y's runs are runs[rowStart[y]] .. runs[rowStart[y + 1] - 1]
    std::vector<Kind> rowKind;      // row y's one run's kind, or Several
    bool opaque = false;            // every texel is opaque
    // The rows in strips of kStripRows, and in each the texel columns [x0, x1) opaque in every
    // one of its rows (x1 <= x0: none): what a picture surely hides of what lies under it.
    static constexpr int kStripRows = 8;
    struct Strip {
        int32_t x0, x1;
    };
    std::vector<Strip> strips;
};

// A picture's texels column by column (column x from top to bottom at x × height), for the
// rows of a picture turned by a quarter, which run down one of its columns: made the first
// time such a row is filled and kept beside the texels they were made from.
class ColumnTexels {
public:
    // Pictures of more texels than this keep no columns (their quarter-turned rows take the
    // path of any turned row).
    static constexpr long kMaxTexels = 1L << 20;
    // The columns of these texels (made on the first call), each readable kPadding texels past
    // its end (a vector of the widest is loaded at once); null for a picture too large.
    const uint32_t* of(const uint32_t* texels, int width, int height) {
        return columns_.empty() ? make(texels, width, height) : columns_.data();
    }

    static constexpr size_t kPadding = 64;

private:
    const uint32_t* make(const uint32_t* texels, int width, int height);
    std::vector<uint32_t> columns_;
};

// Texels in the same premultiplied 0xAARRGGBB words, rows top to bottom. Null: flat white.
struct RasterTexture {
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    const RowRuns* runs = nullptr;   // optional: found by findRowRuns for these texels
    ColumnTexels* columns = nullptr; // optional: where the columns of these texels are kept
};

RowRuns findRowRuns(const uint32_t* texels, int width, int height);

// Converts straight-alpha RGBA bytes (an Image's pixels) to premultiplied words, and back.
// premultiplyInPlace does what premultiply does to words that hold the RGBA bytes (in memory
// order, four to a word), in place.
void premultiply(const unsigned char* rgba, size_t pixelCount, uint32_t* out);
void premultiplyInPlace(uint32_t* words, size_t pixelCount);
void unpremultiply(const uint32_t* words, size_t pixelCount, unsigned char* rgba);

// Fills `count` vertices (whole triangles) whose positions are in the target's world space:
// y up with the origin at the bottom-left corner. uv (0, 0) is the picture's top-left corner.
// With `hidden`, the pixels that draws after `index` cover are left as they are.
void fillTriangles(const RasterTarget& target, const RasterTexture& texture, const Vertex* vertices,
                   size_t count, BlendMode blend, const Occlusion* hidden = nullptr, int index = 0);

// Sets n pixels from p on to `value`, with plain stores (the pixels stay in the caches).
void fillPixels(uint32_t* p, size_t n, uint32_t value);

// Adds to `occlusion`, as covered by draw `index`, pixels that the same fillTriangles call
// writes with a value that does not depend on what was there: pixels of upright rectangles of
// a picture that nothing tints, blended normally, that sample its opaque texels (all of them
// for an opaque picture; for the others, the columns each strip of rows has opaque in all).
void addCover(Occlusion& occlusion, const RasterTarget& target, const RasterTexture& texture,
              const Vertex* vertices, size_t count, BlendMode blend, int index);

} // namespace engine::detail
