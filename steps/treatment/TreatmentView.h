// TreatmentView: the treatment step's screen. The child ("ren") and the cat ("mao") sit side
// by side with open mouths; germs wander over both faces until they are tapped away, and the
// tool tray above this view (TreatmentTooLView) brings the drill, the hook, the spray, the
// string with its toys, the new teeth and the suction gun. This view loads the patients'
// layout "3.csb", makes the germs wander, answers taps on germs and on armed pulling toys,
// and owns the shared progress bar.
//
// Opacity is state: 255 shown, 1 present but unseen (still hit by taps), 0 gone. An extraction
// slot (a child of "baya" or "maobaya") is tied at 255, armed with tag -1 and flying with -2.
// Depends on: kit/ToviDropView, kit/ToviProgressRun, the shell's reader and effect layer,
// sound, and the tray.
#pragma once

#include "kit/ToviDropView.h"
#include "kit/ToviProgressRun.h"

#include <engine/ProgressBar.h>

class TreatmentView : public ToviDropView {
public:
    static engine::RefPtr<TreatmentView> create() { return createView<TreatmentView>(); }
    std::string className() const override { return "TreatmentView"; }

    // The live treatment view (null once it is gone).
    static engine::WeakRef<TreatmentView> TreatmentViewInstance;

    void onRun() override;
    void onInit();
    void onInitSound();

    // Taps on armed pulling toys and on germs; never claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch*, engine::Event*) override {}
    void onTouchEnded(engine::Touch*, engine::Event*) override {}

    // One wander leg of a germ of the child / of the cat, at 50 units a second; the germ
    // wanders until it is killed.
    void addRenXiJunAction(engine::Node* germ);
    void addMaoXiJunAction(engine::Node* germ);

    // One rub on `node` toward opacity `target` (0 or 255) while the bar shows `percent`;
    // true when the node already was at the target or the run has just completed.
    bool addJinDuTiao(engine::Node* node, int targetOpacity, int percent);

    engine::ProgressBar* getProgressBar() const { return progress_.getBar(); }
    bool getBarReady() const { return progress_.getReady(); }

    // One of the two patients as this view sees it.
    struct Patient {
        const char* face;  // "ren/face": germs, cavities, dirt, tongue and mouth teeth
        const char* slots; // the extraction slots
        float flightX;     // where a pulled slot flies to
        bool withPlane;    // its slots also carry the plane "feiji"
        float xFrom, xTo;  // the germs' wander range, in the germs' parent's units
        float yFrom, yTo;
    };
    static const Patient kRen, kMao;

private:
    void addXiJunAction(engine::Node* germ, const Patient& patient);
    bool onPullToy(engine::Vec2 at, const Patient& patient);
    bool onKillGerm(engine::Vec2 at, const Patient& patient);
    void onGermGone(const engine::RefPtr<engine::Node>& germ);
    void onSlotGone(const engine::RefPtr<engine::Node>& slot, const Patient& patient);

    ToviProgressRun progress_{true};
};
