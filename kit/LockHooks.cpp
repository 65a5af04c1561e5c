// LockHooks: the slots of the run and the calls through them.
#include "kit/LockHooks.h"

// Keeps one set of callbacks in a function-local static, so install works even during another
// file's static initialisation. install replaces the whole set at once. Each forwarder tests its
// own slot first, because calling an empty std::function throws; an unfilled lock query answers
// false.
LockHooks::Slots& LockHooks::slots() {
    static Slots installed;
    return installed;
}

void LockHooks::install(Slots slots) {
    LockHooks::slots() = std::move(slots);
}

void LockHooks::addIconLock(ToviListIconView& icon) {
    if (slots().addIconLock)
        slots().addIconLock(icon);
}

void LockHooks::onClickIconLock(ToviListIconView& icon) {
    if (slots().onClickIconLock)
        slots().onClickIconLock(icon);
}

bool LockHooks::getNodeIsLock(const engine::Node& node) {
    return slots().getNodeIsLock && slots().getNodeIsLock(node);
}

void LockHooks::onClickNodeLock(engine::Node& node) {
    if (slots().onClickNodeLock)
        slots().onClickNodeLock(node);
}

void LockHooks::changeLockPng(engine::Node& badge) {
    if (slots().changeLockPng)
        slots().changeLockPng(badge);
}
