// GameChooserHook: the slot of the run.
#include "economy/GameChooserHook.h"

std::function<void()>& GameChooserHook::slot() {
    // Constructed on the first call, so install() also works from another file's static
    // initialiser, whatever the initialisation order.
    static std::function<void()> installed;
    return installed;
}

void GameChooserHook::install(std::function<void()> openChooser) {
    slot() = std::move(openChooser);
}

void GameChooserHook::openChooser() {
    if (slot())
        slot()();
}
