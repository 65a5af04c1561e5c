// ShellHooks: the calls shell/ makes into higher folders (see platform/Hook.h for the rule);
// wireGame() fills them with the views and calls of steps/, rewards/ and minigames/.
#pragma once

#include "platform/Hook.h"
#include "shell/ToviScreenManager.h"

#include <engine/Node.h>

struct ShellHooks {
    using MakeView = Hook<engine::RefPtr<engine::Node>()>;

    // steps (ViewFactory): a new view of that care-step screen; null for a screen it does not build.
    Hook<engine::RefPtr<engine::Node>(CURRENTSCENE)> makeStepView{"shell.makeStepView"};
    // steps (ViewFactory): keeps both decorated faces for the show when mainView is the dress-up
    // screen; any other view (or null) is left alone.
    Hook<void(engine::Node* mainView)> captureDressFaces{"shell.captureDressFaces"};
    // steps: a new celebration that the next button shows over the main layer.
    MakeView makeStepEndView{"shell.makeStepEndView"};

    // rewards: a new trophy room.
    MakeView makeTrophyView{"shell.makeTrophyView"};
    // rewards: a new more-games button of the home screen.
    MakeView makeMoreGamesView{"shell.makeMoreGamesView"};
    // rewards: a new more-games button of the button bar's panel.
    MakeView makeMoreGamesBtnView{"shell.makeMoreGamesBtnView"};
    // rewards: a new screenshot panel.
    MakeView makePrintScreenView{"shell.makePrintScreenView"};
    // rewards: a new collection album.
    MakeView makeCollectionView{"shell.makeCollectionView"};
    // rewards (TrophyManager): with a trophy earned and not yet celebrated, shows its pop-up and
    // answers true (a screen change other than to the trophy room then waits); else false.
    Hook<bool()> getIsNewOpenTrophy{"shell.getIsNewOpenTrophy"};

    // minigames: a new coin button of the panel, which opens the mini-game chooser.
    MakeView makeMiniGameView{"shell.makeMiniGameView"};
};

// The one instance, made on first use.
ShellHooks& shellHooks();
