// ToviListIconView: one choice icon of an icon list (a shape, a colour, a sticker). It shows
// its picture in a child "icon", carries its number and kind in the list and its lock-family
// name, and wears the lock badge "lock_ad_buy" while locked. It takes no touches itself: the
// list routes them and calls onClick() when the icon is chosen. A step derives from it and
// acts in onClick(). Depends on the drag view, the screen manager and, through KitHooks, the
// lock manager.
#pragma once

#include "kit/LockableIcon.h"
#include "kit/ToviDropView.h"

#include <engine/Texture.h>

#include <cstdint>
#include <string>

class ToviListView;

class ToviListIconView : public ToviDropView, public LockableIcon {
public:
    static engine::RefPtr<ToviListIconView> create() { return createView<ToviListIconView>(); }
    std::string className() const override { return "ToviListIconView"; }

    // The icon has been chosen (tapped, or pulled out and let go); nothing here.
    virtual void onClick() {}
    int getIconNum() const override { return iconNum_; }
    virtual void setIconNum(int num) { iconNum_ = num; }
    virtual int getIconStyle() const { return iconStyle_; }
    virtual void setIconStyle(int style) { iconStyle_ = style; }
    // The owning list; null once it is gone.
    virtual ToviListView* getListView() const;
    virtual void setListView(ToviListView* list);
    virtual std::string getFileName() const { return fileName_; }
    virtual void setFileName(std::string file) { fileName_ = std::move(file); }
    std::string getIconName() const override { return iconName_; }
    virtual void setIconName(std::string name) { iconName_ = std::move(name); }
    bool getIsLock() const override { return isLock_; }
    void setIsLock(bool lock) override { isLock_ = lock; }

    // Sets the picture: from the file, or from a picture made at run time (a saved face) when
    // `texture` is given; then registers the icon with the lock manager, which badges it when
    // it is locked.
    void addFile(const std::string& file, engine::Texture* texture);
    // Tints the picture grey when chosen, white otherwise.
    void onClickEffect(bool chosen);

    // A file picture's icon is this much larger than the picture, leaving a margin around it.
    static constexpr float kFileMargin = 1.28f;
    // A run-time picture is shown at 0.5 of the small scale; the icon takes this share of it.
    static constexpr float kTextureShare = 0.125f;
    static constexpr engine::Color3B kChosenColor{166, 166, 166};

private:
    int32_t iconNum_ = 0;
    int32_t iconStyle_ = 0;
    engine::WeakRef<ToviListView> listView_;
    std::string fileName_;
    std::string iconName_;
    bool isLock_ = false;
};
