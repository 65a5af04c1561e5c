// TreatmentView: building the scene, the germs' wandering and their taps, the pulling toys'
// flight and the progress bar.
#include "steps/treatment/TreatmentView.h"

#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"
#include "steps/treatment/TreatmentTooLView.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace engine;

// Builds the treatment scene, keeps the germs moving and acts on taps, while the tool tray works
// on the same nodes from above. Control passes back and forth: the last germ's removal brings in
// the first tool, the tray ties and arms extraction slots, and a tap here pulls an armed slot and
// opens the gap that the new tooth fills. Once no slots remain the string leaves. Progress is
// stored in the nodes: opacity for shown or waiting, a slot's tag for armed or flying, and child
// counts for what is left.
WeakRef<TreatmentView> TreatmentView::TreatmentViewInstance;

// A pulled slot of the child flies to x 1400, one of the cat to x -400, both in the coordinates of
// the slot's parent. The last four numbers bound the area in which the germs wander.
const TreatmentView::Patient TreatmentView::kRen{"ren/face", "baya",  1400.0f, false,
                                                 86.94f,     280.19f, 58.01f,  107.02f};
const TreatmentView::Patient TreatmentView::kMao{"mao/face", "maobaya", -400.0f, true,
                                                 155.73f,    300.0f,    44.59f,  89.7f};

namespace {
// Germs wander at this many units a second along the longer axis of each leg.
constexpr float kGermSpeed = 50.0f;
constexpr double kGermFade = 0.5;
constexpr double kSlotFlight = 0.5;
constexpr unsigned char kShown = 255;
constexpr unsigned char kUnseen = 1;
// An extraction slot armed by the confirm button, and a cat's slot on its way out.
constexpr int kArmed = -1;
constexpr int kFlying = -2;

// A whole number drawn uniformly from [from, to), truncated toward zero.
float wanderCoordinate(float from, float to) {
    // Adding 1.0 as a double keeps the share below 1 and avoids integer overflow where RAND_MAX is
    // the largest int. From 86.94 to 280.19, a share of 0.5 gives 183.565, cut to 183.
    const double share = std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
    return std::trunc(static_cast<float>(from + (to - from) * share));
}

bool shown(const Node* slot, const char* child) {
    const Node* node = slot->getChildByName(child);
    return node && node->getOpacity() == kShown;
}

void setUnseen(Node* slot, const char* child) {
    if (Node* node = slot->getChildByName(child))
        node->setOpacity(kUnseen);
}

bool isEmpty(const Node* group) {
    return group && group->getChildrenCount() == 0;
}
} // namespace

void TreatmentView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio("3_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(ToviReaderManager::getNodeFromStudio("3.csb", ALIGN_CENTER, SCALE_SMALL));
    // The tray lies above the content, so it is asked for every touch first.
    addChild(TreatmentTooLView::create());
    onInitSound();
    // Must follow the adding of the layout, since it looks up its parts there.
    onInit();
    // Until this is set the tray's scene lookups yield null, so the tray cannot touch the scene
    // before it has been prepared.
    TreatmentViewInstance = this;
}

void TreatmentView::onInitSound() {
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    for (const char* name : {"guaiwu.mp3", "hecai.mp3", "tumo.mp3", "qubanshuang.mp3", "dingzi.mp3",
                             "chi.mp3", "tuodongchenggong.mp3", "zhenguan.mp3"})
        sound->onPreloadEffect(name);
}

void TreatmentView::onInit() {
    if (Node* frame = getUIPart("jindutiao"))
        frame->setScale(0);
    // Opacity 1 is the exact value the tray's welling function expects before it lets a puddle
    // fill.
    for (const char* saliva : {"renkoushui", "maokoushui"})
        if (Node* group = getUIPart(saliva))
            for (const auto& child : group->getChildren())
                child->setOpacity(kUnseen);
    for (const Patient* patient : {&kRen, &kMao})
        if (Node* slots = getUIPart(patient->slots))
            for (const auto& slot : slots->getChildren()) {
                // Slot and children are dimmed separately because they are revealed separately:
                // tying shows the slot and its string, a toy appears later, and the tooth only
                // when it is pulled.
                slot->setOpacity(kUnseen);
                for (const auto& child : slot->getChildren())
                    child->setOpacity(kUnseen);
            }
    for (const Patient* patient : {&kRen, &kMao})
        if (Node* germs = getUIPart(std::string(patient->face) + "/xijun"))
            for (const auto& germ : germs->getChildren())
                addXiJunAction(germ.get(), *patient);
}

// ---- germs

void TreatmentView::addRenXiJunAction(Node* germ) {
    addXiJunAction(germ, kRen);
}

void TreatmentView::addMaoXiJunAction(Node* germ) {
    addXiJunAction(germ, kMao);
}

void TreatmentView::addXiJunAction(Node* germ, const Patient& patient) {
    if (!germ)
        return;
    germ->setVisible(true);
    WeakRef<TreatmentView> self(this);
    WeakRef<Node> weak(germ);
    // The patient is kept as a plain pointer through the endless chain of legs, so it must outlive
    // the germ's actions; kRen and kMao are static and do.
    const Patient* who = &patient;
    germ->runAction(call([self, weak, who] {
        Node* g = weak.get();
        if (!g)
            return;
        const float tx = wanderCoordinate(who->xFrom, who->xTo);
        const float ty = wanderCoordinate(who->yFrom, who->yTo);
        const Vec2 at = g->getPosition();
        // A leg from (100, 60) to (200, 80) has a longer axis of 100 units and so takes 2 seconds.
        // When it ends, the callback starts the next leg with a new target, for as long as view
        // and germ exist.
        const int d = std::max(std::abs(static_cast<int>(tx - at.x)), std::abs(static_cast<int>(ty - at.y)));
        g->runAction(
            seq(MoveTo::create(static_cast<float>(d) / kGermSpeed, Vec2{tx, ty}), call([self, weak, who] {
                    if (TreatmentView* view = self.get())
                        view->addXiJunAction(weak.get(), *who);
                })));
    }));
}

bool TreatmentView::onKillGerm(Vec2 at, const Patient& patient) {
    Node* germs = getUIPart(std::string(patient.face) + "/xijun");
    if (!germs)
        return false;
    for (const auto& germ : germs->getChildren()) {
        if (!getIsClickNode(germ.get(), at))
            continue;
        // Stops the wandering before the fade is queued; in the other order the fade would be
        // cancelled too. A second tap during the fade cancels and restarts it, so onGermGone still
        // runs once for the germ.
        germ->stopAllActions();
        if (auto* sprite = dynamic_cast<Sprite*>(germ.get()))
            sprite->setTexture("3/shiyong/xijunxiaoshi" + std::to_string(germ->getTag()) + ".png");
        ToviSoundManager::getInstance()->onPlayEffect("guaiwu.mp3");
        WeakRef<TreatmentView> self(this);
        RefPtr<Node> held = germ;
        germ->runAction(seq(FadeTo::create(kGermFade, kUnseen), call([self, held] {
                                if (TreatmentView* view = self.get())
                                    view->onGermGone(held);
                            })));
        return true;
    }
    return false;
}

void TreatmentView::onGermGone(const RefPtr<Node>& germ) {
    // The germ is removed before the groups are counted, so the last one sees both empty and
    // brings in the drill.
    germ->removeFromParent();
    if (isEmpty(getUIPart("ren/face/xijun")) && isEmpty(getUIPart("mao/face/xijun")))
        if (TreatmentTooLView* tray = TreatmentTooLView::TreatmentTooLViewInstance.get())
            tray->addDianZhuan();
}

// ---- pulling toys

bool TreatmentView::onPullToy(Vec2 at, const Patient& patient) {
    Node* slots = getUIPart(patient.slots);
    if (!slots)
        return false;
    for (const auto& slot : slots->getChildren()) {
        const bool toyShown = shown(slot.get(), "wanju") || shown(slot.get(), "huojian") ||
                              (patient.withPlane && shown(slot.get(), "feiji"));
        // The ordinary toy's node is the tap area even while the rocket or plane is the picture
        // shown. The slot must also be tied, have a visible toy and string, and have been armed by
        // the confirm button.
        if (!getIsClickNode(slot->getChildByName("wanju"), at) || slot->getOpacity() != kShown || !toyShown ||
            !shown(slot.get(), "sixian") || slot->getTag() != kArmed)
            continue;
        // The cat's pull sounds first and marks its slot on the way out, so that a second tap
        // does nothing; the child's sounds once the tooth hangs and the hint has gone.
        if (patient.withPlane)
            ToviSoundManager::getInstance()->onPlayEffect("daojuchuxian.mp3");
        // The slot's tooth and the tooth in the mouth share a tag. The one in the mouth drops to
        // opacity 1, which is the gap placeTooth later fills, while its double in the slot becomes
        // visible and flies off with the toy.
        if (Node* pulled = slot->getChildByName("yachi")) {
            if (Node* teeth = getUIPart(std::string(patient.face) + "/yachi"))
                if (Node* gap = teeth->getChildByTag(pulled->getTag()))
                    gap->setOpacity(kUnseen);
            pulled->setOpacity(kShown);
        }
        if (patient.withPlane)
            slot->setTag(kFlying);
        ToviEffectLayer::getInstance()->removeClickHead();
        if (!patient.withPlane)
            ToviSoundManager::getInstance()->onPlayEffect("daojuchuxian.mp3");
        WeakRef<TreatmentView> self(this);
        // The strong reference keeps the slot alive after it is taken from its parent, because
        // onSlotGone still writes to it.
        RefPtr<Node> held = slot;
        const Patient* who = &patient;
        slot->runAction(
            seq(EaseBackIn::create(MoveTo::create(kSlotFlight, Vec2{patient.flightX, slot->getPositionY()})),
                call([self, held, who] {
                    if (TreatmentView* view = self.get())
                        view->onSlotGone(held, *who);
                })));
        return true;
    }
    return false;
}

void TreatmentView::onSlotGone(const RefPtr<Node>& slot, const Patient& patient) {
    slot->removeFromParent();
    slot->setOpacity(kUnseen);
    for (const char* toy : {"wanju", "huojian"})
        setUnseen(slot.get(), toy);
    if (patient.withPlane)
        setUnseen(slot.get(), "feiji");
    TreatmentTooLView* tray = TreatmentTooLView::TreatmentTooLViewInstance.get();
    if (!tray)
        return;
    Node* string = tray->getTool("sixian");
    // The string was hidden while a slot was being treated; showing it again lets the player tie
    // the next one, or watch it leave when none is left.
    if (string)
        string->setVisible(true);
    // The slot has already been removed above, so the last one pulled finds both groups empty and
    // hands over to the new-tooth tool.
    if (string && isEmpty(getUIPart(kRen.slots)) && isEmpty(getUIPart(kMao.slots)))
        tray->leave(string, &TreatmentTooLView::addYaChi);
}

// ---- touches

bool TreatmentView::onTouchBegan(Touch* touch, Event*) {
    // In this order; the first that acts ends the search.
    struct Tap {
        bool (TreatmentView::*handler)(Vec2, const Patient&);
        const Patient& patient;
    };
    const Tap taps[] = {{&TreatmentView::onPullToy, kRen},
                        {&TreatmentView::onPullToy, kMao},
                        {&TreatmentView::onKillGerm, kRen},
                        {&TreatmentView::onKillGerm, kMao}};
    const Vec2 at = touch->getLocation();
    for (const Tap& tap : taps)
        if ((this->*tap.handler)(at, tap.patient))
            break;
    // The touch is not claimed even when a tap acted, since nothing in this view needs the moves
    // or the lift.
    return false;
}

// ---- the progress bar

bool TreatmentView::addJinDuTiao(Node* node, int targetOpacity, int percent) {
    // The spray calls this on each move over a tongue, with target opacity 0 and that patient's
    // running count.
    return progress_.onRub(getUIPart("jindutiao"), node, targetOpacity, percent);
}
