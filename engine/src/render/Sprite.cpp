// Sprite: a node that shows a texture over its content rectangle.
// Depends on: Node, Picture (pictures by file name), Quad.
#include "engine/Sprite.h"

#include "engine/Texture.h"
#include "render/Picture.h"
#include "render/Quad.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::~Sprite() = default;

RefPtr<Sprite> Sprite::create() {
    return make<Sprite>();
}

RefPtr<Sprite> Sprite::create(std::string_view fileName) {
    auto sprite = make<Sprite>();
    // The texture cache reports a missing or unreadable file once, naming it.
    sprite->setTexture(fileName);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    auto sprite = make<Sprite>();
    sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithImage(const Image& image) {
    return createWithTexture(Texture::fromImage(image));
}

bool Sprite::setTexture(std::string_view fileName) {
    return detail::loadPicture(*this, texture_, fileName_, fileName);
}

void Sprite::setTexture(Texture* texture) {
    detail::setPicture(*this, texture_, fileName_, texture);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    if (!texture_ || texture_->empty())
        return;
    const Size& size = getContentSize();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (flipX_)
        std::swap(u0, u1);
    if (flipY_)
        std::swap(v0, v1);
    detail::drawQuad(renderer, texture_.get(), world, Rect(0, 0, size.width, size.height), u0, v0, u1, v1,
                     detail::tintColor(getColor(), opacity), blend_);
}

} // namespace engine
