// ToviDrawCopyManager: the copy rule (DRAW_COPY): a stamped pixel takes the source's value.
#pragma once

#include "kit/ToviDrawCoverManager.h"

class ToviDrawCopyManager : public ToviDrawCoverManager {
public:
    void drawCopyData();
    // canvas := source; sets changed.
    void drawCopyImage(int x, int y);
};
