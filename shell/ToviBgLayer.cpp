// ToviBgLayer: the back key.
#include "shell/ToviBgLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ToviLayerSingleton.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

#include <engine/Director.h>

using namespace engine;

ToviBgLayer* ToviBgLayer::getInstance() {
    static ToviBgLayer* instance = nullptr;
    return GameSingletons::get(instance, makeLayerSingleton<ToviBgLayer>);
}

void ToviBgLayer::onEnter() {
    // The listener is made once and kept, so entering the stage again does not register a second
    // one that would handle the same key twice.
    if (!keys_) {
        keys_ = EventListenerKeyboard::create();
        keys_->onKeyReleased = [this](KeyCode code, Event* e) { onKeyReleased(code, e); };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys_, this);
    }
    Layer::onEnter();
}

void ToviBgLayer::onKeyReleased(KeyCode keyCode, Event*) {
    if (keyCode != KeyCode::Back)
        return;
    ToviData* data = ToviData::getInstance();
    // The flag lives in ToviData, not in this layer, so setting it anywhere else also makes the
    // next press ask for the exit dialog.
    if (!data->getIsCommon()) {
        data->setIsCommon(true);
        ToviSDKManager::showCommon();
    } else {
        ToviSDKManager::showExit();
    }
}
