// DentalView: scene set-up, the sweat drips, the progress bar, mouths and brushing.
#include "steps/dental/DentalView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"
#include "steps/StepOpacity.h"
#include "steps/dental/DentalTooLView.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>

using namespace engine;

// Runs the patients' side of the dental step, while the tool tray on top brings the tools. A touch
// on a closed mouth, once the scan picture's tag names that patient, opens it, moves brush and
// paste there and asks the tray for the brush. Dragging the brush raises the foam bubble by
// bubble; a release that finds them all raised cleans the teeth and then asks the tray for the
// rinser. Node opacities and tags, together with brushReady_, record how far each patient has
// come.
WeakRef<DentalView> DentalView::DentalViewInstance;

const DentalView::Patient DentalView::kChild{"ren",          "ren/lianxiaozhong/zuizhengchang",
                                             "ren/zhangzui", "ren/zhangzui/yachi",
                                             "paopao",       "2/st/ren/ren_yachi.png"};
// One node, "mao/yachi", is both the cat's open mouth and its teeth: its opacity tells that the
// mouth is open, its tag that the teeth are clean.
const DentalView::Patient DentalView::kCat{"mao",       "mao/zuiba", "mao/yachi",
                                           "mao/yachi", "paopao_",   "2/st/mao/mao_yachi.png"};

namespace {
// The brush's particles while brushing: a child of the drag copy, found by this name.
constexpr const char* kBrushFoam = "pao2";
// A patient whose mouth opens zooms to this scale.
constexpr float kMouthZoom = 1.2f;

// Where the anchor of `part`, a node within `patient`, lies in the patient's parent once the
// patient has zoomed to kMouthZoom about its own anchor point.
Vec2 zoomedPlace(const Node& patient, const Node& part) {
    // Going through the patient's own space takes out its present scale, so the answer is the same
    // before and after the zoom. With the patient at (300, 200), its anchor at (100, 100) and the
    // part at (150, 120), the offset (50, 20) grows to (60, 24) and the place is (360, 224).
    const Vec2 local = patient.convertToNodeSpace(part.convertToWorldSpaceAR({0, 0}));
    const Size size = patient.getContentSize();
    const Vec2 anchor{patient.getAnchorPoint().x * size.width, patient.getAnchorPoint().y * size.height};
    return patient.getPosition() + (local - anchor) * kMouthZoom;
}

bool allAt(const Node* parent, unsigned char opacity) {
    // A parent without children passes, which is why startBrushing() refuses a foam that has no
    // bubbles.
    for (const auto& child : parent->getChildren())
        if (child->getOpacity() != opacity)
            return false;
    return true;
}
} // namespace

void DentalView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("2_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio("2.csb", ALIGN_CENTER, SCALE_SMALL));

    // The tray lies above the content, so it is asked for every touch first.
    auto tray = createView<DentalTooLView>();
    addChild(tray);
    toolView_ = tray.get();

    onInitSound();
    onInit();
    addHanZhu();

    DentalViewInstance = this;
    TrophyManager::getInstance()->onOpenTrophy(2);
}

void DentalView::onInitSound() {
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    for (const char* name : {"paopao.mp3", "hecai.mp3", "tumo.mp3", "qubanshuang.mp3", "dingzi.mp3",
                             "chi.mp3", "tuodongchenggong.mp3"})
        sound->onPreloadEffect(name);
}

void DentalView::onInit() {
    for (const char* path : {"ren/zhangzui", "mao/yachi", "tanceqi/yingxiang", "role_tiwenji", "mao_tiwenji",
                             "role_tiwenji/shuzi", "mao_tiwenji/shuzi", "yashua", "yagao_"})
        if (Node* node = getUIPart(path))
            node->setOpacity(kOpacityEmpty);
    for (const char* path : {"tanceqi", "jindutiao"})
        if (Node* node = getUIPart(path))
            node->setScale(0);
    if (Node* n = getUIPart("tanceqi"))
        probeHome_ = n->getPosition();
    // brushPlace_ keeps the layout's spot as the base for later shifts; brushHome_ starts equal to
    // it and is moved by placeBrushIn() to suit the patient. The paste's pair works the same way.
    if (Node* n = getUIPart("yashua"))
        brushPlace_ = brushHome_ = n->getPosition();
    if (Node* n = getUIPart("yagao_"))
        pastePlace_ = pasteHome_ = n->getPosition();
    for (const char* path : {"paopao", "paopao_"})
        if (Node* foam = getUIPart(path))
            for (const auto& bubble : foam->getChildren())
                bubble->setOpacity(kOpacityEmpty);
}

void DentalView::addHanZhu() {
    for (const char* path : {"ren/han", "mao/han"}) {
        Node* sweat = getUIPart(path);
        if (!sweat)
            continue;
        for (const auto& drop : sweat->getChildren()) {
            if (drop->getName() != "hanzhu")
                continue;
            drop->setScale(0.5f);
            // The drip is a child of its drop, so wiping the drop takes the drip with it.
            auto drip = Sprite::create("2/shiyong/hanshi.png");
            drip->setName("hanshi");
            const Size s = drop->getContentSize();
            const Vec2 start{s.width / 2, s.height / 2};
            drip->setPosition(start);
            drop->addChild(drip);
            // The drip holds this action, so a strong reference in the callback would be a cycle
            // that keeps the drip alive.
            WeakRef<Sprite> weak(drip.get());
            // Each round lasts one second, then the callback puts the drip back at full opacity.
            // The fall of 200 is in the drop's space, so at the drop's scale of 0.5 it covers 100
            // in the space around it.
            drip->runAction(
                forever(seq(spawn(FadeTo::create(1.0, kOpacityEmpty), MoveBy::create(1.0, Vec2{0, -200})),
                            call([weak, start] {
                                if (Sprite* d = weak.get()) {
                                    d->setPosition(start);
                                    d->setOpacity(kOpacityShown);
                                }
                            }))));
        }
    }
}

void DentalView::addJinDuTiao2(Node* node, int target, int value) {
    progress_.onRub(getUIPart("jindutiao"), node, target, value);
}

// ---- touches

bool DentalView::openMouth(Touch* touch, int scanTag, const Patient& patient) {
    // The scan picture's tag says whose mouth may open: onTouchBegan() passes -1 for the child and
    // -2 for the cat. On a mismatch nothing has changed yet, so the next case can try the touch.
    Node* scan = getUIPart("tanceqi/yingxiang");
    if (!scan || scan->getTag() != scanTag ||
        !getIsClickNode(getUIPart(patient.closedMouth), touch->getLocation()))
        return false;
    ToviEffectLayer::getInstance()->removeClickHead();
    if (Node* open = getUIPart(patient.mouth))
        open->setOpacity(kOpacityShown);
    // The places are worked out for the fully zoomed face, so this need not wait for the 0.2 s
    // zoom below.
    placeBrushIn(patient);
    if (Node* who = getUIPart(patient.name))
        who->runAction(ScaleTo::create(0.2, kMouthZoom));
    if (DentalTooLView* tray = DentalTooLView::DentalTooLViewInstance.get())
        tray->addYaShua();
    return true;
}

void DentalView::placeBrushIn(const Patient& patient) {
    // The layout places brush and paste in the child's open mouth; in another patient's mouth
    // they keep the same place relative to it.
    const Node* child = getUIPart(kChild.name);
    const Node* childMouth = getUIPart(kChild.mouth);
    const Node* who = getUIPart(patient.name);
    const Node* mouth = getUIPart(patient.mouth);
    if (!child || !childMouth || !who || !mouth)
        return;
    // For the child the shift is zero. If the child's mouth ends up at (360, 224) and the cat's at
    // (700, 300), the shift is (340, 76), and a brush laid out at (500, 200) goes to (840, 276).
    const Vec2 shift = zoomedPlace(*who, *mouth) - zoomedPlace(*child, *childMouth);
    brushHome_ = brushPlace_ + shift;
    pasteHome_ = pastePlace_ + shift;
    if (Node* brush = getUIPart("yashua"))
        brush->setPosition(brushHome_);
    if (Node* paste = getUIPart("yagao_"))
        paste->setPosition(pasteHome_);
}

bool DentalView::startBrushing(Touch* touch, const Patient& patient, const char* picture, Vec2 particle) {
    Node* brush = getUIPart("yashua");
    Node* mouth = getUIPart(patient.mouth);
    Node* foam = getUIPart(patient.foam);
    // Every condition is tested before anything changes, so a false leaves the view as it was for
    // the other patient's try.
    if (!brush || !mouth || !foam || !getIsClickNode(brush, touch->getLocation()) ||
        mouth->getOpacity() != kOpacityShown || foam->getChildrenCount() == 0 ||
        brush->getOpacity() != kOpacityShown || !brushReady_)
        return false;
    // The drop node also marks a drag in progress: while it is set, onTouchBegan() turns further
    // touches away.
    setDropNode(brush);
    onDropBegin(touch, picture, false, false);
    if (Node* paste = getUIPart("yagao_"))
        paste->setOpacity(kOpacityEmpty);
    if (Sprite* copy = getDropingView()) {
        auto bubbles = ParticleSystem::create("pao2.plist");
        bubbles->setName(kBrushFoam);
        bubbles->setPosition(particle);
        // The particles stay hidden until raiseFoam() finds the first bubble under the brush.
        bubbles->setVisible(false);
        copy->addChild(bubbles, -1);
    }
    // onTouchEnded() stops this loop by the same name, so the two strings must match.
    ToviSoundManager::getInstance()->onPlayLoopEffect("shua.mp3");
    return true;
}

bool DentalView::onTouchBegan(Touch* touch, Event*) {
    if (getDropNode())
        return false;
    if (openMouth(touch, -1, kChild))
        return true;
    if (openMouth(touch, -2, kCat))
        return true;
    if (startBrushing(touch, kChild, "2/shiyong/shuaya.png", Vec2{39.0f, 24.26f}))
        return true;
    if (startBrushing(touch, kCat, "2/shiyong/shuaya_.png", Vec2{27.5f, 201.21f}))
        return true;
    return false;
}

// Only a bubble still at kOpacityEmpty answers, and it leaves that opacity at once, so moving over
// it again does not restart its growth or its sound.
void DentalView::raiseFoam(const Patient& patient, Vec2 tip) {
    Node* foam = getUIPart(patient.foam);
    if (!foam)
        return;
    for (const auto& bubble : foam->childrenSnapshot()) {
        if (bubble->getOpacity() != kOpacityEmpty || !getIsClickNode(bubble, tip))
            continue;
        if (Sprite* copy = getDropingView())
            if (Node* bubbles = copy->getChildByName(kBrushFoam))
                bubbles->setVisible(true);
        bubble->setScale(0);
        bubble->setOpacity(kOpacityShown);
        bubble->runAction(ScaleTo::create(0.5, 1.0f));
        onPlayEffect("paopao.mp3");
    }
}

void DentalView::onTouchMoved(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    if (dropped->getName() == "yashua") {
        Sprite* copy = getDropingView();
        const Vec2 at = touch->getLocation();
        const Size s = copy ? copy->getContentSize() : Size{};
        const float sx = copy ? copy->getScaleX() : 0.0f, sy = copy ? copy->getScaleY() : 0.0f;
        Node* childMouth = getUIPart(kChild.mouth);
        // The foam is tested at the brush tip, not at the finger. With a copy 200 wide and 100
        // high at scale 0.5, the child's tip lies 42 left of the finger, the cat's 39 left and
        // 18.5 up. Without a copy the size is zero and the tip is the finger itself.
        if (childMouth && childMouth->getOpacity() == kOpacityShown && brushReady_)
            raiseFoam(kChild, Vec2{at.x - 0.42f * s.width * sx, at.y});
        Node* catMouth = getUIPart(kCat.mouth);
        if (catMouth && catMouth->getOpacity() == kOpacityShown && brushReady_)
            raiseFoam(kCat, Vec2{at.x - 0.39f * s.width * sx, at.y + 0.37f * s.height * sy});
    }
    onDropMove(touch);
}

void DentalView::finishBrushing(const Patient& patient) {
    Node* brush = getUIPart("yashua");
    Node* paste = getUIPart("yagao_");
    WeakRef<DentalView> self(this);
    // This runs after each release, finished or not: it brings back the paste that startBrushing()
    // hid. Its 0.3 s end before the 0.8 s wait below, so the paste is in sight when it slides
    // away.
    if (brush)
        brush->runAction(seq(delay(0.3), call([self] {
                                 if (Node* p = self ? self->getUIPart("yagao_") : nullptr)
                                     p->setOpacity(kOpacityShown);
                             })));
    Node* foam = getUIPart(patient.foam);
    if (!foam || !allAt(foam, kOpacityShown))
        return;
    // The whole mouth is foamy: the teeth are clean, brush and paste slide away, the rinser comes.
    if (paste) {
        const Vec2 home = pasteHome_;
        WeakRef<Node> weak(paste);
        paste->runAction(seq(delay(0.8),
                             MoveTo::create(0.5, Vec2{ToviScreenManager::getScreenOutsideX(paste, 1200),
                                                      paste->getPositionY()}),
                             call([weak, home] {
                                 if (Node* p = weak.get()) {
                                     // Hidden first, so the jump back home is not seen.
                                     p->setOpacity(kOpacityEmpty);
                                     p->setPosition(home);
                                 }
                             })));
    }
    if (auto* teeth = dynamic_cast<Sprite*>(getUIPart(patient.teeth))) {
        teeth->setTexture(patient.cleanTeeth);
        // Here -1 means cleaned, unlike the scan picture's -1: onTouchEnded() passes over teeth
        // with this tag, so a patient is not finished twice.
        teeth->setTag(-1);
    }
    if (brush) {
        brush->runAction(seq(delay(0.8),
                             MoveTo::create(0.5, Vec2{ToviScreenManager::getScreenOutsideX(brush, 1200),
                                                      brush->getPositionY()}),
                             call([self] {
                                 if (!self)
                                     return;
                                 if (DentalTooLView* tray = DentalTooLView::DentalTooLViewInstance.get()) {
                                     tray->sendYaGaoAway();
                                     tray->addQingXiJi();
                                 }
                                 // Closes the brushing: startBrushing() and the foam both refuse
                                 // while this is false.
                                 self->brushReady_ = false;
                                 if (Node* b = self->getUIPart("yashua")) {
                                     b->setOpacity(kOpacityEmpty);
                                     b->setPosition(self->brushHome_);
                                 }
                             })));
    }
}

void DentalView::onTouchEnded(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    if (dropped->getName() == "yashua") {
        // The drag does not record whose teeth were brushed, so both patients are looked at; an
        // open mouth with teeth not yet cleaned is the one to judge.
        for (const Patient* patient : {&kChild, &kCat}) {
            Node* mouth = getUIPart(patient->mouth);
            Node* teeth = getUIPart(patient->teeth);
            if (mouth && teeth && mouth->getOpacity() == kOpacityShown && teeth->getTag() != -1)
                finishBrushing(*patient);
        }
    }
    ToviSoundManager::getInstance()->onStopLoopEffect("shua.mp3");
    onDropEnd(touch);
}
