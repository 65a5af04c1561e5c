// DressToolView: the dress-up step's tool box: the shape tool "yachi_", the colour pen
// "yanse_" and the sticker pen "tietu_". A tap opens the tool's list; a pen pulled up out of
// the box paints its colour or sticker onto both patients' teeth wherever its tip passes, and
// opens its list so that the choices show while painting. After a choice, the pen in use
// shows it on its "flag" and pulses. Leaving the screen wipes all paint.
// Depends on the tool box, the painting engine, ToviData and the dress-up screen (its parent).
//
// Layout "4_ui.csb": "tool"/"tool1" holds "yachi_", "yanse_" and "tietu_"; each pen has a
// sprite child "flag" showing its current colour or sticker.
#pragma once

#include "kit/ToolView.h"

class DressView;
struct FaceLayer;

class DressToolView : public ToolView {
public:
    static engine::RefPtr<DressToolView> create() { return createView<DressToolView>(); }
    std::string className() const override { return "DressToolView"; }

    // The running tool box (null once it is gone).
    static engine::WeakRef<DressToolView> DressToolViewInstance;

    void onRun() override;
    void onExit() override;

    void onToolClick(engine::Touch* touch) override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;

    // Shows which pen is in use after a choice: "yanse_" or "tietu_" makes that pen show the
    // stored choice and pulse while the other rests; "yanchi_" (a shape) rests both.
    void onForeverJumpTool(const std::string& name);

    engine::Node* getTool(const std::string& name) const;

    // Brush of both pens on both patients.
    static constexpr int kBrushRadius = 15;
    // The pens' sizes at rest in the box.
    static constexpr float kColourPenRest = 0.7f;
    static constexpr float kStickerPenRest = 0.5f;

    struct Pen;

private:
    DressView* getDressView() const;
    void onPaint(const Pen& pen, engine::Vec2 brush);
    void onPulse(engine::Node* pen, const std::string& flag);
    static void onRest(engine::Node* pen, float scale);
};
