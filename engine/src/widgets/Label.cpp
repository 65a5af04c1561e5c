// Label: keeps the text and its picture; the picture is rebuilt when the text or font changes.
// Depends on: TextRaster (SDL_ttf), Texture, Quad.
#include "engine/Label.h"

#include "render/Quad.h"
#include "render/sdl/TextRaster.h"

#include <cmath>

namespace engine {

namespace {
std::string& fontPathSetting() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return path;
}
} // namespace

const std::string& Label::defaultFontPath() {
    return fontPathSetting();
}

void Label::setDefaultFontPath(std::string path) {
    fontPathSetting() = std::move(path);
}

Label::Label(std::string text, std::string fontPath, float fontSize)
    : text_(std::move(text)), fontPath_(std::move(fontPath)), fontSize_(fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    rebuild();
}

RefPtr<Label> Label::create(std::string text, float fontSize) {
    return make<Label>(std::move(text), defaultFontPath(), fontSize);
}

RefPtr<Label> Label::create(std::string text, std::string fontPath, float fontSize) {
    return make<Label>(std::move(text), std::move(fontPath), fontSize);
}

void Label::setString(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    rebuild();
}

void Label::setFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    rebuild();
}

void Label::rebuild() {
    detail::TextRaster raster =
        detail::rasterizeText(fontPath_, static_cast<int>(std::lround(fontSize_)), text_);
    fontMissing_ = raster.fontMissing;
    if (raster.image.empty()) {
        texture_ = nullptr;
        setContentSize({0, static_cast<float>(raster.lineHeight)});
        return;
    }
    const Size size{static_cast<float>(raster.image.width), static_cast<float>(raster.image.height)};
    if (texture_)
        texture_->setImage(std::move(raster.image));
    else {
        texture_ = Texture::fromImage(std::move(raster.image));
        texture_->setName("<label>");
    }
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!texture_)
        return;
    const Size& size = getContentSize();
    detail::drawQuad(renderer, texture_.get(), world, Rect(0, 0, size.width, size.height), 0, 0, 1, 1,
                     detail::tintColor(getColor(), opacity), BlendMode::Alpha);
}

} // namespace engine
