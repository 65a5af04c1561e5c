// FrameRecord: the clear and the draws of one frame as a renderer received them, and whether
// they are those of the frame drawn before it. A frame that draws the same pictures (the same
// textures at the same generations), with the same vertices, blends and clear colour as the
// last one drawn shows the same pixels, so a renderer need neither fill nor present it.
// The record holds its textures until it is forgotten; the one kept for comparing holds none
// and never reads them (a texture and its generation are unique in the process).
// Depends on: Renderer (Vertex, BlendMode), Texture.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <cstddef>
#include <vector>

namespace engine::detail {

class FrameRecord {
public:
    struct Draw {
        RefPtr<Texture> texture; // held while the frame is to be drawn; null: flat colour
        const Texture* identity; // compared, never read
        unsigned generation;     // of the texture when it was drawn
        BlendMode blend;
        size_t first; // into vertices()
        size_t count;
    };

    // Forgets the draws; the frame starts with a clear to `clearColor`.
    void start(Color4B clearColor);
    void add(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend);

    const std::vector<Draw>& draws() const { return draws_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    Color4B clearColor() const { return clear_; }

    // Whether this frame draws exactly what `earlier` drew.
    bool sameAs(const FrameRecord& earlier) const;
    // Becomes the record to compare the next frame with: takes `frame`'s draws and lets go of
    // their textures.
    void keepForComparing(FrameRecord& frame);

private:
    Color4B clear_;
    std::vector<Draw> draws_;
    std::vector<Vertex> vertices_;
};

} // namespace engine::detail
