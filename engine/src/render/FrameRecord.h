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
    // A rectangle of whole pixels of a frame, x and y from its lower-left corner (as the
    // vertices), x1 and y1 just past its last column and row.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
        bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
    };
    // Where this frame can differ from `earlier` in a `width` × `height` frame: boxes covering
    // the old and the new places of every draw that changed, came or went. Boxes may overlap:
    // a renderer fills each box as the whole frame fills it, so a pixel in two is filled the
    // same twice, which costs less than the pixels a box around both would add. The draws of the two frames
    // are paired in order: those at the start and those at the end that show the same texture with the same
    // blend and number of vertices, and the ones between by their place; a pair that differs in anything has
    // changed, a draw left without a pair came or went. So a pixel outside the boxes is touched by the same
    // draws in the same order in both frames, and shows the same. Nothing when the clear colours differ, or
    // when the boxes would cover more than half of the frame (their areas added): then all of it may differ,
    // and is drawn again in one pass.
    std::optional<std::vector<Box>> changedBoxes(const FrameRecord& earlier, int width, int height) const;
    // At most this many boxes: each is a pass of its own for a renderer.
    static constexpr size_t kMaxBoxes = 64;
    // Two boxes whose merged box is at most this many pixels larger than the two are merged:
    // filling those pixels costs less than a pass of its own (the old and the new place of a
    // moving picture, which overlap, always are).
    static constexpr long kMergeSlack = 32 * 32;
    // The pixels of a `width` × `height` frame the vertices can touch (empty for none; the
    // whole frame when a corner is not a finite number).
    static Box boxOf(const Vertex* vertices, size_t count, int width, int height);
    // The pixels draw `draw` can touch.
    Box boxOf(size_t draw, int width, int height) const;
    // Whether draw `draw` is the two triangles of one upright rectangle that holds all of
    // `box`: then it fills every pixel of the box once.
    bool fillsBox(size_t draw, const Box& box) const;
    // Becomes the record to compare the next frame with: takes `frame`'s draws and lets go of
    // their textures.
    void keepForComparing(FrameRecord& frame);

private:
    Color4B clear_;
    std::vector<Draw> draws_;
    std::vector<Vertex> vertices_;
};

} // namespace engine::detail
