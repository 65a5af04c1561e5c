// DentalTooLView: the tools of the dental step, their arrivals and departures, and what
// each does when dragged over the patients.
#include "steps/dental/DentalTooLView.h"

#include "kit/ToviDrawManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"
#include "steps/dental/DentalView.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>

using namespace engine;

WeakRef<DentalTooLView> DentalTooLView::DentalTooLViewInstance;

namespace {
const Vec2 kArrival{512.0f, 64.26f};      // the middle of the tray
const Vec2 kWandArrival{514.48f, 32.48f}; // the probe's wand, in front of its device
const Vec2 kPasteArrival{512.0f, 81.62f};
constexpr float kAway = 1200.0f; // right of the window, where tools leave to

int childCount(const Node* node) {
    return node ? static_cast<int>(node->getChildrenCount()) : -1;
}
} // namespace

void DentalTooLView::onRun() {
    auto ui = ToviReaderManager::getNodeFromStudio("2_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    setUINode(ui);
    addChild(ui);
    addZhiJinHe();
    DentalTooLViewInstance = this;
}

void DentalTooLView::onExit() {
    ToviDrawManager::getInstance()->onClearDrawImage("2/shiyong/yangao0.png");
    ToviDropView::onExit();
}

Node* DentalTooLView::getTool(const std::string& name) const {
    Node* ui = getUINode();
    if (!ui)
        return nullptr;
    if (name == "zhijin") {
        Node* box = ui->getChildByName("zhijinhe");
        return box ? box->getChildByName("zhijin") : nullptr;
    }
    return ui->getChildByName(name);
}

Node* DentalTooLView::scene(const char* path) const {
    DentalView* dental = DentalView::DentalViewInstance.get();
    return dental ? dental->getUIPart(path) : nullptr;
}

// ---- arrivals and departures

void DentalTooLView::arrive(Node* tool, Vec2 at, Node* wobbler, bool plain, float firstAngle) {
    if (!tool || !wobbler)
        return;
    if (plain)
        tool->runAction(seq(MoveTo::create(0.5, at)));
    else
        tool->runAction(seq(EaseBackOut::create(MoveTo::create(0.5, at))));
    WeakRef<DentalTooLView> self(this);
    WeakRef<Node> weak(wobbler);
    wobbler->runAction(seq(delay(0.5), call([self, weak, firstAngle] {
                               if (Node* w = weak.get())
                                   w->runAction(forever(seq(RotateTo::create(0.5, firstAngle),
                                                            RotateTo::create(0.5, -firstAngle))));
                               if (self)
                                   self->toolReady_ = true;
                           })));
}

void DentalTooLView::depart(Node* tool, void (DentalTooLView::*next)()) {
    if (!tool)
        return;
    WeakRef<DentalTooLView> self(this);
    tool->runAction(seq(EaseBackIn::create(MoveTo::create(0.5, Vec2{kAway, kArrival.y})), call([self, next] {
                            if (DentalTooLView* tray = self.get())
                                (tray->*next)();
                        })));
}

void DentalTooLView::addZhiJinHe() {
    onPlayEffect("daojuchuxian.mp3");
    Node* box = getTool("zhijinhe");
    arrive(box, kArrival, box, false, 20);
}

void DentalTooLView::addTiWenJi() {
    onPlayEffect("daojuchuxian.mp3");
    Node* thermometer = getTool("tiwenji");
    arrive(thermometer, kArrival, thermometer, false, 20);
}

void DentalTooLView::addBingDai() {
    onPlayEffect("daojuchuxian.mp3");
    Node* ice = getTool("bingdai");
    if (ice)
        ice->stopAllActions();
    arrive(ice, kArrival, ice, false, 20);
}

void DentalTooLView::addTanCeQi() {
    onPlayEffect("daojuchuxian.mp3");
    Node* device = getTool("tanceqi");
    Node* wand = getTool("tancebang");
    if (device) {
        device->stopAllActions();
        device->runAction(seq(EaseBackOut::create(MoveTo::create(0.5, kArrival))));
    }
    if (wand)
        wand->stopAllActions();
    arrive(wand, kWandArrival, wand, false, 20);
}

void DentalTooLView::addYaShua() {
    onPlayEffect("daojuchuxian.mp3");
    Node* brush = getTool("yashua");
    if (brush) {
        brush->stopAllActions();
        brush->setVisible(true);
    }
    arrive(brush, kArrival, brush, false, 20);
}

void DentalTooLView::addYaGao() {
    Node* paste = getTool("yangao_");
    arrive(paste, kPasteArrival, paste, true, -20);
}

void DentalTooLView::addQingXiJi() {
    onPlayEffect("daojuchuxian.mp3");
    Node* rinser = getTool("qingxiji");
    if (rinser)
        rinser->stopAllActions();
    arrive(rinser, kArrival, rinser, false, 20);
}

void DentalTooLView::sendYaGaoAway() {
    Node* paste = getTool("yangao_");
    if (!paste)
        return;
    paste->stopAllActions();
    paste->setRotation(0);
    paste->runAction(MoveTo::create(0.5, Vec2{1500, paste->getPositionY()}));
}

// ---- touches

bool DentalTooLView::onTouchBegan(Touch* touch, Event*) {
    if (!toolReady_ && getDropNode())
        return false;
    const Vec2 at = touch->getLocation();
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    auto start = [&](Node* tool, const char* picture) {
        setDropNode(tool);
        onDropBegin(touch, picture, false, false);
    };

    if (Node* tissue = getTool("zhijin"); getIsClickNode(tissue, at)) {
        start(tissue, "2/shiyong/zhijion.png");
        return true;
    }
    if (Node* thermometer = getTool("tiwenji"); getIsClickNode(thermometer, at)) {
        start(thermometer, "2/shiyong/tiwenji.png");
        Node* child = scene("role_tiwenji");
        Node* target = child && child->getTag() != -1 ? child : scene("mao_tiwenji");
        if (target)
            effect->addMoveHead(thermometer, target);
        return true;
    }
    if (Node* ice = getTool("bingdai"); getIsClickNode(ice, at)) {
        start(ice, "2/shiyong/bingdai.png");
        Node* cheek = scene("ren/lianzhong");
        if (Node* spot = scene(cheek && cheek->getOpacity() != 0 ? "ren_bao" : "mao_bao"))
            effect->addCricleHead(spot);
        return true;
    }
    Node* scan = scene("tanceqi/yingxiang");
    if (Node* wand = getTool("tancebang"); scan && scan->getOpacity() != 255 && getIsClickNode(wand, at)) {
        start(wand, "2/shiyong/tanceqi1.png");
        if (Node* mouth = scene(childProbeAllowed_ ? "ren/lianxiaozhong/zuizhengchang" : "mao/zuiba"))
            effect->addCricleHead(mouth);
        return true;
    }
    if (Node* brush = getTool("yashua"); getIsClickNode(brush, at)) {
        start(brush, "2/shiyong/yashua.png");
        if (Node* resting = scene("yashua"))
            effect->addMoveHead(brush, resting);
        return true;
    }
    if (Node* paste = getTool("yangao_"); getIsClickNode(paste, at)) {
        start(paste, "2/shiyong/yangao1.png");
        ToviDrawManager::getInstance()->onDrawBegan(at);
        if (Node* onBrush = scene("yagao_"))
            effect->addCricleHead(onBrush);
        return true;
    }
    if (Node* rinser = getTool("qingxiji"); getIsClickNode(rinser, at)) {
        start(rinser, "2/shiyong/qingxipenqiang1.png");
        if (Sprite* copy = getDropingView()) {
            auto water = ParticleSystem::create("shuiqiang.plist");
            water->setName("shuiqiang");
            water->setPosition(6.0f, 81.84f);
            copy->addChild(water, -1);
            copy->setAnchorPoint({1, 0});
        }
        ToviSoundManager::getInstance()->onPlayLoopEffect("pentou.mp3");
        return true;
    }
    return false;
}

void DentalTooLView::probe(Node* target, bool& mine, bool& other, int doneTag, Vec2 point) {
    Node* scan = scene("tanceqi/yingxiang");
    if (!scan || !mine || scan->getOpacity() == 255 || !getIsClickNode(target, point))
        return;
    ToviEffectLayer::getInstance()->removeCricleHead();
    other = false; // one patient at a time
    if (scan->getOpacity() == 1)
        if (Node* screen = scene("tanceqi"))
            screen->runAction(EaseBackOut::create(ScaleTo::create(0.5, 1.0f)));
    if (scan->getOpacity() > 249) {
        scan->setOpacity(255);
        scan->setTag(doneTag);
        ToviEffectManager::getInstance()->addFinishedPar(scan);
        other = true;
        mine = false;
    } else {
        scan->setOpacity(static_cast<unsigned char>(scan->getOpacity() + 5));
    }
}

void DentalTooLView::onTouchMoved(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    Sprite* copy = getDropingView();
    const Vec2 at = touch->getLocation();
    const Size s = copy ? copy->getContentSize() : Size{};
    const float sx = copy ? copy->getScaleX() : 0.0f, sy = copy ? copy->getScaleY() : 0.0f;
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    const std::string& name = dropped->getName();

    if (name == "zhijin") {
        const Vec2 point{at.x, at.y + 0.5f * s.height * sy};
        for (const char* path : {"ren/han", "mao/han"}) {
            Node* sweat = scene(path);
            if (!sweat)
                continue;
            for (const auto& drop : sweat->childrenSnapshot()) {
                if (!getIsClickNodeRect(drop, point, 100))
                    continue;
                drop->runAction(seq(RemoveSelf::create()));
                onPlayEffect("shua.mp3");
            }
        }
    } else if (name == "tiwenji") {
        for (const char* path : {"role_tiwenji", "mao_tiwenji"}) {
            Node* mouth = scene(path);
            if (!mouth || !copy || !getIsClickNode(mouth, at) || mouth->getOpacity() != 1 ||
                !copy->isVisible())
                continue;
            mouth->setOpacity(255);
            mouth->runAction(seq(ScaleTo::create(0.2, 1.2f), ScaleTo::create(0.2, 1.0f)));
            copy->setVisible(false);
            effect->removeMoveHead();
        }
    } else if (name == "bingdai") {
        DentalView* dental = DentalView::DentalViewInstance.get();
        Node* childCheek = scene("ren/lianzhong");
        if (dental && childCheek && childCheek->getOpacity() != 0 &&
            getIsClickNodeRect(scene("ren_bao"), at, 100)) {
            effect->removeCricleHead();
            childCooling_ += 2;
            dental->addJinDuTiao2(childCheek, 0, childCooling_);
        }
        Node* catCheek = scene("mao/lianzhong");
        if (dental && catCheek && catCheek->getOpacity() != 0 &&
            getIsClickNodeRect(scene("mao_bao"), at, 100)) {
            effect->removeCricleHead();
            catCooling_ += 2;
            dental->addJinDuTiao2(catCheek, 0, catCooling_);
        }
    } else if (name == "tancebang") {
        const Vec2 point{at.x - 0.5f * s.width * sx, at.y + 0.5f * s.height * sy};
        probe(scene("ren/lianxiaozhong/zuizhengchang"), childProbeAllowed_, catProbeAllowed_, -1, point);
        probe(scene("mao/zuiba"), catProbeAllowed_, childProbeAllowed_, -2, point);
    } else if (name == "yashua") {
        Node* resting = scene("yashua");
        if (resting && copy && getIsClickNode(resting, at) && resting->getOpacity() == 1 &&
            copy->isVisible()) {
            effect->removeMoveHead();
            resting->setOpacity(255);
            copy->setVisible(false);
        }
    } else if (name == "yangao_") {
        Node* resting = scene("yashua");
        if (resting && resting->getOpacity() == 255) {
            effect->removeCricleHead();
            const Vec2 nozzle{at.x - 0.47f * s.width * sx, at.y - 0.542f * s.height * sy};
            Node* paste = scene("yagao_");
            if (paste && getIsClickNode(paste, nozzle)) {
                if (DentalView* dental = DentalView::DentalViewInstance.get())
                    dental->setBrushReady(true);
                paste->setOpacity(255);
            }
        }
    } else if (name == "qingxiji") {
        const Vec2 nozzle{at.x - 0.87f * s.width * sx, at.y + 0.59f * s.height * sy};
        for (const char* path : {"paopao", "paopao_"}) {
            Node* foam = scene(path);
            if (!foam)
                continue;
            for (const auto& bubble : foam->childrenSnapshot()) {
                if (bubble->getOpacity() != 255 || !getIsClickNode(bubble, nozzle))
                    continue;
                bubble->setOpacity(254);
                bubble->runAction(
                    seq(spawn(ScaleTo::create(0.5, 0.0f), FadeTo::create(0.5, 1)), RemoveSelf::create()));
            }
        }
        effect->removeCricleHead();
    }
    onDropMove(touch);
}

void DentalTooLView::readTemperature(Node* mouth) {
    toolReady_ = false;
    ToviSoundManager::getInstance()->onPlayLoopEffect("shizhong.mp3");
    WeakRef<DentalTooLView> self(this);
    WeakRef<Node> weak(mouth);
    mouth->runAction(seq(delay(1.0), call([weak] {
                             if (Node* m = weak.get())
                                 if (Node* reading = m->getChildByName("shuzi"))
                                     reading->runAction(FadeTo::create(0.5, 255));
                         }),
                         delay(0.5), delay(0.5),
                         call([] { ToviSoundManager::getInstance()->onStopLoopEffect("shizhong.mp3"); }),
                         delay(0.5),
                         EaseBackIn::create(MoveTo::create(0.5, Vec2{kAway, mouth->getPositionY()})),
                         delay(0.5), call([self, weak] {
                             DentalTooLView* tray = self.get();
                             Node* m = weak.get();
                             if (!tray || !m)
                                 return;
                             if (Node* thermometer = tray->getTool("tiwenji"))
                                 thermometer->setVisible(true);
                             m->setTag(-1);
                             Node* child = tray->scene("role_tiwenji");
                             Node* cat = tray->scene("mao_tiwenji");
                             if (child && cat && child->getTag() == -1 && cat->getTag() == -1)
                                 tray->depart(tray->getTool("tiwenji"), &DentalTooLView::addBingDai);
                         })));
}

void DentalTooLView::rinsed(const char* foamName, const char* mouthPath, const char* otherMouthPath) {
    toolReady_ = false;
    if (Node* foam = scene(foamName))
        foam->setTag(-1);
    Node* mouth = scene(mouthPath);
    if (!mouth)
        return;
    WeakRef<DentalTooLView> self(this);
    mouth->runAction(seq(delay(0.5), call([self, otherMouthPath] {
                             DentalTooLView* tray = self.get();
                             Node* rinser = tray ? tray->getTool("qingxiji") : nullptr;
                             if (!rinser)
                                 return;
                             rinser->runAction(
                                 seq(EaseBackIn::create(MoveTo::create(0.5, Vec2{kAway, 64.24f})),
                                     call([self, otherMouthPath] {
                                         DentalTooLView* t = self.get();
                                         Node* other = t ? t->scene(otherMouthPath) : nullptr;
                                         // The probe comes back only for a mouth still closed.
                                         if (other && other->getOpacity() == 1)
                                             t->addTanCeQi();
                                     })));
                         })));
}

void DentalTooLView::onTouchEnded(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    effect->removeMoveHead();
    effect->removeCricleHead();
    const std::string name = dropped->getName();
    Sprite* copy = getDropingView();

    if (name == "zhijin") {
        if (childCount(scene("ren/han")) == 0 && childCount(scene("mao/han")) == 0) {
            toolReady_ = false;
            depart(getTool("zhijinhe"), &DentalTooLView::addTiWenJi);
        }
    } else if (name == "tiwenji" && copy && !copy->isVisible()) {
        // The copy went into a mouth: that thermometer reads, and the copy is done with.
        for (const char* path : {"role_tiwenji", "mao_tiwenji"}) {
            Node* mouth = scene(path);
            // A thermometer that has already read (tag -1) stays at 255 where it went.
            if (mouth && mouth->getOpacity() == 255 && mouth->getTag() != -1)
                readTemperature(mouth);
        }
        copy->removeFromParent();
        setDropingView(nullptr);
        setDropNode(nullptr);
        return;
    } else if (name == "bingdai") {
        Node* child = scene("ren/lianzhong");
        Node* cat = scene("mao/lianzhong");
        if (child && cat && child->getOpacity() == 0 && cat->getOpacity() == 0) {
            toolReady_ = false;
            depart(getTool("bingdai"), &DentalTooLView::addTanCeQi);
        }
    } else if (name == "tancebang") {
        Node* scan = scene("tanceqi/yingxiang");
        Node* screen = scene("tanceqi");
        if (scan && screen && scan->getOpacity() == 255) {
            toolReady_ = false;
            WeakRef<DentalTooLView> self(this);
            screen->runAction(seq(
                delay(0.5), MoveTo::create(0.2, Vec2{kAway, screen->getPositionY()}),
                ScaleTo::create(0.5, 0.0f), call([self] {
                    DentalTooLView* tray = self.get();
                    DentalView* dental = DentalView::DentalViewInstance.get();
                    if (!tray || !dental)
                        return;
                    if (Node* s = dental->getUIPart("tanceqi"))
                        s->setPosition(dental->getProbeHome());
                    Node* picture = dental->getUIPart("tanceqi/yingxiang");
                    if (picture) {
                        picture->setOpacity(1);
                        const char* mouth = picture->getTag() == -1   ? "ren/lianxiaozhong/zuizhengchang"
                                            : picture->getTag() == -2 ? "mao/zuiba"
                                                                      : nullptr;
                        if (Node* m = mouth ? dental->getUIPart(mouth) : nullptr)
                            ToviEffectLayer::getInstance()->addClickHead(m, HEAD_CENTER);
                    }
                    if (Node* device = tray->getTool("tanceqi"))
                        device->runAction(EaseBackOut::create(MoveTo::create(0.5, Vec2{kAway, kArrival.y})));
                    if (Node* wand = tray->getTool("tancebang")) {
                        wand->stopAllActions();
                        wand->setRotation(0);
                        wand->runAction(
                            EaseBackOut::create(MoveTo::create(0.5, Vec2{kAway, kWandArrival.y})));
                    }
                })));
        }
    } else if (name == "yashua") {
        Node* resting = scene("yashua");
        if (copy && !copy->isVisible() && resting && resting->getOpacity() == 255) {
            copy->removeFromParent();
            setDropingView(nullptr);
            setDropNode(nullptr);
            toolReady_ = false;
            addYaGao();
            return;
        }
    } else if (name == "qingxiji") {
        Node* childFoam = scene("paopao");
        Node* catFoam = scene("paopao_");
        if (childCount(childFoam) == 0 && childCount(catFoam) == 0) {
            // Both mouths are rinsed: the rinser leaves for good and the step is done.
            Node* rinser = getTool("qingxiji");
            WeakRef<Node> weak(rinser);
            if (rinser)
                rinser->runAction(
                    seq(delay(0.5), call([weak] {
                            if (Node* r = weak.get())
                                r->runAction(EaseBackIn::create(MoveTo::create(0.5, Vec2{kAway, 64.62f})));
                            ToviButtonLayer* buttons = ToviButtonLayer::getInstance();
                            if (buttons->getNextButton() && !buttons->getNextButton()->isVisible()) {
                                buttons->onNextVisible(true);
                                TrophyManager::getInstance()->onOpenTrophy(2);
                            }
                        })));
        } else if (childCount(childFoam) == 0 && childFoam->getTag() != -1) {
            rinsed("paopao", "ren/zhangzui", "mao/yachi");
        } else if (childCount(catFoam) == 0 && catFoam->getTag() != -1) {
            rinsed("paopao_", "mao/yachi", "ren/zhangzui");
        }
    } else if (name == "yangao_") {
        Node* paste = scene("yagao_");
        Node* tube = getTool("yangao_");
        if (paste && tube && paste->getOpacity() == 255) {
            toolReady_ = false;
            WeakRef<DentalTooLView> self(this);
            tube->runAction(
                seq(delay(0.5), MoveTo::create(0.5, Vec2{1500, tube->getPositionY()}), call([self] {
                        if (self)
                            self->toolReady_ = true;
                        if (DentalView* dental = DentalView::DentalViewInstance.get())
                            dental->setBrushReady(true);
                    })));
        }
    }
    ToviSoundManager::getInstance()->onStopLoopEffect("pentou.mp3");
    onDropEnd(touch);
}
