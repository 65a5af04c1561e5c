// DressListView: filling the strip of the shape, colour or sticker list.
#include "steps/dress/DressListView.h"

#include "shell/ToviReaderManager.h"
#include "steps/dress/DressListIconView.h"

using namespace engine;

void DressListView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio("frame_list.csb", ALIGN_RIGHT_BOTTOM, SCALE_FULL_Y));
}

void DressListView::onAddList(DRESS_LIST list) {
    const DressListContent* content = getDressListContent(list);
    std::vector<RefPtr<ToviListIconView>> icons;
    for (int i = 0; content && i < content->count; ++i) {
        auto icon = DressListIconView::create();
        icon->setIconName(content->familyName);
        icon->setIconNum(i);
        icon->setIconStyle(list);
        icon->setListView(this);
        icon->addFile(getDressIconPicture(*content, i), nullptr);
        // Named after its picture's stem ("yachiyanse_ui3"), for scripts.
        const std::string prefix = content->picture;
        icon->setName(prefix.substr(prefix.rfind('/') + 1) + std::to_string(i));
        icons.push_back(icon);
    }
    addIconView(std::move(icons), LIST_VERTICAL);
    setIsDroped(content != nullptr);
    onListVisible(true, 0);
    onRunEndSlideStart();
}

void DressListView::onDropListMoved(Touch* touch) {
    if (getDropNode())
        onDropMove(touch);
}

void DressListView::onDropEndCallBack(Touch*) {
    if (getDropNode())
        onRemoveDropView(DROP_NODE_SHOW);
}
