// GameChooserHook: the buy dialogs' way to the mini-game chooser, where coins are earned. The
// chooser lives in a higher folder (minigames), which installs the slot at start-up; until
// then the "minigame" buttons only close their dialog.
#pragma once

#include <functional>

class GameChooserHook {
public:
    static void install(std::function<void()> openChooser);
    // Opens the chooser over the current screen.
    static void openChooser();

private:
    static std::function<void()>& slot();
};
