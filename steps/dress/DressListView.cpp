// DressListView: filling the strip of the shape, colour or sticker list.
#include "steps/dress/DressListView.h"

#include "shell/ToviReaderManager.h"
#include "steps/dress/DressListIconView.h"

#include <filesystem>

using namespace engine;

void DressListView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio("frame_list.csb", ALIGN_RIGHT_BOTTOM, SCALE_FULL_Y));
}

void DressListView::onAddList(DRESS_LIST list) {
    const DressListContent* content = getDressListContent(list);
    std::vector<RefPtr<ToviListIconView>> icons;
    // With null content the loop does not run, which leaves the empty strip.
    for (int i = 0; content && i < content->count; ++i) {
        auto icon = DressListIconView::create();
        icon->setIconName(content->familyName);
        icon->setIconNum(i);
        // The style is what DressListIconView::onClick later compares to tell a shape from a
        // colour or a sticker, so it must be the list's own value.
        icon->setIconStyle(list);
        icon->setListView(this);
        const std::string picture = getDressIconPicture(*content, i);
        icon->addFile(picture, nullptr);
        // Named after its picture's stem ("yachiyanse_ui3"), for scripts.
        icon->setName(std::filesystem::path(picture).stem().string());
        icons.push_back(icon);
    }
    addIconView(std::move(icons), LIST_VERTICAL);
    // Dragging is switched on for a known list and off for an empty strip.
    setIsDroped(content != nullptr);
    onListVisible(true, 0);
    onRunEndSlideStart();
}

void DressListView::onDropListMoved(Touch* touch) {
    // A touch that has not pulled an icon out has no drop node, and there is then no copy to move.
    if (getDropNode())
        onDropMove(touch);
}

void DressListView::onDropEndCallBack(Touch*) {
    if (getDropNode())
        onRemoveDropView(DROP_NODE_SHOW);
}
