// Label: keeps the text and its picture; the picture is rebuilt when the text or font changes.
// Depends on: TextRaster (SDL_ttf), Texture, Quad.
#include "engine/Label.h"

#include "engine/Log.h"
#include "render/Quad.h"
#include "render/sdl/TextRaster.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::string& fontPathSetting() {
    // The static is built on the first call, so code that runs during start-up can already read or
    // set the path.
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return path;
}
} // namespace

const std::string& Label::defaultFontPath() {
    return fontPathSetting();
}

// Labels copy the path when they are made, so a change here reaches only labels created afterwards
// through the overload without a font path.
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
    // Drawing text is the costly part, so an unchanged string keeps its picture.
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

namespace {

constexpr const char* kTag = "label";

// The text cut to kMaxTextBytes, at the start of a UTF-8 character.
std::string boundedText(const std::string& text) {
    if (text.size() <= Label::kMaxTextBytes)
        return text;
    size_t cut = Label::kMaxTextBytes;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character straddles the
    // limit, text[cut] is its second byte, so the cut moves back by one and the whole character is
    // dropped.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    logErrorOnce(kTag, "a text of " + std::to_string(text.size()) + " bytes is drawn cut to " +
                           std::to_string(cut) + " (\"" + text.substr(0, 40) + "...\")");
    return text.substr(0, cut);
}

// Sizes below one point are drawn at one point, as the font library wants.
int boundedPointSize(float size) {
    // NaN has to be caught by name: it fails every comparison, so it would pass through std::max
    // below and reach lround. With the limits applied, 0.4 gives 1 and 12.5 gives 13.
    if (std::isnan(size) || size > Label::kMaxFontSize) {
        logErrorOnce(kTag, "font size " + std::to_string(size) + " is drawn at " +
                               std::to_string(Label::kMaxFontSize));
        size = Label::kMaxFontSize;
    }
    return static_cast<int>(std::lround(std::max(size, 1.0f)));
}

} // namespace

void Label::rebuild() {
    detail::TextRaster raster =
        detail::rasterizeText(fontPath_, boundedPointSize(fontSize_), boundedText(text_), kMaxPixels);
    fontMissing_ = raster.fontMissing;
    // Nothing to draw, as with an empty text: the label has no width but keeps the line height, so
    // a layout around it does not collapse. Without a texture draw() does nothing.
    if (raster.image.empty()) {
        texture_ = nullptr;
        setContentSize({0, static_cast<float>(raster.lineHeight)});
        return;
    }
    // The size must be read before the image is moved into the texture.
    const Size size{static_cast<float>(raster.image.width), static_cast<float>(raster.image.height)};
    // An existing texture gets the new image in place, so the Texture object stays the same from
    // one text to the next.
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
