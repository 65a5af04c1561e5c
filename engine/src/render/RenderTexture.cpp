// RenderTexture: drawing nodes into a texture through the director's renderer, and writing
// the result to a file after the frame.
// Depends on: Director (renderer, after-frame tasks), Sprite, Texture, Image, Log.
#include "engine/RenderTexture.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {
constexpr const char* kTag = "render";
}

// A size below 1 in either direction is logged and becomes 0 x 0, so texture_ and sprite_ are
// still set.
RenderTexture::RenderTexture(int width, int height) {
    if (width < 1 || height < 1) {
        logError(kTag, "a render canvas needs a positive size, not " + std::to_string(width) + " x " +
                           std::to_string(height));
        width = height = 0;
    }
    texture_ = Texture::fromImage(Image(width, height));
    texture_->setName("<canvas>");
    sprite_ = Sprite::createWithTexture(texture_);
    // Sprites anchor at their centre by default: a 100 x 60 canvas would then span -50 to 50
    // across instead of 0 to 100.
    sprite_->setAnchorPoint({0, 0});
    sprite_->setPosition(0, 0);
    addChild(sprite_);
    setContentSize({static_cast<float>(width), static_cast<float>(height)});
}

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    return make<RenderTexture>(width, height);
}

bool RenderTexture::begin() {
    if (drawing_)
        return false;
    Renderer* renderer = Director::instance().getRenderer();
    if (!renderer || !renderer->beginCanvas(texture_.get()))
        return false;
    // Set only once the renderer has accepted the canvas, so end() closes nothing that begin() did
    // not open.
    drawing_ = renderer;
    return true;
}

void RenderTexture::visitNode(Node* node) {
    visitNode(node, AffineTransform::identity());
}

void RenderTexture::visitNode(Node* node, const AffineTransform& parentTransform) {
    if (!drawing_ || !node)
        return;
    node->visit(*drawing_, parentTransform, 1.0f);
}

// The texture's image changes only here, when the renderer converts its working copy back.
void RenderTexture::end() {
    if (!drawing_)
        return;
    drawing_->endCanvas();
    drawing_ = nullptr;
}

void RenderTexture::clear(Color4B c) {
    texture_->setImage(Image(texture_->pixelWidth(), texture_->pixelHeight(), c.r, c.g, c.b, c.a));
}

bool RenderTexture::saveToFile(const std::string& absolutePath, std::function<void(bool written)> onWritten) {
    // The extension is read from the whole name, the file would be opened by it up to a NUL.
    if (absolutePath.find('\0') != std::string::npos) {
        logError(kTag, "cannot write the canvas to " + absolutePath + ": the name holds a NUL byte");
        return false;
    }
    std::string ext = std::filesystem::path(absolutePath).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const bool png = ext == ".png";
    if (!png && ext != ".jpg" && ext != ".jpeg") {
        logError(kTag,
                 "cannot write the canvas to " + absolutePath + ": the extension is not .png, .jpg or .jpeg");
        return false;
    }
    RefPtr<RenderTexture> self(this);
    Director::instance().runAfterFrame([self, absolutePath, png, onWritten = std::move(onWritten)] {
        const Image& pixels = self->image();
        const bool written = png ? pixels.savePng(absolutePath, Image::Existing::Keep)
                                 : pixels.saveJpeg(absolutePath, 90, Image::Existing::Keep);
        // The renderer that drew the canvas keeps its pixels; the image read for the file goes.
        self->getTexture()->trimImage();
        if (onWritten)
            onWritten(written);
    });
    return true;
}

} // namespace engine
