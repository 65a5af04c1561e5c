// Occlusion: which pixels of a frame later pictures cover, row by row. A frame's draws are
// known before any is filled; each draw that writes pixels whatever lay under them (opaque,
// untinted, normally blended texels) adds rectangles of the pixels it writes so, under its
// index in the frame. An earlier draw then fills only the pixels no later draw covers, and the
// frame comes out bit for bit as if every pixel had been filled. Depends on: nothing but the
// standard library.
#pragma once

#include <algorithm>
#include <vector>

namespace engine::detail {

class Occlusion {
public:
    // Forgets every cover; the frame has `height` rows.
    void reset(int height);
    // Draw `index` writes pixels [x0, x1) of rows [y0, y1) whatever lay under them.
    void cover(int x0, int y0, int x1, int y1, int index);
    // Puts each row's covers in order; call after the last cover() and before visible().
    void finish();

    // Whether rows y0 and y1 have the same covers.
    bool sameCovers(int y0, int y1) const {
        return rows_[static_cast<size_t>(y0)].spans == rows_[static_cast<size_t>(y1)].spans;
    }
    // Whether a draw after `index` covers some of row y.
    bool covers(int y, int index) const { return rows_[static_cast<size_t>(y)].lastIndex > index; }
    // Calls visit(a, b) for each piece [a, b) of pixels [x0, x1) of row y that no draw after
    // `index` covers, left to right.
    template <class Visit> void visible(int y, int x0, int x1, int index, Visit&& visit) const {
        int at = x0;
        for (const Span& s : rows_[static_cast<size_t>(y)].spans) {
            if (s.x0 >= x1)
                break;
            if (s.index <= index || s.x1 <= at)
                continue;
            if (s.x0 > at)
                visit(at, s.x0);
            at = s.x1;
            if (at >= x1)
                return;
        }
        visit(at, x1);
    }

private:
    struct Span {
        int x0, x1, index;
        bool operator==(const Span&) const = default;
    };
    struct Row {
        std::vector<Span> spans; // by x0 once finished
        int lastIndex = -1;      // the highest index among them (-1: none)
    };
    std::vector<Row> rows_;
};

} // namespace engine::detail
