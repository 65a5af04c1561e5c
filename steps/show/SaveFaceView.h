// SaveFaceView: the base of the dress-up and show screens, which both show the child ("ren")
// and the cat ("mao") with decorated teeth. It puts the chosen tooth shape on both faces (at
// once, or after the chosen icon has flown from its list onto the child's teeth), captures each
// decorated face into a window-sized render canvas that the game data keeps, and puts those
// captured pictures in place of a face's contents on the show screen.
// Depends on: the drag view, the icon, ToviData, the painting engine, the effect layer.
//
// Layout contract of the UI node: "ren/face" and "mao/face" (each face, anchored at its
// middle), each with "yachi" (holds the tooth-shape picture), "yanse" (the colour canvas
// sprite) and "tietu" (the sticker canvas sprite).
#pragma once

#include "kit/ToviDropView.h"

#include <string>
#include <string_view>

class ToviListIconView;

// A painted layer of both faces: the sprite's name under each face and the plain canvas
// pictures it shows before painting, for the child and for the cat.
struct FaceLayer {
    const char* part;
    const char* childCanvas;
    const char* catCanvas;
};

class SaveFaceView : public ToviDropView {
public:
    std::string className() const override { return "SaveFaceView"; }

    // Puts the stored tooth shape on both faces and wipes the colour paint; with an icon, its
    // picture first flies from `from` (world) to the child's teeth and the shape lands with it.
    void addDressUpYaChi(bool withEffect, ToviListIconView* icon, engine::Vec2 from);
    // The fly-in of a chosen icon's picture: two turns in 0.6 s on the way from `from` to the
    // target; on landing, `name` "dressup_yachi" rebuilds the teeth with sparkles.
    void addListIcon(engine::Node* target, ToviListIconView* icon, engine::Vec2 from,
                     const std::string& name);

    // Captures the child's (cat's) face as it looks now into a new canvas kept by the game
    // data, releasing the previous one.
    void onSaveFace();
    void onSaveMaoFace();
    // Replaces everything under the child's (cat's) face by its captured canvas, if any.
    void addSaveFace();
    void addSaveMaoFace();

    // Shows the plain canvas pictures on both patients' sprites of the layer and wipes the
    // paint of both canvases.
    void onWipeLayer(const FaceLayer& layer);

    static constexpr FaceLayer kColourLayer{"yanse", "4/zhuangban/yachi0.png", "4/zhuangban/yachi0_.png"};
    static constexpr FaceLayer kStickerLayer{"tietu", "4/zhuangban/tietu/tietu0.png",
                                             "4/zhuangban/tietu/tietu0_.png"};
    // Teeth of a shape: "<folder>yachi<shape>_<variant>.png". Variant 1 in "4/zhuangban/yachi/"
    // is the plain shape; in "4/zhuangban/yachi<shape>/" variant m is the shape in colour m.
    static std::string getTeethPicture(const std::string& folder, int shape, int variant);

    static constexpr const char* kChildFace = "ren/face";
    static constexpr const char* kCatFace = "mao/face";

    // The fly-in lasts this long and makes two turns.
    static constexpr double kFlyTime = 0.6;
    // The name of a captured canvas under its face (made pictures carry their picture's stem).
    static constexpr const char* kSavedFaceName = "save_face";

private:
    void captureFace(std::string_view face, bool cat);
    void restoreFace(std::string_view face, bool cat);
};
