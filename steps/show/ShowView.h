// ShowView: the show screen, the last care step. It presents the child and the cat with the
// teeth as they were decorated when the player last left the dress-up screen (the captured
// faces in place of the layout's), or with the stored tooth shape when nothing has been
// captured in this run. It claims no touch. Reaching it earns trophy 5.
#pragma once

#include "steps/show/SaveFaceView.h"

class ShowView : public SaveFaceView {
public:
    static engine::RefPtr<ShowView> create() { return createView<ShowView>(); }
    std::string className() const override { return "ShowView"; }

    // The running show screen (null once it is gone).
    static engine::WeakRef<ShowView> ShowViewInstance;

    void onRun() override;
};
