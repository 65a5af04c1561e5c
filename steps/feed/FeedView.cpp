// FeedView: the feeding step's scene, its patients and the whole food sequence.
#include "steps/feed/FeedView.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "state/ToviSoundManager.h"
#include "steps/StepOpacity.h"
#include "steps/TouchCases.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;

// Weak, so it does not keep the scene alive; it is set at the end of onRun, once the layout and
// the patients are ready.
WeakRef<FeedView> FeedView::FeedViewInstance;

namespace {

// Where the hammer comes to rest beside the table, in the UI node's space.
constexpr Vec2 kHammerRest{900.0f, 149.7f};
// The end of the swipe hint on the tear line, in the snack popup's space.
constexpr Vec2 kTearHintEnd{622.28f, 86.32f};
// The position of the cat food's kibble inside the child's bubble picture.
constexpr Vec2 kKibbleInBubble{90.92f, 73.22f};
// The walnut loses this much opacity at each of the hammer's three strikes.
constexpr int kStrikeFade = 85;
// The copies of a spoon of cat food and of the snacks, relative to the small screen scale
// that every drag copy has. The pack draws both pictures at the size they are meant to show
// beside the mouths (100 x 70 and 90 x 70 points), so they keep it.
constexpr float kSpoonScale = 1.0f;
constexpr float kSnackScale = 1.0f;
// How long a patient chews.
constexpr double kChewTime = 1.5;

// The loop is started and stopped by name, so both calls in chewFor must use this same string.
constexpr const char* kChew = "chi.mp3";

ToviSoundManager* sound() {
    return ToviSoundManager::getInstance();
}

// The stage of the food sequence, kept in ToviData: 1 the walnut can be opened, 0 it is cracked, 2
// the cat food can be poured, 3 the cat has eaten it and the child may, 4 the snacks can be
// opened, -1 both have had snacks. The numbers do not rise in order, so test them for equality and
// not with < or >.
int stage() {
    return ToviData::getInstance()->getRoleXiangFa();
}

void setStage(int value) {
    ToviData::getInstance()->setRoleXiangFa(value);
}

// A missing node gives -1, which no real opacity from 0 to 255 can equal, so callers can compare
// the result without a null check of their own.
int opacityOf(const Node* node) {
    return node ? node->getOpacity() : -1;
}

// A missing node counts as scale 0, the same as a closed popup.
float scaleOf(const Node* node) {
    return node ? node->getScale() : 0.0f;
}

// The cast keeps the low eight bits, so callers must pass 0 to 255.
void setOpacityTo(Node* node, int opacity) {
    if (node)
        node->setOpacity(static_cast<unsigned char>(opacity));
}

void setVisibleTo(Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

// With a null node the whole action is dropped, including any callbacks in its sequence.
void run(Node* node, RefPtr<Action> action) {
    if (node)
        node->runAction(action);
}

} // namespace

// ---- set-up

void FeedView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("1_bj.csb", ALIGN_CENTER, SCALE_BIG));
    // Both layouts must be in place before onInit, which looks up its nodes in them by path.
    addUINode(ToviReaderManager::getNodeFromStudio("1.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    onInitSound();
    onEye();
    onInit();
    FeedViewInstance = this;
    TrophyManager::getInstance()->onOpenTrophy(1);
}

void FeedView::onInitSound() {
    for (const char* name : {"daodongxi.mp3", "hecai.mp3", "tumo.mp3", "qubanshuang.mp3", "dingzi.mp3",
                             "chi.mp3", "tuodongchenggong.mp3"})
        sound()->onPreloadEffect(name);
}

// Puts the scene into its starting state. Mouths and resting places get kOpacityEmpty, which the
// move handlers read as "waiting for something"; popups and thought bubbles get scale 0, which
// means closed.
void FeedView::onInit() {
    addRoleZhengChang();
    addMaoZhengChang();
    removeHui();
    for (const char* path :
         {"zhuomian/maoliang/maoliangyingzi", "zhuomian/maoliang/maoliang_", "zhuomian/kailingshi_",
          "kailingshi/tishi", "ren/lingshi", "mao/lingshi", "ren/hetao", "mao/hetao", "ren/maoliang",
          "mao/maoliang", "ren/qita", "mao/qita", "zahetao/chuizi"})
        setOpacityTo(getUIPart(path), kOpacityEmpty);
    for (const char* path : {"kuangdi", "kailingshi", "maoxiangfa", "renxiangfa", "zahetao"})
        if (Node* node = getUIPart(path))
            node->setScale(0.0f);
    // The hint's place in the layout is remembered before anything moves it; the swipe loop and
    // onSwipeTearLine both return it there.
    if (Node* tishi = getUIPart("kailingshi/tishi"))
        hintHome_ = tishi->getPosition();
    if (Node* bubble = getUIPart("renxiangfa")) {
        WeakRef<Node> weak(bubble);
        // The child's bubble starts pulsing after half a second, and stage 1 is set in the same
        // callback, so the walnut becomes active together with the wish for it.
        bubble->runAction(seq(delay(0.5), call([weak] {
                                  addXiangFaPulse(weak.get());
                                  setStage(1);
                              })));
    }
}

// One round takes a second, between scales 0.8 and 0.6, and it has no end. Code that closes a
// bubble must call stopAllActions first, or the pulse would go on scaling it against the shrink to
// 0.
void FeedView::addXiangFaPulse(Node* bubble) {
    run(bubble, forever(seq(ScaleTo::create(0.5, 0.8f), ScaleTo::create(0.5, 0.6f))));
}

void FeedView::addHui() {
    if (Node* hui = getUIPart("hui_")) {
        hui->runAction(FadeTo::create(0.5, kOpacityShown));
        // The huge scale stretches the node far beyond the screen, so its layout size hardly
        // matters. removeHui fades it out and leaves the scale as it is.
        hui->setScale(10000.0f, 10000.0f);
    }
}

void FeedView::removeHui() {
    run(getUIPart("hui_"), FadeTo::create(0.5, kOpacityEmpty));
}

// ---- faces

void FeedView::setFace(const char* patient, const char* shown) {
    Node* face = getUIPart(std::string(patient) + "/face");
    if (!face)
        return;
    // Shows the one named child and hides the others; a name outside these three hides them all.
    // Actions on the face are left running, which is why setStillFace stops them first.
    for (const char* name : {"zhengchang", "bukaixin", "chidongxi"})
        setVisibleTo(face->getChildByName(name), std::string_view(name) == shown);
}

// Stopping the face's actions is what ends the endless mouth loop of startChewing; without it the
// mouth pictures would go on switching under the new face. Blinking runs on the view itself and is
// not affected.
void FeedView::setStillFace(const char* patient, const char* shown) {
    if (Node* face = getUIPart(std::string(patient) + "/face"))
        face->stopAllActions();
    setFace(patient, shown);
}

void FeedView::addRoleZhengChang() {
    setStillFace("ren", "zhengchang");
}

void FeedView::addRoleBuKaiXin() {
    setStillFace("ren", "bukaixin");
}

void FeedView::addRoleChiDongXi() {
    setFace("ren", "chidongxi");
    startChewing("ren");
}

void FeedView::addMaoZhengChang() {
    setStillFace("mao", "zhengchang");
}

void FeedView::addMaoBuKaiXin() {
    setStillFace("mao", "bukaixin");
}

void FeedView::addMaoChiDongXi() {
    setFace("mao", "chidongxi");
    startChewing("mao");
}

// Swaps two mouth pictures every 0.2 s, a round of 0.4 s, until setStillFace stops the face's
// actions. The pictures are held weakly, and setVisibleTo accepts null if one is missing.
void FeedView::startChewing(const char* patient) {
    const std::string who(patient);
    Node* face = getUIPart(who + "/face");
    if (!face)
        return;
    WeakRef<Node> c1(getUIPart(who + "/face/chidongxi/zuiba_c1"));
    WeakRef<Node> c2(getUIPart(who + "/face/chidongxi/zuiba_c2"));
    face->runAction(forever(seq(call([c1, c2] {
                                    setVisibleTo(c1.get(), false);
                                    setVisibleTo(c2.get(), true);
                                }),
                                delay(0.2), call([c1, c2] {
                                    setVisibleTo(c1.get(), true);
                                    setVisibleTo(c2.get(), false);
                                }),
                                delay(0.2))));
}

// One round is 2 s with both patients' eyes open and 0.1 s with one patient's closed. The patient
// is drawn at random at the start of the round and kept in blinkNode_ for the second callback; the
// next round's first callback opens the eyes again.
void FeedView::onEye() {
    WeakRef<FeedView> self(this);
    runAction(forever(seq(call([self] {
                              if (!self)
                                  return;
                              Node* ren = self->getUIPart("ren/face/biyan");
                              Node* mao = self->getUIPart("mao/face/biyan");
                              self->blinkNode_ = std::rand() % 2 == 0 ? ren : mao;
                              setVisibleTo(ren, false);
                              setVisibleTo(mao, false);
                          }),
                          delay(2.0), call([self] {
                              if (self)
                                  setVisibleTo(self->blinkNode_.get(), true);
                          }),
                          delay(0.1))));
}

void FeedView::addChuiZi() {
    onPlayEffect("daojuchuxian.mp3");
    Node* hammer = getUIPart("tool/chuizi");
    if (!hammer)
        return;
    WeakRef<Node> weak(hammer);
    // The swing between -20 and 20 degrees is started from a callback because a forever action has
    // no end and is run on its own once the slide-in is over.
    hammer->runAction(seq(EaseBackOut::create(MoveTo::create(0.5, kHammerRest)), call([weak] {
                              run(weak.get(),
                                  forever(seq(RotateTo::create(0.5, -20.0f), RotateTo::create(0.5, 20.0f))));
                          })));
}

// ---- touches

Vec2 FeedView::getDropCentre(Touch* touch) const {
    const Vec2 p = touch->getLocation();
    const Sprite* copy = getDropingView();
    if (!copy)
        return p;
    const Size& size = copy->getContentSize();
    // Assumes the copy is held by its bottom right corner, anchor (1, 0), so its centre lies half
    // a width left of the finger and half a height above it. A 100 x 70 copy at scale 1 with the
    // finger at (500, 300) has its centre at (450, 335).
    return {p.x - 0.5f * size.width * copy->getScaleX(), p.y + 0.5f * size.height * copy->getScaleY()};
}

bool FeedView::onTouchBegan(Touch* touch, Event*) {
    // One drag at a time, until its fly-back is over.
    if (getDropNode())
        return false;
    // What can be touched, asked in this order. A case that takes the touch answers whether a
    // drag starts; one that does not apply answers nothing and the next is asked.
    using Began = std::optional<bool> (FeedView::*)(Touch*);
    static constexpr Began kCases[] = {
        &FeedView::onTouchTableWalnut, &FeedView::onTouchHammer,   &FeedView::onTouchCrackedWalnut,
        &FeedView::onTouchCatFoodBox,  &FeedView::onTouchFullBowl, &FeedView::onTouchSnacks,
    };
    for (Began began : kCases)
        if (const std::optional<bool> taken = (this->*began)(touch))
            return *taken;
    // Strawberries, cakes and apples, whenever no popup is fully open.
    if (scaleOf(getUIPart("kuangdi")) < 1.0f)
        return onPickTableFood(touch);
    return false;
}

std::optional<bool> FeedView::onTouchTableWalnut(Touch* touch) {
    // The walnut on the table opens the walnut popup and calls the hammer in.
    if (stage() != 1 || !getIsClickNode(getUIPart("zhuomian/hetao/hetao"), touch->getLocation()))
        return std::nullopt;
    // The background node, the frame and the popup open together while the hammer slides in. The
    // answer is false because this tap starts no drag.
    addHui();
    addChuiZi();
    run(getUIPart("kuangdi"), seq(ScaleTo::create(0.5, 1.0f)));
    run(getUIPart("zahetao"), seq(ScaleTo::create(0.5, 1.0f)));
    return false;
}

std::optional<bool> FeedView::onTouchHammer(Touch* touch) {
    Node* hammer = getUIPart("tool/chuizi");
    if (!getIsClickNode(hammer, touch->getLocation()))
        return std::nullopt;
    startDrag(touch, hammer);
    return true;
}

std::optional<bool> FeedView::onTouchCrackedWalnut(Touch* touch) {
    // Shells are knocked off one by one, then kernels are taken; every touch is the walnut's.
    Node* walnut = getUIPart("zahetao/hetao1");
    // Both conditions are met after the third strike: the walnut has faded to 0 and onStrikesDone
    // has set stage 0. From then until stage 2 this case takes each touch that reaches it, so the
    // cases after it are not asked.
    if (stage() != 0 || !walnut || walnut->getOpacity() != 0)
        return std::nullopt;
    Node* popup = getUIPart("zahetao");
    if (!popup)
        return true;
    for (const auto& child : popup->childrenSnapshot()) {
        if (child->getName() == "hetao" && getIsClickNode(child, touch->getLocation()) &&
            child->getOpacity() == kOpacityShown) {
            ToviEffectLayer::getInstance()->removeClickHead();
            // kOpacityUsed marks the shell as knocked off. It keeps the shell from being hit twice
            // and is what checkShellsCleared counts.
            child->setOpacity(kOpacityUsed);
            child->runAction(MoveBy::create(0.5, {0.0f, -500.0f}));
            return true;
        }
        // shellsCleared_ is set at the end of a touch, so the touch that knocks off the last shell
        // cannot also pick up a kernel.
        if (shellsCleared_ && child->getName() == "hetaoren" && child->getOpacity() == kOpacityShown) {
            // Any touch picks up the first kernel left.
            startDrag(touch, child);
            // Holding the copy by its bottom right corner keeps it visible beside the finger and
            // matches what getDropCentre assumes.
            getDropingView()->setAnchorPoint({1.0f, 0.0f});
            return true;
        }
    }
    // True even when nothing was picked up, so that the touch's end is delivered and
    // checkShellsCleared can run after a shell was knocked off.
    return true;
}

std::optional<bool> FeedView::onTouchCatFoodBox(Touch* touch) {
    // The box pours into the bowl for 1.5 s; its hidden copy blocks other touches meanwhile.
    Node* box = getUIPart("zhuomian/maoliang/maoliang");
    if (stage() != 2 || !getIsClickNode(box, touch->getLocation()))
        return std::nullopt;
    startDrag(touch, box);
    // The drag exists just to keep getDropNode() set, which makes onTouchBegan refuse other
    // touches; onPourDone releases it.
    getDropingView()->setVisible(false);
    box->setVisible(false);
    auto pour =
        ToviReaderManager::getActionNodeFromStudio("maoshi.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, true);
    pour->setName("maoshi");
    addChild(pour);
    sound()->onPlayLoopEffect("daodongxi.mp3");
    // The bowl is full after 1.4 s, just before the block is lifted at 1.5 s. onTouchFullBowl
    // requires exactly kOpacityShown, so the bowl is ready by the time touches are accepted again.
    run(getUIPart("zhuomian/maoliang/maoliang_"),
        seq(FadeTo::create(1.4, kOpacityShown), call([] { sound()->onStopLoopEffect("daodongxi.mp3"); })));
    run(getUIPart("zhuomian/maoliang/maoliangyingzi"), FadeTo::create(1.4, kOpacityShown));
    WeakRef<FeedView> self(this);
    WeakRef<Node> pouring(pour.get()), weakBox(box);
    // The callback holds the view, the animation and the box weakly, since any of them may be gone
    // after 1.5 s.
    run(getUINode(), seq(delay(1.5), call([self, pouring, weakBox] {
                             if (Node* node = pouring.get())
                                 node->removeFromParent();
                             setVisibleTo(weakBox.get(), true);
                             if (self)
                                 self->onPourDone();
                         })));
    return false;
}

void FeedView::onPourDone() {
    dropConsumed();
    ToviEffectLayer::getInstance()->addMoveHead(getUIPart("zhuomian/maoliang/maoliang_"),
                                                getUIPart("mao/maoliang"));
}

std::optional<bool> FeedView::onTouchFullBowl(Touch* touch) {
    // A spoon of cat food from the full bowl; the bowl stays on the table.
    Node* bowl = getUIPart("zhuomian/maoliang/maoliang_");
    // A bowl still filling has a lower opacity and gives no food. There is no stage test here: a
    // full bowl can be used at later stages too, and the move handler decides who may eat.
    if (!getIsClickNode(bowl, touch->getLocation()) || bowl->getOpacity() != kOpacityShown)
        return std::nullopt;
    startDrag(touch, bowl, "1/guocheng/daomaoliang/maolaingchi.png", true);
    getDropingView()->setAnchorPoint({1.0f, 0.0f});
    getDropingView()->setScale(kSpoonScale * ToviScreenManager::getScreenSmallScale());
    return true;
}

std::optional<bool> FeedView::onTouchSnacks(Touch* touch) {
    // The snacks: open the popup, tear the bag, take the snacks.
    if (stage() != 4)
        return std::nullopt;
    const Vec2 p = touch->getLocation();
    // The frame's scale must be below 1, so the bag on the table cannot reopen a popup that is
    // already fully open.
    if (getIsClickNode(getUIPart("zhuomian/kailingshi_/lingshikai_"), p) &&
        scaleOf(getUIPart("kuangdi")) < 1.0f) {
        openSnackPopup();
        return false;
    }
    Node* tear = getUIPart("kailingshi/xuxian");
    if (getIsClickNode(tear, p)) {
        startDrag(touch, tear, "touming.png", true);
        tearStartX_ = p.x;
        tearStartY_ = p.y;
        return true;
    }
    // The snacks can be taken once the tear line is hidden, which a successful swipe does.
    if (Node* snacks = getUIPart("kailingshi/lingshi");
        getIsClickNodeRect(snacks, p, 100.0f) && tear && !tear->isVisible()) {
        startDrag(touch, snacks, "1/guocheng/kailingshi/lingshichi1.png", true);
        getDropingView()->setAnchorPoint({1.0f, 0.0f});
        getDropingView()->setScale(kSnackScale * ToviScreenManager::getScreenSmallScale());
        return true;
    }
    return std::nullopt;
}

void FeedView::openSnackPopup() {
    addHui();
    run(getUIPart("kuangdi"), seq(ScaleTo::create(0.5, 1.0f)));
    run(getUIPart("kailingshi"), seq(delay(0.5), EaseBackOut::create(ScaleTo::create(0.5, 1.0f))));
    Node* hint = getUIPart("kailingshi/tishi");
    if (!hint)
        return;
    // The hint swipes along the tear line, again and again.
    WeakRef<Node> weak(hint);
    const Vec2 home = hintHome_;
    // A round lasts 4.5 s: wait 0.5, fade in, move and fade out at 0.5 each, then wait 2.5. The
    // position is reset while the hint is invisible; without that the next MoveTo would start at
    // its own target and the hint would stand still.
    hint->runAction(
        forever(seq(delay(0.5), FadeTo::create(0.5, kOpacityShown), MoveTo::create(0.5, kTearHintEnd),
                    FadeTo::create(0.5, kOpacityEmpty), call([weak, home] {
                        if (Node* h = weak.get())
                            h->setPosition(home);
                    }),
                    delay(2.5))));
}

bool FeedView::onPickTableFood(Touch* touch) {
    for (const char* group : {"caomei", "dangao", "pingguo"}) {
        Node* plate = getUIPart(std::string("zhuomian/") + group);
        if (!plate)
            continue;
        // The plate's foods share the plate's own name, so children with other names are skipped.
        // The first one under the finger is taken.
        for (const auto& child : plate->childrenSnapshot()) {
            if (child->getName() == group && getIsClickNode(child, touch->getLocation())) {
                startDrag(touch, child);
                return true;
            }
        }
    }
    return false;
}

// Not the opposite of copyShown: with no copy at all, both are false. A hidden copy at the end of
// a drag means that a mouth or resting place has taken it.
bool FeedView::copyHidden() const {
    const Sprite* copy = getDropingView();
    return copy && !copy->isVisible();
}

bool FeedView::copyShown() const {
    const Sprite* copy = getDropingView();
    return copy && copy->isVisible();
}

// What the dragged copy does over the table and the mouths, keyed by the dragged node's name.
void FeedView::onTouchMoved(Touch* touch, Event*) {
    Node* drop = getDropNode();
    if (!drop)
        return;
    using Moved = void (FeedView::*)(Touch*, Node*);
    static constexpr TouchCase<Moved> kCases[] = {
        {"chuizi", &FeedView::onMoveHammer},     {"hetaoren", &FeedView::onMoveKernel},
        {"maoliang_", &FeedView::onMoveCatFood}, {"lingshi", &FeedView::onMoveSnacks},
        {"caomei", &FeedView::onMoveTableFood},  {"dangao", &FeedView::onMoveTableFood},
        {"pingguo", &FeedView::onMoveTableFood},
    };
    // Names without a row, such as "xuxian", have no effect on the scene here and just follow the
    // finger.
    if (const Moved moved = handlerFor(kCases, drop->getName()))
        (this->*moved)(touch, drop);
    onDropMove(touch);
}

// A mouth or resting place that waits takes the copy, which hides: the touch's end decides.
void FeedView::takeCopy(Node* place) {
    // These two changes are the message to the end of the touch: the place at kOpacityShown says
    // who took the copy, and the hidden copy says that it was taken. There must be a copy, so
    // callers check copyShown() first.
    place->setOpacity(kOpacityShown);
    getDropingView()->setVisible(false);
}

void FeedView::onMoveHammer(Touch* touch, Node*) {
    Node* place = getUIPart("zahetao/chuizi");
    // The resting place is not emptied again after the strikes, so it accepts the hammer once.
    if (getIsClickNode(place, touch->getLocation()) && place->getOpacity() == kOpacityEmpty && copyShown())
        takeCopy(place);
}

void FeedView::onMoveKernel(Touch* touch, Node* drop) {
    const Vec2 c = getDropCentre(touch);
    struct Mouth {
        const char* path;
        bool* had;
    };
    // The two flags allow each patient one kernel. Once the child has taken it the copy is hidden,
    // so copyShown() fails for the cat and one kernel cannot feed both.
    for (const Mouth& mouth : {Mouth{"ren/hetao", &roleHasWalnut_}, Mouth{"mao/hetao", &maoHasWalnut_}}) {
        Node* at = getUIPart(mouth.path);
        if (getIsClickNode(at, c) && at->getOpacity() == kOpacityEmpty && copyShown() && !*mouth.had) {
            // Marks the kernel itself as used, so onTouchCrackedWalnut passes over it and hands
            // out the next one.
            drop->setOpacity(kOpacityUsed);
            ToviEffectLayer::getInstance()->removeMoveHead();
            *mouth.had = true;
            takeCopy(at);
        }
    }
}

void FeedView::onMoveCatFood(Touch* touch, Node*) {
    const Vec2 c = getDropCentre(touch);
    // The child takes cat food only once the cat has had its own (stage 3).
    Node* child = getUIPart("ren/maoliang");
    // The child is asked before the cat. If the child takes the spoon, the copy is hidden and the
    // cat's test below fails, so one spoon feeds one patient.
    if (getIsClickNodeRect(child, c, 50.0f) && child->getOpacity() == kOpacityEmpty && copyShown() &&
        stage() == 3) {
        ToviEffectLayer::getInstance()->removeMoveHead();
        takeCopy(child);
    }
    Node* cat = getUIPart("mao/maoliang");
    if (getIsClickNodeRect(cat, c, 50.0f) && cat->getOpacity() == kOpacityEmpty && copyShown()) {
        ToviEffectLayer::getInstance()->removeMoveHead();
        takeCopy(cat);
    }
}

void FeedView::onMoveSnacks(Touch* touch, Node*) {
    const Vec2 c = getDropCentre(touch);
    // There is no limit per patient here: eatAt empties the mouth again, so the same patient can
    // take another helping while the popup is open.
    for (const char* path : {"ren/lingshi", "mao/lingshi"}) {
        Node* at = getUIPart(path);
        if (getIsClickNode(at, c) && at->getOpacity() == kOpacityEmpty && copyShown()) {
            ToviEffectLayer::getInstance()->removeMoveHead();
            takeCopy(at);
        }
    }
}

void FeedView::onMoveTableFood(Touch* touch, Node* drop) {
    Sprite* copy = getDropingView();
    for (const char* path : {"ren/qita", "mao/qita"}) {
        auto* at = dynamic_cast<Sprite*>(getUIPart(path));
        // Unlike the other foods, this tests that a copy exists and not that it is visible. After
        // one mouth has taken the food, the same drag can still pass over the other mouth and feed
        // both.
        if (copy && getIsClickNode(at, touch->getLocation()) && at->getOpacity() == kOpacityEmpty) {
            at->setTexture(copy->getTexture());
            at->setOpacity(kOpacityShown);
            // The smaller scale for "caomei" lasts until onDropTableFood sets the mouth back to 1
            // after the bite, so the next food starts at normal size.
            if (drop->getName() == "caomei")
                at->setScale(0.9f);
            copy->setVisible(false);
        }
    }
}

// Plays the chewing loop for kChewTime on the runner's clock, then stops the sound before calling
// done, which normally changes the face back or moves the stage on.
void FeedView::chewFor(Node* runner, std::function<void()> done) {
    sound()->onPlayLoopEffect(kChew);
    run(runner, seq(delay(kChewTime), call([done = std::move(done)] {
                        sound()->onStopLoopEffect(kChew);
                        done();
                    })));
}

void FeedView::onStrike() {
    onPlayEffect("dingzi.mp3");
    if (Node* walnut = getUIPart("zahetao/hetao1")) {
        const int left = walnut->getOpacity() - kStrikeFade;
        // From 255 the three strikes leave 170, 85 and 0. The clamp matters because a negative
        // value would wrap in the cast: -85 would become 171 and the walnut would reappear.
        walnut->setOpacity(static_cast<unsigned char>(left < 0 ? 0 : left));
    }
}

void FeedView::onStrikesDone() {
    if (Node* place = getUIPart("zahetao/chuizi")) {
        place->runAction(MoveBy::create(0.5, {1000.0f, 0.0f}));
        place->setVisible(false);
    }
    // Stage 0 hands touches inside the popup over to onTouchCrackedWalnut, and the click hint then
    // points at the first shell to knock off.
    setStage(0);
    if (Node* popup = getUIPart("zahetao"))
        if (Node* shell = popup->getChildByName("hetao"))
            ToviEffectLayer::getInstance()->addClickHead(shell, HEAD_CENTER);
}

void FeedView::onCatFinished() {
    addMaoZhengChang();
    if (Node* bubble = getUIPart("maoxiangfa")) {
        bubble->stopAllActions();
        bubble->runAction(ScaleTo::create(0.5, 0.0f));
    }
    // Later spoons end here with just the face restored. Without this check, feeding the cat again
    // at stage 4 would put the stage back to 3.
    if (maoFedCatFood_)
        return;
    maoFedCatFood_ = true;
    if (auto* food = dynamic_cast<Sprite*>(getUIPart("renxiangfa/food"))) {
        food->setScale(0.5f);
        food->setTexture("1/zhuomian/maolianghezi1.png");
        // The child's bubble now asks for cat food: the box picture at half size with the kibble
        // as its child. onChildFinished removes that kibble and restores the scale.
        auto kibble = Sprite::create("1/zhuomian/maoxiangdaochu1.png");
        kibble->setName("maoxiangdaochu1");
        kibble->setPosition(kKibbleInBubble);
        food->addChild(kibble);
    }
    addXiangFaPulse(getUIPart("renxiangfa"));
    setStage(3);
}

void FeedView::onChildFinished() {
    addRoleBuKaiXin();
    // As with the cat, only the first helping moves the stage on, so cat food eaten after the
    // snacks cannot reopen stage 4.
    if (roleFedCatFood_)
        return;
    roleFedCatFood_ = true;
    if (auto* food = dynamic_cast<Sprite*>(getUIPart("renxiangfa/food"))) {
        food->setScale(1.0f);
        // The kibble added by onCatFinished is a child of this picture and would otherwise stay on
        // top of the new one.
        food->removeAllChildren();
        food->setTexture("1/guocheng/xiangfa_ren/renxiangfa3.png");
    }
    addXiangFaPulse(getUIPart("renxiangfa"));
    setStage(4);
}

// The end of a drag, keyed by the dragged node's name. A case that consumed the drop answers
// true; otherwise the copy flies back to its place on the table or in the popup.
void FeedView::onTouchEnded(Touch* touch, Event*) {
    // Must come before the drop node check, because a tap that knocks off a shell starts no drag
    // and would return just below.
    checkShellsCleared();
    Node* drop = getDropNode();
    if (!drop)
        return;
    using Ended = bool (FeedView::*)(Touch*, Node*);
    static constexpr TouchCase<Ended> kCases[] = {
        {"chuizi", &FeedView::onDropHammer},     {"hetaoren", &FeedView::onDropKernel},
        {"maoliang_", &FeedView::onDropCatFood}, {"xuxian", &FeedView::onSwipeTearLine},
        {"lingshi", &FeedView::onDropSnacks},    {"caomei", &FeedView::onDropTableFood},
        {"dangao", &FeedView::onDropTableFood},  {"pingguo", &FeedView::onDropTableFood},
    };
    // The handler runs as part of the condition. When there is none, or it answers false, the drag
    // still has to be finished by onDropEnd.
    if (const Ended ended = handlerFor(kCases, drop->getName()); ended && (this->*ended)(touch, drop))
        return;
    onDropEnd(touch);
}

void FeedView::checkShellsCleared() {
    // The fourth shell knocked off: the kernels are free.
    Node* popup = getUIPart("zahetao");
    // shellsCleared_ makes this happen once. The other conditions hold it back until the walnut
    // has faded to 0 and the strikes are over.
    if (stage() != 0 || opacityOf(getUIPart("zahetao/hetao1")) != 0 || shellsCleared_ || !popup)
        return;
    int off = 0;
    for (const auto& child : popup->getChildren())
        if (child->getName() == "hetao" && child->getOpacity() == kOpacityUsed)
            ++off;
    if (off < 4)
        return;
    removeHui();
    ToviEffectManager::getInstance()->addFinishedPar(popup);
    shellsCleared_ = true;
    // The hint leads to the child's mouth first, and to the cat's if the child already has a
    // kernel.
    if (!roleHasWalnut_)
        ToviEffectLayer::getInstance()->addMoveHead(popup, getUIPart("ren/hetao"));
    else if (!maoHasWalnut_)
        ToviEffectLayer::getInstance()->addMoveHead(popup, getUIPart("mao/hetao"));
}

bool FeedView::onDropHammer(Touch*, Node*) {
    // The hammer put into the popup strikes three times and slides away.
    Node* place = getUIPart("zahetao/chuizi");
    if (opacityOf(place) != kOpacityShown || !copyHidden())
        return false;
    WeakRef<FeedView> self(this);
    // Each strike takes 0.8 s, with the sound and the fade at the end of the downward turn, so
    // three take 2.4 s. onStrikesDone follows in the same sequence and therefore sees the walnut
    // after its last fade.
    place->runAction(
        seq(Repeat::create(seq(RotateTo::create(0.5, 3.77f), RotateTo::create(0.3, -11.11f), call([self] {
                                   if (self)
                                       self->onStrike();
                               })),
                           3),
            call([self] {
                if (self)
                    self->onStrikesDone();
            })));
    // The drag is released at once while the strikes go on: they run on the resting place in the
    // popup, not on the dragged copy.
    dropConsumed();
    return true;
}

// Empties the mouth at once, starts the eating face and calls done after the chewing time. The
// mouth must not be null; callers make sure by comparing opacityOf(mouth) with kOpacityShown
// first.
void FeedView::eatAt(Node* mouth, void (FeedView::*eat)(), Node* runner, std::function<void()> done) {
    mouth->setOpacity(kOpacityEmpty);
    (this->*eat)();
    chewFor(runner, std::move(done));
}

bool FeedView::closeWhenBothAte(Node* renAt, Node* maoAt, Node* popup) {
    // The drop handlers mark a patient who has eaten with tag -1, and both must carry it. Setting
    // the tags to 0 below keeps a later drop from closing the popup a second time for the same
    // meal.
    if (!renAt || !maoAt || renAt->getTag() != -1 || maoAt->getTag() != -1)
        return false;
    renAt->setTag(0);
    maoAt->setTag(0);
    run(getUIPart("kuangdi"), seq(ScaleTo::create(0.5, 0.0f)));
    run(popup, seq(ScaleTo::create(0.5, 0.0f)));
    return true;
}

bool FeedView::onDropKernel(Touch*, Node*) {
    // A kernel at a mouth is eaten; when both have eaten the popup closes (stage 2).
    if (!copyHidden())
        return false;
    WeakRef<FeedView> self(this);
    Node* renAt = getUIPart("ren/hetao");
    Node* maoAt = getUIPart("mao/hetao");
    if (opacityOf(renAt) == kOpacityShown) {
        if (Node* bubble = getUIPart("renxiangfa")) {
            // The pulse has to stop before the bubble shrinks to 0; the child's wish for the
            // walnut is fulfilled.
            bubble->stopAllActions();
            bubble->runAction(ScaleTo::create(0.5, 0.0f));
        }
        renAt->setTag(-1);
        eatAt(renAt, &FeedView::addRoleChiDongXi, renAt, [self] {
            if (self)
                self->addRoleZhengChang();
        });
    }
    if (opacityOf(maoAt) == kOpacityShown) {
        maoAt->setTag(-1);
        eatAt(maoAt, &FeedView::addMaoChiDongXi, maoAt, [self] {
            if (self)
                self->addMaoZhengChang();
        });
    }
    // This runs as soon as the second kernel is dropped, so the popup closes and stage 2 begins
    // while that patient is still chewing.
    if (closeWhenBothAte(renAt, maoAt, getUIPart("zahetao"))) {
        if (Node* bubble = getUIPart("maoxiangfa")) {
            // onInit left the cat's bubble at scale 0; setting it to 1 makes it appear at once
            // before the pulse takes over.
            bubble->setScale(1.0f);
            addXiangFaPulse(bubble);
        }
        setStage(2);
    }
    dropConsumed();
    return true;
}

bool FeedView::onDropCatFood(Touch*, Node*) {
    // Cat food at a mouth is eaten; the first bowls move the stage on (3, then 4).
    if (!copyHidden())
        return false;
    WeakRef<FeedView> self(this);
    // The stage moves on in the done callbacks, after 1.5 s of chewing, and not at the drop
    // itself.
    if (Node* cat = getUIPart("mao/maoliang"); opacityOf(cat) == kOpacityShown)
        eatAt(cat, &FeedView::addMaoChiDongXi, getUINode(), [self] {
            if (self)
                self->onCatFinished();
        });
    if (Node* child = getUIPart("ren/maoliang"); opacityOf(child) == kOpacityShown)
        eatAt(child, &FeedView::addRoleChiDongXi, getUINode(), [self] {
            if (self)
                self->onChildFinished();
        });
    // False even after a meal, so the spoon goes through onDropEnd like a missed drop and the bowl
    // stays available for more.
    return false;
}

bool FeedView::onSwipeTearLine(Touch* touch, Node* drop) {
    // A swipe to the right and down over the tear line opens the bag.
    const Vec2 end = touch->getLocation();
    // y grows upwards, so a downward swipe ends at a smaller y. From (400, 300), ending at (520,
    // 280) opens the bag, while (520, 310) does not. There is no minimum length.
    if (end.x <= tearStartX_ || end.y >= tearStartY_)
        return false;
    setVisibleTo(getUIPart("kailingshi/lingshikai_"), false);
    // The hidden tear line doubles as the record that the bag is open: onTouchSnacks checks it
    // before giving out snacks.
    setVisibleTo(drop, false);
    dropConsumed();
    if (Node* hint = getUIPart("kailingshi/tishi")) {
        // The hint may be anywhere in its loop, so it is stopped, put back and made invisible.
        hint->stopAllActions();
        hint->setPosition(hintHome_);
        hint->setOpacity(kOpacityEmpty);
    }
    removeHui();
    ToviEffectLayer::getInstance()->addMoveHead(getUIPart("kailingshi/lingshi"), getUIPart("ren/lingshi"));
    return true;
}

bool FeedView::onDropSnacks(Touch*, Node*) {
    // Snacks at a mouth are eaten; when both have eaten the popup closes (stage -1).
    if (!copyHidden())
        return false;
    WeakRef<FeedView> self(this);
    Node* renAt = getUIPart("ren/lingshi");
    Node* maoAt = getUIPart("mao/lingshi");
    Node* snacks = getUIPart("kailingshi/lingshi");
    if (opacityOf(renAt) == kOpacityShown) {
        renAt->setTag(-1);
        // After one patient has eaten, the hint points from the snacks to the other one's mouth;
        // the closing branch below removes it when both are done.
        ToviEffectLayer::getInstance()->addMoveHead(snacks, maoAt);
        eatAt(renAt, &FeedView::addRoleChiDongXi, getUINode(), [self] {
            if (!self)
                return;
            self->addRoleZhengChang();
            if (Node* bubble = self->getUIPart("renxiangfa")) {
                bubble->stopAllActions();
                bubble->runAction(ScaleTo::create(0.5, 0.0f));
            }
        });
    }
    if (opacityOf(maoAt) == kOpacityShown) {
        maoAt->setTag(-1);
        ToviEffectLayer::getInstance()->addMoveHead(snacks, renAt);
        // The two end differently: the child returns to "zhengchang" and its bubble closes, while
        // the cat is left with "bukaixin".
        eatAt(maoAt, &FeedView::addMaoChiDongXi, getUINode(), [self] {
            if (self)
                self->addMaoBuKaiXin();
        });
    }
    // Closing also swaps the bag on the table for the opened one. No touch case asks for stage -1,
    // so the walnut, the box and the snacks stop responding, while the full bowl and the table
    // food can still be used.
    if (closeWhenBothAte(renAt, maoAt, getUIPart("kailingshi"))) {
        setVisibleTo(getUIPart("zhuomian/lingshi/lingshidai1"), false);
        if (Node* opened = getUIPart("zhuomian/kailingshi_")) {
            opened->setOpacity(kOpacityShown);
            setVisibleTo(opened->getChildByName("lingshikai_"), false);
        }
        ToviEffectLayer::getInstance()->removeMoveHead();
        setStage(-1);
    }
    return false;
}

bool FeedView::onDropTableFood(Touch*, Node*) {
    // Strawberries, cakes and apples at one or both mouths are eaten.
    if (!copyHidden())
        return false;
    struct Patient {
        const char* mouth;
        void (FeedView::*eat)();
        void (FeedView::*done)();
    };
    WeakRef<FeedView> self(this);
    // Both patients are checked, since one drag may have filled both mouths; each that holds food
    // eats on its own.
    for (const Patient& who :
         {Patient{"ren/qita", &FeedView::addRoleChiDongXi, &FeedView::addRoleZhengChang},
          Patient{"mao/qita", &FeedView::addMaoChiDongXi, &FeedView::addMaoZhengChang}}) {
        Node* at = getUIPart(who.mouth);
        if (opacityOf(at) != kOpacityShown)
            continue;
        WeakRef<Node> weak(at);
        // The bite shrinks and fades within 0.3 s instead of vanishing as in eatAt. The scale is
        // then set back to 1, or the next food shown at this mouth would be invisible at scale 0.
        at->runAction(seq(spawn(ScaleTo::create(0.3, 0.0f), FadeTo::create(0.3, kOpacityEmpty)), call([weak] {
                              if (Node* n = weak.get())
                                  n->setScale(1.0f);
                          })));
        (this->*who.eat)();
        chewFor(getUINode(), [self, done = who.done] {
            if (FeedView* view = self.get())
                (view->*done)();
        });
    }
    // False lets onDropEnd finish the drag. The food on the plate is not marked as used, so it can
    // be picked up again.
    return false;
}
