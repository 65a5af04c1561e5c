// FrameRecord: a frame's draws, and comparing them with the frame before.
#include "render/FrameRecord.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

using Box = FrameRecord::Box;

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.uv == y.uv && x.color == y.color;
}

Box merged(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The pixels the merged box has beyond the two (less than zero when they overlap).
long growth(const Box& a, const Box& b) {
    return merged(a, b).area() - a.area() - b.area();
}

// Adds `box` to `boxes`, merged with each box whose merged box grows by at most the slack
// (and then with those the merged box is that close to).
void absorb(std::vector<Box>& boxes, Box box) {
    for (size_t i = 0; i < boxes.size();) {
        if (growth(boxes[i], box) <= FrameRecord::kMergeSlack) {
            box = merged(box, boxes[i]);
            boxes[i] = boxes.back();
            boxes.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(box);
}

// Merges the pair that grows least until at most `most` boxes are left.
void mergeDownTo(std::vector<Box>& boxes, size_t most) {
    while (boxes.size() > most) {
        size_t bi = 0, bj = 1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (growth(boxes[i], boxes[j]) < growth(boxes[bi], boxes[bj]))
                    bi = i, bj = j;
        const Box both = merged(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + static_cast<long>(bj));
        boxes.erase(boxes.begin() + static_cast<long>(bi));
        absorb(boxes, both);
    }
}

} // namespace

// The pixels the vertices can touch, a pixel wider all round (the fill rules of both
// renderers take pixel centres), clipped to the frame.
Box FrameRecord::boxOf(const Vertex* v, size_t count, int width, int height) {
    if (count == 0)
        return {};
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = v[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {0, 0, width, height};
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    auto clamp = [](float f, int limit) {
        return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(limit)));
    };
    return {clamp(std::floor(x0) - 1, width), clamp(std::floor(y0) - 1, height),
            clamp(std::ceil(x1) + 1, width), clamp(std::ceil(y1) + 1, height)};
}

Box FrameRecord::boxOf(size_t draw, int width, int height) const {
    const Draw& d = draws_[draw];
    return boxOf(vertices_.data() + d.first, d.count, width, height);
}

bool FrameRecord::fillsBox(size_t draw, const Box& box) const {
    const Draw& d = draws_[draw];
    if (d.count != 6)
        return false;
    const Vertex* v = vertices_.data() + d.first;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < 6; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    if (!(x0 <= static_cast<float>(box.x0) && y0 <= static_cast<float>(box.y0) &&
          static_cast<float>(box.x1) <= x1 && static_cast<float>(box.y1) <= y1))
        return false;
    // Corners numbered by their sides (1: right, 2: top); -1 for a point that is none.
    auto corner = [&](Vec2 p) {
        const bool right = p.x == x1, top = p.y == y1;
        if ((!right && p.x != x0) || (!top && p.y != y0))
            return -1;
        return (right ? 1 : 0) | (top ? 2 : 0);
    };
    // The corner a triangle of three others leaves out; -1 when it is not such a triangle.
    auto leftOut = [&](const Vertex* t) {
        int seen = 0;
        for (int k = 0; k < 3; ++k) {
            const int c = corner(t[k].position);
            if (c < 0)
                return -1;
            seen |= 1 << c;
        }
        for (int c = 0; c < 4; ++c)
            if (seen == (0xF & ~(1 << c)))
                return c;
        return -1;
    };
    // Two such triangles that leave out opposite corners share a diagonal and fill it all.
    const int a = leftOut(v), b = leftOut(v + 3);
    return a >= 0 && b >= 0 && (a ^ b) == 3;
}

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

namespace {

// Whether two draws show the same texture, as it was, with the same blend and vertex count.
bool sameKind(const FrameRecord::Draw& a, const FrameRecord::Draw& b) {
    return a.identity == b.identity && a.generation == b.generation && a.blend == b.blend &&
           a.count == b.count;
}

} // namespace

bool FrameRecord::sameAs(const FrameRecord& earlier) const {
    if (!(clear_ == earlier.clear_) || draws_.size() != earlier.draws_.size())
        return false;
    for (size_t i = 0; i < draws_.size(); ++i)
        if (!sameKind(draws_[i], earlier.draws_[i]))
            return false;
    return std::equal(vertices_.begin(), vertices_.end(), earlier.vertices_.begin(), earlier.vertices_.end(),
                      sameVertex);
}

std::optional<std::vector<Box>> FrameRecord::changedBoxes(const FrameRecord& earlier, int width,
                                                          int height) const {
    if (!(clear_ == earlier.clear_))
        return std::nullopt;
    const std::vector<Draw>& now = draws_;
    const std::vector<Draw>& before = earlier.draws_;
    const size_t shorter = std::min(now.size(), before.size());
    size_t head = 0, tail = 0;
    while (head < shorter && sameKind(now[head], before[head]))
        ++head;
    while (tail < shorter - head && sameKind(now[now.size() - 1 - tail], before[before.size() - 1 - tail]))
        ++tail;
    // The boxes are merged down as they come, and only grow: once they cover most of the
    // frame, the rest need not be looked at.
    std::vector<Box> boxes;
    const long most = static_cast<long>(width) * height / 2;
    bool whole = false;
    auto place = [&](const Box& b) {
        if (whole || b.empty())
            return;
        absorb(boxes, b);
        if (boxes.size() > 2 * kMaxBoxes)
            mergeDownTo(boxes, kMaxBoxes);
        long covered = 0;
        for (const Box& x : boxes)
            covered += x.area();
        whole = covered > most;
    };
    auto pair = [&](size_t i, size_t j) {
        const Draw &a = now[i], &b = before[j];
        const Vertex* va = vertices_.data() + a.first;
        if (sameKind(a, b) && std::equal(va, va + a.count, earlier.vertices_.data() + b.first, sameVertex))
            return;
        place(boxOf(i, width, height));
        place(earlier.boxOf(j, width, height));
    };
    // The start, the draws between by their place, the end.
    const size_t between = shorter - head - tail;
    for (size_t i = 0; i < head + between; ++i)
        pair(i, i);
    for (size_t k = 1; k <= tail; ++k)
        pair(now.size() - k, before.size() - k);
    // Draws left over between the paired ones came (this frame) or went (the earlier one).
    for (size_t i = head + between; i < now.size() - tail; ++i)
        place(boxOf(i, width, height));
    for (size_t j = head + between; j < before.size() - tail; ++j)
        place(earlier.boxOf(j, width, height));
    mergeDownTo(boxes, kMaxBoxes);
    long covered = 0;
    for (const Box& b : boxes)
        covered += b.area();
    if (whole || covered > most)
        return std::nullopt;
    return boxes;
}

void FrameRecord::keepForComparing(FrameRecord& frame) {
    std::swap(*this, frame);
    for (Draw& d : draws_)
        d.texture = nullptr;
}

} // namespace engine::detail
