// ToviMain and ToviApp: start-up of the game.
#include "shell/ToviMain.h"

#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviLocalManager.h"

#include <engine/Director.h>
#include <engine/FileUtils.h>
#include <engine/Log.h>

using namespace engine;

// Builds the running scene and then opens the first screen in it. The search paths come first so
// that later loads can find their files, and the stored state is read before the layers are
// fetched. The layers are added from back to front, which gives their drawing order.
void ToviMain::onRun() {
    FileUtils& files = FileUtils::instance();
    for (const char* path : {"common", "sound", "particle"})
        files.addSearchPath(path);
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    ToviLocalManager::getInstance()->onReadLocal();
    scene->addChild(ToviBgLayer::getInstance());
    scene->addChild(ToviMainLayer::getInstance());
    scene->addChild(ToviButtonLayer::getInstance());
    scene->addChild(ToviUiLayer::getInstance());
    scene->addChild(ToviEffectLayer::getInstance());
    scene->addChild(ToviMiniGameLayer::getInstance());
}

ToviApp::ToviApp() {
    logInfo("app", "Tovi Care starts");
}

bool ToviApp::applicationDidFinishLaunching() {
    // Frame interval and design size are set before the bootstrap, so the layers and views are
    // built against the final window measures.
    Director::instance().setAnimationInterval(1.0 / 60.0);
    // The landscape design every screen is laid out for; the engine picks the pictures' density.
    Director::instance().setDesignSize({1024, 680});
    ToviMain().onRun();
    // This must follow the bootstrap, because the loading cover and its timed steps run on a layer
    // of the scene.
    ToviScreenManager::getInstance()->changeScene(LOGO_SCENE, true);
    return true;
}

void ToviApp::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
}

void ToviApp::applicationWillEnterForeground() {
    Director::instance().startAnimation();
}
