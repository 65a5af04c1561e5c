// ToviData: the process-wide record of the run.
#include "state/ToviData.h"

ToviData* ToviData::getInstance() {
    static ToviData* instance = new ToviData();
    return instance;
}
