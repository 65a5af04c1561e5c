// RenderTexture: an off-screen canvas that is itself a node. Nodes are drawn into it between
// begin() and end(); the picture lives in the canvas's texture (named "<canvas>"), shown by a
// child sprite and writable to a file.
//
// Layout: the canvas node keeps the plain node anchor (0, 0) and starts with the canvas size
// as content size. Its sprite sits at the canvas node's origin, anchor (0, 0) unless changed:
// the sprite's anchor picks the point of the picture that lies at the canvas's origin. Giving
// the canvas another content size neither moves nor stretches the picture (it changes only the
// box that hit tests and tools read); placing, scaling and turning the canvas carry the picture.
// Depends on: Node, Sprite, Texture, the director's renderer.
#pragma once

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <functional>
#include <string>

namespace engine {

class RenderTexture : public Node {
public:
    // See create(), which gives it held.
    RenderTexture(int width, int height);
    // A transparent RGBA canvas of width × height pixels. A size below 1 gives one error line
    // and a canvas of no pixels that draws nothing.
    static RefPtr<RenderTexture> create(int width, int height);
    std::string className() const override { return "RenderTexture"; }

    // Starts drawing into the canvas through the director's renderer, keeping what the canvas
    // already shows. False when there is no renderer, it cannot draw off-screen, or a drawing
    // is already under way; then visitNode() and end() do nothing.
    bool begin();
    // Draws `node` with its subtree as if its parent were the canvas: with the node's own
    // transform (position, anchor, scale, rotation) and its own opacity, not its parent's.
    // Hidden nodes draw nothing. Only between begin() and end().
    void visitNode(Node* node);
    // The same, with `parentTransform` standing for the node's parent (its node-to-world
    // transform draws the node as the screen shows it, on a window-sized canvas).
    void visitNode(Node* node, const AffineTransform& parentTransform);
    // Finishes the drawing: the canvas's picture now holds it.
    void end();
    // Fills every pixel with one colour (transparent black by default), without a renderer.
    void clear(Color4B color = {0, 0, 0, 0});

    // The child sprite that shows the picture, and the picture's texture.
    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }
    // The canvas pixels, RGBA, top row first (read back from the renderer that drew them).
    const Image& image() const { return texture_->image(); }
    // The canvas size in pixels.
    int pixelWidth() const { return texture_->pixelWidth(); }
    int pixelHeight() const { return texture_->pixelHeight(); }

    // Writes the pixels (alpha included for PNG) to a new file at an absolute path after the
    // current frame has been drawn; the file type comes from the extension (.png, .jpg, .jpeg,
    // any case). Nothing is written over a file or through a link already at the path. False at
    // once, with one error line, for another extension or a name that holds a NUL byte; true
    // once the write is queued (a failed write reports its own error line when it happens).
    // `onWritten`, when given, is called after the write with whether the file was written.
    bool saveToFile(const std::string& absolutePath, std::function<void(bool written)> onWritten = {});

    std::string describeTexture() const override { return texture_->name(); }

private:
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* drawing_ = nullptr; // the renderer between begin() and end()
};

} // namespace engine
