// MoreGamesView and MoreGamesBtnView.
#include "rewards/MoreGamesView.h"

#include "shell/ToviReaderManager.h"
#include "state/ToviSDKManager.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>

using namespace engine;

// Both views differ in the layout they load; they share addAction and the touch handling.
// addAction works on the UI node, so the layout must be added before it is called. It looks for
// the child "moregames" and starts endless actions on its icons, its flag and a spark.
void MoreGamesView::onRun() {
    addUINode(ToviReaderManager::getActionNodeFromStudio("moregames/moregames.csb", ALIGN_RIGHT_BOTTOM,
                                                         SCALE_SMALL, true));
    addAction();
}

void MoreGamesBtnView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio("moregames/moregames_btn.csb", ALIGN_NONE, SCALE_SMALL));
    addAction();
}

void MoreGamesView::addAction() {
    Node* ui = getUINode();
    Node* button = ui ? ui->getChildByName("moregames") : nullptr;
    if (!button)
        return;
    for (auto& child : button->childrenSnapshot()) {
        if (child->getName() != "icon")
            continue;
        const double t = child->getTag();
        child->setVisible(false);
        // Each round lasts (t - 1) + 1 + (4 - t) = 4 s whatever the tag, so the icons stay in
        // step. Tag 2 waits 1 s, shows for 1 s and stays hidden for 2 s. Tags must lie between 1
        // and 4 to keep both delays from going negative.
        child->runAction(
            forever(seq(delay(t - 1), Show::create(), delay(1.0), Hide::create(), delay(4 - t))));
    }
    if (Node* flag = button->getChildByName("flag"))
        flag->runAction(forever(seq(ScaleTo::create(0.5, 1.1f), ScaleTo::create(0.5, 0.9f))));

    auto spark = ParticleSystem::create("moregames/anniu_gen.plist");
    // The spark is a sibling of the button, so the corners below are in the button's parent's
    // coordinates and need the button's scale.
    ui->addChild(spark);
    const Size size = button->getContentSize();
    const float hx = size.width * 0.5f * button->getScaleX();
    const float hy = size.height * 0.5f * button->getScaleY();
    const Vec2 p = button->getPosition();
    spark->setPosition(p.x - hx, p.y + hy);
    spark->runAction(
        forever(seq(MoveTo::create(1.0, {p.x + hx, p.y + hy}), MoveTo::create(1.0, {p.x + hx, p.y - hy}),
                    MoveTo::create(1.0, {p.x - hx, p.y - hy}), MoveTo::create(1.0, {p.x - hx, p.y + hy}))));
}

bool MoreGamesView::onTouchBegan(Touch* touch, Event*) {
    return claimFirstHitButton(touch->getLocation(), {"moregames"}) != nullptr;
}

void MoreGamesView::onTouchEnded(Touch*, Event*) {
    ToviSDKManager::onMore();
}
