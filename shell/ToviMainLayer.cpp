// ToviMainLayer: the screen view.
#include "shell/ToviMainLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ToviLayerSingleton.h"

// Keeps the screen view as a child and remembers it weakly; the parent check makes getUINode
// return null once the view is removed, without any reset.
ToviMainLayer* ToviMainLayer::getInstance() {
    static ToviMainLayer* instance = nullptr;
    return GameSingletons::get(instance, makeLayerSingleton<ToviMainLayer>);
}

engine::Node* ToviMainLayer::getUINode() const {
    engine::Node* node = uiNode_.get();
    return node && node->getParent() == this ? node : nullptr;
}

void ToviMainLayer::addUINode(engine::Node* node) {
    if (!node)
        return;
    addChild(node, 0);
    setUINode(node);
}
