// ToviScreenManager: the one place that switches full screens. It tears down what belongs
// to the old screen, shows a loading cover while the old view goes and the caches are
// purged, builds the new view and asks for the screen's advertisement. It also gives the
// screen-size scale factors that fit the 1024 x 680 design to the window.
#pragma once

#include <engine/Node.h>

enum CURRENTSCENE : int {
    NO_SCENE = 0,
    LOGO_SCENE = 1,
    HOME_SCENE = 2,
    MAP_SCENE = 3,
    FEED_SCENE = 4,
    DENTAL_SCENE = 5,
    TREATMENT_SCENE = 6,
    DRESS_SCENE = 7,
    SHOW_SCENE = 8,
    TROPHY_SCENE = 9,
};

const char* sceneName(CURRENTSCENE scene);

class ToviScreenManager {
public:
    static ToviScreenManager* getInstance();

    void changeScene(CURRENTSCENE scene, bool loading);
    void loadingCallBack();
    CURRENTSCENE getCurrentScene() const { return current_; }

    static float getScreenBigScale();
    static float getScreenSmallScale();
    static float getScreenBigScale680_1024();
    static float getScreenSmallScale680_1024();
    static float getScreenFullScaleX();
    static float getScreenFullScaleY();
    static float getScreenFullScaleX680_1024();
    static float getScreenFullScaleY680_1024();
    static float getScreenNodeScaleX(const engine::Node* node);
    static float getScreenNodeScaleY(const engine::Node* node);
    // True when every ancestor of the node (not the node itself) is visible.
    static bool getScreenNodeVisible(const engine::Node* node);
    // Whether a node may turn about its anchor point while it rests at its exit (tools wobble).
    enum class Turning { Any, Upright };
    // Where a node that leaves to the right at the fixed x (in its parent's space) is outside the
    // window: x itself when the node, turned any way (or upright), lies wholly right of the
    // window there; otherwise just right of the window's edge. A layout's fixed exit lies outside
    // narrow windows only; on wider ones the node would stay in sight and within reach.
    static float getScreenOutsideX(const engine::Node* node, float x, Turning turning = Turning::Any);

private:
    CURRENTSCENE current_ = NO_SCENE;
};
