// ViewFactory: the views of the care-step screens, made for the screen manager through
// ShellHooks. Any other scene builds no view (the main layer stays empty).
#pragma once

#include "shell/ToviScreenManager.h"

#include <engine/Node.h>

engine::RefPtr<engine::Node> createStepView(CURRENTSCENE scene);
// Leaving the dress-up screen captures both decorated faces for the show screen.
void captureDressFaces(engine::Node* mainView);
