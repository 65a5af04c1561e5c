// ToviMainLayer: holds the current screen view.
#pragma once

#include <engine/Node.h>

class ToviMainLayer : public engine::Layer {
public:
    static ToviMainLayer* getInstance();
    std::string className() const override { return "ToviMainLayer"; }

    // The view last added while it is still a child of the layer; null otherwise.
    virtual engine::Node* getUINode() const;
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    void addUINode(engine::Node* node);

private:
    engine::WeakRef<engine::Node> uiNode_;
};
