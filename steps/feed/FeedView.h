// FeedView: the feeding step. A table full of food stands in front of the child ("ren") and
// the cat ("mao"); each patient's thought bubble shows what it wants. The player cracks a
// walnut with the hammer and knocks off its shells, feeds a kernel to each patient, pours cat
// food and spoons it to the cat and then to the child, tears open a bag of snacks for both,
// and from then on feeds strawberries, cakes and apples freely. Every food is dragged with
// the drop protocol of ToviDropView; each patient chews for 1.5 s.
//
// The stage of the sequence lives in ToviData (getRoleXiangFa): 1 the child wants a walnut,
// 0 the walnut is cracked, 2 the cat wants cat food, 3 the child wants cat food too, 4 the
// child wants a snack, -1 free feeding. Paths of the layout "1.csb" are child names joined by
// "/" from the UI node. Opacity is state (steps/StepOpacity.h): empty, used, shown.
// Depends on: kit/ToviDropView, the shell's reader, effect layer and effect manager, sound,
// game data and trophies.
#pragma once

#include "kit/ToviDropView.h"

#include <engine/Math.h>

#include <functional>
#include <optional>
#include <string_view>

class FeedView : public ToviDropView {
public:
    // The live feeding view; reads null once it is gone.
    static engine::WeakRef<FeedView> FeedViewInstance;

    static engine::RefPtr<FeedView> create() { return createView<FeedView>(); }
    std::string className() const override { return "FeedView"; }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void onInitSound();
    // The starting state of the scene; 0.5 s later the child asks for a walnut (stage 1).
    void onInit();
    // Every 2.1 s one patient, chosen at random, closes its eyes for 0.1 s.
    void onEye();
    // The grey overlay fades in over the whole window while a popup is open, and out again.
    void addHui();
    void removeHui();

    // Faces: the normal and unhappy faces stop a chewing loop first; eating starts one.
    void addRoleZhengChang();
    void addRoleBuKaiXin();
    void addRoleChiDongXi();
    void addMaoZhengChang();
    void addMaoBuKaiXin();
    void addMaoChiDongXi();

    // The hammer comes in and wobbles to invite a drag.
    void addChuiZi();
    // A thought bubble breathes between scales 0.8 and 0.6, forever.
    static void addXiangFaPulse(engine::Node* bubble);

    bool getShellsCleared() const { return shellsCleared_; }
    bool getRoleHasWalnut() const { return roleHasWalnut_; }
    bool getMaoHasWalnut() const { return maoHasWalnut_; }
    bool getMaoFedCatFood() const { return maoFedCatFood_; }
    bool getRoleFedCatFood() const { return roleFedCatFood_; }
    engine::Node* getBlinkNode() const { return blinkNode_.get(); }
    engine::Vec2 getHintHome() const { return hintHome_; }

    // Where the dropped picture is tested against a mouth: the middle of the copy, which
    // hangs from its lower-right corner under the finger.
    engine::Vec2 getDropCentre(engine::Touch* touch) const;

private:
    void setFace(const char* patient, const char* shown);
    // A face that does not eat: the chewing loop stops first.
    void setStillFace(const char* patient, const char* shown);
    void startChewing(const char* patient);
    // The patient's chewing ends after 1.5 s; `done` runs then.
    void chewFor(engine::Node* runner, std::function<void()> done);
    // ---- touch began: each case answers whether a drag starts, or nothing when it does not
    // apply (then the next case is asked).
    std::optional<bool> onTouchTableWalnut(engine::Touch* touch);
    std::optional<bool> onTouchHammer(engine::Touch* touch);
    std::optional<bool> onTouchCrackedWalnut(engine::Touch* touch);
    std::optional<bool> onTouchCatFoodBox(engine::Touch* touch);
    std::optional<bool> onTouchFullBowl(engine::Touch* touch);
    std::optional<bool> onTouchSnacks(engine::Touch* touch);
    bool onPickTableFood(engine::Touch* touch);
    void onPourDone();
    void openSnackPopup();

    // ---- touch moved, by the dragged node
    void onMoveHammer(engine::Touch* touch, engine::Node* drop);
    void onMoveKernel(engine::Touch* touch, engine::Node* drop);
    void onMoveCatFood(engine::Touch* touch, engine::Node* drop);
    void onMoveSnacks(engine::Touch* touch, engine::Node* drop);
    void onMoveTableFood(engine::Touch* touch, engine::Node* drop);
    void takeCopy(engine::Node* place);
    bool copyShown() const;
    bool copyHidden() const;

    // ---- touch ended, by the dragged node: true when the drop was consumed (no fly-back)
    void checkShellsCleared();
    bool onDropHammer(engine::Touch* touch, engine::Node* drop);
    bool onDropKernel(engine::Touch* touch, engine::Node* drop);
    bool onDropCatFood(engine::Touch* touch, engine::Node* drop);
    bool onSwipeTearLine(engine::Touch* touch, engine::Node* drop);
    bool onDropSnacks(engine::Touch* touch, engine::Node* drop);
    bool onDropTableFood(engine::Touch* touch, engine::Node* drop);
    // The mouth empties, the patient's face eats and chews; `done` runs when it stops.
    void eatAt(engine::Node* mouth, void (FeedView::*eat)(), engine::Node* runner,
               std::function<void()> done);
    // When both mouths are marked eaten (tag -1) the marks are cleared and the popup closes.
    bool closeWhenBothAte(engine::Node* renAt, engine::Node* maoAt, engine::Node* popup);

    void onCatFinished();
    void onChildFinished();
    void onStrike();
    void onStrikesDone();

    engine::WeakRef<engine::Node> blinkNode_;
    bool shellsCleared_ = false;
    bool roleHasWalnut_ = false;
    bool maoHasWalnut_ = false;
    bool maoFedCatFood_ = false;
    bool roleFedCatFood_ = false;
    float tearStartX_ = 0.0f;
    float tearStartY_ = 0.0f;
    engine::Vec2 hintHome_;
};
