// DemoHost: an engine demo scene that stands in for the game until the game brings its own
// GameHost. One view (DemoView) whose UI node holds a button that counts taps into a caption,
// a square that follows the finger, and a star that is dragged as a copy (the effect layer's
// "drop_view", anchored at its lower-right corner, as the game drags its tools) and counts as
// dropped when the copy's centre is let go over the button. Its state line: "view", "taps",
// "drags", "drops", "background" and "callbacks" (the Java callbacks received since the
// previous state line).
// Roots: "bg", "main", "effect", "view" (the DemoView) and "ui" (its UI node).
#pragma once

#include "GameHost.h"

#include "engine/Math.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Layer;
class Scene;
} // namespace engine

namespace tovi {

class DemoHost : public GameHost {
public:
    DemoHost();
    ~DemoHost() override;

    void configure(const DriverOptions& options) override;
    void launch() override;
    engine::Node* resolveRoot(std::string_view root) override;
    engine::Node* uiNodeOf(engine::Node* view) override;
    nlohmann::ordered_json state() override;
    void onStateReported() override;
    bool javaCallback(std::string_view name) override;
    void enterBackground() override;
    void enterForeground() override;
    std::string autoplayScript() const override;

private:
    void buildView();
    void tapped();
    void startDropCopy(engine::Vec2 at);
    void endDropCopy(bool drop);

    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Layer> bg_, main_, effect_;
    engine::RefPtr<engine::Node> view_;
    int taps_ = 0;
    engine::RefPtr<engine::Node> dropCopy_;
    int drags_ = 0;
    int drops_ = 0;
    bool background_ = false;
    std::vector<std::string> callbacks_;
};

} // namespace tovi
