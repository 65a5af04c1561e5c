// FrameRecord: a frame's draws, and comparing them with the frame before.
#include "render/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace engine::detail {

namespace {

bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Vertex& x, const Vertex& y) {
               return x.position == y.position && x.uv == y.uv && x.color == y.color;
           });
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
    return sameVertices(vertices_, earlier.vertices_);
}

void FrameRecord::keepForComparing(FrameRecord& frame) {
    std::swap(*this, frame);
    for (Draw& d : draws_)
        d.texture = nullptr;
}

} // namespace engine::detail
