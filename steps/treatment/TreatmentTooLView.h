// TreatmentTooLView: the treatment step's tool tray, a view on top of TreatmentView. Its tools
// come one after another to the middle of the tray: the drill (cavities), the hook (dirt), the
// spray (the swollen tongues), the string with the toy panel (bad teeth pulled by toys), the
// new-tooth tool and the suction gun (saliva). The player drags a copy of the current tool; it
// works on what lies under its tip at every move, and when its work on both patients is done at
// a lift, it leaves and the next one comes. The suction gun's end shows the next button.
// Tools that have left, and the toy panel while it is out, rest at x 1200, or just outside a
// window whose right edge lies beyond that.
// Depends on: kit/ToviDropView, the lock manager (two toys are locked), the shell's reader,
// effect layer and button bar, sound, trophies and TreatmentView.
#pragma once

#include "kit/ToviDropView.h"

#include <array>
#include <set>
#include <string>

class TreatmentView;

class TreatmentTooLView : public ToviDropView {
public:
    static engine::RefPtr<TreatmentTooLView> create() { return createView<TreatmentTooLView>(); }
    std::string className() const override { return "TreatmentTooLView"; }

    // The live tray (null once it is gone).
    static engine::WeakRef<TreatmentTooLView> TreatmentTooLViewInstance;

    void onRun() override;

    // Entrances: the tool slides to the middle of the tray, then wobbles.
    void addDianZhuan() { enter("dianzuan"); }
    void addGouZi() { enter("gouzi"); }
    void addXiaoZhongPenWu() { enter("xiaozhongpenwu"); }
    void addSiXian() { enter("sixian"); }
    void addYaChi() { enter("yachi"); }
    void addXiShuiQiang() { enter("xishuiqiang"); }
    // The height at which the cleaning tools leave the tray.
    static constexpr float kAwayY = 64.26f;
    // A tool's exit to the right, eased back-in, after `wait` seconds; then `next` enters. A tool
    // leaves once: lifted again while it leaves, or where it waits outside on a window wide
    // enough to show it, it sends no other tool.
    void leave(engine::Node* tool, void (TreatmentTooLView::*next)(), double wait = 0, float y = kAwayY);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::Node* getTool(const std::string& name) const;
    int getRenSprayCount() const { return renSpray_; }
    int getMaoSprayCount() const { return maoSpray_; }
    int getTeethPlaced() const { return teethPlaced_; }

    // A draggable tool: its copy's picture, where its tip lies on the copy, and what it does.
    struct Tool {
        const char* name;
        const char* picture;
        double tipX, tipY; // tip = finger + (-tipX * width, tipY * height) of the scaled copy
        void (TreatmentTooLView::*setUp)();
        // One move with the tip at `tip`; false when the copy must not follow the finger.
        bool (TreatmentTooLView::*work)(engine::Vec2 tip);
        // The lift; true when it has ended the drag itself.
        bool (TreatmentTooLView::*finish)();
    };

private:
    static const std::array<Tool, 5> kCleaningTools;
    static const Tool kToy, kNewTooth;

    void enter(const char* name);
    // Starts the drag of a tool's copy and the tool's own set-up.
    bool pickUp(engine::Touch* touch, const Tool& tool, engine::Node* node);
    bool onConfirm(engine::Node* panel, engine::Node* confirm);
    const Tool* toolOf(const engine::Node* node) const;
    engine::Vec2 tipOf(const Tool& tool, engine::Vec2 finger) const;

    void setUpDrill();
    void setUpHook();
    void setUpString();
    void setUpSpray();
    bool drill(engine::Vec2 tip);
    bool scrape(engine::Vec2 tip);
    bool tieString(engine::Vec2 tip);
    bool spray(engine::Vec2 tip);
    bool suck(engine::Vec2 tip);
    bool attachToy(engine::Vec2 at);
    bool placeTooth(engine::Vec2 at);
    bool drillDone();
    bool hookDone();
    bool sprayDone();
    bool stringDone();
    bool teethDone();
    bool suctionDone();

    void rubAway(const char* group, const char* sound, engine::Vec2 tip);
    void hintOn(const char* group, int move);
    void sprayTongue(const char* face, int& count, engine::Vec2 tip);
    void showToyHints();
    void welling(const char* saliva);
    void endStep();

    int renSpray_ = 0;
    int maoSpray_ = 0;
    int teethPlaced_ = 0;
    // The tools that have left.
    std::set<std::string> departed_;
};
