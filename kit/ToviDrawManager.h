// ToviDrawManager: the painting singleton that views call. A stroke is onDrawBegan, any
// number of onDrawImage steps and onDrawEnd. Each step stamps a round brush at the finger
// and, with path filling on, one strip per pixel of the longer axis back to the previous
// finger position; the sprite's texture is rebuilt from the canvas at most every third
// step, and only after a step that changed a pixel (DrawLockNum counts the steps).
#pragma once

#include "kit/ToviDrawCopyManager.h"

#include <engine/Ref.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>

// Final, so that the radius and rule its strips read each stamp are plain loads, not calls.
class ToviDrawManager final : public ToviDrawCopyManager {
public:
    static ToviDrawManager* getInstance();

    // A stroke starts at this world point.
    void onDrawBegan(engine::Vec2 worldPoint);
    // One step of the stroke over `sprite` (nothing when it is null): paints `sourceFile`
    // into the canvas picture of `canvasFile` with the rule `type`.
    void onDrawImage(engine::Sprite* sprite, engine::Vec2 worldPoint, const std::string& canvasFile,
                     const std::string& sourceFile, DRAWTYPE type, int radius, bool isAuto);
    void onDrawEnd() {}
    // Decodes every cached canvas of that file again, which wipes its paint. Sprites keep
    // the texture they show until the next rebuild. A file never painted has no canvas.
    void onClearDrawImage(const std::string& file);

    // The stamp list: the round stamp at a point, one strip of the path, and the whole step.
    void decodePointVector(engine::Vec2 p);
    void decodeLineVector(engine::Vec2 p, bool stepInY);
    void onDecodeDrawImage(engine::Vec2 from, engine::Vec2 to);

    engine::Vec2 getLastPoint() const { return lastPoint_; }

private:
    // Notes the bounds of the step's stamps as possibly changed.
    void noteStamps();
    // How far a strip of the path reaches to each side across the move.
    float stripHalfWidth() const;
    // The strips of steps first..last of the path, centred at centreAt(i).
    template <class Centre> void addStrips(long first, long last, bool stepInY, Centre centreAt);
    // Gives the sprite the canvas as its texture: the one made last time, updated where the
    // canvas changed since, or a fresh one.
    void showCanvas(engine::Sprite& sprite);

    engine::WeakRef<engine::Texture> shownTexture_;
    unsigned shownGeneration_ = 0;
};
