// ToviListIconView: the icon's picture (from a file or a run-time texture), its chosen tint and
// its registration with the lock manager.
#include "kit/ToviListIconView.h"

#include "kit/KitHooks.h"
#include "kit/ToviListView.h"
#include "shell/ToviScreenManager.h"

#include <engine/Sprite.h>

using namespace engine;

ToviListView* ToviListIconView::getListView() const {
    return listView_.get();
}

void ToviListIconView::setListView(ToviListView* list) {
    listView_ = list;
}

void ToviListIconView::addFile(const std::string& file, Texture* texture) {
    setFileName(file);
    if (!texture) {
        auto sprite = Sprite::create(file);
        // An icon that already has a picture keeps its size; the new sprite is centred on the old
        // one and becomes its child, so it moves with it.
        if (Node* icon = getChildByName("icon")) {
            // A second layer over the first picture.
            icon->addChild(sprite);
            const Size size = icon->getContentSize();
            sprite->setPosition(size.width / 2, size.height / 2);
        } else {
            addChild(sprite);
            setAnchorPoint({0.5f, 0.5f});
            sprite->setName("icon");
            const Size size = sprite->getContentSize();
            // A picture of 100 x 50 makes an icon of 128 x 64 with the picture centred at (64,
            // 32).
            setContentSize({size.width * kFileMargin, size.height * kFileMargin});
            sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        }
    } else {
        auto sprite = Sprite::createWithTexture(texture);
        addChild(sprite);
        setAnchorPoint({0.5f, 0.5f});
        sprite->setName("icon");
        // Dividing by the small scale makes up for a smaller screen scale: 0.5 gives a sprite
        // scale of 1, and 0.8 gives 0.625. The icon's size is taken from the content size, so 400
        // pixels give 50.
        sprite->setScale(0.5f / ToviScreenManager::getScreenSmallScale());
        const Size size = sprite->getContentSize();
        setContentSize({size.width * kTextureShare, size.height * kTextureShare});
        sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    }
    // Registration comes last, when the file name, the picture and the size are set for the hook
    // to use. It also runs when a second layer is added.
    kitHooks().addIconLock(*this);
}

void ToviListIconView::onClickEffect(bool chosen) {
    // The tint goes on the child, so before addFile has made one the call does nothing.
    if (Node* icon = getChildByName("icon"))
        icon->setColor(chosen ? kChosenColor : Color3B::white());
}
