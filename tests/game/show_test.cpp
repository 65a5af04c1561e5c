// The show screen and the capture of the decorated faces: the screen before any capture, the
// captured faces in place of the layout's (pixel for pixel as the dress-up screen drew them),
// a second visit, a second dress-up, and touches that the screen leaves alone.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "steps/dress/DressToolView.h"
#include "steps/dress/DressView.h"
#include "steps/show/ShowView.h"

#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/RenderTexture.h>

#include <cstdlib>
#include <sstream>

using engine::Node;
using engine::RenderTexture;
using engine::Size;
using engine::Vec2;
using engine::WeakRef;

class ShowStep : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot();
        // Three seconds take the launch past the logo to a finished home screen, so that go()
        // starts from a settled state.
        advance(3.0);
    }
    void go(CURRENTSCENE scene) {
        // A trophy earned on the way would take the change over.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        ToviScreenManager::getInstance()->changeScene(scene, true);
        advance(1.3);
        // The new screen may itself earn a trophy. Clearing only the pending one leaves the trophy
        // open, which the trophy 5 check relies on.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
    }
    // The result is null unless the current screen is a SaveFaceView, and ui() uses it unchecked.
    // Call ui() only on the dress-up or show screen.
    static SaveFaceView* screen() {
        return dynamic_cast<SaveFaceView*>(ToviMainLayer::getInstance()->getUINode());
    }
    Node* ui(const std::string& path) { return screen()->getUIPart(path); }

    // On the dress-up screen: a shape, then a colour and a sticker stroke over both patients.
    void decorate(int shape, int colour, int sticker) {
        // The three choices are stored before the change, so they are in place when the dress-up
        // screen is built.
        ToviData::getInstance()->setYaChi(shape);
        ToviData::getInstance()->setYanSe(colour);
        ToviData::getInstance()->setTieTu(sticker);
        go(DRESS_SCENE);
        paintBoth();
    }
    void paintBoth() {
        for (const char* pen : {"yanse_", "tietu_"}) {
            const Vec2 at = worldOf(DressToolView::DressToolViewInstance->getTool(pen));
            // A tool leaves a row box after a pull of 60 times the small scale, so 70 is enough on
            // every window. At scale 1 the first move reaches 35 and starts nothing, and the
            // second reaches 70 and picks up the pen.
            const float pull = 70 * ToviScreenManager::getScreenSmallScale();
            run("down " + point(at));
            run("move " + point(at + Vec2{0, pull / 2}));
            run("move " + point(at + Vec2{0, pull}));
            const std::string shift = std::string(pen) == "yanse_" ? "~drop(0.78,-0.62)" : "~drop(1,-1)";
            // Each patient gets one spot on either side of the face, and eight moves are sent to
            // each spot. The shift after the spot's name differs between the two pens.
            for (const char* spot : {"ren/face/yanse+-60,-15", "ren/face/yanse+60,15",
                                     "mao/face/yanse+-60,15", "mao/face/yanse+60,-15"})
                for (int i = 0; i < 8; ++i)
                    run(std::string("move @ui:") + spot + shift);
            // The pen is let go and given time to fly back before the next one is picked up.
            run("up 500,500");
            advance(0.4);
        }
    }
    // The whole scene drawn now, as the window shows it.
    static engine::Image frame() {
        // The canvas has the window's size, so a world position can be used directly as a pixel
        // position in the comparison.
        const engine::Size win = engine::Director::instance().getWinSize();
        auto canvas = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        if (canvas->begin()) {
            canvas->visitNode(engine::Director::instance().getRunningScene());
            canvas->end();
        }
        return canvas->image();
    }
};

TEST_F(ShowStep, WithoutACaptureTheLayoutsFacesShowTheStoredShapeAndTrophyFiveIsEarned) {
    ToviData::getInstance()->setYaChi(6);
    go(SHOW_SCENE);
    ASSERT_NE(ShowView::ShowViewInstance.get(), nullptr);
    EXPECT_EQ(screen(), ShowView::ShowViewInstance.get());
    for (const char* patient : {"ren", "mao"}) {
        SCOPED_TRACE(patient);
        Node* teeth = ui(std::string(patient) + "/face/yachi");
        // A single child shows that the stored shape stands alone in the teeth node. Shape 6
        // appears as the picture yachi6_1.
        ASSERT_EQ(teeth->getChildrenCount(), 1u);
        EXPECT_EQ(teeth->getChildren()[0]->describeTexture(), "4/zhuangban/yachi/yachi6_1.png");
        EXPECT_NE(ui(std::string(patient) + "/face/tietu"), nullptr);
    }
    EXPECT_EQ(ui("ren/face/yanse")->describeTexture(), "4/zhuangban/yachi0.png");
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(5).open);
}

TEST_F(ShowStep, ATouchOnTheShowScreenIsNotClaimed) {
    go(SHOW_SCENE);
    for (const char* at : {"ren/face", "mao/face", "kuang"}) {
        // The touch goes straight to the view's handler, because the script's tap would not show
        // whether the view claimed it.
        engine::Touch touch(3, worldOf(ui(at)));
        EXPECT_FALSE(ShowView::ShowViewInstance->onTouchBegan(&touch, nullptr)) << at;
    }
}

TEST_F(ShowStep, LeavingTheDressUpScreenCapturesBothFacesAndTheShowScreenShowsThemInstead) {
    decorate(3, 4, 5);
    // Leaving for the map rather than the show screen lets the canvases be examined before any
    // screen has put them in its layout.
    go(MAP_SCENE);
    RenderTexture* child = ToviData::getInstance()->getSaveFace();
    RenderTexture* cat = ToviData::getInstance()->getSaveMaoFace();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(child->pixelWidth(), 1024);
    EXPECT_EQ(child->pixelHeight(), 680);

    go(SHOW_SCENE);
    for (auto [patient, canvas] : {std::pair{"ren", child}, std::pair{"mao", cat}}) {
        SCOPED_TRACE(patient);
        Node* face = ui(std::string(patient) + "/face");
        ASSERT_EQ(face->getChildrenCount(), 1u) << "the layout's face parts are gone";
        // It is the captured node itself that hangs in the face, not a copy of it.
        EXPECT_EQ(face->getChildren()[0].get(), canvas);
        EXPECT_FLOAT_EQ(canvas->getPositionX(), face->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(canvas->getPositionY(), face->getContentSize().height / 2);
        // The canvas's size is the face as shown (0.72 of it at this window size).
        EXPECT_NEAR(canvas->getContentSize().width, face->getContentSize().width * 0.72f, 0.01f);
        // The canvas is as large as the face appears, but it is a child of the scaled face. A face
        // 100 wide shows 72 wide and gives a canvas of 72. Scaled by 1/0.72 that is 100 in the
        // face's own units, and the face's scale brings it back to 72 on the window.
        EXPECT_NEAR(canvas->getScaleX(), 1 / 0.72f, 0.001f);
    }
}

TEST_F(ShowStep, LeavingWhileTheChangeIntoTheDressUpScreenRunsCapturesNothing) {
    go(MAP_SCENE);
    ToviScreenManager::getInstance()->changeScene(DRESS_SCENE, true);
    advance(0.1); // the map still shows; the dress-up screen is not built yet
    // The scene number already says dress-up here, but its view would come only at 1.1 seconds. A
    // capture that trusted the scene number would find no faces to draw.
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(1.3);
    EXPECT_EQ(ToviData::getInstance()->getSaveFace(), nullptr);
    EXPECT_EQ(ToviData::getInstance()->getSaveMaoFace(), nullptr);
}

TEST_F(ShowStep, ASecondVisitShowsTheSameFacesAndASecondDressUpOnlyTheLaterOnes) {
    decorate(3, 2, 2);
    go(SHOW_SCENE);
    // A weak reference does not keep the canvas alive, so it can show later whether the game has
    // let go of it.
    WeakRef<RenderTexture> first(ToviData::getInstance()->getSaveFace());
    ASSERT_EQ(ui("ren/face")->getChildren()[0].get(), first.get());
    go(MAP_SCENE);
    go(SHOW_SCENE);
    ASSERT_EQ(ui("ren/face")->getChildrenCount(), 1u);
    // The show screen's view was destroyed on the way to the map, yet the canvas must survive,
    // since the stored capture is used for the second visit too.
    EXPECT_EQ(ui("ren/face")->getChildren()[0].get(), first.get()) << "the same capture again";
    EXPECT_EQ(ui("mao/face")->getChildren()[0].get(), ToviData::getInstance()->getSaveMaoFace());

    decorate(5, 7, 8);
    go(SHOW_SCENE);
    // Neither the stored capture nor the old show screen may still hold the first canvas once the
    // second has replaced it.
    EXPECT_EQ(first.get(), nullptr) << "the first capture is released";
    RenderTexture* second = ToviData::getInstance()->getSaveFace();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(ui("ren/face")->getChildrenCount(), 1u);
    EXPECT_EQ(ui("ren/face")->getChildren()[0].get(), second);
}

// On a window of another shape than the layouts' the faces are scaled and placed otherwise:
// the capture and its restore must still meet pixel for pixel.
class ShowWindows : public ShowStep, public ::testing::WithParamInterface<engine::Size> {
protected:
    void SetUp() override {
        // The window size has to be set before the base SetUp, which boots the game with it.
        options.width = static_cast<int>(GetParam().width);
        options.height = static_cast<int>(GetParam().height);
        ShowStep::SetUp();
    }
    // The content size is in the node's own units. Multiplied by the node's scale on the screen it
    // gives the size in window units, which the pixel loops need.
    Size shownSize(const std::string& face) {
        Node* node = ui(face);
        return {node->getContentSize().width * ToviScreenManager::getScreenNodeScaleX(node),
                node->getContentSize().height * ToviScreenManager::getScreenNodeScaleY(node)};
    }
};

TEST_P(ShowWindows, TheShowScreenDrawsTheFacesPixelForPixelAsTheDressUpScreenDid) {
    ToviData::getInstance()->setYanSe(6);
    ToviData::getInstance()->setTieTu(3);
    go(DRESS_SCENE);
    // The same screen before painting serves as the reference that tells painted pixels from bare
    // ones.
    const engine::Image plain = frame();
    paintBoth();
    const engine::Image dressed = frame();
    // Positions and sizes are read now, because these nodes go away with the dress-up screen.
    const Vec2 dressFaces[] = {worldOf(ui("ren/face")), worldOf(ui("mao/face"))};
    const Size shown[] = {shownSize("ren/face"), shownSize("mao/face")};
    go(SHOW_SCENE);
    const engine::Image show = frame();
    const Vec2 showFaces[] = {worldOf(ui("ren/face")), worldOf(ui("mao/face"))};
    ASSERT_FALSE(dressed.empty());
    ASSERT_EQ(dressed.width, show.width);
    ASSERT_EQ(dressed.height, show.height);

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The middle of the face and its mouth, where the face picture is opaque.
        const int dx = static_cast<int>(std::lround(showFaces[k].x - dressFaces[k].x));
        const int dy = static_cast<int>(std::lround(showFaces[k].y - dressFaces[k].y));
        const int halfW = static_cast<int>(shown[k].width * 0.3f);
        long compared = 0, differing = 0, coloured = 0;
        // World y grows upwards, so the range runs from 0.3 of the shown height below the centre
        // to 0.15 above it.
        for (int y = -static_cast<int>(shown[k].height * 0.3f); y < shown[k].height * 0.15f; ++y) {
            for (int x = -halfW; x < halfW; ++x) {
                const int fx = static_cast<int>(dressFaces[k].x) + x;
                const int fy = static_cast<int>(dressFaces[k].y) + y;
                // Rows of the pictures run from the top.
                const size_t a = (static_cast<size_t>(dressed.height - 1 - fy) * dressed.width + fx) * 4;
                const size_t b =
                    (static_cast<size_t>(show.height - 1 - (fy + dy)) * show.width + fx + dx) * 4;
                int worst = 0;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(dressed.pixels[a + c] - show.pixels[b + c]));
                ++compared;
                // A pixel counts as different when its worst channel is off by more than 3, which
                // leaves room for rounding in the extra drawing step.
                differing += worst > 3;
                coloured += std::abs(dressed.pixels[a] - plain.pixels[a]) > 30;
            }
        }
        EXPECT_GT(compared, 10000);
        // Without this check two unpainted faces would match and the test would pass without
        // having tested the paint.
        EXPECT_GT(coloured, 50) << "the compared part carries paint";
        // Fewer than one pixel in 200 may differ: with 20000 compared, 99 pass and 100 fail.
        EXPECT_LT(differing, compared / 200) << "pixels that differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ShowWindows,
                         ::testing::Values(Size{1024, 680}, Size{1280, 720}, Size{2340, 1080}),
                         [](const auto& info) {
                             // The window size becomes the name of the case, as in "1280x720".
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });
