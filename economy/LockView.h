// LockView: the badge on a locked item, named "lock_ad_buy". Its one child sprite "lock"
// shows "lock_ad.png" while a reward video is ready and "lock_coin.png" otherwise; the
// picture is chosen when the child is made and changes only through changeLockPng().
#pragma once

#include <engine/Sprite.h>

class LockView : public engine::Sprite {
public:
    // A new badge without a picture of its own.
    static engine::RefPtr<LockView> create();
    std::string className() const override { return "LockView"; }

    // Adds the "lock" child for the current video state and names the badge "lock_ad_buy".
    void addLockPng();
    // Replaces the "lock" child by one for the current video state.
    void changeLockPng();
};
