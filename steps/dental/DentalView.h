// DentalView: the dental step's screen. The child ("ren") and the cat ("mao") sit side by
// side with sweat, fever, swollen cheeks and dirty teeth; the tray above it (DentalTooLView)
// brings one tool at a time. This view owns the shared progress bar, opens a mouth tapped
// after its scan, and carries out the brushing: the brush resting in the scene is dragged
// through this view's own touch handlers and raises the foam of the open mouth.
#pragma once

#include "kit/ToviDropView.h"
#include "kit/ToviProgressRun.h"

#include <engine/ProgressBar.h>

#include <string_view>

class DentalTooLView;

class DentalView : public ToviDropView {
public:
    static engine::RefPtr<DentalView> create() { return createView<DentalView>(); }
    std::string className() const override { return "DentalView"; }

    // The live dental view (null once it is gone).
    static engine::WeakRef<DentalView> DentalViewInstance;

    void onRun() override;
    void onInitSound();
    void onInit();
    void addHanZhu();
    // Moves the node's opacity by 5 towards `target` (0 or 255) while the bar shows `value`
    // percent; the bar scales in on the first call and nothing changes until it has.
    void addJinDuTiao2(engine::Node* node, int target, int value);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    DentalTooLView* getToolView() const { return toolView_.get(); }

    engine::ProgressBar* getProgressBar() const { return progress_.getBar(); }
    bool getBarReady() const { return progress_.getReady(); }
    bool getBrushReady() const { return brushReady_; }
    void setBrushReady(bool ready) { brushReady_ = ready; }
    engine::Vec2 getProbeHome() const { return probeHome_; }
    engine::Vec2 getBrushHome() const { return brushHome_; }
    engine::Vec2 getPasteHome() const { return pasteHome_; }

private:
    // One patient: the mouth tapped to open it, the mouth that must be open for brushing, its
    // foam and its clean teeth.
    struct Patient {
        const char* name;        // the patient, zoomed while its mouth is open
        const char* closedMouth; // tapped once scanned
        const char* mouth;       // open mouth, at 255 while open
        const char* teeth;       // its teeth: clean picture and tag -1 once brushed
        const char* foam;        // foam bubbles
        const char* cleanTeeth;  // picture of clean teeth
    };
    static const Patient kChild, kCat;

    bool openMouth(engine::Touch* touch, int scanTag, const Patient& patient);
    // Puts brush and paste, and their homes, in that patient's open mouth.
    void placeBrushIn(const Patient& patient);
    bool startBrushing(engine::Touch* touch, const Patient& patient, const char* picture,
                       engine::Vec2 particle);
    void raiseFoam(const Patient& patient, engine::Vec2 tip);
    void finishBrushing(const Patient& patient);

    ToviProgressRun progress_{false};
    engine::Vec2 probeHome_, brushHome_, pasteHome_;
    engine::Vec2 brushPlace_, pastePlace_; // the layout's places, in the child's open mouth
    bool brushReady_ = false;
    engine::WeakRef<DentalTooLView> toolView_;
};
