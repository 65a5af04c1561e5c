// RongPingZiGameOverView: the score it finds, and a fresh bottle game for "again".
#include "minigames/rongpingzi/RongPingZiGameOverView.h"

#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiView.h"

void RongPingZiGameOverView::onRun() {
    MiniGameOverView::onRun();
    onChangeScore(RongPingZiData::getInstance()->getScore());
}

engine::RefPtr<engine::Node> RongPingZiGameOverView::createNewGame() const {
    return RongPingZiView::create();
}
