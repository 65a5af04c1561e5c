// DressListIconView: applying a shape, a colour or a sticker.
#include "steps/dress/DressListIconView.h"

#include "kit/ToviListView.h"
#include "state/ToviData.h"
#include "steps/dress/DRESS_LIST.h"
#include "steps/dress/DressToolView.h"
#include "steps/dress/DressView.h"

using namespace engine;

namespace {
// The tool box is held weakly, so once it is gone this does nothing; the choice itself has already
// been stored by then.
void jumpTool(const std::string& name) {
    if (DressToolView* tools = DressToolView::DressToolViewInstance.get())
        tools->onForeverJumpTool(name);
}
} // namespace

// Null when the icon has no list or the list's parent is not a DressView; onClick then ignores the
// choice.
DressView* DressListIconView::getDressView() const {
    ToviListView* list = getListView();
    return list ? dynamic_cast<DressView*>(list->getParent()) : nullptr;
}

Vec2 DressListIconView::getFlyStart() const {
    ToviListView* list = getListView();
    const Node* from =
        list && list->getDropingView() ? static_cast<const Node*>(list->getDropingView()) : this;
    // A node's position is in its parent's space, so it is converted to world space; without a
    // parent it is used as it stands.
    return from->getParent() ? from->getParent()->convertToWorldSpace(from->getPosition())
                             : from->getPosition();
}

void DressListIconView::onClick() {
    DressView* view = getDressView();
    if (!view)
        return;
    using Choice = void (DressListIconView::*)(DressView&);
    static constexpr struct {
        DRESS_LIST list;
        Choice choose;
    } kChoices[] = {
        {DRESS_LIST_YACHI, &DressListIconView::onChooseShape},
        {DRESS_LIST_YANSE, &DressListIconView::onChooseColour},
        {DRESS_LIST_TIETU, &DressListIconView::onChooseSticker},
    };
    // The icon's style is the DRESS_LIST value that onAddList gave it. A style outside the table
    // matches no row, so the click changes nothing.
    for (const auto& choice : kChoices)
        if (choice.list == getIconStyle())
            (this->*choice.choose)(*view);
}

void DressListIconView::onChooseShape(DressView& view) {
    ToviData* data = ToviData::getInstance();
    if (getIconNum() != 0) {
        data->setYaChi(getIconNum());
        view.addDressUpYaChi(true, this, getFlyStart());
    } else {
        // Shape 1 doubles as the reset value, so icons 0 and 1 store the same number; the
        // difference is that icon 0 skips the fly-in.
        data->setYaChi(1);
        view.addDressUpYaChi(false, nullptr, {});
    }
    // Neither pen pulses after a shape.
    jumpTool("yanchi_");
}

void DressListIconView::onChooseColour(DressView& view) {
    onChoosePaint(view, &ToviData::setYanSe, SaveFaceView::kColourLayer, "yanse_");
}

void DressListIconView::onChooseSticker(DressView& view) {
    onChoosePaint(view, &ToviData::setTieTu, SaveFaceView::kStickerLayer, "tietu_");
}

// The number must be stored before jumpTool, because the tool box reads it back to pick the flag
// picture. Colour icon 3 stores 3 and the pen then shows "4/shiyong/yanse3.png"; icon 0 stores 1
// and shows "yanse1.png".
void DressListIconView::onChoosePaint(DressView& view, void (ToviData::*store)(int), const FaceLayer& layer,
                                      const char* pen) {
    // Icon 0 makes paint 1 the pen's and wipes that paint off both patients.
    const int n = getIconNum();
    (ToviData::getInstance()->*store)(n != 0 ? n : 1);
    if (n == 0)
        view.onWipeLayer(layer);
    jumpTool(pen);
}
