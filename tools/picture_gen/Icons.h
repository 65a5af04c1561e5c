// Symbols drawn on buttons: white shapes with an outline, centred on (cx, cy), about 2 r wide.
#pragma once

#include <cairo.h>

namespace tovi::art {

enum class Icon {
    Gear,
    Up,
    Home,
    Cards,
    MusicOn,
    MusicOff,
    Camera,
    Grid,
    Map,
    Next,
    Close,
    Check,
    Cross,
    Cart,
    Back,
    Play,
    Again,
    Mail,
    Picture,
    Joystick,
    Pause,
    Reset,
    Gift,
    Star
};

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double r);

} // namespace tovi::art
