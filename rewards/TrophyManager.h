// TrophyManager: the six trophies (earned flag and place in the trophy room, stored) and
// the trophy earned most recently and not yet celebrated.
#pragma once

#include "state/StoredEntries.h"

#include <array>

class TrophyManager {
public:
    static TrophyManager* getInstance();
    virtual ~TrophyManager() = default;

    virtual int getNewOpenTrophy() const { return newOpenTrophy_; }
    virtual void setNewOpenTrophy(int id) { newOpenTrophy_ = id; }

    // Earns a trophy: the first time only, it becomes pending and the stored state is written.
    void onOpenTrophy(int id);
    void changeTrophyPosition(int id, int x, int y);
    // A copy of the trophy with that id, or {id, 0, 0, false} when there is none.
    TrophyInfo getTrophy(int id) const;
    // With a pending trophy, shows the trophy pop-up on the effect layer and answers true.
    bool getIsNewOpenTrophy();

    // The trophy table, which state/ keeps (StoredEntries).
    std::array<TrophyInfo, 6>& entries() { return StoredEntries::getInstance()->trophies(); }
    const std::array<TrophyInfo, 6>& entries() const { return StoredEntries::getInstance()->trophies(); }

private:
    TrophyManager() = default;
    int newOpenTrophy_ = 0;
};
