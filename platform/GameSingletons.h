// GameSingletons: the game's managers, layers and tables are singletons made on first use by
// their getInstance(); they live until the game is torn down (tearDownGame()), which frees them
// all, so that the next start of a game in the same process makes each one afresh.
#pragma once

#include <engine/Ref.h>

#include <functional>
#include <type_traits>
#include <utility>

class GameSingletons {
public:
    // The object in `slot`, which must outlive the game (a static of getInstance()): when the
    // slot is empty, make() fills it, and the next destroyAll() frees the object (releases it,
    // for a reference-counted one) and empties the slot.
    template <class T, class Make> static T* get(T*& slot, Make&& make) {
        if (!slot) {
            slot = make();
            onDestroyAll([&slot] { dispose(std::exchange(slot, nullptr)); });
        }
        return slot;
    }

    // Frees every singleton, the one made last first; one that is made again while they go
    // (a destructor asking for a manager already freed) is freed too before this returns.
    static void destroyAll();
    // How many singletons live now.
    static size_t count();

private:
    static void onDestroyAll(std::function<void()> destroy);

    template <class T> static void dispose(T* object) {
        if constexpr (std::is_base_of_v<engine::Ref, T>)
            object->release();
        else
            delete object;
    }
};
