// Sprite: a node that shows a texture (from a picture file, a texture made in code, or a
// CPU image). Setting a picture or a texture makes the content size that of the new
// texture. Colour tints the picture; opacity multiplies down the tree for display.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>
#include <string_view>

namespace engine {

class Texture;
struct Image;

class Sprite : public Node {
public:
    // See create(), which gives it held.
    Sprite();
    ~Sprite() override;
    // An empty sprite (no picture, size 0). Anchor (0.5, 0.5) like every sprite.
    static RefPtr<Sprite> create();
    // A missing or unreadable file gives one error line and an empty sprite.
    static RefPtr<Sprite> create(std::string_view fileName);
    // A sprite showing `texture` (null: empty), or a new texture made of a copy of `image`.
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithImage(const Image& image);
    std::string className() const override { return "Sprite"; }

    // Sets the picture by file name (resolved through the search paths), through the texture
    // cache; false, with the sprite left as it was, when the file cannot be loaded.
    bool setTexture(std::string_view fileName);
    // Shows `texture` (null: nothing); the file name becomes the texture's name.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The file name the game used, "<canvas>" / "<image>" for textures made in code, or empty.
    const std::string& getFileName() const { return fileName_; }

    BlendMode getBlendMode() const { return blend_; }
    // How the picture composes (straight alpha unless set).
    void setBlendMode(BlendMode b) { blend_ = b; }
    // Draws the picture mirrored left to right / top to bottom within the same box.
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    std::string describeTexture() const override { return fileName_; }

private:
    RefPtr<Texture> texture_;
    std::string fileName_;
    BlendMode blend_ = BlendMode::Alpha;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
