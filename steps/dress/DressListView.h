// DressListView: the dress-up step's choice list at the right edge of the screen. It fills its
// vertical strip with the icons of the list asked for (shapes, colours or stickers, with their
// locked icons), slides in and replays the strip's opening scroll each time it is filled.
// Depends on the icon list and DressListIconView.
//
// Layout "frame_list.csb": the list's "quyu" (strip area) and "bg" (panel background).
#pragma once

#include "kit/ToviListView.h"
#include "steps/dress/DRESS_LIST.h"

class DressListView : public ToviListView {
public:
    static engine::RefPtr<DressListView> create() { return createView<DressListView>(); }
    std::string className() const override { return "DressListView"; }

    void onRun() override;
    // Replaces the strip by the icons of `list` (an empty strip for any other value), shows
    // the panel and scrolls the strip from its far end back to its start.
    void onAddList(DRESS_LIST list);

    void onDropListMoved(engine::Touch* touch) override;
    void onDropEndCallBack(engine::Touch* touch) override;
};
