// LockableIcon: what the lock manager needs of an icon of an icon list: its family name and
// number (matched against the lock list) and its lock flag. The icon view implements it
// beside its node base; the manager finds the node by a cross-cast, so an implementation
// must also be an engine::Node.
#pragma once

#include <string>

class LockableIcon {
public:
    virtual ~LockableIcon() = default;
    virtual std::string getIconName() const = 0;
    virtual int getIconNum() const = 0;
    virtual bool getIsLock() const = 0;
    virtual void setIsLock(bool lock) = 0;
};
