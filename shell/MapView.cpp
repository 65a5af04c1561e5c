// MapView: step and cup taps.
#include "shell/MapView.h"

#include "shell/MapManager.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>

using namespace engine;

namespace {
// Step tag to screen; anything else stays on the map.
CURRENTSCENE sceneOfStep(int tag) {
    switch (tag) {
    case 1:
        return FEED_SCENE;
    case 2:
        return DENTAL_SCENE;
    case 3:
        return TREATMENT_SCENE;
    case 4:
        return DRESS_SCENE;
    case 5:
        return SHOW_SCENE;
    default:
        return NO_SCENE;
    }
}
} // namespace

void MapView::onRun() {
    addUIBgNode(ToviReaderManager::getActionNodeFromStudio("guanka_bj.csb", ALIGN_CENTER, SCALE_BIG, true));
    addUINode(
        ToviReaderManager::getActionNodeFromStudio("guanka.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, true));
    // Has to follow addUINode(), because the step is searched among the UI node's children.
    addNewOpenStep();
}

// Puts a particle effect on the step whose tag equals the stored id, then sets the id back to 0 so
// that the next visit shows none unless a new id was stored. With id 3, the child named "step"
// with tag 3 gets it.
void MapView::addNewOpenStep() {
    MapManager* maps = MapManager::getInstance();
    const int id = maps->getNewOpenMap();
    if (id <= 0)
        return;
    if (Node* ui = getUINode()) {
        for (auto& child : ui->getChildren()) {
            if (child->getName() == "step" && child->getTag() == id) {
                ToviEffectLayer::getInstance()->addParticle("daxing.plist", child.get());
                break;
            }
        }
    }
    maps->setNewOpenMap(0);
}

bool MapView::onTouchBegan(Touch* touch, Event*) {
    // Nothing in this class clears the click node, so the first hit settles the visit and later
    // touches are refused.
    if (getClickNode())
        return false;
    Node* ui = getUINode();
    if (!ui)
        return false;
    for (auto& child : ui->childrenSnapshot()) {
        const std::string& name = child->getName();
        if ((name == "step" || name == "shuzi") && getIsClickNode(child, touch->getLocation())) {
            setClickNode(child);
            return true;
        }
    }
    Node* cup = ui->getChildByName("jiangbei");
    // A layout without the cup gives null here, which the hit test answers with false.
    if (getIsClickNode(cup, touch->getLocation())) {
        setClickNode(cup);
        return true;
    }
    return false;
}

void MapView::onTouchEnded(Touch*, Event*) {
    onSeleteScene();
}

void MapView::onSeleteScene() {
    Node* click = getClickNode();
    if (!click)
        return;
    // Scale, name and tag are read now, so the delayed call uses copies and not the node. At scale
    // 0.5 the press goes to 0.55 and back.
    const float s = click->getScale();
    const std::string name = click->getName();
    const int tag = click->getTag();
    // The screen changes about 0.7 s after the release: 0.1 up, 0.1 down, 0.5 waiting.
    click->runAction(seq(EaseBackOut::create(ScaleTo::create(0.1, 1.1f * s)),
                         EaseBackOut::create(ScaleTo::create(0.1, s)), delay(0.5), call([name, tag] {
                             ToviScreenManager* screens = ToviScreenManager::getInstance();
                             if (name == "jiangbei") {
                                 screens->changeScene(TROPHY_SCENE, true);
                             } else if (const CURRENTSCENE scene = sceneOfStep(tag); scene != NO_SCENE) {
                                 screens->changeScene(scene, true);
                             }
                         })));
    ToviEffectLayer::getInstance()->addParticle("xiaoxing.plist", click);
    ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
}
