// LOCK_TYPE: one entry of the lock list. For an icon, the icon's family name and its number in
// its list; for a plain node, the node's name and its tag. An item is locked while an entry
// with an equal name (exact, case-sensitive) and an equal number exists.
#pragma once

#include <string>

struct LOCK_TYPE {
    std::string name;
    int number = 0;
};
