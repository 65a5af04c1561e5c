// PrintScreenView: backdrop, frame, the captured picture fitted into the frame, three buttons.
#include "rewards/PrintScreenView.h"

#include "rewards/ToviPrintScreenManager.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviSoundManager.h"

#include <engine/Director.h>
#include <engine/Sprite.h>

using namespace engine;

namespace {
const std::initializer_list<std::string_view> kButtons = {"close", "email", "photo"};
}

void PrintScreenView::onRun() {
    ToviSoundManager::getInstance()->onPlayEffect("xiangji.mp3");
    const Size win = Director::instance().getWinSize();

    auto backdrop = Sprite::create("printscreen/printscreen_alpha_bg.png");
    backdrop->setName("printscreen_alpha_bg");
    backdrop->setScale(ToviScreenManager::getScreenBigScale680_1024());
    backdrop->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(backdrop);

    RefPtr<Node> ui =
        ToviReaderManager::getNodeFromStudio680_1024("printscreen/printscreen.csb", ALIGN_CENTER, SCALE_FULL);
    setUINode(ui);
    addChild(ui);

    // The picture, centred in "png" and scaled so that the whole window fills the frame "core".
    RenderTexture* canvas = ToviPrintScreenManager::getInstance()->printScreen();
    Node* png = ui->getChildByName("png");
    Node* core = ui->getChildByName("core");
    if (canvas && png) {
        canvas->setName("canvas");
        // Centred on its place, its box is the picture's (the sprite stays at the lower-left).
        canvas->setAnchorPoint({0.5f, 0.5f});
        const Size box = png->getContentSize();
        canvas->setPosition(box.width * 0.5f, box.height * 0.5f);
        png->addChild(canvas);
        if (core && win.width > 0 && win.height > 0)
            canvas->setScale(core->getContentSize().width * core->getScaleX() / win.width,
                             core->getContentSize().height * core->getScaleY() / win.height);
    }

    // The layout is stretched to the window; the buttons keep their proportions.
    const float sx = ui->getScaleX(), sy = ui->getScaleY();
    for (std::string_view name : kButtons) {
        Node* button = ui->getChildByName(name);
        if (!button)
            continue;
        if (sx > sy)
            button->setScaleX(sy / sx);
        else
            button->setScaleY(sx / sy);
    }
}

void PrintScreenView::onEnter() {
    ToviEffectLayer::getInstance()->setVisible(false);
    if (!listener_) {
        listener_ = makeTouchListener();
        Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                    kTouchPriority);
    }
    // Only the fixed listener: the base's scene-graph listener would never be asked anyway.
    Node::onEnter();
}

void PrintScreenView::onExit() {
    ToviEffectLayer::getInstance()->setVisible(true);
    if (listener_) {
        Director::instance().getEventDispatcher().removeEventListener(listener_);
        listener_ = nullptr;
    }
    Node::onExit();
}

bool PrintScreenView::onTouchBegan(Touch* touch, Event*) {
    claimFirstHitButton(touch->getLocation(), kButtons);
    return true;
}

void PrintScreenView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click)
        return;
    const std::string name = click->getName();
    if (name == "email") {
        ToviPrintScreenManager::getInstance()->sendEmailPrintScreen();
    } else if (name == "photo") {
        ToviPrintScreenManager::getInstance()->savePrintScreen();
    } else if (name == "close") {
        RefPtr<PrintScreenView> keep(this); // the layer held the last reference
        setClickNode(nullptr);
        ToviUiLayer::getInstance()->removeHideBannerUI(this);
    }
}
