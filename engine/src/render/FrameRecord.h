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
#include <optional>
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
    // Where this frame can differ from `earlier` in a `width` × `height` frame: whole pixels
    // (x, y from the lower-left corner, as the vertices) covering the old and the new places
    // of every draw that changed, merged into at most kMaxBoxes boxes. Nothing when the frames
    // differ in the clear or in the order of their draws, or when the boxes would cover most
    // of the frame: then all of it may differ.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static constexpr size_t kMaxBoxes = 4;
    std::optional<std::vector<Box>> changedBoxes(const FrameRecord& earlier, int width, int height) const;
    // The pixels of a `width` × `height` frame the vertices can touch (empty for none).
    static Box boxOf(const Vertex* vertices, size_t count, int width, int height);
    // Whether draw `draw` can touch pixels of `box`.
    bool touches(size_t draw, const Box& box, int width, int height) const;
    // Becomes the record to compare the next frame with: takes `frame`'s draws and lets go of
    // their textures.
    void keepForComparing(FrameRecord& frame);

private:
    Color4B clear_;
    std::vector<Draw> draws_;
    std::vector<Vertex> vertices_;
};

} // namespace engine::detail
