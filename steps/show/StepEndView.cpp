// StepEndView: balloons and the cheer.
#include "steps/show/StepEndView.h"

#include "shell/ToviButtonLayer.h"
#include "state/ToviSoundManager.h"

// Starts the balloon animation and one sound when the view runs, and claims each touch it is
// offered.
void StepEndView::onRun() {
    addRisingBalloons(this);
    ToviSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

bool StepEndView::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
