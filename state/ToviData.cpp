// ToviData: the record of the run.
#include "state/ToviData.h"

#include "platform/GameSingletons.h"

#include <algorithm>
#include <climits>

// Makes the run's record on first use and bounds coin balances.
ToviData* ToviData::getInstance() {
    static ToviData* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviData(); });
}

// With 50 coins, a change of -80 gives -30, which clamps to 0.
int ToviData::boundedCoinNum(long long coins) {
    return static_cast<int>(std::clamp<long long>(coins, 0, INT_MAX));
}
