// BuyConfimView: yes pays, no keeps the coins.
#include "economy/BuyConfimView.h"

#include "shell/ToviReaderManager.h"

using namespace engine;

void BuyConfimView::onRun() {
    addGrayLayer();
    addUINode(
        ToviReaderManager::getNodeFromStudio680_1024("ministore/buyconfim.csb", ALIGN_CENTER, SCALE_SMALL));
}

bool BuyConfimView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), {"yes", "no"});
    return true;
}

void BuyConfimView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    if (name != "yes" && name != "no")
        return;
    // Keeps the dialog alive through the call-back, which may open other dialogs.
    RefPtr<BuyConfimView> self(this);
    if (name == "yes" && onConfirm_)
        onConfirm_();
    removeFromParent();
}
