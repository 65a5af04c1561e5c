// DentalTooLView: the tools of the dental step, their arrivals and departures, and what
// each does when dragged over the patients.
#include "steps/dental/DentalTooLView.h"

#include "kit/ToviDrawManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"
#include "steps/StepOpacity.h"
#include "steps/TouchCases.h"
#include "steps/dental/DentalView.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>

using namespace engine;

// Runs the tray of the dental step as a chain in which the end of one tool's drag brings in the
// next, from the tissues to the rinser. A drag passes through onTouchBegan, onTouchMoved and
// onTouchEnded, which look up the handler by the tool's name. Move handlers leave their result in
// the opacities, tags and children of DentalView's nodes; drop handlers read it there to decide
// whether the stage is over. Delayed steps run as actions on the nodes and hold the views weakly,
// so they do nothing for a view that is gone.
WeakRef<DentalTooLView> DentalTooLView::DentalTooLViewInstance;

namespace {
const Vec2 kArrival{512.0f, 64.26f};      // the middle of the tray
const Vec2 kWandArrival{514.48f, 32.48f}; // the probe's wand, in front of its device
const Vec2 kPasteArrival{512.0f, 81.62f};
constexpr float kAway = 1200.0f; // right of the design, where tools leave to
constexpr float kPasteAway = 1500.0f;

// A tool's exit: the fixed one, or just outside a window wider than it.
Vec2 away(const Node* tool, float x, float y) {
    return {ToviScreenManager::getScreenOutsideX(tool, x), y};
}

// Gives -1 for a missing node, so a layout part that isn't there never passes for one whose
// children are all gone. Callers compare with 0 and may use the node itself once that comparison
// holds.
int childCount(const Node* node) {
    return node ? static_cast<int>(node->getChildrenCount()) : -1;
}
} // namespace

void DentalTooLView::onRun() {
    auto ui = ToviReaderManager::getNodeFromStudio("2_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    // Has to be set before addZhiJinHe, since getTool searches this node.
    setUINode(ui);
    addChild(ui);
    addZhiJinHe();
    DentalTooLViewInstance = this;
}

void DentalTooLView::onExit() {
    ToviDrawManager::getInstance()->onClearDrawImage("2/shiyong/yangao0.png");
    ToviDropView::onExit();
}

// Looks in the tray's own layout, while scene looks in DentalView's. Some names exist in both:
// getTool("yashua") is the brush in the tray, scene("yashua") the place by the patients where it
// comes to rest. Likewise "yangao_" is the tube in the tray, but "yagao_" is the paste on the
// brush.
Node* DentalTooLView::getTool(const std::string& name) const {
    Node* ui = getUINode();
    if (!ui)
        return nullptr;
    // The tissue hangs inside its box: the box arrives and departs, the tissue is what gets picked
    // up.
    if (name == "zhijin") {
        Node* box = ui->getChildByName("zhijinhe");
        return box ? box->getChildByName("zhijin") : nullptr;
    }
    return ui->getChildByName(name);
}

// Null once the dental view is gone. Delayed actions can still fire then, so the result has to be
// tested.
Node* DentalTooLView::scene(const char* path) const {
    DentalView* dental = DentalView::DentalViewInstance.get();
    return dental ? dental->getUIPart(path) : nullptr;
}

// ---- arrivals and departures

void DentalTooLView::arrive(Node* tool, Vec2 at, Node* wobbler, bool plain, float firstAngle) {
    // With either node missing nothing starts, and toolReady_ stays as it was.
    if (!tool || !wobbler)
        return;
    if (plain)
        tool->runAction(seq(MoveTo::create(0.5, at)));
    else
        tool->runAction(seq(EaseBackOut::create(MoveTo::create(0.5, at))));
    // The wobble waits out the 0.5 seconds of the move, then rocks the node between firstAngle and
    // -firstAngle, half a second for each turn, until stopAllActions is called. The endless part
    // is started as a separate action, because a step placed after it in the sequence would never
    // get its turn.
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

// Calls next only when the tool has slid out, so the old and the new tool don't cross. toolReady_
// isn't touched here: it is cleared before the call, and arrive sets it for the tool that next
// brings in. With a missing tool next isn't called, and the chain stops there.
void DentalTooLView::depart(Node* tool, void (DentalTooLView::*next)()) {
    if (!tool)
        return;
    WeakRef<DentalTooLView> self(this);
    tool->runAction(
        seq(EaseBackIn::create(MoveTo::create(0.5, away(tool, kAway, kArrival.y))), call([self, next] {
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
    // Ends whatever still runs on the node. Two endless wobbles at once would fight over its
    // angle.
    if (ice)
        ice->stopAllActions();
    arrive(ice, kArrival, ice, false, 20);
}

// Two nodes come in together, but only the wand goes through arrive: it is the part that gets
// picked up, so it carries the wobble and the change of toolReady_, while the device stands still.
// This can run a second time, when rinsed sends for the probe for the other mouth, so both nodes
// are stopped first.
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
        // Set outright, so the brush is in sight on arrival whatever an earlier drag left behind.
        brush->setVisible(true);
    }
    arrive(brush, kArrival, brush, false, 20);
}

// Unlike the other tools, the tube comes in at an even speed and without a sound, and rocks to -20
// first, then to 20.
void DentalTooLView::addYaGao() {
    Node* paste = getTool("yangao_");
    arrive(paste, kPasteArrival, paste, true, -20);
}

void DentalTooLView::addQingXiJi() {
    onPlayEffect("daojuchuxian.mp3");
    Node* rinser = getTool("qingxiji");
    // rinsed slides the rinser out without ending its wobble, so a second visit has to stop it
    // here before arrive starts a new one.
    if (rinser)
        rinser->stopAllActions();
    arrive(rinser, kArrival, rinser, false, 20);
}

void DentalTooLView::sendYaGaoAway() {
    Node* paste = getTool("yangao_");
    if (!paste)
        return;
    // The wobble has to end before the rotation is set, or its next frame would tilt the tube
    // again.
    paste->stopAllActions();
    paste->setRotation(0);
    paste->runAction(MoveTo::create(0.5, away(paste, kPasteAway, paste->getPositionY())));
}

// ---- touches

// The tools, in the order they are asked: the picture of the copy that follows the finger,
// whether the tool may be picked up now (always, when null), and what follows the pick.
bool DentalTooLView::onTouchBegan(Touch* touch, Event*) {
    // toolReady_ alone doesn't turn a touch away: readTemperature clears it, yet the thermometer
    // has to be picked up once more for the second patient. The touch is refused only if a dragged
    // node is held as well.
    if (!toolReady_ && getDropNode())
        return false;
    struct Tool {
        const char* name;
        const char* picture;
        bool (DentalTooLView::*mayPick)() const;
        void (DentalTooLView::*picked)(Touch*, Node*);
    };
    static constexpr Tool kTools[] = {
        {"zhijin", "2/shiyong/zhijion.png", nullptr, nullptr},
        {"tiwenji", "2/shiyong/tiwenji.png", nullptr, &DentalTooLView::onPickThermometer},
        {"bingdai", "2/shiyong/bingdai.png", nullptr, &DentalTooLView::onPickIcePack},
        {"tancebang", "2/shiyong/tanceqi1.png", &DentalTooLView::scanWaiting, &DentalTooLView::onPickProbe},
        {"yashua", "2/shiyong/yashua.png", nullptr, &DentalTooLView::onPickBrush},
        {"yangao_", "2/shiyong/yangao1.png", nullptr, &DentalTooLView::onPickPaste},
        {"qingxiji", "2/shiyong/qingxipenqiang1.png", nullptr, &DentalTooLView::onPickRinser},
    };
    for (const Tool& tool : kTools) {
        Node* node = getTool(tool.name);
        // Tools are tried in table order, so where two overlap the earlier entry is taken. One
        // that fails its mayPick is passed over, and the search goes on below it.
        if ((tool.mayPick && !(this->*tool.mayPick)()) || !getIsClickNode(node, touch->getLocation()))
            continue;
        // Comes before the pick handler, because onPickRinser hangs its water on the copy made for
        // this drag.
        startDrag(touch, node, tool.picture);
        if (tool.picked)
            (this->*tool.picked)(touch, node);
        return true;
    }
    return false;
}

// Bars the probe from the end of a scan until onScanPutAway sets the picture back to
// kOpacityEmpty. A half-done scan, at 101 say, doesn't bar it, so the scan can go on in a new
// drag.
bool DentalTooLView::scanWaiting() const {
    Node* scan = scene("tanceqi/yingxiang");
    return scan && scan->getOpacity() != kOpacityShown;
}

void DentalTooLView::onPickThermometer(Touch*, Node* thermometer) {
    // The hand points at the child's mouth until it has read, then at the cat's.
    Node* child = scene("role_tiwenji");
    // readTemperature sets tag -1 only when a reading is over. Until then the child stays the
    // target, even with the thermometer already in its mouth.
    Node* target = child && child->getTag() != -1 ? child : scene("mao_tiwenji");
    if (target)
        ToviEffectLayer::getInstance()->addMoveHead(thermometer, target);
}

void DentalTooLView::onPickIcePack(Touch*, Node*) {
    // Opacity 0 marks a cheek that has cooled down. The ring then goes to the cat, as it does when
    // the child's cheek isn't found.
    Node* cheek = scene("ren/lianzhong");
    if (Node* spot = scene(cheek && cheek->getOpacity() != 0 ? "ren_bao" : "mao_bao"))
        ToviEffectLayer::getInstance()->addCricleHead(spot);
}

void DentalTooLView::onPickProbe(Touch*, Node*) {
    // probe keeps the flags. With both set the child is pointed out first; during a half-done scan
    // of the cat childProbeAllowed_ is false, so the ring goes back to the cat.
    if (Node* mouth = scene(childProbeAllowed_ ? "ren/lianxiaozhong/zuizhengchang" : "mao/zuiba"))
        ToviEffectLayer::getInstance()->addCricleHead(mouth);
}

void DentalTooLView::onPickBrush(Touch*, Node* brush) {
    if (Node* resting = scene("yashua"))
        ToviEffectLayer::getInstance()->addMoveHead(brush, resting);
}

void DentalTooLView::onPickPaste(Touch* touch, Node*) {
    ToviDrawManager::getInstance()->onDrawBegan(touch->getLocation());
    if (Node* onBrush = scene("yagao_"))
        ToviEffectLayer::getInstance()->addCricleHead(onBrush);
}

void DentalTooLView::onPickRinser(Touch*, Node*) {
    if (Sprite* copy = getDropingView()) {
        auto water = ParticleSystem::create("shuiqiang.plist");
        water->setName("shuiqiang");
        water->setPosition(6.0f, 81.84f);
        // As a child of the copy the water travels with it, and -1 puts it behind the picture.
        copy->addChild(water, -1);
        // With its bottom right corner at the finger, the picture lies up and to the left of it.
        // The offsets -0.87 and 0.59 in onMoveRinser count on that.
        copy->setAnchorPoint({1, 0});
    }
    // onTouchEnded stops this loop by the same name, and gets there only because onDropRinser
    // answers false.
    ToviSoundManager::getInstance()->onPlayLoopEffect("pentou.mp3");
}

// Handles one move of the probe over one patient's mouth, with the picture's opacity as the
// progress. mine and other refer to the two patients' flags: contact shuts the other patient out,
// and completion swaps the two. Starting from 1, fifty contacts bring the opacity to 251; the
// fifty-first finds it above 249 and sets 255, which marks the scan as done.
void DentalTooLView::probe(Node* target, bool& mine, bool& other, int doneTag, Vec2 point) {
    Node* scan = scene("tanceqi/yingxiang");
    if (!scan || !mine || scan->getOpacity() == kOpacityShown || !getIsClickNode(target, point))
        return;
    ToviEffectLayer::getInstance()->removeCricleHead();
    other = false; // one patient at a time
    // Tested before the opacity goes up, so the screen pops open at the first contact of a scan
    // and not at later ones.
    if (scan->getOpacity() == kOpacityEmpty)
        if (Node* screen = scene("tanceqi"))
            screen->runAction(EaseBackOut::create(ScaleTo::create(0.5, 1.0f)));
    if (scan->getOpacity() > 249) {
        scan->setOpacity(kOpacityShown);
        // Tells onScanPutAway whose mouth was scanned: -1 for the child, -2 for the cat.
        scan->setTag(doneTag);
        ToviEffectManager::getInstance()->addFinishedPar(scan);
        other = true;
        mine = false;
    } else {
        // The largest sum is 249 + 5 = 254, so it neither wraps round nor reaches kOpacityShown
        // without passing through the branch above.
        scan->setOpacity(static_cast<unsigned char>(scan->getOpacity() + 5));
    }
}

Vec2 DentalTooLView::onCopy(Touch* touch, float fx, float fy) const {
    const Vec2 at = touch->getLocation();
    const Sprite* copy = getDropingView();
    if (!copy)
        return at;
    const Size s = copy->getContentSize();
    return {at.x + fx * s.width * copy->getScaleX(), at.y + fy * s.height * copy->getScaleY()};
}

// What the dragged tool does over the patients, keyed by the tool's name.
void DentalTooLView::onTouchMoved(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    using Moved = void (DentalTooLView::*)(Touch*);
    static constexpr TouchCase<Moved> kCases[] = {
        {"zhijin", &DentalTooLView::onMoveTissue},   {"tiwenji", &DentalTooLView::onMoveThermometer},
        {"bingdai", &DentalTooLView::onMoveIcePack}, {"tancebang", &DentalTooLView::onMoveProbe},
        {"yashua", &DentalTooLView::onMoveBrush},    {"yangao_", &DentalTooLView::onMovePaste},
        {"qingxiji", &DentalTooLView::onMoveRinser},
    };
    // The handlers take their points from the touch and not from the copy's position, so they can
    // run before onDropMove. A name without a case just skips this step.
    if (const Moved moved = handlerFor(kCases, dropped->getName()))
        (this->*moved)(touch);
    onDropMove(touch);
}

void DentalTooLView::onMoveTissue(Touch* touch) {
    // The tissue wipes off the drops of sweat under its middle.
    const Vec2 point = onCopy(touch, 0.0f, 0.5f);
    for (const char* path : {"ren/han", "mao/han"}) {
        Node* sweat = scene(path);
        if (!sweat)
            continue;
        // Goes over a snapshot, since RemoveSelf takes drops out of the list being walked.
        // onDropTissue later counts the drops that are left.
        for (const auto& drop : sweat->childrenSnapshot()) {
            if (!getIsClickNodeRect(drop, point, 100))
                continue;
            drop->runAction(seq(RemoveSelf::create()));
            onPlayEffect("shua.mp3");
        }
    }
}

void DentalTooLView::onMoveThermometer(Touch* touch) {
    Sprite* copy = getDropingView();
    for (const char* path : {"role_tiwenji", "mao_tiwenji"}) {
        Node* mouth = scene(path);
        // kOpacityEmpty picks out a mouth that has had no thermometer yet. The copy's visibility
        // matters because the loop goes on: once the child's mouth has taken the copy it is
        // hidden, and the cat's can't take it too.
        if (!mouth || !copy || !getIsClickNode(mouth, touch->getLocation()) ||
            mouth->getOpacity() != kOpacityEmpty || !copy->isVisible())
            continue;
        mouth->setOpacity(kOpacityShown);
        mouth->runAction(seq(ScaleTo::create(0.2, 1.2f), ScaleTo::create(0.2, 1.0f)));
        // The hidden copy tells onDropThermometer that a mouth took it.
        copy->setVisible(false);
        ToviEffectLayer::getInstance()->removeMoveHead();
    }
}

void DentalTooLView::onMoveIcePack(Touch* touch) {
    // The ice pack cools a swollen cheek a little at every move over it.
    DentalView* dental = DentalView::DentalViewInstance.get();
    if (!dental)
        return;
    // cooling refers to the tray's own counter, so a cheek keeps its progress between drags
    // although this table is built anew at every move.
    struct Cheek {
        const char* cheek;
        const char* spot;
        int& cooling;
    };
    for (const Cheek& c :
         {Cheek{"ren/lianzhong", "ren_bao", childCooling_}, Cheek{"mao/lianzhong", "mao_bao", catCooling_}}) {
        Node* cheek = scene(c.cheek);
        if (!cheek || cheek->getOpacity() == 0 ||
            !getIsClickNodeRect(scene(c.spot), touch->getLocation(), 100))
            continue;
        ToviEffectLayer::getInstance()->removeCricleHead();
        // Ten moves over the spot add 20. The count is only passed on here; a cheek is finished
        // when its opacity is 0, the sign onDropIcePack waits for on both faces.
        c.cooling += 2;
        dental->addJinDuTiao2(cheek, 0, c.cooling);
    }
}

void DentalTooLView::onMoveProbe(Touch* touch) {
    const Vec2 point = onCopy(touch, -0.5f, 0.5f);
    // The child is asked first. If both patients are allowed and the point touches both mouths,
    // this call clears catProbeAllowed_ and the next one does nothing.
    probe(scene("ren/lianxiaozhong/zuizhengchang"), childProbeAllowed_, catProbeAllowed_, -1, point);
    probe(scene("mao/zuiba"), catProbeAllowed_, childProbeAllowed_, -2, point);
}

void DentalTooLView::onMoveBrush(Touch* touch) {
    Sprite* copy = getDropingView();
    Node* resting = scene("yashua");
    // Works like the thermometer: the resting place goes from kOpacityEmpty to kOpacityShown and
    // the copy is hidden. onDropBrush needs both signs to keep the brush there.
    if (resting && copy && getIsClickNode(resting, touch->getLocation()) &&
        resting->getOpacity() == kOpacityEmpty && copy->isVisible()) {
        ToviEffectLayer::getInstance()->removeMoveHead();
        resting->setOpacity(kOpacityShown);
        copy->setVisible(false);
    }
}

void DentalTooLView::onMovePaste(Touch* touch) {
    // Toothpaste goes onto the brush once the brush rests by the patients.
    Node* resting = scene("yashua");
    if (!resting || resting->getOpacity() != kOpacityShown)
        return;
    ToviEffectLayer::getInstance()->removeCricleHead();
    Node* paste = scene("yagao_");
    if (paste && getIsClickNode(paste, onCopy(touch, -0.47f, -0.542f))) {
        if (DentalView* dental = DentalView::DentalViewInstance.get())
            dental->setBrushReady(true);
        // onDropPaste takes this opacity as the sign that paste has reached the brush.
        paste->setOpacity(kOpacityShown);
    }
}

void DentalTooLView::onMoveRinser(Touch* touch) {
    // The water bursts the foam's bubbles under the nozzle.
    const Vec2 nozzle = onCopy(touch, -0.87f, 0.59f);
    for (const char* path : {"paopao", "paopao_"}) {
        Node* foam = scene(path);
        if (!foam)
            continue;
        for (const auto& bubble : foam->childrenSnapshot()) {
            // Only a bubble at full opacity bursts. It drops to kOpacityUsed at once, so further
            // moves over it don't start the burst again.
            if (bubble->getOpacity() != kOpacityShown || !getIsClickNode(bubble, nozzle))
                continue;
            bubble->setOpacity(kOpacityUsed);
            // The bubble remains a child of the foam for the half second of the burst, and
            // onDropRinser still counts it during that time.
            bubble->runAction(seq(spawn(ScaleTo::create(0.5, 0.0f), FadeTo::create(0.5, kOpacityEmpty)),
                                  RemoveSelf::create()));
        }
    }
    ToviEffectLayer::getInstance()->removeCricleHead();
}

// Plays one reading in 3.5 seconds: "shuzi" starts to fade in at 1, the looping sound stops at 2,
// the thermometer slides away from 2.5 to 3, and at 3.5 the reading is marked as over. The
// sequence runs on the mouth's own node, so each patient has a separate one.
void DentalTooLView::readTemperature(Node* mouth) {
    toolReady_ = false;
    ToviSoundManager::getInstance()->onPlayLoopEffect("shizhong.mp3");
    WeakRef<DentalTooLView> self(this);
    WeakRef<Node> weak(mouth);
    mouth->runAction(seq(delay(1.0), call([weak] {
                             if (Node* m = weak.get())
                                 if (Node* reading = m->getChildByName("shuzi"))
                                     reading->runAction(FadeTo::create(0.5, kOpacityShown));
                         }),
                         delay(0.5), delay(0.5),
                         call([] { ToviSoundManager::getInstance()->onStopLoopEffect("shizhong.mp3"); }),
                         delay(0.5),
                         EaseBackIn::create(MoveTo::create(0.5, away(mouth, kAway, mouth->getPositionY()))),
                         delay(0.5), call([self, weak] {
                             DentalTooLView* tray = self.get();
                             Node* m = weak.get();
                             if (!tray || !m)
                                 return;
                             // Back in sight for the second patient or, when both have been read,
                             // for its way out.
                             if (Node* thermometer = tray->getTool("tiwenji"))
                                 thermometer->setVisible(true);
                             m->setTag(-1);
                             Node* child = tray->scene("role_tiwenji");
                             Node* cat = tray->scene("mao_tiwenji");
                             // The reading that ends last finds both tags at -1, so the patients
                             // can be taken in either order.
                             if (child && cat && child->getTag() == -1 && cat->getTag() == -1)
                                 tray->depart(tray->getTool("tiwenji"), &DentalTooLView::addBingDai);
                         })));
}

// Sends the rinser off after the first of the two mouths, and has the probe back if the other
// still needs it. otherMouthPath is kept as a bare pointer for about a second, until the rinser is
// out, so it has to be a string literal or something else that lives as long.
void DentalTooLView::rinsed(const char* foamName, const char* mouthPath, const char* otherMouthPath) {
    toolReady_ = false;
    // Marks this foam as dealt with, so a later drop of the rinser doesn't start the same
    // departure again.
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
                                 seq(EaseBackIn::create(MoveTo::create(0.5, away(rinser, kAway, 64.24f))),
                                     call([self, otherMouthPath] {
                                         DentalTooLView* t = self.get();
                                         Node* other = t ? t->scene(otherMouthPath) : nullptr;
                                         // The probe comes back only for a mouth still closed.
                                         if (other && other->getOpacity() == kOpacityEmpty)
                                             t->addTanCeQi();
                                     })));
                         })));
}

// The end of a drag, keyed by the tool's name. A case that consumed the drop answers true;
// otherwise the rinser's water stops and the copy flies back to the tray.
void DentalTooLView::onTouchEnded(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    // Both hints go at every drop, wherever it ends, since the pick handlers add a new one each
    // time.
    effect->removeMoveHead();
    effect->removeCricleHead();
    using Ended = bool (DentalTooLView::*)();
    static constexpr TouchCase<Ended> kCases[] = {
        {"zhijin", &DentalTooLView::onDropTissue},   {"tiwenji", &DentalTooLView::onDropThermometer},
        {"bingdai", &DentalTooLView::onDropIcePack}, {"tancebang", &DentalTooLView::onDropProbe},
        {"yashua", &DentalTooLView::onDropBrush},    {"qingxiji", &DentalTooLView::onDropRinser},
        {"yangao_", &DentalTooLView::onDropPaste},
    };
    // Only the thermometer and brush handlers can answer true. They have called dropConsumed
    // themselves, so onDropEnd must not follow.
    if (const Ended ended = handlerFor(kCases, dropped->getName()); ended && (this->*ended)())
        return;
    // Runs for the other tools too, which is harmless: with no loop of that name nothing is
    // stopped.
    ToviSoundManager::getInstance()->onStopLoopEffect("pentou.mp3");
    onDropEnd(touch);
}

// Sweat is counted at the drop, so wiping off the last one doesn't cut the drag short. The answer
// is false even then: the tissue in hand still goes back while the box leaves. A missing sweat
// node counts as -1 and holds the stage.
bool DentalTooLView::onDropTissue() {
    // No sweat left on either face: the tissues leave and the thermometer comes.
    if (childCount(scene("ren/han")) == 0 && childCount(scene("mao/han")) == 0) {
        toolReady_ = false;
        depart(getTool("zhijinhe"), &DentalTooLView::addTiWenJi);
    }
    return false;
}

bool DentalTooLView::onDropThermometer() {
    Sprite* copy = getDropingView();
    // A copy still in sight went into no mouth, and false lets it fly back.
    if (!copy || copy->isVisible())
        return false;
    // The copy went into a mouth: that thermometer reads, and the copy is done with.
    for (const char* path : {"role_tiwenji", "mao_tiwenji"}) {
        Node* mouth = scene(path);
        // A thermometer that has already read (tag -1) stays shown where it went.
        if (mouth && mouth->getOpacity() == kOpacityShown && mouth->getTag() != -1)
            readTemperature(mouth);
    }
    dropConsumed();
    return true;
}

bool DentalTooLView::onDropIcePack() {
    // Both cheeks cooled down: the ice pack leaves and the probe comes.
    Node* child = scene("ren/lianzhong");
    Node* cat = scene("mao/lianzhong");
    // Both cheeks have to be found: a missing one keeps the ice pack in the tray.
    if (child && cat && child->getOpacity() == 0 && cat->getOpacity() == 0) {
        toolReady_ = false;
        depart(getTool("bingdai"), &DentalTooLView::addTanCeQi);
    }
    return false;
}

bool DentalTooLView::onDropProbe() {
    // A finished scan: its screen goes away and the probe leaves.
    Node* scan = scene("tanceqi/yingxiang");
    Node* screen = scene("tanceqi");
    // An unfinished scan is left as it is. Its opacity and the two flags are kept, so the next
    // drag goes on with the same patient.
    if (!scan || !screen || scan->getOpacity() != kOpacityShown)
        return false;
    toolReady_ = false;
    WeakRef<DentalTooLView> self(this);
    // The screen first slides out and then shrinks to nothing, 1.2 seconds in all with the delay.
    // onScanPutAway can then put it back in its place without its being seen.
    screen->runAction(seq(delay(0.5), MoveTo::create(0.2, away(screen, kAway, screen->getPositionY())),
                          ScaleTo::create(0.5, 0.0f), call([self] {
                              if (DentalTooLView* tray = self.get())
                                  tray->onScanPutAway();
                          })));
    return false;
}

void DentalTooLView::onScanPutAway() {
    DentalView* dental = DentalView::DentalViewInstance.get();
    if (!dental)
        return;
    // At scale 0 the screen waits here until probe scales it up at the first contact of the next
    // scan.
    if (Node* s = dental->getUIPart("tanceqi"))
        s->setPosition(dental->getProbeHome());
    if (Node* picture = dental->getUIPart("tanceqi/yingxiang")) {
        // Makes ready for the other patient: scanWaiting lets the probe be picked up again, and
        // probe counts from 1. The tag isn't reset, so it can still be read below.
        picture->setOpacity(kOpacityEmpty);
        // The scanned mouth opens at a tap.
        const char* mouth = picture->getTag() == -1   ? "ren/lianxiaozhong/zuizhengchang"
                            : picture->getTag() == -2 ? "mao/zuiba"
                                                      : nullptr;
        if (Node* m = mouth ? dental->getUIPart(mouth) : nullptr)
            ToviEffectLayer::getInstance()->addClickHead(m, HEAD_CENTER);
    }
    if (Node* device = getTool("tanceqi"))
        device->runAction(EaseBackOut::create(MoveTo::create(0.5, away(device, kAway, kArrival.y))));
    if (Node* wand = getTool("tancebang")) {
        // Only the wand wobbles, so it alone has to be stopped and set straight before it leaves.
        wand->stopAllActions();
        wand->setRotation(0);
        wand->runAction(EaseBackOut::create(MoveTo::create(0.5, away(wand, kAway, kWandArrival.y))));
    }
}

bool DentalTooLView::onDropBrush() {
    // The brush put by the patients stays there; the toothpaste comes.
    Sprite* copy = getDropingView();
    Node* resting = scene("yashua");
    if (!copy || copy->isVisible() || !resting || resting->getOpacity() != kOpacityShown)
        return false;
    dropConsumed();
    // Stays false until arrive has brought in the toothpaste, 0.5 seconds later.
    toolReady_ = false;
    addYaGao();
    return true;
}

// Decides by what foam is left. With 0 bubbles on the child and 3 on the cat, the child's mouth is
// rinsed and its foam gets tag -1; a later drop with 2 left on the cat does nothing, and one with
// 0 on both finishes. The tags are read only after a count of 0, which a missing foam never gives.
bool DentalTooLView::onDropRinser() {
    Node* childFoam = scene("paopao");
    Node* catFoam = scene("paopao_");
    if (childCount(childFoam) == 0 && childCount(catFoam) == 0)
        finishRinsing();
    else if (childCount(childFoam) == 0 && childFoam->getTag() != -1)
        rinsed("paopao", "ren/zhangzui", "mao/yachi");
    else if (childCount(catFoam) == 0 && catFoam->getTag() != -1)
        rinsed("paopao_", "mao/yachi", "ren/zhangzui");
    return false;
}

void DentalTooLView::finishRinsing() {
    // Both mouths are rinsed: the rinser leaves for good and the step is done.
    Node* rinser = getTool("qingxiji");
    if (!rinser)
        return;
    WeakRef<Node> weak(rinser);
    rinser->runAction(seq(delay(0.5), call([weak] {
                              if (Node* r = weak.get())
                                  r->runAction(
                                      EaseBackIn::create(MoveTo::create(0.5, away(r, kAway, 64.62f))));
                              ToviButtonLayer* buttons = ToviButtonLayer::getInstance();
                              // The hidden button guards the reward: once it is in sight, another
                              // run of this action doesn't open the trophy again.
                              if (buttons->getNextButton() && !buttons->getNextButton()->isVisible()) {
                                  buttons->onNextVisible(true);
                                  TrophyManager::getInstance()->onOpenTrophy(2);
                              }
                          })));
}

bool DentalTooLView::onDropPaste() {
    // Paste on the brush: the tube leaves and the brush can brush.
    Node* paste = scene("yagao_");
    Node* tube = getTool("yangao_");
    if (!paste || !tube || paste->getOpacity() != kOpacityShown)
        return false;
    toolReady_ = false;
    WeakRef<DentalTooLView> self(this);
    // Sets toolReady_ itself when the tube is gone. The other departures leave that to arrive, but
    // here no new tool follows.
    tube->runAction(
        seq(delay(0.5), MoveTo::create(0.5, away(tube, kPasteAway, tube->getPositionY())), call([self] {
                if (self)
                    self->toolReady_ = true;
                // Needs only the dental view, so it is done even if the tray has gone in the
                // meantime.
                if (DentalView* dental = DentalView::DentalViewInstance.get())
                    dental->setBrushReady(true);
            })));
    return false;
}
