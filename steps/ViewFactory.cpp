// ViewFactory: care-step screens by scene id; one case a screen.
#include "steps/ViewFactory.h"

#include "steps/dental/DentalView.h"
#include "steps/feed/FeedView.h"
#include "steps/treatment/TreatmentView.h"

engine::RefPtr<engine::Node> createStepView(CURRENTSCENE scene) {
    switch (scene) {
    case FEED_SCENE:
        return FeedView::create();
    case DENTAL_SCENE:
        return DentalView::create();
    case TREATMENT_SCENE:
        return TreatmentView::create();
    default:
        // Open seam: the dress-up and show screens join here as they are built.
        return nullptr;
    }
}

void captureDressFaces(engine::Node*) {
    // Open seam: the dress-up screen's face capture joins here when that screen exists.
}
