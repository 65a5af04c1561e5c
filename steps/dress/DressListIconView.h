// DressListIconView: one choice of the dress-up lists. Choosing it (a tap, or pulling it out
// and letting go) applies it: a shape goes on both patients' teeth with a fly-in of its
// picture, a colour or a sticker becomes the paint of its pen; icon 0 of each list resets that
// decoration. Depends on the dress-up screen, its tool box and ToviData.
#pragma once

#include "kit/ToviListIconView.h"

class DressView;
class ToviData;
struct FaceLayer;

class DressListIconView : public ToviListIconView {
public:
    static engine::RefPtr<DressListIconView> create() { return createView<DressListIconView>(); }
    std::string className() const override { return "DressListIconView"; }

    void onClick() override;

private:
    DressView* getDressView() const;
    // Where a shape's fly-in starts: the dragged copy if the icon was pulled out, else the icon.
    engine::Vec2 getFlyStart() const;
    void onChooseShape(DressView& view);
    void onChooseColour(DressView& view);
    void onChooseSticker(DressView& view);
    // A colour or a sticker: stored for its pen, which then shows it and pulses.
    void onChoosePaint(DressView& view, void (ToviData::*store)(int), const FaceLayer& layer,
                       const char* pen);
};
