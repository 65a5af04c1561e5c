// Hook: the report of a slot called while empty.
#include "platform/Hook.h"

#include <engine/Log.h>

#include <string>

void reportEmptyHook(const char* name) {
    engine::logErrorOnce("wiring", std::string("the hook ") + name +
                                       " was called before wireGame() filled it; the call did nothing");
}
