// ToviData: the process-wide record of the run.
#include "state/ToviData.h"

#include <algorithm>
#include <climits>

ToviData* ToviData::getInstance() {
    static ToviData* instance = new ToviData();
    return instance;
}

int ToviData::boundedCoinNum(long long coins) {
    return static_cast<int>(std::clamp<long long>(coins, 0, INT_MAX));
}
