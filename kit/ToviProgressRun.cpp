// ToviProgressRun: the bar's growth, the fading by 5 a rub and the completion.
#include "kit/ToviProgressRun.h"

#include "shell/ToviEffectManager.h"

#include <engine/Actions.h>

using namespace engine;

namespace {
constexpr int kStep = 5;
constexpr int kShown = 255;
} // namespace

bool ToviProgressRun::onRub(Node* frame, Node* node, int target, int count) {
    if (!node)
        return true;
    if (node->getOpacity() == target)
        return true;
    if (!bar_) {
        grow(frame);
        if (!bar_)
            return false;
    }
    if (!*ready_)
        return false;

    const int opacity = node->getOpacity();
    bool reached = false;
    if (target == 0) {
        reached = opacity < kStep + 1;
        node->setOpacity(static_cast<unsigned char>(reached ? 0 : opacity - kStep));
    } else if (target == kShown) {
        reached = opacity > kShown - kStep - 1;
        node->setOpacity(static_cast<unsigned char>(reached ? kShown : opacity + kStep));
    }
    if (reached)
        ToviEffectManager::getInstance()->addFinishedPar(node);
    if (!reached && !(fullCountCompletes_ && count >= 100)) {
        bar_->setPercent(static_cast<float>(count));
        return false;
    }
    complete(frame, node, target);
    return true;
}

void ToviProgressRun::grow(Node* frame) {
    if (!frame)
        return;
    // A frame still shrinking after the previous run comes straight back instead.
    frame->stopAllActions();
    std::weak_ptr<bool> ready = ready_;
    frame->runAction(seq(ScaleTo::create(0.5, 1.0f), call([ready] {
                             if (auto flag = ready.lock())
                                 *flag = true;
                         })));
    // The bar is the progress widget itself: anything else of that name ends the rub here.
    auto* bar = dynamic_cast<ProgressBar*>(frame->getChildByName("LoadingBar"));
    if (!bar)
        return;
    bar_ = bar;
    bar->setPercent(0);
}

void ToviProgressRun::complete(Node* frame, Node* node, int target) {
    bar_->setPercent(100);
    bar_ = nullptr;
    *ready_ = false;
    if (frame)
        frame->runAction(seq(delay(0.2), ScaleTo::create(0.5, 0.0f)));
    node->setOpacity(static_cast<unsigned char>(target));
    ToviEffectManager::getInstance()->addFinishedPar(node);
}
