// DrawnArea: which parts of a frame its draws reach, in tiles of kBlock pixels of kRows rows. The
// clear of a frame stores its colour with plain stores where draws will blend onto it (so the
// pixels are still in the caches when they do) and streams it past the caches everywhere else
// (where nothing reads it again this frame). Depends on: nothing but the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

class DrawnArea {
public:
    static constexpr int kBlock = 64;
    static constexpr int kRows = 8;

    // Forgets every draw; the frame has `width` × `height` pixels.
    void reset(int width, int height);
    // A draw reaches pixels [x0, x1) of rows [y0, y1) (rows from the top), clipped to the frame.
    void add(float x0, float y0, float x1, float y1);

    // Whether row y has the same blocks reached as the row above it (y > 0).
    bool sameAsAbove(int y) const { return y % kRows != 0 || sameMasks(y / kRows - 1, y / kRows); }
    // Calls f(x0, x1, reached) for the pieces of row y, left to right, that draws reach or not.
    template <class F> void forEachPiece(int y, F&& f) const {
        const uint64_t* row = masks_.data() + static_cast<size_t>(y / kRows) * words_;
        for (int b = 0; b < blocks_;) {
            const bool reached = isSet(row, b);
            int end = b + 1;
            while (end < blocks_ && isSet(row, end) == reached)
                ++end;
            f(b * kBlock, end == blocks_ ? width_ : end * kBlock, reached);
            b = end;
        }
    }

private:
    bool sameMasks(int band0, int band1) const {
        const uint64_t* a = masks_.data() + static_cast<size_t>(band0) * words_;
        const uint64_t* b = masks_.data() + static_cast<size_t>(band1) * words_;
        for (int w = 0; w < words_; ++w)
            if (a[w] != b[w])
                return false;
        return true;
    }
    static bool isSet(const uint64_t* row, int block) { return (row[block / 64] >> (block % 64)) & 1u; }

    int width_ = 0, height_ = 0;
    int blocks_ = 0;              // a row's
    int words_ = 0;               // of a row's mask
    std::vector<uint64_t> masks_; // of the blocks reached, words_ a band of kRows rows
};

} // namespace engine::detail
