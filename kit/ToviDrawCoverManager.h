// ToviDrawCoverManager: the soft brush (DRAW_COVER). A stamped pixel at distance d from the
// stamp's centre blends towards the source with weight w = (radius - d) / radius: the
// centre takes the source, a pixel at the radius keeps the canvas.
#pragma once

#include "kit/ToviDrawClearManager.h"

class ToviDrawCoverManager : public ToviDrawClearManager {
public:
    void drawCoverData();
    // One pixel of the stamp; sets changed.
    void drawCoverImage(const DrawRect& stamp, int x, int y);
    // The whole-pixel distance of the rule: along the axis when the pixel shares the
    // centre's x or y, else the truncated Euclidean distance.
    static int coverDistance(const DrawRect& stamp, int x, int y);
};
