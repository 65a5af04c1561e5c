// ToviReaderManager: loads a layout drawn for the 1024 x 680 design (or 680 x 1024 for
// portrait dialogs), scales it to the window by a SCALETYPE rule and places it by an
// ALIGNTYPE rule; the action form also plays the layout's timeline, looping or once.
#pragma once

#include <engine/Node.h>

#include <string>

enum ALIGNTYPE : int {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_LEFT_BOTTOM = 3,
    ALIGN_LEFT_TOP = 4,
    ALIGN_LEFT_CENTER = 5,
    ALIGN_CENTER_TOP = 6,
    ALIGN_RIGHT_BOTTOM = 7,
    ALIGN_RIGHT_TOP = 8,
    ALIGN_RIGHT_CENTER = 9,
    ALIGN_CENTER_BOTTOM = 10,
};

enum SCALETYPE : int {
    SCALE_NONE = 1,
    SCALE_BIG = 2,
    SCALE_SMALL = 3,
    SCALE_FULL = 4,
    SCALE_FULL_X = 5,
    SCALE_FULL_Y = 6,
};

class ToviReaderManager {
public:
    static engine::RefPtr<engine::Node> getNodeFromStudio(const std::string& fileName, int align, int scale);
    static engine::RefPtr<engine::Node> getNodeFromStudio680_1024(const std::string& fileName, int align,
                                                                  int scale);
    // With a false loop flag the node removes itself after the timeline's last frame.
    static engine::RefPtr<engine::Node> getActionNodeFromStudio(const std::string& fileName, int align,
                                                                int scale, bool loop);
};
