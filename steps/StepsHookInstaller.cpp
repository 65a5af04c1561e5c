// StepsHookInstaller: fills shell/'s hooks with the steps' views (see platform/PlatformHooks.h
// for the rule). A namespace-scope object, so it runs when the game library is loaded.
#include "shell/ShellHooks.h"
#include "steps/ViewFactory.h"
#include "steps/show/StepEndView.h"

namespace {

const struct StepsHookInstaller {
    StepsHookInstaller() {
        ShellHooks& shell = shellHooks();
        shell.makeStepView = createStepView;
        shell.captureDressFaces = captureDressFaces;
        shell.makeStepEndView = [] { return engine::RefPtr<engine::Node>(StepEndView::create()); };
    }
} installer;

} // namespace
