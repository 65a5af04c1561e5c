// The screenshot panel: what the picture holds, the one write per capture at the Java side's
// path, the delayed Java actions, the panel's touch priority, the banner and the effect layer.
#include "GameFixture.h"

#include "platform/DesktopJavaBridge.h"
#include "platform/JavaBridge.h"

#include "rewards/PrintScreenView.h"
#include "rewards/ToviPrintScreenManager.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"

#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/RenderTexture.h>
#include <engine/Sprite.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using Strings = std::vector<std::string>;

namespace {

// The tests set `options` first, then boot with bootWithPanelOpen(), open the screenshot panel
// with pressSave() and work its buttons with press(). They compare the outcome in four places: the
// manager's canvas, the pictures folder, the recorded Java calls and the state line.
class PrintScreenPanel : public GameFixture {
protected:
    // The trophy room with the button bar's panel open, so that the save button shows; the
    // state line's lists then start afresh, as after a `state` command.
    void bootWithPanelOpen() {
        boot();
        advance(3.0);
        ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true);
        advance(1.5);
        tap("@button:panel_menu/mainbtn_set_on");
        advance(0.5);
        host->onStateReported();
    }

    // A fatal assertion needs a function that returns void, and it leaves only this helper. If the
    // panel did not open, the calling test would still run on to its next line.
    void pressSave() {
        tap("@button:panel_menu/mainbtn_save");
        ASSERT_NE(find("%PrintScreenView:"), nullptr);
    }

    void press(const std::string& button) { tap("@PrintScreenView:" + button); }

    // The error_code form gives an empty range for a folder that does not exist, so a test in
    // which nothing was written gets an empty list. The order of a directory listing is
    // unspecified, so callers use files[0] only after checking that there is exactly one file.
    Strings picturesOnDisk() const {
        Strings out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(options.picturesDir, ec))
            out.push_back(e.path().string());
        return out;
    }

    // The layers of the picture drawn alone into a canvas of their own.
    static engine::Image drawPictureLayers() {
        const engine::Size win = engine::Director::instance().getWinSize();
        // The size is the window's in whole pixels, since samePixels() turns down any difference
        // in width or height before it looks at the contents.
        auto canvas =
            engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        // This is EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(canvas->begin());
        // Later visits draw over earlier ones, so the order is part of the expected picture:
        // background, then main, then UI on top.
        canvas->visitNode(ToviBgLayer::getInstance());
        canvas->visitNode(ToviMainLayer::getInstance());
        canvas->visitNode(ToviUiLayer::getInstance());
        canvas->end();
        return canvas->image();
    }

    // A picture in the middle of a layer, where the captured screen would show it.
    static void addMarker(engine::Node* layer, const char* picture) {
        auto marker = engine::Sprite::create(picture);
        const engine::Size win = engine::Director::instance().getWinSize();
        marker->setPosition(win.width * 0.5f, win.height * 0.5f);
        marker->setScale(3);
        layer->addChild(marker);
    }
};

// The comparison is exact, with no tolerance: one step in one channel of one pixel is enough to
// fail. The sizes are compared too, because a 2x3 and a 3x2 picture hold the same number of bytes.
bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

size_t transparentPixels(const engine::Image& image) {
    size_t n = 0;
    // Each pixel takes four bytes with alpha last, so the loop reads bytes 3, 7, 11 and so on.
    // Only an alpha of exactly 0 counts; a half-transparent pixel does not.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        n += image.pixels[i] == 0;
    return n;
}

} // namespace

TEST_F(PrintScreenPanel, ThePictureHoldsTheBackgroundMainAndUiLayersAloneAndPhotoWritesItWithItsAlpha) {
    bootWithPanelOpen();
    // Without the room's background the picture has transparent parts; the marker in the UI
    // layer must be in the picture, those in the effect and mini-game layers must not.
    auto* room = dynamic_cast<ToviBaseView*>(ToviMainLayer::getInstance()->getUINode());
    ASSERT_NE(room, nullptr);
    room->getUIBgNode()->setVisible(false);
    addMarker(ToviUiLayer::getInstance(), "ui/coin.png");
    // drawPictureLayers() does not visit these two layers, so if the capture took either of them
    // in, its marker would show up as a pixel difference.
    addMarker(ToviEffectLayer::getInstance(), "ui/close.png");
    addMarker(ToviMiniGameLayer::getInstance(), "ui/photo.png");

    // The tap is split in two so that the reference is drawn in the middle of it, as near to the
    // capture as the script can get. Anything that moved in the layers between the two drawings
    // would fail the exact comparison.
    run("down @button:panel_menu/mainbtn_save");
    const engine::Image expected = drawPictureLayers();
    run("up @button:panel_menu/mainbtn_save");
    // These two guard the comparison itself. Some pixels must be transparent, or a lost alpha
    // channel would go unnoticed, and some must not be, or two blank pictures would pass as equal.
    // The size is in bytes, so a quarter of it is the pixel count: a 1024x680 picture has
    // 2,785,280 bytes and 696,320 pixels.
    ASSERT_GT(transparentPixels(expected), 0u);
    ASSERT_LT(transparentPixels(expected), expected.pixels.size() / 4);

    engine::RenderTexture* canvas = ToviPrintScreenManager::getInstance()->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(samePixels(canvas->image(), expected));
    // The panel shows the manager's own canvas node under `png`, not a copy, so what the player
    // sees and what is written come from the same pixels.
    EXPECT_EQ(find("PrintScreenView:png/canvas"), canvas);
    EXPECT_EQ(canvas->getParent(), find("PrintScreenView:png"));

    // Reading the calls also empties the list, so a bare javaCalls() drops what came before and
    // the next check sees only the calls made after it.
    javaCalls();
    press("photo");
    // A tenth of a second is shorter than the delay of the Java action. The file must be there
    // already, while the call list below still holds only the request for the path.
    advance(0.1);
    const Strings files = picturesOnDisk();
    ASSERT_EQ(files.size(), 1u);
    const engine::Image written = engine::Image::fromFile(files[0]);
    EXPECT_TRUE(samePixels(written, expected));
    EXPECT_EQ(javaCalls(), (Strings{"getSDPictures"}));
}

TEST_F(PrintScreenPanel, TheFrameShowsTheWholeWindowPictureCentredInPng) {
    bootWithPanelOpen();
    pressSave();
    engine::Node* png = find("PrintScreenView:png");
    engine::Node* core = find("PrintScreenView:core");
    engine::Node* canvas = find("PrintScreenView:png/canvas");
    ASSERT_TRUE(png && core && canvas);
    const engine::Size win = engine::Director::instance().getWinSize();
    // The canvas is a child of `png`, so its position is in the coordinates of `png`, and half the
    // content size is the centre.
    EXPECT_EQ(canvas->getPosition(),
              (engine::Vec2{png->getContentSize().width * 0.5f, png->getContentSize().height * 0.5f}));
    // The canvas is as large as the window and has to shrink to the frame's scaled size. For
    // example, a frame 512 wide at scale 1 in a window 1024 wide needs a canvas scale of 0.5. The
    // axes are worked out apart, so the picture may be stretched.
    EXPECT_NEAR(canvas->getScaleX(), core->getContentSize().width * core->getScaleX() / win.width, 1e-5);
    EXPECT_NEAR(canvas->getScaleY(), core->getContentSize().height * core->getScaleY() / win.height, 1e-5);
    // The picture's box is the frame's.
    const engine::Rect shown = canvas->getBoundingBox();
    const engine::Rect frame = core->getBoundingBox();
    // The canvas's box is in the coordinates of `png`, the frame's box in those of its parent.
    // Taking half the size from the position finds the lower left corner of `png`, which is right
    // only while `png` is unscaled and anchored at its centre. A change to either in the layout
    // needs a change here.
    const engine::Vec2 origin = png->getPosition() - engine::Vec2{png->getContentSize().width * 0.5f,
                                                                  png->getContentSize().height * 0.5f};
    EXPECT_NEAR(shown.origin.x + origin.x, frame.origin.x, 0.01);
    EXPECT_NEAR(shown.origin.y + origin.y, frame.origin.y, 0.01);
    EXPECT_NEAR(shown.size.width, frame.size.width, 0.01);
    EXPECT_NEAR(shown.size.height, frame.size.height, 0.01);
}

TEST_F(PrintScreenPanel, PhotoThenEmailWritesOneFileAndAsksForEachActionAfterAThirdOfASecond) {
    bootWithPanelOpen();
    pressSave();
    javaCalls();
    press("photo");
    // The path is asked for during the press itself; only the action waits.
    EXPECT_EQ(javaCalls(), (Strings{"getSDPictures"}));
    // The two steps lie on either side of the delay: at 0.25 s nothing has been asked, at 0.35 s
    // the action has.
    advance(0.25);
    EXPECT_TRUE(javaCalls().empty());
    advance(0.1);
    EXPECT_EQ(javaCalls(), (Strings{"savePrintScreen"}));
    // The picture is saved by now, so this press asks for no path and writes no second file. Only
    // its own action follows, after a delay counted from this press.
    press("email");
    advance(0.25);
    EXPECT_TRUE(javaCalls().empty());
    advance(0.1);
    EXPECT_EQ(javaCalls(), (Strings{"sendEmailPrintScreen"}));
    const Strings files = picturesOnDisk();
    ASSERT_EQ(files.size(), 1u);
    // The state line lists the bare file name, without the folder.
    EXPECT_EQ(state()["pictures"],
              (nlohmann::ordered_json{std::filesystem::path(files[0]).filename().string()}));
}

TEST_F(PrintScreenPanel, PressesCloserThanTheDelayEachAskForTheirOwnAction) {
    bootWithPanelOpen();
    pressSave();
    javaCalls();
    press("photo");
    // The second press falls inside the first one's delay. The first action is due about 0.33 s
    // after its press and the second about 0.43 s after the same moment, so both have come by 0.6
    // s. If a new press replaced the pending action, savePrintScreen would be lost from the list.
    advance(0.1);
    press("email");
    advance(0.5);
    EXPECT_EQ(javaCalls(), (Strings{"getSDPictures", "savePrintScreen", "sendEmailPrintScreen"}));
    EXPECT_EQ(picturesOnDisk().size(), 1u);
}

TEST_F(PrintScreenPanel, AFailedWriteAsksForNoActionAndTheNextPressWritesAgain) {
    // /dev/null is not a directory, so no file can be created beneath it, whatever rights the test
    // runs with.
    options.picturesDir = "/dev/null";
    bootWithPanelOpen();
    pressSave();
    javaCalls();
    for (const char* button : {"photo", "email"}) {
        press(button);
        advance(0.5);
        // The path is asked for on each round because a failed write leaves the saved flag unset.
        // The half second is longer than the delay, so an action that had been scheduled would be
        // in the list.
        EXPECT_EQ(javaCalls(), (Strings{"getSDPictures"})) << button;
        EXPECT_FALSE(ToviPrintScreenManager::getInstance()->getSaved()) << button;
    }
    EXPECT_TRUE(state()["pictures"].empty());

    // Once the folder can be written, the next press writes and asks.
    options.picturesDir = dataDir / "pictures";
    // The running bridge is given the new folder directly. The option is changed as well because
    // picturesOnDisk() reads the folder from there, and the two must agree.
    dynamic_cast<DesktopJavaBridge&>(javaBridge()).setPicturesDir(options.picturesDir);
    press("photo");
    advance(0.5);
    EXPECT_EQ(javaCalls(), (Strings{"getSDPictures", "savePrintScreen"}));
    EXPECT_EQ(picturesOnDisk().size(), 1u);
    EXPECT_TRUE(ToviPrintScreenManager::getInstance()->getSaved());
}

TEST_F(PrintScreenPanel, APictureNeverGoesThroughALinkOrOverAFileOfThePicturesFolder) {
    const std::filesystem::path pictures = options.picturesDir;
    std::filesystem::create_directories(pictures);
    // The link's target does not exist. A check that follows links would call this name free, and
    // a plain write would then create elsewhere.png outside the folder.
    std::filesystem::create_symlink(dataDir / "elsewhere.png", pictures / "tovi-care-1.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game boots.
    std::ofstream(pictures / "tovi-care-2.png") << "the player's own";
    bootWithPanelOpen();
    pressSave();
    press("photo");
    advance(0.5);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "elsewhere.png")) << "written through the link";
    std::ifstream own(pictures / "tovi-care-2.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), std::istreambuf_iterator<char>()),
              "the player's own");
    // Number 1 is taken by the link and number 2 by the player's file, so the picture gets the
    // first name left, number 3.
    EXPECT_EQ(state()["pictures"], (nlohmann::ordered_json{"tovi-care-3.png"}));
    EXPECT_EQ(engine::Image::fromFile(pictures / "tovi-care-3.png").width,
              static_cast<int>(engine::Director::instance().getWinSize().width));
}

TEST_F(PrintScreenPanel, AnEmptyPathWritesNothingCallsNothingAndTheNextPressAsksAgain) {
    options.javaEmptyPath = true;
    bootWithPanelOpen();
    pressSave();
    javaCalls();
    // The same button comes round again at the end to show that an earlier refusal is not
    // remembered. Each press asks for the path at once, and the wait after it shows that no action
    // had been put off.
    for (const char* button : {"photo", "email", "photo"}) {
        press(button);
        EXPECT_EQ(javaCalls(), (Strings{"getSDPictures"})) << button;
        advance(0.5);
        EXPECT_TRUE(javaCalls().empty()) << button;
        EXPECT_FALSE(ToviPrintScreenManager::getInstance()->getSaved()) << button;
    }
    EXPECT_TRUE(picturesOnDisk().empty());
    EXPECT_TRUE(state()["pictures"].empty());
}

TEST_F(PrintScreenPanel, WithoutGetSDPicturesNothingIsWrittenButTheActionIsStillAsked) {
    // With the method missing, the request is not even recorded. This differs from an empty path,
    // where the request is made and the action is held back: here the action still comes after its
    // delay.
    options.javaMissing = {"getSDPictures"};
    bootWithPanelOpen();
    pressSave();
    javaCalls();
    press("photo");
    EXPECT_TRUE(javaCalls().empty());
    advance(0.35);
    EXPECT_EQ(javaCalls(), (Strings{"savePrintScreen"}));
    EXPECT_TRUE(picturesOnDisk().empty());
    EXPECT_TRUE(state()["pictures"].empty());
}

TEST_F(PrintScreenPanel, EachCaptureReusesTheOneCanvasAndIsWrittenAgain) {
    bootWithPanelOpen();
    pressSave();
    engine::RenderTexture* first = ToviPrintScreenManager::getInstance()->getCanvas();
    press("photo");
    advance(0.5);
    press("close");
    ASSERT_EQ(find("%PrintScreenView:"), nullptr);
    // The saved flag belongs to the manager and outlives the panel. The next capture has to clear
    // it, or the second picture would count as written already.
    EXPECT_TRUE(ToviPrintScreenManager::getInstance()->getSaved());

    // The room changes before the second capture: the picture follows it.
    auto* room = dynamic_cast<ToviBaseView*>(ToviMainLayer::getInstance()->getUINode());
    room->getUIBgNode()->setVisible(false);
    const engine::Image expected = drawPictureLayers();
    pressSave();
    EXPECT_FALSE(ToviPrintScreenManager::getInstance()->getSaved());
    // The same pointer with new contents shows that the capture draws again into the existing
    // canvas. Leftovers of the first picture would make the comparison below fail.
    EXPECT_EQ(ToviPrintScreenManager::getInstance()->getCanvas(), first);
    EXPECT_TRUE(samePixels(first->image(), expected));
    javaCalls();
    press("photo");
    advance(0.5);
    EXPECT_EQ(javaCalls(), (Strings{"getSDPictures", "savePrintScreen"}));
    EXPECT_EQ(picturesOnDisk().size(), 2u);
}

TEST_F(PrintScreenPanel, ThePanelSwallowsEveryTouchAheadOfTheOtherFixedListeners) {
    bootWithPanelOpen();
    pressSave();
    int popupTouches = 0;
    auto popup = engine::EventListenerTouchOneByOne::create();
    popup->setSwallowTouches(true);
    // The comma expression counts the touch and then returns true, which claims it. Together with
    // swallowing, this keeps any touch that arrives here from going further.
    popup->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++popupTouches, true; };
    // The listener is added after the panel is on screen, so the panel cannot owe its place in
    // front to having been registered last.
    engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(popup, -3);
    advance(0.5);
    effects();
    javaCalls();
    // Where the bar's settings-open button is, and between the panel's buttons.
    tap("@button:panel_menu/mainbtn_set_off");
    tap("@PrintScreenView:core");
    advance(0.5);
    EXPECT_EQ(popupTouches, 0);
    EXPECT_TRUE(ToviButtonLayer::getInstance()->isPanelOpen());
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(javaCalls().empty());
    press("close");
    EXPECT_EQ(find("%PrintScreenView:"), nullptr);
    EXPECT_EQ(popupTouches, 0);
    // This is the same tap that went unnoticed above. Now that the panel is gone it reaches the
    // listener, which proves that the listener was working and that the zeros before it mean
    // something.
    tap("@button:panel_menu/mainbtn_set_off");
    EXPECT_EQ(popupTouches, 1);
    // The callback holds a reference to the local counter, while the dispatcher belongs to the
    // director. The listener has to go before the test returns.
    engine::Director::instance().getEventDispatcher().removeEventListener(popup);
}

TEST_F(PrintScreenPanel, TheBannerAndTheEffectLayerHideWhileThePanelShowsAndComeBackAsTheyWere) {
    bootWithPanelOpen();
    // The second round tells a banner that is put back as it was from one that is simply shown on
    // closing: a banner hidden beforehand must stay hidden, with no Java call either way.
    for (const bool bannerShown : {true, false}) {
        if (bannerShown)
            ToviSDKManager::showBanner();
        else
            ToviSDKManager::hideBanner();
        // This drops the call made by setting the banner up, so the lists below hold only what the
        // panel causes.
        javaCalls();
        pressSave();
        EXPECT_FALSE(ToviEffectLayer::getInstance()->isVisible()) << bannerShown;
        EXPECT_FALSE(ToviData::getInstance()->getBannerVisible()) << bannerShown;
        EXPECT_EQ(javaCalls(), bannerShown ? Strings{"hideAdmobJNI"} : Strings{}) << bannerShown;
        press("close");
        EXPECT_TRUE(ToviEffectLayer::getInstance()->isVisible()) << bannerShown;
        EXPECT_EQ(ToviData::getInstance()->getBannerVisible(), bannerShown);
        EXPECT_EQ(javaCalls(), bannerShown ? Strings{"showAdmobJNI"} : Strings{}) << bannerShown;
    }
}

// The layout is stretched to the window; the buttons get back equal world scales by changing
// only the axis that the larger layout scale stretched.
struct WindowCase {
    int width, height;
};

class PrintScreenButtons : public PrintScreenPanel, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PrintScreenButtons, ButtonsChangeOnlyOneScaleAxisToStayUndistorted) {
    options.width = GetParam().width;
    options.height = GetParam().height;
    bootWithPanelOpen();
    pressSave();
    engine::Node* ui = find("PrintScreenView:");
    const float sx = ui->getScaleX(), sy = ui->getScaleY();
    // With equal scales no button would need correcting, and the checks below would pass without
    // testing anything.
    ASSERT_NE(sx, sy);
    for (const char* name : {"close", "email", "photo"}) {
        engine::Node* button = find(std::string("PrintScreenView:") + name);
        ASSERT_NE(button, nullptr) << name;
        // The buttons take on the smaller of the two layout scales. With sx 1.2 and sy 0.8, a
        // button gets 0.8 / 1.2 = 0.667 across and stays 1 upright, so both of its world scales
        // come to 0.8.
        if (sx > sy) {
            EXPECT_FLOAT_EQ(button->getScaleX(), sy / sx) << name;
            EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f) << name;
        } else {
            EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f) << name;
            EXPECT_FLOAT_EQ(button->getScaleY(), sx / sy) << name;
        }
        EXPECT_FLOAT_EQ(ToviScreenManager::getScreenNodeScaleX(button),
                        ToviScreenManager::getScreenNodeScaleY(button))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(PrintScreenWindows, PrintScreenButtons,
                         ::testing::Values(WindowCase{1024, 680}, WindowCase{720, 1280}),
                         [](const auto& info) {
                             // The generated names look like 1024x680. GoogleTest accepts only
                             // letters, digits and underscores here, and the names must differ
                             // from one another.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
