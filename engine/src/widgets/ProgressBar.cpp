// ProgressBar: a textured sub-rectangle whose width follows the percent.
// Depends on: Picture, Quad.
#include "engine/ProgressBar.h"

#include "render/Picture.h"
#include "render/Quad.h"

#include <cmath>

namespace engine {

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

// The bar is returned even if the picture fails to load; without a texture, draw() shows nothing.
RefPtr<ProgressBar> ProgressBar::create(std::string_view fileName) {
    auto bar = make<ProgressBar>();
    if (!fileName.empty())
        bar->loadTexture(fileName);
    return bar;
}

bool ProgressBar::loadTexture(std::string_view fileName) {
    return detail::loadPicture(*this, texture_, fileName_, fileName);
}

void ProgressBar::setTexture(Texture* texture) {
    detail::setPicture(*this, texture_, fileName_, texture);
}

// Keeps the percent within 0 to 100: 130 becomes 100, -5 becomes 0, and NaN counts as 0.
void ProgressBar::setPercent(float percent) {
    percent_ = std::isnan(percent) ? 0.0f : std::fmin(100.0f, std::fmax(0.0f, percent));
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!texture_ || texture_->empty() || percent_ <= 0.0f)
        return;
    const Size& size = getContentSize();
    const float share = percent_ / 100.0f;
    // The same share cuts both the width and the texture's horizontal range, so the picture is
    // cropped rather than squeezed: at 25 percent a bar 200 wide draws the left quarter of its
    // picture, 50 wide.
    detail::drawQuad(renderer, texture_.get(), world, Rect(0, 0, size.width * share, size.height), 0, 0,
                     share, 1, detail::tintColor(getColor(), opacity), BlendMode::Alpha);
}

} // namespace engine
