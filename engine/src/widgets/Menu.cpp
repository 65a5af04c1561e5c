// Menu and menu items: picture buttons and the touch handling that presses them.
// Depends on: Node, TextureCache, Quad, Director (event dispatcher, window size).
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "render/Quad.h"

namespace engine {

// ---- MenuItem

MenuItem::MenuItem(Callback callback) : callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
}

// Disabling drops the pressed state too, so an item switched off in the middle of a touch doesn't
// keep its pressed look. The release won't activate it either, since itemAt skips disabled items.
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        selected_ = false;
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may drop the last reference to this item (by removing it or its menu).
    RefPtr<MenuItem> keep(this);
    // Calling a copy keeps the running function alive even if the callback changes or destroys
    // this item's own callback_.
    Callback callback = callback_;
    callback(this);
}

// ---- MenuItemImage

MenuItemImage::Picture MenuItemImage::load(std::string_view fileName) {
    // An empty name gives a picture without a texture, which shown() treats as absent.
    if (fileName.empty())
        return {};
    return {std::string(fileName), TextureCache::instance().addImage(fileName)};
}

MenuItemImage::MenuItemImage(std::string_view normal, std::string_view selected, std::string_view disabled,
                             Callback callback)
    : MenuItem(std::move(callback)) {
    setNormalImage(normal);
    selected_ = load(selected);
    disabled_ = load(disabled);
}

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                            Callback callback) {
    return make<MenuItemImage>(normal, selected, std::string_view{}, std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                            std::string_view disabled, Callback callback) {
    return make<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

// Only the normal picture sets the content size, and so the area that takes touches. Without a
// texture the size falls to zero.
void MenuItemImage::setNormalImage(std::string_view fileName) {
    normal_ = load(fileName);
    setContentSize(normal_.texture ? normal_.texture->size() : Size{});
}

void MenuItemImage::setSelectedImage(std::string_view fileName) {
    selected_ = load(fileName);
}

void MenuItemImage::setDisabledImage(std::string_view fileName) {
    disabled_ = load(fileName);
}

// Falls back to the normal picture whenever the picture for the current state has no texture. A
// disabled item never shows the selected picture, even if its selected flag is set.
const MenuItemImage::Picture& MenuItemImage::shown() const {
    if (!isEnabled() && disabled_.texture)
        return disabled_;
    if (isEnabled() && isSelected() && selected_.texture)
        return selected_;
    return normal_;
}

const std::string& MenuItemImage::shownImage() const {
    return shown().name;
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
    const Picture& picture = shown();
    if (!picture.texture || picture.texture->empty())
        return;
    // Every picture fills the item's content rectangle (the normal picture's size).
    const Size& size = getContentSize();
    detail::drawQuad(renderer, picture.texture.get(), world, Rect(0, 0, size.width, size.height), 0, 0, 1, 1,
                     detail::tintColor(getColor(), opacity), BlendMode::Alpha);
}

// ---- Menu

Menu::Menu() {
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    setContentSize(Director::instance().getWinSize());
}

// onExit has normally dropped the listener already; this covers a menu destroyed while it still
// holds one.
Menu::~Menu() {
    if (listener_)
        Director::instance().getEventDispatcher().removeEventListener(listener_.get());
}

RefPtr<Menu> Menu::create() {
    return make<Menu>();
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    auto menu = make<Menu>();
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item);
    return menu;
}

// Finds the item under a point given in world space. The point is first brought into the menu's
// own space, where the children's bounding boxes lie. Children are tried from last to first, so of
// two overlapping items the later one wins: with three children the indexes run 2, 1, 0, and an
// empty menu skips the loop.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto local = tryConvertToNodeSpace(worldPoint);
    if (!local)
        return nullptr;
    const auto& children = getChildren();
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i].get());
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (item->getBoundingBox().containsPoint(*local))
            return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    // One listener at a time: a second registration would deliver each touch twice.
    if (listener_)
        return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The listener lives in the dispatcher and may outlast a dispatch in which the menu goes:
    // it reaches the menu through a weak handle.
    WeakRef<Menu> self(this);
    listener_->onTouchBegan = [self](Touch* t, Event*) {
        Menu* m = self.get();
        return m && m->touchBegan(t);
    };
    listener_->onTouchMoved = [self](Touch* t, Event*) {
        if (Menu* m = self.get())
            m->touchMoved(t);
    };
    listener_->onTouchEnded = [self](Touch* t, Event*) {
        if (Menu* m = self.get())
            m->touchEnded(t);
    };
    listener_->onTouchCancelled = [self](Touch*, Event*) {
        if (Menu* m = self.get())
            m->touchCancelled();
    };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    if (listener_) {
        Director::instance().getEventDispatcher().removeEventListener(listener_.get());
        listener_ = nullptr;
    }
    // Leaving in mid-touch releases the pressed item and clears tracking_; otherwise touchBegan
    // would refuse every touch after the menu enters again.
    touchCancelled();
    Node::onExit();
}

// Claims the touch only when it lands on an enabled, visible item. While one touch is tracked, a
// second finger is refused, so a single item is pressed at a time.
bool Menu::touchBegan(Touch* touch) {
    if (!enabled_ || tracking_ || !isVisibleOnScreen(this))
        return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item)
        return false;
    tracking_ = true;
    selected_ = item;
    item->selected();
    return true;
}

// Moves the pressed look along with the finger. Off every item selected_ becomes null but
// tracking_ stays true, so sliding back onto an item, even a different one, presses it again.
void Menu::touchMoved(Touch* touch) {
    if (!tracking_)
        return;
    MenuItem* item = itemAt(touch->getLocation());
    MenuItem* current = selected_.get();
    if (item == current)
        return;
    if (current)
        current->unselected();
    selected_ = item;
    if (item)
        item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_)
        return;
    // The touch state is cleared before the callback runs, so whatever the callback does to the
    // menu finds no touch in progress.
    tracking_ = false;
    RefPtr<MenuItem> current(selected_.get());
    selected_ = nullptr;
    if (!current)
        return;
    current->unselected();
    // Only a touch that ends over the item it is on presses it.
    if (itemAt(touch->getLocation()) == current.get()) {
        // The callback may release the menu, which must outlive the call made from its own method.
        RefPtr<Menu> keep(this);
        current->activate();
    }
}

// Releases the pressed item without activating it. It does no harm when no touch is tracked, which
// onExit relies on.
void Menu::touchCancelled() {
    tracking_ = false;
    if (MenuItem* current = selected_.get())
        current->unselected();
    selected_ = nullptr;
}

} // namespace engine
