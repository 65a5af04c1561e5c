// GameWiring: each higher folder's answers to the hooks of the lower ones, by folder.
#include "game/GameWiring.h"

#include "economy/EconomyHooks.h"
#include "economy/LockView.h"
#include "economy/ToviLockManager.h"
#include "kit/KitHooks.h"
#include "kit/ToviListIconView.h"
#include "minigames/MiniGameView.h"
#include "minigames/SelectGameView.h"
#include "platform/PlatformHooks.h"
#include "rewards/CollectionManager.h"
#include "rewards/CollectionView.h"
#include "rewards/MoreGamesView.h"
#include "rewards/PrintScreenView.h"
#include "rewards/TrophyManager.h"
#include "rewards/TrophyView.h"
#include "shell/ShellHooks.h"
#include "state/StateHooks.h"
#include "state/ToviSDKManager.h"
#include "steps/ViewFactory.h"
#include "steps/show/StepEndView.h"

using engine::Node;
using engine::RefPtr;

namespace {

template <class View> RefPtr<Node> makeView() {
    return RefPtr<Node>(View::create());
}

// economy/: the lock manager answers state/ (reward videos) and kit/ (locked icons and tools).
void wireEconomy() {
    StateHooks& state = stateHooks();
    state.onRewardVideoReady = [] { ToviLockManager::changeLockIcon(); };
    state.onRewardVideoClosed = [] { ToviLockManager::getInstance()->onRewardVideoClose(); };
    KitHooks& kit = kitHooks();
    kit.addIconLock = [](ToviListIconView& icon) { ToviLockManager::getInstance()->addIconLock(&icon); };
    kit.onClickIconLock = [](ToviListIconView& icon) {
        ToviLockManager::getInstance()->onClickIconLock(&icon);
    };
    kit.changeLockPng = [](Node& badge) {
        if (auto* lock = dynamic_cast<LockView*>(&badge))
            lock->changeLockPng();
    };
    kit.getNodeIsLock = [](const Node& node) { return ToviLockManager::getInstance()->getNodeIsLock(&node); };
    kit.onClickNodeLock = [](Node& node) { ToviLockManager::getInstance()->onClickNodeLock(&node); };
}

// minigames/: the panel's coin button for shell/, the game chooser for economy/.
void wireMiniGames() {
    shellHooks().makeMiniGameView = makeView<MiniGameView>;
    economyHooks().openGameChooser = SelectGameView::open;
}

// rewards/: the rewards' views and the trophy pop-up for shell/, the cards for kit/.
void wireRewards() {
    ShellHooks& shell = shellHooks();
    shell.makeTrophyView = makeView<TrophyView>;
    shell.makeMoreGamesView = makeView<MoreGamesView>;
    shell.makeMoreGamesBtnView = makeView<MoreGamesBtnView>;
    shell.makePrintScreenView = makeView<PrintScreenView>;
    shell.makeCollectionView = makeView<CollectionView>;
    shell.getIsNewOpenTrophy = [] { return TrophyManager::getInstance()->getIsNewOpenTrophy(); };

    kitHooks().onOpenCollect = [] { CollectionManager::getInstance()->onOpenCollect(); };
}

// state/: the reward-video reports that platform/ receives from Java.
void wireState() {
    PlatformHooks& platform = platformHooks();
    platform.onRewardVideoSuccess = ToviSDKManager::onRewardVideoSuccess;
    platform.onRewardVideoClose = ToviSDKManager::onRewardVideoClose;
}

// steps/: the care-step views, the faces kept for the show and the celebration for shell/.
void wireSteps() {
    ShellHooks& shell = shellHooks();
    shell.makeStepView = createStepView;
    shell.captureDressFaces = captureDressFaces;
    shell.makeStepEndView = makeView<StepEndView>;
}

} // namespace

void wireGame() {
    wireEconomy();
    wireMiniGames();
    wireRewards();
    wireState();
    wireSteps();
}
