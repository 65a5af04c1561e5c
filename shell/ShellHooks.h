// ShellHooks: the calls shell/ makes into higher folders, filled by their hook installers
// (steps/StepsHookInstaller.cpp, rewards/RewardsHookInstaller.cpp,
// minigames/MiniGamesHookInstaller.cpp) when the game library is loaded; see
// platform/PlatformHooks.h for the rule.
#pragma once

#include "shell/ToviScreenManager.h"

#include <engine/Node.h>

#include <functional>

struct ShellHooks {
    using MakeView = std::function<engine::RefPtr<engine::Node>()>;

    // steps/ViewFactory: the view of a care-step screen; null for a screen not built yet.
    std::function<engine::RefPtr<engine::Node>(CURRENTSCENE)> makeStepView;
    // steps/ViewFactory: leaving the dress-up screen keeps both decorated faces for the show.
    std::function<void(engine::Node* mainView)> captureDressFaces;
    // steps: the celebration the next button shows over the main layer.
    MakeView makeStepEndView;

    // rewards: the trophy room, the more-games buttons of the home screen and of the panel,
    // the screenshot panel, the collection album.
    MakeView makeTrophyView;
    MakeView makeMoreGamesView;
    MakeView makeMoreGamesBtnView;
    MakeView makePrintScreenView;
    MakeView makeCollectionView;
    // rewards (TrophyManager): with a trophy earned and not yet celebrated, shows its pop-up
    // and answers true; a screen change other than to the trophy room then waits.
    std::function<bool()> getIsNewOpenTrophy;

    // minigames: the panel's coin button, which opens the mini-game chooser.
    MakeView makeMiniGameView;
};

ShellHooks& shellHooks();
