// RongPingZiData: the bottle game's shared state.
#include "minigames/rongpingzi/RongPingZiData.h"

#include "platform/GameSingletons.h"

#include <algorithm>

using namespace engine;

RongPingZiData* RongPingZiData::getInstance() {
    static RongPingZiData* instance = nullptr;
    return GameSingletons::get(instance, [] { return new RongPingZiData(); });
}

// An empty list gives null, and so does a last handle whose node is gone, so callers must check
// the result even when planks are listed.
Node* RongPingZiData::getTargetQiao() const {
    return qiaoList_.empty() ? nullptr : qiaoList_.back().get();
}

bool RongPingZiData::isQiao(const Node* node) const {
    return node && std::any_of(qiaoList_.begin(), qiaoList_.end(),
                               [node](const WeakRef<Node>& q) { return q.get() == node; });
}

// A null node also has an effect here: handles of planks that are gone read null, so it sweeps
// those out.
void RongPingZiData::removeQiao(const Node* node) {
    std::erase_if(qiaoList_, [node](const WeakRef<Node>& q) { return q.get() == node; });
}

void RongPingZiData::reset(int uiStyle) {
    uiStyle_ = uiStyle;
    score_ = 0;
    isPause_ = isEnd_ = isFall_ = isStart_ = false;
    qiaoList_.clear();
}
