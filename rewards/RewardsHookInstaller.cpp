// RewardsHookInstaller: fills the hooks of shell/ and kit/ with the rewards' views and calls (see
// platform/PlatformHooks.h for the rule). A namespace-scope object, so it runs when the game library is
// loaded.
#include "kit/KitHooks.h"
#include "rewards/CollectionManager.h"
#include "rewards/CollectionView.h"
#include "rewards/MoreGamesView.h"
#include "rewards/PrintScreenView.h"
#include "rewards/TrophyManager.h"
#include "rewards/TrophyView.h"
#include "shell/ShellHooks.h"

using engine::Node;
using engine::RefPtr;

namespace {

const struct RewardsHookInstaller {
    RewardsHookInstaller() {
        ShellHooks& shell = shellHooks();
        shell.makeTrophyView = [] { return RefPtr<Node>(TrophyView::create()); };
        shell.makeMoreGamesView = [] { return RefPtr<Node>(MoreGamesView::create()); };
        shell.makeMoreGamesBtnView = [] { return RefPtr<Node>(MoreGamesBtnView::create()); };
        shell.makePrintScreenView = [] { return RefPtr<Node>(PrintScreenView::create()); };
        shell.makeCollectionView = [] { return RefPtr<Node>(CollectionView::create()); };
        shell.getIsNewOpenTrophy = [] { return TrophyManager::getInstance()->getIsNewOpenTrophy(); };

        kitHooks().onOpenCollect = [] { CollectionManager::getInstance()->onOpenCollect(); };
    }
} installer;

} // namespace
