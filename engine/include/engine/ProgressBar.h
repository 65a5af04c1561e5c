// ProgressBar: the loading-bar widget. It shows the left share of its picture: at p percent,
// the part of the picture from its left edge to p % of its width, drawn in place (the rest of
// the content rectangle stays empty). The content size is the picture's; anchor (0.5, 0.5).
// Tools and the game find it by type (dynamic_cast or isProgressBar).
// Depends on: Node, TextureCache, Quad.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <string>
#include <string_view>

namespace engine {

class ProgressBar : public Node {
public:
    // A bar without a picture, at 0 %, anchor (0.5, 0.5).
    ProgressBar();
    // A bar showing that picture at 0 %. A missing file gives the texture cache's error line
    // and a bar that draws nothing. An empty name makes a bar without a picture.
    static RefPtr<ProgressBar> create(std::string_view fileName = {});
    std::string className() const override { return "ProgressBar"; }
    // True when `node` is a ProgressBar (false for null).
    static bool isProgressBar(const Node* node) { return dynamic_cast<const ProgressBar*>(node) != nullptr; }

    // Sets the picture (and the content size from it); false when the file cannot be loaded.
    bool loadTexture(std::string_view fileName);
    // Shows `texture` (null: nothing); the content size becomes its size, the file name its name.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getFileName() const { return fileName_; }

    // Clamped to 0..100 (anything that is not a number reads as 0).
    void setPercent(float percent);
    float getPercent() const { return percent_; }

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    std::string describeTexture() const override { return fileName_; }
    float describePercent() const override { return percent_; }

private:
    RefPtr<Texture> texture_;
    std::string fileName_;
    float percent_ = 0.0f;
};

} // namespace engine
