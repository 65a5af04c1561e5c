// TrophyManager: earning, placing and celebrating trophies.
#include "rewards/TrophyManager.h"

#include "platform/GameSingletons.h"
#include "rewards/TrophyOpenView.h"
#include "shell/ToviEffectLayer.h"
#include "state/ToviLocalManager.h"

TrophyManager* TrophyManager::getInstance() {
    static TrophyManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new TrophyManager(); });
}

// A trophy that is already open returns early, so a repeat neither makes it pending again nor
// writes again. An id missing from the table changes nothing.
void TrophyManager::onOpenTrophy(int id) {
    for (TrophyInfo& t : entries()) {
        if (t.id != id)
            continue;
        if (t.open)
            return;
        t.open = true;
        setNewOpenTrophy(id);
        ToviLocalManager::getInstance()->onWriteLocal();
        return;
    }
}

void TrophyManager::changeTrophyPosition(int id, int x, int y) {
    for (TrophyInfo& t : entries()) {
        if (t.id == id) {
            t.x = x;
            t.y = y;
        }
    }
    // Written once after the loop, even when no entry has the id.
    ToviLocalManager::getInstance()->onWriteLocal();
}

TrophyInfo TrophyManager::getTrophy(int id) const {
    for (const TrophyInfo& t : entries())
        if (t.id == id)
            return t;
    return TrophyInfo{id, 0, 0, false};
}

// Pending ids start at 1; the initial 0 means none. The id is only read here, so the answer stays
// true until setNewOpenTrophy() gets a value below 1.
bool TrophyManager::getIsNewOpenTrophy() {
    if (getNewOpenTrophy() < 1)
        return false;
    if (auto view = TrophyOpenView::create())
        ToviEffectLayer::getInstance()->addChild(view);
    return true;
}
