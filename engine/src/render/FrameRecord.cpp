// FrameRecord: a frame's draws, and comparing them with the frame before.
#include "render/FrameRecord.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.uv == y.uv && x.color == y.color;
}

using Box = FrameRecord::Box;

long area(const Box& b) {
    return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
}

Box merged(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

} // namespace

// The pixels the vertices can touch, a pixel wider all round (the fill rules of both
// renderers take pixel centres), clipped to the frame.
Box FrameRecord::boxOf(const Vertex* v, size_t count, int width, int height) {
    if (count == 0)
        return {};
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    auto clamp = [](float f, int limit) {
        return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(limit)));
    };
    return {clamp(std::floor(x0) - 1, width), clamp(std::floor(y0) - 1, height),
            clamp(std::ceil(x1) + 1, width), clamp(std::ceil(y1) + 1, height)};
}

bool FrameRecord::touches(size_t draw, const Box& box, int width, int height) const {
    const Draw& d = draws_[draw];
    return overlap(boxOf(vertices_.data() + d.first, d.count, width, height), box);
}

namespace {

// Adds the box of the vertices unless it is empty.
void addBox(std::vector<Box>& boxes, const Vertex* v, size_t count, int width, int height) {
    const Box b = FrameRecord::boxOf(v, count, width, height);
    if (b.x1 > b.x0 && b.y1 > b.y0)
        boxes.push_back(b);
}

// Merges overlapping boxes, then the pair that grows least, until at most `most` are left.
void mergeBoxes(std::vector<Box>& boxes, size_t most) {
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < boxes.size() && !again; ++i)
            for (size_t j = i + 1; j < boxes.size() && !again; ++j)
                if (overlap(boxes[i], boxes[j])) {
                    boxes[i] = merged(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<long>(j));
                    again = true;
                }
    }
    while (boxes.size() > most) {
        size_t bi = 0, bj = 1;
        long least = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const long growth = area(merged(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (least < 0 || growth < least)
                    least = growth, bi = i, bj = j;
            }
        boxes[bi] = merged(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<long>(bj));
        mergeBoxes(boxes, boxes.size()); // a merged box may now overlap another
    }
}

} // namespace

void FrameRecord::start(Color4B clearColor) {
    clear_ = clearColor;
    draws_.clear();
    vertices_.clear();
}

void FrameRecord::add(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    draws_.push_back(
        {texture, texture, texture ? texture->generation() : 0u, blend, vertices_.size(), count});
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

bool FrameRecord::sameAs(const FrameRecord& earlier) const {
    if (!(clear_ == earlier.clear_) || draws_.size() != earlier.draws_.size())
        return false;
    for (size_t i = 0; i < draws_.size(); ++i) {
        const Draw &a = draws_[i], &b = earlier.draws_[i];
        if (a.identity != b.identity || a.generation != b.generation || a.blend != b.blend ||
            a.count != b.count)
            return false;
    }
    return std::equal(vertices_.begin(), vertices_.end(), earlier.vertices_.begin(), earlier.vertices_.end(),
                      sameVertex);
}

std::optional<std::vector<Box>> FrameRecord::changedBoxes(const FrameRecord& earlier, int width,
                                                          int height) const {
    if (!(clear_ == earlier.clear_) || draws_.size() != earlier.draws_.size())
        return std::nullopt;
    std::vector<Box> boxes;
    for (size_t i = 0; i < draws_.size(); ++i) {
        const Draw &a = draws_[i], &b = earlier.draws_[i];
        const Vertex* va = vertices_.data() + a.first;
        const Vertex* vb = earlier.vertices_.data() + b.first;
        const bool same = a.identity == b.identity && a.generation == b.generation && a.blend == b.blend &&
                          a.count == b.count && std::equal(va, va + a.count, vb, sameVertex);
        if (same)
            continue;
        addBox(boxes, va, a.count, width, height);
        addBox(boxes, vb, b.count, width, height);
    }
    mergeBoxes(boxes, kMaxBoxes);
    long covered = 0;
    for (const Box& b : boxes)
        covered += area(b);
    if (2 * covered > static_cast<long>(width) * height)
        return std::nullopt;
    return boxes;
}

void FrameRecord::keepForComparing(FrameRecord& frame) {
    std::swap(*this, frame);
    for (Draw& d : draws_)
        d.texture = nullptr;
}

} // namespace engine::detail
