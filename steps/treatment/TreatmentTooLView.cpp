// TreatmentTooLView: the tray's entrances and exits, and what each tool does when it is
// dragged, chosen by the table of tools.
#include "steps/treatment/TreatmentTooLView.h"

#include "economy/ToviLockManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"
#include "steps/treatment/TreatmentView.h"

#include <engine/Actions.h>
#include <engine/ParticleSystem.h>

#include <array>

using namespace engine;

// Runs the tray as a chain of tools. A touch picks an entry of the tool table and starts dragging
// a copy, each move hands the computed tip to that entry's work function, and the lift calls its
// finish function, which may send the tool out and the next one in. The work acts on nodes of
// TreatmentView looked up at each call, so most progress lives in their opacity and in which
// children remain; the tray itself keeps the spray counts, the teeth placed and the names of
// departed tools. Slots are tied and armed here but pulled in TreatmentView.
WeakRef<TreatmentTooLView> TreatmentTooLView::TreatmentTooLViewInstance;

namespace {
const Vec2 kArrival{512.0f, 64.62f};  // the middle of the tray
constexpr float kAway = 1200.0f;      // right of the layout, where tools leave to
constexpr float kToothAwayY = 64.62f; // the new-tooth tool leaves at its arrival height
const Vec2 kPanelIn{940.0f, 279.35f};
constexpr float kPanelY = 279.35f;
constexpr double kSlide = 0.5;
constexpr double kDoneWait = 0.5;
constexpr float kWobble = 20.0f;
// Rubbing tools reach what lies within this square around their tip.
constexpr float kRubMargin = 50.0f;
constexpr int kRubStep = 5;
constexpr int kSprayStep = 2;
constexpr int kNewTeeth = 10;

// Opacity doubles as state: 255 is shown, 1 is waiting to be revealed and 0 is worked away. The
// tests compare exact values, so 1 and 0 are not interchangeable: placeTooth fills only teeth at
// 1, while the finish tests for tongues and puddles wait for 0.
constexpr unsigned char kShown = 255;
constexpr unsigned char kUnseen = 1;
constexpr unsigned char kGone = 0;
// Toy numbers with a picture of their own on a slot.
constexpr int kRocket = 2;
constexpr int kPlane = 3;
// A slot armed by the confirm button: a tap on its toy pulls the tooth.
constexpr int kArmed = -1;

// Null when no treatment view is live, so callers test the result before using it.
Node* scene(const std::string& path) {
    TreatmentView* view = TreatmentView::TreatmentViewInstance.get();
    return view ? view->getUIPart(path) : nullptr;
}

std::string facePart(const TreatmentView::Patient& patient, const char* part) {
    return std::string(patient.face) + "/" + part;
}

// A missing group does not count as empty, so a failed lookup cannot make a tool's work look
// finished.
bool isEmpty(const Node* group) {
    return group && group->getChildrenCount() == 0;
}

bool at(const Node* node, unsigned char opacity) {
    return node && node->getOpacity() == opacity;
}

Node* child(const Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

void setChildOpacity(const Node* parent, const char* name, unsigned char opacity) {
    if (Node* node = child(parent, name))
        node->setOpacity(opacity);
}

// Visits the extraction slots of the child, then of the cat, until `visit(patient, slot)` says
// it is done; whether it was.
template <typename Visit> bool visitSlots(Visit visit) {
    // The slots are walked in place, so a visitor must not add or remove slots. A visitor that
    // returns false throughout sees the slots of both patients, as showToyHints relies on.
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao}) {
        Node* slots = scene(patient->slots);
        if (!slots)
            continue;
        for (const auto& slot : slots->getChildren())
            if (visit(*patient, slot.get()))
                return true;
    }
    return false;
}

// The slide of a tool (it wobbles) or of the upright toy panel to its exit: the fixed one, or
// just outside a window wider than it, so that what has left is out of sight and reach.
RefPtr<Action> slideAway(const Node* node, float y, ToviScreenManager::Turning turning) {
    const Vec2 exit{ToviScreenManager::getScreenOutsideX(node, kAway, turning), y};
    return EaseBackIn::create(MoveTo::create(kSlide, exit));
}
} // namespace

// In the order the tray tests them; the toys of the panel come between these and the new tooth.
using T = TreatmentTooLView;
// The name is both the layout node that getTool looks up and the key by which toolOf finds the
// entry again during a drag, so it has to match the layout. The two numbers place the tip relative
// to the finger, as fractions of the copy's size.
const std::array<T::Tool, 5> T::kCleaningTools{{
    {"dianzuan", "3/shiyong/dianzuan.png", 0.73, 0.51, &T::setUpDrill, &T::drill, &T::drillDone},
    {"gouzi", "3/shiyong/gouzi.png", 0.78, 0.76, &T::setUpHook, &T::scrape, &T::hookDone},
    {"sixian", "3/shiyong/sixian1.png", 0.5, 0.5, &T::setUpString, &T::tieString, &T::stringDone},
    {"xiaozhongpenwu", "3/shiyong/penwu1.png", 0.5, 0.5, &T::setUpSpray, &T::spray, &T::sprayDone},
    {"xishuiqiang", "3/shiyong/xishuiqiang.png", 0.5, -0.5, nullptr, &T::suck, &T::suctionDone},
}};
// A toy copies its own picture; toys and the new tooth work at the finger itself.
const T::Tool T::kToy{"wanju", "", 0, 0, nullptr, &T::attachToy, nullptr};
const T::Tool T::kNewTooth{"yachi", "3/shiyong/yahao6.png", 0, 0, nullptr, &T::placeTooth, &T::teethDone};

void TreatmentTooLView::onRun() {
    addUINode(ToviReaderManager::getNodeFromStudio("3_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL));
    TreatmentTooLViewInstance = this;
    if (Node* panel = getTool("wanju_ui")) {
        for (const auto& toy : panel->getChildren())
            ToviLockManager::getInstance()->addNodeLock(toy.get());
        // Scale 0 keeps the confirm button out of sight until attachToy starts it pulsing.
        if (Node* confirm = panel->getChildByName("duigou2"))
            confirm->setScale(0);
    }
}

Node* TreatmentTooLView::getTool(const std::string& name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

// ---- entrances and exits

void TreatmentTooLView::enter(const char* name) {
    ToviSoundManager::getInstance()->onPlayEffect("daojuchuxian.mp3");
    Node* tool = getTool(name);
    if (!tool)
        return;
    WeakRef<Node> weak(tool);
    // RotateTo takes absolute angles, so the tool swings between -20 and 20 degrees, half a second
    // each way, and does not drift. The wobble is started by a callback after the slide, when the
    // tool may be gone, hence the weak reference.
    tool->runAction(seq(MoveTo::create(kSlide, kArrival), call([weak] {
                            if (Node* t = weak.get())
                                t->runAction(forever(seq(RotateTo::create(kSlide, -kWobble),
                                                         RotateTo::create(kSlide, kWobble))));
                        })));
}

void TreatmentTooLView::leave(Node* tool, void (TreatmentTooLView::*next)(), double wait, float y) {
    // The insertion reports false for a name already in the set. The name goes in before the delay
    // starts, so a second lift during the wait cannot queue another exit or bring the next tool in
    // twice.
    if (!tool || !departed_.insert(tool->getName()).second)
        return;
    WeakRef<TreatmentTooLView> self(this);
    // With a wait of 0.5 the next tool starts to enter one second after the lift: half a second of
    // delay, then half a second of slide.
    tool->runAction(seq(delay(wait), slideAway(tool, y, ToviScreenManager::Turning::Any), call([self, next] {
                            if (TreatmentTooLView* tray = self.get())
                                (tray->*next)();
                        })));
}

// ---- touch began: which tool, and its set-up

bool TreatmentTooLView::pickUp(Touch* touch, const Tool& tool, Node* node) {
    // The drag must start first, because the set-up functions change the copy that it creates.
    startDrag(touch, node, tool.picture);
    if (tool.setUp)
        (this->*tool.setUp)();
    return true;
}

bool TreatmentTooLView::onTouchBegan(Touch* touch, Event*) {
    // One drag at a time: while a tool is held, a further finger is refused here and the work in
    // progress is left alone.
    if (getDropNode())
        return false;
    const Vec2 at = touch->getLocation();
    for (const Tool& tool : kCleaningTools)
        if (Node* node = getTool(tool.name); getIsClickNode(node, at))
            return pickUp(touch, tool, node);
    Node* panel = getTool("wanju_ui");
    if (panel)
        for (const auto& toy : panel->childrenSnapshot()) {
            if (!getIsClickNode(toy.get(), at))
                continue;
            if (toy->getName() == "duigou2")
                return onConfirm(panel, toy.get());
            // A tap on a locked toy is claimed but starts no drag, so the moves and the lift that
            // follow find no dropped node and do nothing.
            if (ToviLockManager::getInstance()->getNodeIsLock(toy.get())) {
                ToviLockManager::getInstance()->onClickNodeLock(toy.get());
                return true;
            }
            return pickUp(touch, kToy, toy.get());
        }
    if (Node* node = getTool(kNewTooth.name); getIsClickNode(node, at))
        return pickUp(touch, kNewTooth, node);
    return false;
}

// Marks the parts still to be treated on the first patient whose group has children left. A part
// at opacity 0 is only waiting for its removal and gets no mark. The move is cast to HEADMOVE, so
// callers must pass one of that enum's values.
void TreatmentTooLView::hintOn(const char* group, int move) {
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao}) {
        Node* parts = scene(facePart(*patient, group));
        if (!parts)
            continue;
        for (const auto& part : parts->getChildren())
            if (part->getOpacity() != kGone)
                effect->addInstructHead(part.get(), HEAD_TOP, static_cast<HEADMOVE>(move), false);
        // The cat is pointed at only once the child has nothing left.
        if (!isEmpty(parts))
            break;
    }
}

void TreatmentTooLView::setUpDrill() {
    // The anchor's 0.73 is also the drill's tipX in the table: the tip lies 0.73 widths left of
    // the finger, as far as the copy's left edge lies from its anchor. Change the two together.
    if (Sprite* copy = getDropingView())
        copy->setAnchorPoint({0.73f, 0.25f});
    hintOn("heidong", HEAD_MOVE_UP);
}

void TreatmentTooLView::setUpHook() {
    // Anchor and table agree on the picture's upper left corner: it lies 0.78 widths left of the
    // anchor and 1 - 0.24 = 0.76 heights above it, which are the hook's tipX and tipY.
    if (Sprite* copy = getDropingView())
        copy->setAnchorPoint({0.78f, 0.24f});
    hintOn("wugou", HEAD_MOVE_DOWN);
}

// A tooth in a slot stays at opacity 1 until TreatmentView pulls it and raises it to 255, so a
// slot already flying out gets no mark.
void TreatmentTooLView::setUpString() {
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao}) {
        Node* slots = scene(patient->slots);
        if (!slots)
            continue;
        for (const auto& slot : slots->getChildren())
            if (Node* tooth = child(slot.get(), "yachi"); at(tooth, kUnseen))
                effect->addInstructHead(tooth, HEAD_TOP, HEAD_MOVE_DOWN, false);
        if (!isEmpty(slots))
            break;
    }
}

void TreatmentTooLView::setUpSpray() {
    Sprite* copy = getDropingView();
    if (copy) {
        // As a child of the copy the mist travels with it, and its z-order of -1 draws it behind
        // the picture.
        auto mist = ParticleSystem::create("shuiqiang.plist");
        mist->setName("shuiqiang");
        mist->setPosition(2.28f, 105.01f);
        copy->addChild(mist, -1);
    }
    // The loop runs for the whole drag, whether or not a tongue is hit; onTouchEnded stops it.
    ToviSoundManager::getInstance()->onPlayLoopEffect("pentou.mp3");
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao})
        if (Node* tongue = scene(facePart(*patient, "xiaoshetou")); tongue && tongue->getOpacity() != kGone) {
            ToviEffectLayer::getInstance()->addMoveHead(copy, tongue);
            break;
        }
}

bool TreatmentTooLView::onConfirm(Node* panel, Node* confirm) {
    // The endless pulse has to stop before the scale is set, or its next step would make the
    // button visible again.
    confirm->stopAllActions();
    confirm->setScale(0);
    panel->runAction(slideAway(panel, kPanelY, ToviScreenManager::Turning::Upright));
    // Arms the first tied slot that has a visible toy and leaves any others as they are. The tag
    // is the signal to TreatmentView::onPullToy, which compares it with its own constant, so both
    // files must use the same value.
    const bool armed = visitSlots([](const TreatmentView::Patient&, Node* slot) {
        if (slot->getOpacity() != kShown)
            return false;
        // After attachToy one of these three pictures is at 255 and the others are at 1, so the
        // hint lands on the toy the player actually sees.
        for (const char* toy : {"wanju", "huojian", "feiji"})
            if (Node* shownToy = child(slot, toy); at(shownToy, kShown)) {
                ToviEffectLayer::getInstance()->addClickHead(shownToy, HEAD_CENTER);
                slot->setTag(kArmed);
                return true;
            }
        return false;
    });
    // Once a slot is armed the tap goes on to the view beneath, where the armed toy waits.
    return !armed;
}

// ---- touch moved: the work under the tip

const TreatmentTooLView::Tool* TreatmentTooLView::toolOf(const Node* node) const {
    for (const Tool& tool : kCleaningTools)
        if (node->getName() == tool.name)
            return &tool;
    // The toys share one name and are told apart by their tags, which attachToy reads.
    if (node->getName() == kToy.name)
        return &kToy;
    if (node->getName() == kNewTooth.name)
        return &kNewTooth;
    return nullptr;
}

Vec2 TreatmentTooLView::tipOf(const Tool& tool, Vec2 finger) const {
    const Sprite* copy = getDropingView();
    if (!copy)
        return finger;
    const Size size = copy->getContentSize();
    // For a drill copy 100 wide and 200 high at scale 1, a finger at (500, 300) gives a tip at
    // (500 - 73, 300 + 102) = (427, 402). The suction gun's negative tipY puts its tip below the
    // finger instead, and zeros leave it at the finger.
    const double x = finger.x - tool.tipX * size.width * copy->getScaleX();
    const double y = finger.y + tool.tipY * size.height * copy->getScaleY();
    return {static_cast<float>(x), static_cast<float>(y)};
}

void TreatmentTooLView::onTouchMoved(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    const Tool* tool = toolOf(dropped);
    // The tip comes from the finger and the copy's size, not from the copy's position, so the work
    // can run before the copy is moved. A node that matches no entry simply follows the finger.
    if (!tool || (this->*tool->work)(tipOf(*tool, touch->getLocation())))
        onDropMove(touch);
}

// One move wears down each part in reach on both patients, so parts that lie close together fade
// together.
void TreatmentTooLView::rubAway(const char* group, const char* sound, Vec2 tip) {
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao}) {
        Node* parts = scene(facePart(*patient, group));
        if (!parts)
            continue;
        for (const auto& part : parts->childrenSnapshot()) {
            if (part->getOpacity() == kGone || !getIsClickNodeRect(part.get(), tip, kRubMargin))
                continue;
            ToviEffectLayer::getInstance()->removeInstructHead();
            // Each move over a part takes 5 from its opacity: starting at 255 it is at 5 after 50
            // moves, and the 51st takes the other branch. The strict comparison keeps the
            // subtraction from reaching 0 without the removal.
            if (part->getOpacity() > kRubStep) {
                part->setOpacity(static_cast<unsigned char>(part->getOpacity() - kRubStep));
            } else {
                // Opacity 0 is set at once so that moves arriving before the removal action has
                // run skip this part and do not finish it a second time.
                part->setOpacity(kGone);
                // The removal is what empties the group, and drillDone and hookDone look at the
                // child count, not at opacity.
                part->runAction(RemoveSelf::create());
                ToviEffectManager::getInstance()->addFinishedPar(part.get());
            }
            ToviSoundManager::getInstance()->onPlayEffect(sound);
        }
    }
}

bool TreatmentTooLView::drill(Vec2 tip) {
    rubAway("heidong", "tixudao.mp3", tip);
    return true;
}

bool TreatmentTooLView::scrape(Vec2 tip) {
    rubAway("wugou", "gouzhi.mp3", tip);
    return true;
}

void TreatmentTooLView::sprayTongue(const char* face, int& count, Vec2 tip) {
    Node* tongue = scene(std::string(face) + "/xiaoshetou");
    if (!tongue || tongue->getOpacity() == kGone || !getIsClickNode(tongue, tip))
        return;
    ToviEffectLayer::getInstance()->removeMoveHead();
    // The count is held per patient and survives a lift, so spraying resumes where it stopped. It
    // grows by 2 a move, reaching 100 after 50 moves on the tongue, and stops once the tongue's
    // opacity is 0.
    count += kSprayStep;
    if (TreatmentView* view = TreatmentView::TreatmentViewInstance.get())
        view->addJinDuTiao(tongue, kGone, count);
}

bool TreatmentTooLView::spray(Vec2 tip) {
    sprayTongue(TreatmentView::kRen.face, renSpray_, tip);
    sprayTongue(TreatmentView::kMao.face, maoSpray_, tip);
    return true;
}

bool TreatmentTooLView::suck(Vec2 tip) {
    for (const char* saliva : {"renkoushui", "maokoushui"}) {
        Node* group = scene(saliva);
        Node* puddle = child(group, "kouishui");
        if (!getIsClickNode(puddle, tip))
            continue;
        // The test comes before the subtraction, so the unsigned opacity cannot wrap below zero: a
        // full puddle goes from 255 to 5 in 50 moves and is finished by the next. The puddle stays
        // in the scene at 0, which is what suctionDone looks for.
        if (puddle->getOpacity() < kRubStep + 1) {
            puddle->setOpacity(kGone);
            ToviEffectManager::getInstance()->addFinishedPar(puddle);
            if (Node* mark = child(group, "tanhao")) {
                // The mark jumps in an endless action started by welling, which has to be stopped
                // as well as hidden.
                mark->stopAllActions();
                mark->setOpacity(kUnseen);
            }
        } else {
            puddle->setOpacity(static_cast<unsigned char>(puddle->getOpacity() - kRubStep));
            ToviSoundManager::getInstance()->onPlayEffect("zhenguan.mp3");
        }
    }
    return true;
}

bool TreatmentTooLView::tieString(Vec2 tip) {
    Sprite* copy = getDropingView();
    // A hidden copy means the string was already used in this drag, so one drag ties at most one
    // slot.
    if (!copy || !copy->isVisible())
        return true;
    const bool tied = visitSlots([&](const TreatmentView::Patient&, Node* slot) {
        if (!getIsClickNode(child(slot, "yachi"), tip))
            return false;
        ToviEffectLayer::getInstance()->removeInstructHead();
        // The slot's own opacity of 255 is the sign that it is tied; attachToy, onConfirm and the
        // pull in TreatmentView all require it. Hiding the copy below is how stringDone learns
        // that the drag succeeded.
        slot->setOpacity(kShown);
        setChildOpacity(slot, "sixian", kShown);
        copy->setVisible(false);
        return true;
    });
    return !tied;
}

bool TreatmentTooLView::attachToy(Vec2 finger) {
    Sprite* copy = getDropingView();
    // The dropped node is known to exist, since onTouchMoved checks it before calling any work
    // function. Its tag is the toy's number.
    const int number = getDropNode()->getTag();
    if (!copy || !copy->isVisible())
        return true;
    bool follows = true;
    visitSlots([&](const TreatmentView::Patient& patient, Node* slot) {
        Node* toy = child(slot, "wanju");
        if (!getIsClickNode(toy, finger) || slot->getOpacity() != kShown)
            return false;
        // The rocket has its own picture on both patients, the plane only on the cat. Toy 3 on a
        // child's slot therefore loads wanju3.png into the ordinary toy, while on a cat's slot the
        // ordinary toy drops to 1 and "feiji" rises to 255.
        const bool rocket = number == kRocket;
        const bool plane = patient.withPlane && number == kPlane;
        if (!rocket && !plane)
            if (auto* picture = dynamic_cast<Sprite*>(toy))
                picture->setTexture("3/shiyong/wanju" + std::to_string(number) + ".png");
        // Even when another picture replaces it, this node remains the area that drops and pulling
        // taps are tested against, so it is dimmed to 1 and not removed.
        toy->setOpacity(rocket || plane ? kUnseen : kShown);
        setChildOpacity(slot, "huojian", rocket ? kShown : kUnseen);
        if (patient.withPlane)
            setChildOpacity(slot, "feiji", plane ? kShown : kUnseen);
        copy->setVisible(false);
        ToviEffectLayer::getInstance()->removeMoveHead();
        if (Node* confirm = child(getTool("wanju_ui"), "duigou2"))
            confirm->runAction(forever(seq(ScaleTo::create(kSlide, 1.2f), ScaleTo::create(kSlide, 1.0f))));
        // On a cat's slot the hidden copy still follows the finger.
        follows = patient.withPlane;
        return true;
    });
    return follows;
}

bool TreatmentTooLView::placeTooth(Vec2 finger) {
    Sprite* copy = getDropingView();
    for (const TreatmentView::Patient* patient : {&TreatmentView::kRen, &TreatmentView::kMao}) {
        Node* teeth = scene(facePart(*patient, "yachi"));
        if (!teeth)
            continue;
        for (const auto& tooth : teeth->getChildren()) {
            // A tooth at opacity 1 is a gap left by a pulled tooth; teeth at other opacities are
            // passed over. The copy's visibility is tested again for each tooth, so once one is
            // placed the rest of both loops does nothing.
            if (!copy || !copy->isVisible() || tooth->getOpacity() != kUnseen ||
                !getIsClickNode(tooth.get(), finger))
                continue;
            tooth->setOpacity(kShown);
            ++teethPlaced_;
            ToviEffectManager::getInstance()->addFinishedPar(tooth.get());
            copy->setVisible(false);
        }
    }
    return true;
}

// ---- touch ended: is the tool's work done?

void TreatmentTooLView::onTouchEnded(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped)
        return;
    ToviSoundManager::getInstance()->onStopLoopEffect("pentou.mp3");
    const Tool* tool = toolOf(dropped);
    // True means the finish function has already consumed the drag, so onDropEnd must not run as
    // well. Toys have no finish function and go straight to onDropEnd.
    if (tool && tool->finish && (this->*tool->finish)())
        return;
    onDropEnd(touch);
}

bool TreatmentTooLView::drillDone() {
    // Both patients must be done, and the test is repeated at each lift of the drill. Returning
    // false still lets the copy end its drag normally while the tool itself departs.
    if (isEmpty(scene("ren/face/heidong")) && isEmpty(scene("mao/face/heidong")))
        leave(getTool("dianzuan"), &TreatmentTooLView::addGouZi, kDoneWait);
    return false;
}

bool TreatmentTooLView::hookDone() {
    if (isEmpty(scene("ren/face/wugou")) && isEmpty(scene("mao/face/wugou")))
        leave(getTool("gouzi"), &TreatmentTooLView::addXiaoZhongPenWu, kDoneWait);
    return false;
}

bool TreatmentTooLView::sprayDone() {
    // Tongues are judged by opacity because, unlike cavities and dirt, they are not removed by the
    // tray.
    if (at(scene("ren/face/xiaoshetou"), kGone) && at(scene("mao/face/xiaoshetou"), kGone))
        leave(getTool("xiaozhongpenwu"), &TreatmentTooLView::addSiXian, kDoneWait);
    return false;
}

void TreatmentTooLView::showToyHints() {
    Node* panel = getTool("wanju_ui");
    Node* firstToy = child(panel, "wanju");
    ToviEffectLayer* effect = ToviEffectLayer::getInstance();
    visitSlots([&](const TreatmentView::Patient& patient, Node* slot) {
        // The child's hint points at the toy's place, the cat's at the slot itself.
        if (slot->getOpacity() == kShown)
            effect->addMoveHead(firstToy, patient.withPlane ? slot : child(slot, "wanju"));
        return false;
    });
}

bool TreatmentTooLView::stringDone() {
    Sprite* copy = getDropingView();
    // A copy still visible tied nothing, so the lift is left to the ordinary end of a drag.
    if (!copy || copy->isVisible())
        return false;
    // A slot is tied: the copy is done with, and the string stays hidden until the tooth is out.
    dropConsumed();
    if (Node* panel = getTool("wanju_ui")) {
        WeakRef<TreatmentTooLView> self(this);
        // The hints wait for the slide to end because they start from a toy, which moves with the
        // panel until then.
        panel->runAction(seq(EaseBackOut::create(MoveTo::create(kSlide, kPanelIn)), call([self] {
                                 if (TreatmentTooLView* tray = self.get())
                                     tray->showToyHints();
                             })));
    }
    return true;
}

void TreatmentTooLView::welling(const char* saliva) {
    Node* group = scene(saliva);
    Node* puddle = child(group, "kouishui");
    // A puddle that has left opacity 1 is filling, full or already sucked away, and is not started
    // again by later lifts.
    if (!at(puddle, kUnseen))
        return;
    WeakRef<Node> weak(group);
    puddle->runAction(seq(FadeTo::create(1.5, kShown), call([weak] {
                              Node* mark = child(weak.get(), "tanhao");
                              if (!mark)
                                  return;
                              mark->setOpacity(kShown);
                              // Jumping to its own position makes the mark hop 50 units up and
                              // land where it was, twice a second.
                              mark->runAction(forever(JumpTo::create(0.5, mark->getPosition(), 50, 1)));
                          })));
}

bool TreatmentTooLView::teethDone() {
    // A drag places at most one tooth and each lift runs this test, so the count cannot pass 10
    // unnoticed.
    if (teethPlaced_ != kNewTeeth)
        return false;
    welling("renkoushui");
    welling("maokoushui");
    leave(getTool("yachi"), &TreatmentTooLView::addXiShuiQiang, 0, kToothAwayY);
    return false;
}

void TreatmentTooLView::endStep() {
    Node* gun = getTool("xishuiqiang");
    if (gun)
        gun->runAction(slideAway(gun, kAwayY, ToviScreenManager::Turning::Any));
    ToviButtonLayer* buttons = ToviButtonLayer::getInstance();
    // The hidden next button serves as the once-only guard: later lifts of the gun can bring
    // control here again, but the trophy is opened only when the button is first shown.
    if (buttons->getNextButton() && !buttons->getNextButton()->isVisible()) {
        buttons->onNextVisible(true);
        TrophyManager::getInstance()->onOpenTrophy(3);
    }
}

bool TreatmentTooLView::suctionDone() {
    if (!at(scene("renkoushui/kouishui"), kGone) || !at(scene("maokoushui/kouishui"), kGone))
        return false;
    if (Node* gun = getTool("xishuiqiang")) {
        WeakRef<TreatmentTooLView> self(this);
        // The delay runs as an action of the gun, and the tray is held weakly because it may be
        // gone when the half second is over.
        gun->runAction(seq(delay(kDoneWait), call([self] {
                               if (TreatmentTooLView* tray = self.get())
                                   tray->endStep();
                           })));
    }
    return false;
}
