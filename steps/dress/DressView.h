// DressView: the dress-up step's screen. Both patients show their teeth; the tool box below
// (DressToolView) opens the choice list at the right edge (DressListView): tooth shapes,
// colours or stickers. A shape goes on the teeth at once; a colour or a sticker is painted on
// with its pen. Entering the screen earns trophy 4; leaving it captures the decorated faces
// for the show screen (SaveFaceView).
#pragma once

#include "steps/dress/DRESS_LIST.h"
#include "steps/show/SaveFaceView.h"

class DressListView;

class DressView : public SaveFaceView {
public:
    static engine::RefPtr<DressView> create() { return createView<DressView>(); }
    std::string className() const override { return "DressView"; }

    void onRun() override;
    // Shows `list`, rebuilding it even when it is the one already shown.
    void onAddList(DRESS_LIST list);

    // The list last asked for; 0 while none has been.
    virtual int getCurrentList() const { return currentList_; }
    virtual void setCurrentList(int list) { currentList_ = list; }

    DressListView* getListView() const { return listView_.get(); }

private:
    engine::WeakRef<DressListView> listView_;
    int currentList_ = DRESS_LIST_NONE;
};
