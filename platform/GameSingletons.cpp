// GameSingletons: the list of what destroyAll() frees, newest last.
#include "platform/GameSingletons.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& destroys() {
    // Allocated with new and never deleted, so the list is still usable while other static objects
    // are destroyed at exit.
    static auto& list = *new std::vector<std::function<void()>>();
    return list;
}
} // namespace

void GameSingletons::onDestroyAll(std::function<void()> destroy) {
    destroys().push_back(std::move(destroy));
}

void GameSingletons::destroyAll() {
    auto& list = destroys();
    while (!list.empty()) {
        // Taken off the list before it runs, because destroy() may make a singleton again and push
        // onto this list.
        const std::function<void()> destroy = std::move(list.back());
        list.pop_back();
        destroy();
    }
}

size_t GameSingletons::count() {
    return destroys().size();
}
