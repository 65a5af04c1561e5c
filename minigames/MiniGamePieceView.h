// MiniGamePieceView: a mini-game piece that is one picture (a fruit, the bottle, a plank).
// The piece takes the picture's size with its anchor at the centre, and the sprite sits at
// that centre, so the piece's position is where the picture's centre is.
#pragma once

#include "shell/ToviBaseView.h"

#include <engine/Sprite.h>

#include <string>

class MiniGamePieceView : public ToviBaseView {
public:
    std::string className() const override { return "MiniGamePieceView"; }

protected:
    // Adds the picture as the sprite `name` and scales the piece by `scale`.
    engine::Sprite* setPicture(const std::string& file, const std::string& name, float scale);
};
