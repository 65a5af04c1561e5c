// ProgressBar: a textured sub-rectangle whose width follows the percent.
// Depends on: TextureCache, Quad.
#include "engine/ProgressBar.h"

#include "engine/TextureCache.h"
#include "render/Quad.h"

#include <cmath>

namespace engine {

ProgressBar::ProgressBar() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<ProgressBar> ProgressBar::create(std::string_view fileName) {
    auto bar = make<ProgressBar>();
    if (!fileName.empty())
        bar->loadTexture(fileName);
    return bar;
}

bool ProgressBar::loadTexture(std::string_view fileName) {
    RefPtr<Texture> texture = TextureCache::instance().addImage(fileName);
    if (!texture)
        return false;
    setTexture(texture.get());
    fileName_ = std::string(fileName);
    return true;
}

void ProgressBar::setTexture(Texture* texture) {
    texture_ = texture;
    fileName_ = texture ? texture->name() : std::string();
    setContentSize(texture ? texture->size() : Size{});
}

void ProgressBar::setPercent(float percent) {
    percent_ = std::isnan(percent) ? 0.0f : std::fmin(100.0f, std::fmax(0.0f, percent));
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!texture_ || texture_->image().empty() || percent_ <= 0.0f)
        return;
    const Size& size = getContentSize();
    const float share = percent_ / 100.0f;
    detail::drawQuad(renderer, texture_.get(), world, Rect(0, 0, size.width * share, size.height), 0, 0,
                     share, 1, detail::tintColor(getColor(), opacity), BlendMode::Alpha);
}

} // namespace engine
