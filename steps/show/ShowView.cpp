// ShowView: building the show screen from the captured faces.
#include "steps/show/ShowView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviReaderManager.h"

using namespace engine;

WeakRef<ShowView> ShowView::ShowViewInstance;

void ShowView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("5_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio("show.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    ShowViewInstance = this;
    addSaveFace();
    addSaveMaoFace();
    // A face that was replaced has no teeth left and keeps its captured picture.
    addDressUpYaChi(false, nullptr, {});
    TrophyManager::getInstance()->onOpenTrophy(5);
}
