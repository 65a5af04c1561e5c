// DentalTooLView: the dental step's tool tray, a view on top of DentalView. It brings one
// tool at a time (tissue, thermometer, ice pack, probe, toothbrush, toothpaste, rinser), lets
// the player drag it to the patients, judges when its job is done and brings the next. The
// step ends when the rinser has cleaned both mouths: the next button appears.
#pragma once

#include "kit/ToviDropView.h"

#include <string>

class DentalView;

class DentalTooLView : public ToviDropView {
public:
    static engine::RefPtr<DentalTooLView> create() { return createView<DentalTooLView>(); }
    std::string className() const override { return "DentalTooLView"; }

    // The live tray (null once it is gone).
    static engine::WeakRef<DentalTooLView> DentalTooLViewInstance;

    void onRun() override;
    void onExit() override;

    // Arrivals: each tool slides to the middle of the tray, then wobbles and is ready.
    void addZhiJinHe();
    void addTiWenJi();
    void addBingDai();
    void addTanCeQi();
    void addYaShua();
    void addYaGao();
    void addQingXiJi();
    // The toothpaste leaves the tray once the brushing is over.
    void sendYaGaoAway();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::Node* getTool(const std::string& name) const;
    bool getCatProbeAllowed() const { return catProbeAllowed_; }
    bool getChildProbeAllowed() const { return childProbeAllowed_; }
    bool getToolReady() const { return toolReady_; }
    int getChildCoolingCount() const { return childCooling_; }
    int getCatCoolingCount() const { return catCooling_; }

private:
    // Slides a tool in (eased back-out unless `plain`), then wobbles it and sets tool ready.
    void arrive(engine::Node* tool, engine::Vec2 at, engine::Node* wobbler, bool plain, float firstAngle);
    // A tool slides out to the right (eased back-in), then `next` runs.
    void depart(engine::Node* tool, void (DentalTooLView::*next)());
    // The scene node of the dental view, or null.
    engine::Node* scene(const char* path) const;
    // ---- touch began: what follows picking up a tool
    bool scanWaiting() const;
    void onPickThermometer(engine::Touch* touch, engine::Node* thermometer);
    void onPickIcePack(engine::Touch* touch, engine::Node* ice);
    void onPickProbe(engine::Touch* touch, engine::Node* wand);
    void onPickBrush(engine::Touch* touch, engine::Node* brush);
    void onPickPaste(engine::Touch* touch, engine::Node* paste);
    void onPickRinser(engine::Touch* touch, engine::Node* rinser);

    // ---- touch moved, by the dragged tool
    // The point at (fx, fy) times the copy's shown size from the finger; the finger without a copy.
    engine::Vec2 onCopy(engine::Touch* touch, float fx, float fy) const;
    void onMoveTissue(engine::Touch* touch);
    void onMoveThermometer(engine::Touch* touch);
    void onMoveIcePack(engine::Touch* touch);
    void onMoveProbe(engine::Touch* touch);
    void onMoveBrush(engine::Touch* touch);
    void onMovePaste(engine::Touch* touch);
    void onMoveRinser(engine::Touch* touch);

    // ---- touch ended, by the dragged tool: true when the drop was consumed (no fly-back)
    bool onDropTissue();
    bool onDropThermometer();
    bool onDropIcePack();
    bool onDropProbe();
    bool onDropBrush();
    bool onDropRinser();
    bool onDropPaste();
    void onScanPutAway();
    void finishRinsing();

    void readTemperature(engine::Node* mouthThermometer);
    void probe(engine::Node* target, bool& mine, bool& other, int doneTag, engine::Vec2 point);
    void rinsed(const char* foamName, const char* mouthPath, const char* otherMouthPath);

    bool catProbeAllowed_ = true;
    bool childProbeAllowed_ = true;
    bool toolReady_ = false;
    int childCooling_ = 0;
    int catCooling_ = 0;
};
