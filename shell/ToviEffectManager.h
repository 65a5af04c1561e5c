// ToviEffectManager: the standard press bounce and the standard reward particles.
#pragma once

#include <engine/Node.h>

#include <functional>

class ToviEffectManager {
public:
    static ToviEffectManager* getInstance();

    // Scales the node up by 20 % and back (0.4 s, back-out); the callback runs after 0.4 s.
    void playBigToSmall(engine::Node* node, std::function<void()> callback);
    // Sparkles and "lingling.mp3" when a decoration is applied.
    void addDressUpPar(engine::Node* node);
    // Sparkles and "lingling.mp3" when a care task or a progress bar completes.
    void addFinishedPar(engine::Node* node);
};
