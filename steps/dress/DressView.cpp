// DressView: building the dress-up screen and asking its list for a kind of decoration.
#include "steps/dress/DressView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviReaderManager.h"
#include "steps/dress/DressListView.h"
#include "steps/dress/DressToolView.h"

using namespace engine;

void DressView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("4_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio("4.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    addChild(DressToolView::create());

    auto list = DressListView::create();
    // The child tree keeps the list alive and this reference is weak, so getListView() gives null
    // after the list is gone.
    listView_ = list.get();
    addChild(list);
    // The list stays hidden until a tool asks for one; DressListView::onAddList makes it visible.
    list->setVisible(false);

    addDressUpYaChi(false, nullptr, {});
    TrophyManager::getInstance()->onOpenTrophy(4);
}

void DressView::onAddList(DRESS_LIST list) {
    // The tool box compares this value when a pen is dragged, and skips rebuilding a list that is
    // already the current one.
    setCurrentList(list);
    if (DressListView* view = listView_.get())
        view->onAddList(list);
}
