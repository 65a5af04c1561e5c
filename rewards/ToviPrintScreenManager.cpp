// ToviPrintScreenManager: the capture, the one write per capture and the delayed Java action.
#include "rewards/ToviPrintScreenManager.h"

#include "platform/GameSingletons.h"
#include "platform/JavaBridge.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviUiLayer.h"

#include <engine/Actions.h>
#include <engine/Director.h>

using namespace engine;

ToviPrintScreenManager* ToviPrintScreenManager::getInstance() {
    static ToviPrintScreenManager* instance = nullptr;
    return GameSingletons::get(instance, [] { return new ToviPrintScreenManager(); });
}

RenderTexture* ToviPrintScreenManager::printScreen() {
    saved_ = false;
    if (!canvas_) {
        const Size win = Director::instance().getWinSize();
        canvas_ = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    }
    // The canvas is still shown by an earlier panel's frame when that panel is kept somewhere;
    // it must not be drawn into itself, and it has one parent at a time.
    if (canvas_->getParent())
        canvas_->removeFromParentAndCleanup(false);
    // Reused canvases start transparent, so that nothing of the previous picture remains where
    // the layers leave the screen uncovered.
    canvas_->clear();
    if (canvas_->begin()) {
        canvas_->visitNode(ToviBgLayer::getInstance());
        canvas_->visitNode(ToviMainLayer::getInstance());
        canvas_->visitNode(ToviUiLayer::getInstance());
        canvas_->end();
    }
    return canvas_.get();
}

void ToviPrintScreenManager::savePrintScreen() {
    action_ = ACTION_SAVE;
    beginSavePrintScreen();
}

void ToviPrintScreenManager::sendEmailPrintScreen() {
    action_ = ACTION_EMAIL;
    beginSavePrintScreen();
}

void ToviPrintScreenManager::beginSavePrintScreen() {
    if (!saved_) {
        // nullopt: the Java side has no such method; the action is still asked for below.
        const std::optional<std::string> path = callJavaString("getSDPictures");
        if (path && path->empty())
            return;
        saved_ = true;
        write_ = std::make_shared<Write>(path ? Write::Pending : Write::None);
        if (path)
            writePicture(*path);
    }
    Scene* scene = Director::instance().getRunningScene();
    if (!scene)
        return;
    // The action of this request, not of whichever is current when the delay ends.
    scene->runAction(seq(delay(0.3), call([write = write_, action = action_] {
                             if (*write != Write::Failed)
                                 ToviPrintScreenManager::getInstance()->savePrintScreening(action);
                         })));
}

void ToviPrintScreenManager::writePicture(const std::string& path) {
    auto write = write_;
    auto written = [this, write, path](bool ok) {
        *write = ok ? Write::Done : Write::Failed;
        if (ok)
            written_.push_back(path);
        else if (write == write_)
            saved_ = false; // the next request of this capture writes again
    };
    if (!canvas_ || !canvas_->saveToFile(path, written))
        written(false);
}

void ToviPrintScreenManager::savePrintScreening(int action) {
    if (action == ACTION_SAVE)
        callJavaVoid("savePrintScreen");
    else if (action == ACTION_EMAIL)
        callJavaVoid("sendEmailPrintScreen");
}

std::vector<std::string> ToviPrintScreenManager::takeWrittenPictures() {
    std::vector<std::string> out;
    out.swap(written_);
    return out;
}
