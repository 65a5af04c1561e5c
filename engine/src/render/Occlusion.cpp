// Occlusion: the covered spans of a frame's rows.
#include "render/Occlusion.h"

namespace engine::detail {

// Records, row by row, the spans that draws cover: reset() empties the rows, cover() adds to them,
// and finish() sorts them for visible()'s left-to-right walk.
void Occlusion::reset(int height) {
    rows_.resize(static_cast<size_t>(std::max(height, 0)));
    for (Row& row : rows_) {
        row.spans.clear();
        row.lastIndex = -1;
    }
}

void Occlusion::cover(int x0, int y0, int x1, int y1, int index) {
    if (x1 <= x0)
        return;
    // Only rows are clipped to the frame; x stays as given, since visible() keeps to its own
    // range.
    y0 = std::max(y0, 0);
    y1 = std::min(y1, static_cast<int>(rows_.size()));
    for (int y = y0; y < y1; ++y) {
        Row& row = rows_[static_cast<size_t>(y)];
        row.spans.push_back({x0, x1, index});
        row.lastIndex = std::max(row.lastIndex, index);
    }
}

void Occlusion::finish() {
    for (Row& row : rows_)
        if (row.spans.size() > 1)
            std::sort(row.spans.begin(), row.spans.end(),
                      [](const Span& a, const Span& b) { return a.x0 < b.x0; });
}

} // namespace engine::detail
