// DRESS_LIST: the choice lists of the dress-up step (also the style of their icons), and what
// each holds: how many icons, their pictures and the lock family they belong to.
#pragma once

#include <string>

enum DRESS_LIST : int {
    DRESS_LIST_NONE = 0,
    DRESS_LIST_YACHI = 1, // tooth shapes
    DRESS_LIST_YANSE = 2, // colours
    DRESS_LIST_TIETU = 3, // stickers
};

struct DressListContent {
    int count;              // icons numbered 0 to count - 1; icon 0 resets the decoration
    const char* picture;    // icon i shows picture + i + ".png"
    const char* familyName; // the icons' name in the lock table
};

// The content of lists 1 to 3; null for any other value.
inline const DressListContent* getDressListContent(int list) {
    static const DressListContent kLists[] = {
        {7, "4/ui/yachixingzhuang_ui", "dressup_yachixingzhuang_icon"},
        {9, "4/ui/yachiyanse_ui", "dressup_yachiyanse_icon"},
        {9, "4/ui/yachitietu_ui", "dressup_yachitietu_icon"},
    };
    return list >= DRESS_LIST_YACHI && list <= DRESS_LIST_TIETU ? &kLists[list - 1] : nullptr;
}

inline std::string getDressIconPicture(const DressListContent& content, int i) {
    return content.picture + std::to_string(i) + ".png";
}
