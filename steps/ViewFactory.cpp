// ViewFactory: care-step screens by scene id; one case a screen.
#include "steps/ViewFactory.h"

#include "steps/dental/DentalView.h"
#include "steps/feed/FeedView.h"

engine::RefPtr<engine::Node> createStepView(CURRENTSCENE scene) {
    switch (scene) {
    case FEED_SCENE:
        return FeedView::create();
    case DENTAL_SCENE:
        return DentalView::create();
    default:
        // Open seam: the treatment, dress-up and show screens join here as they are built.
        return nullptr;
    }
}

void captureDressFaces(engine::Node*) {
    // Open seam: the dress-up screen's face capture joins here when that screen exists.
}
