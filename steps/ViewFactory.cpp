// ViewFactory: care-step screens by scene id; one case a screen.
#include "steps/ViewFactory.h"

#include "steps/dental/DentalView.h"
#include "steps/dress/DressView.h"
#include "steps/feed/FeedView.h"
#include "steps/show/ShowView.h"
#include "steps/treatment/TreatmentView.h"

// Maps a scene id to a newly created step view, and has the dress-up view save its faces when
// asked.
engine::RefPtr<engine::Node> createStepView(CURRENTSCENE scene) {
    switch (scene) {
    case FEED_SCENE:
        return FeedView::create();
    case DENTAL_SCENE:
        return DentalView::create();
    case TREATMENT_SCENE:
        return TreatmentView::create();
    case DRESS_SCENE:
        return DressView::create();
    case SHOW_SCENE:
        return ShowView::create();
    default:
        return nullptr;
    }
}

void captureDressFaces(engine::Node* mainView) {
    // The cast gives null for a null pointer and for other views, so captureDressFaces can be
    // called with whatever main view is up.
    if (auto* dress = dynamic_cast<DressView*>(mainView)) {
        dress->onSaveFace();
        dress->onSaveMaoFace();
    }
}
