// ToviDrawImageManager: the root of the painting chain. It keeps the two picture caches
// (canvases: what painted sprites show; sources: what painting reveals), the stamp list of
// the painting call in progress and the brush settings, and addresses pixels.
//
// Pixel addressing: a point (x, y) of the painted sprite's node space (origin at its
// lower-left corner, y up), truncated to integers, is byte ((height - y) * width + x) * 4 of
// the canvas buffer (rows top to bottom). It is touched only when 0 <= x < width,
// 0 <= y <= height and the offset lies inside the buffer: y = 0 is never touched and
// y = height is the top row. The source is read at the same offset.
#pragma once

#include "kit/ToviDrawTypes.h"

#include <engine/Math.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

class ToviDrawImageManager {
public:
    virtual ~ToviDrawImageManager() = default;

    virtual engine::Image* getInitImage() const { return initImage_; }
    virtual void setInitImage(engine::Image* image) { initImage_ = image; }
    virtual engine::Image* getDrawImage() const { return drawImage_; }
    virtual void setDrawImage(engine::Image* image) { drawImage_ = image; }
    virtual bool getIsAuto() const { return isAuto_; }
    virtual void setIsAuto(bool on) { isAuto_ = on; }
    virtual int getRadius() const { return radius_; }
    virtual void setRadius(int radius) { radius_ = radius; }
    virtual DRAWTYPE getDrawType() const { return drawType_; }
    virtual void setDrawType(DRAWTYPE type) { drawType_ = type; }
    virtual int getDrawLockNum() const { return drawLockNum_; }
    virtual void setDrawLockNum(int n) { drawLockNum_ = n; }

    // The cached canvas (source) picture of that file, decoded and cached on first use. The
    // pictures stay where they are for the whole run (the caches only grow).
    engine::Image* getInitImageIcon(const std::string& file);
    engine::Image* getDrawImageIcon(const std::string& file);

    const std::vector<DrawRect>& getDrawRects() const { return stamps_; }
    const std::list<DrawImageIcon>& getInitImageCache() const { return canvasCache_; }
    bool getIsChanged() const { return changed_; }

protected:
    // The byte offset of pixel (x, y) in the canvas, or -1 when the pixel is outside it.
    long pixelOffset(int x, int y) const {
        const engine::Image* canvas = initImage_;
        if (!canvas || x < 0 || x >= canvas->width || y < 0 || y > canvas->height)
            return -1;
        const long offset = (static_cast<long>(canvas->height - y) * canvas->width + x) * 4;
        return offset + 4 > static_cast<long>(canvas->pixels.size()) ? -1 : offset;
    }
    // Whether (x, y) is a pixel that the stamp covers (the round test; the picture test is
    // pixelOffset's).
    static bool stampCovers(const DrawRect& stamp, int radius, int x, int y) {
        if (!stamp.round)
            return true;
        const long dx = x - stamp.centerX, dy = y - stamp.centerY;
        return static_cast<long>(radius) * radius > dx * dx + dy * dy;
    }
    // Notes that the pixels of node space x in [left, right], y in [bottom, top] may have
    // changed, when they belong to the canvas that the painted sprite's texture was last
    // made from: the next rebuild copies that part only.
    void noteChanged(int left, int right, int bottom, int top);
    // Runs `apply(stamp, x, y, canvasBytes, sourceBytes)` on every covered pixel of every
    // stamp, stamp after stamp, and sets `changed` when it runs at least once (it clears it
    // first). Pixels outside the canvas or the source are skipped.
    template <class Apply> void forEachStampPixel(Apply&& apply);

    // The canvas the painted sprite's texture was last made from, and the part of it changed
    // since, in pixels from the top-left corner (empty while right < left).
    struct Unshown {
        const engine::Image* canvas = nullptr;
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    Unshown unshown_;
    std::vector<DrawRect> stamps_;
    std::list<DrawImageIcon> canvasCache_;
    std::list<DrawImageIcon> sourceCache_;
    bool changed_ = false;
    engine::Image* initImage_ = nullptr;
    engine::Image* drawImage_ = nullptr;
    bool isAuto_ = false;
    int radius_ = 0;
    DRAWTYPE drawType_ = DRAW_COPY;
    int drawLockNum_ = 0;
    engine::Vec2 lastPoint_;
};

template <class Apply> void ToviDrawImageManager::forEachStampPixel(Apply&& apply) {
    changed_ = false;
    engine::Image* canvas = initImage_;
    const engine::Image* source = drawImage_;
    if (!canvas || canvas->empty() || !source)
        return;
    // Everything the loops read lives in locals: the pixel stores go through bytes, which
    // may alias any member, and would make the compiler read them again after each one.
    const int w = canvas->width, h = canvas->height;
    const long pixels = static_cast<long>(std::min(canvas->pixels.size(), source->pixels.size()) / 4);
    unsigned char* const canvasBytes = canvas->pixels.data();
    const unsigned char* const sourceBytes = source->pixels.data();
    const long r2 = static_cast<long>(radius_) * radius_;
    bool changed = false;
    for (const DrawRect& each : stamps_) {
        const DrawRect stamp = each;
        // Pixels outside the picture are skipped, so the loops can start and stop at its
        // edges (x in [0, width), y in [1, height]). Each pixel of a stamp is visited once
        // and changed on its own, so visiting a stamp row by row (for the cache) gives what
        // visiting it column by column would.
        const int x0 = std::max(stamp.left, 0), x1 = std::min(stamp.right, w - 1);
        const int y0 = std::max(stamp.bottom, 1), y1 = std::min(stamp.top, h);
        for (int y = y0; y <= y1; ++y) {
            const long dy = y - stamp.centerY;
            const long row = static_cast<long>(h - y) * w;
            for (int x = x0; x <= x1; ++x) {
                if (stamp.round) {
                    const long dx = x - stamp.centerX;
                    if (r2 <= dx * dx + dy * dy)
                        continue;
                }
                const long pixel = row + x;
                if (pixel >= pixels)
                    continue;
                apply(stamp, x, y, canvasBytes + pixel * 4, sourceBytes + pixel * 4);
                changed = true;
            }
        }
    }
    changed_ = changed;
}
