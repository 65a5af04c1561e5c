// Hook: one slot through which a lower folder calls a higher one. Folders call only downwards
// (engine < platform < state < shell < kit < economy, rewards < steps, minigames < game); where
// a lower folder must reach a higher one, it calls a Hook of its hooks header, and wireGame()
// (game/GameWiring.h) fills every slot before anything else of the game runs.
// A slot called while empty does nothing (a non-void slot answers a value-initialised result),
// reports one error line naming the slot, and the game goes on: nothing throws.
#pragma once

#include <functional>
#include <utility>

// Reports, once per process until the log forgets, that the named slot was called empty.
void reportEmptyHook(const char* name);

template <class Signature> class Hook;

template <class R, class... Args> class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    // `name` names the slot in the error line of a call while it is empty ("shell.makeTrophyView").
    explicit Hook(const char* name) : name_(name) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Fills the slot (an empty function empties it).
    Hook& operator=(Function fn) {
        fn_ = std::move(fn);
        return *this;
    }
    // True once the slot is filled.
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const char* name() const { return name_; }

    // Calls what fills the slot; empty, it reports the slot and answers R{}.
    R operator()(Args... args) const {
        if (fn_)
            return fn_(std::forward<Args>(args)...);
        reportEmptyHook(name_);
        return R();
    }

private:
    const char* name_;
    Function fn_;
};
