// Menu: buttons made of pictures. A Menu holds MenuItems as children and answers touches for
// them with its own one-by-one, swallowing touch listener at scene-graph priority (added when
// the menu enters the running scene, removed when it leaves). A touch begins on the topmost
// item (the last drawn) whose bounding box holds it, skipping hidden and disabled items, and
// only while the menu and all its ancestors are visible; that item shows its selected picture
// while the finger is on it, and its callback runs when the touch ends over it.
// A menu starts at (0, 0) with anchor (0, 0) and the window as content size, so items are
// placed in window-like coordinates of the menu's space.
// Depends on: Node, Sprite/TextureCache (pictures), Input (listener), Director.
#pragma once

#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A button of a Menu: it is selected while a finger is on it and activated when it lifts there.
class MenuItem : public Node {
public:
    // Called with the item itself when the item is activated.
    using Callback = std::function<void(Node*)>;

    // An enabled, unselected item that calls `callback` (none: activating it does nothing).
    explicit MenuItem(Callback callback = {});
    std::string className() const override { return "MenuItem"; }

    bool isEnabled() const { return enabled_; }
    // A disabled item is skipped by its menu's touches and is unselected at once.
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    // The finger is on the item / has left it.
    virtual void selected();
    virtual void unselected();
    // Runs the callback (only while enabled). The callback may remove the item or its menu.
    virtual void activate();
    void setCallback(Callback callback) { callback_ = std::move(callback); }

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item that shows one of three pictures: normal, selected (while pressed; the normal one
// when it has none) and disabled (the normal one when it has none). Its content size is that
// of the normal picture; anchor (0.5, 0.5). Missing files give the texture cache's error line.
class MenuItemImage : public MenuItem {
public:
    // An item of those pictures (an empty name: none) calling `callback`; create() gives it
    // held, without a disabled picture when it is not named.
    MenuItemImage(std::string_view normal, std::string_view selected, std::string_view disabled,
                  Callback callback);
    static RefPtr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                        Callback callback);
    static RefPtr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                        std::string_view disabled, Callback callback);
    std::string className() const override { return "MenuItemImage"; }

    // Replace a picture; the normal one also gives the content size.
    void setNormalImage(std::string_view fileName);
    void setSelectedImage(std::string_view fileName);
    void setDisabledImage(std::string_view fileName);
    // The file names of the pictures as given ("" for none).
    const std::string& normalImage() const { return normal_.name; }
    const std::string& selectedImage() const { return selected_.name; }
    const std::string& disabledImage() const { return disabled_.name; }
    // The file name of the picture shown now.
    const std::string& shownImage() const;

    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
    std::string describeTexture() const override { return shownImage(); }

private:
    struct Picture {
        std::string name;
        RefPtr<Texture> texture;
    };
    static Picture load(std::string_view fileName);
    const Picture& shown() const;

    Picture normal_, selected_, disabled_;
};

class Menu : public Node {
public:
    // An enabled menu over the whole window (see the top of the file); the destructor removes
    // its listener. create() gives it held, with `items` (null ones skipped) as its children.
    Menu();
    ~Menu() override;
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    std::string className() const override { return "Menu"; }

    // A disabled menu takes no touches.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The item under the finger of the touch in progress, or null.
    MenuItem* getSelectedItem() const { return selected_.get(); }

    // The topmost visible, enabled item whose bounding box holds the world point, or null.
    MenuItem* itemAt(Vec2 worldPoint) const;

    void onEnter() override;
    void onExit() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();

    bool enabled_ = true;
    WeakRef<MenuItem> selected_;
    bool tracking_ = false;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

} // namespace engine
