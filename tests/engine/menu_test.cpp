// Menus: which item a touch presses (topmost first, hidden and disabled skipped, visible
// ancestors required), when the callback runs, and the pictures shown while pressed.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Menu.h"
#include "engine/SdlRenderer.h"
#include "engine/TextureCache.h"

#include "PictureFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Sends touches through the Director and checks which menu items answer. The item helper builds 40
// by 20 buttons whose callbacks add their name to `pressed`, so that list is the record of what
// ran and in which order. Each touch phase is queued and then delivered by stepping one frame, so
// a tap takes two frames. The menus hang in the fixture's running scene, and a low-priority
// listener can count the touches that no menu took.
constexpr double kFrame = 1.0 / 60.0;

class MenuTest : public PictureFolderTest {
protected:
    void SetUp() override {
        // `dir` is inherited, so the base class is set up before pictures are saved there.
        PictureFolderTest::SetUp();
        // One colour for each state, red for normal, green for selected and grey for disabled, so
        // a single pixel tells which picture was drawn.
        ASSERT_TRUE(Image(40, 20, 255, 0, 0, 255).savePng(dir / "btn.png"));
        ASSERT_TRUE(Image(40, 20, 0, 255, 0, 255).savePng(dir / "btn_sel.png"));
        ASSERT_TRUE(Image(40, 20, 90, 90, 90, 255).savePng(dir / "btn_dis.png"));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // Lets go of the scene before the base class tears down; left alone, the member would hold
        // it until the fixture is destroyed.
        scene = nullptr;
        PictureFolderTest::TearDown();
    }

    // An item that writes its name into `pressed` when its callback runs.
    RefPtr<MenuItemImage> item(const std::string& name, Vec2 at) {
        // `name` is copied into the callback, because the caller's string may be gone by the time
        // a tap runs it. The fixture is captured by pointer and must outlive the item's last tap.
        auto i = MenuItemImage::create("btn.png", "btn_sel.png", "btn_dis.png",
                                       [this, name](Node*) { pressed.push_back(name); });
        i->setName(name);
        i->setPosition(at);
        return i;
    }
    // Stepping after every phase keeps the phases in separate frames, so a test can look at the
    // menu between them.
    void touch(TouchPhase phase, Vec2 p) {
        Director::instance().queueTouch(phase, 0, p);
        Director::instance().step(kFrame);
    }
    void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // A listener below every menu: records the touches that no menu claimed.
    void listenBelow() {
        auto l = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed. As just the beginning of a touch is counted,
        // one tap adds at most 1.
        l->onTouchBegan = [this](Touch*, Event*) {
            unclaimed++;
            return false;
        };
        // The local reference ends with this method, so from here on the listener lives through
        // the dispatcher.
        Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(l.get(), 1);
    }

    RefPtr<Scene> scene;
    std::vector<std::string> pressed;
    int unclaimed = 0;
};

} // namespace

TEST_F(MenuTest, AMenuStartsAtTheOriginWithTheWindowAsContentSize) {
    auto menu = Menu::create();
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(menu->getContentSize(), Director::instance().getWinSize());
    auto i = item("a", {0, 0});
    EXPECT_EQ(i->getContentSize(), Size(40, 20));
    EXPECT_EQ(i->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

// Items are centred on their position, so the lower one covers x 80 to 120 and the upper one 90 to
// 130. The tap at 105 lies on both, which leaves visibility, enabled state and order to decide.
TEST_F(MenuTest, ATapRunsTheCallbackOfTheTopmostVisibleEnabledItemUnderIt) {
    struct Case {
        const char* what;
        bool lowerVisible, lowerEnabled, upperVisible, upperEnabled;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {"both shown: the one drawn last", true, true, true, true, {"upper"}},
        {"upper hidden: it never takes the lower one's tap", true, true, false, true, {"lower"}},
        {"upper disabled: skipped", true, true, true, false, {"lower"}},
        {"lower hidden, upper shown", false, true, true, true, {"upper"}},
        {"both hidden", false, true, false, true, {}},
        {"both disabled", true, false, true, false, {}},
    };
    for (const Case& c : cases) {
        pressed.clear();
        // Removes the previous case's menu, which would otherwise still be in the scene and could
        // take the tap.
        scene->removeAllChildren();
        auto lower = item("lower", {100, 100});
        auto upper = item("upper", {110, 100}); // overlaps the lower one on 90..120
        lower->setVisible(c.lowerVisible);
        lower->setEnabled(c.lowerEnabled);
        upper->setVisible(c.upperVisible);
        upper->setEnabled(c.upperEnabled);
        scene->addChild(Menu::create({lower.get(), upper.get()}));
        tap({105, 100});
        EXPECT_EQ(pressed, c.pressed) << c.what;
    }
}

// All three items lie on the same spot. "middle" is added last, so a menu that went by arrival and
// asked the newest first would press it; z 5 puts "high" on top instead.
TEST_F(MenuTest, ItemsAreAskedInDrawingOrderFromTheTopNotInArrivalOrder) {
    auto menu = Menu::create();
    menu->addChild(item("high", {100, 100}), 5);
    menu->addChild(item("low", {100, 100}), -1);
    menu->addChild(item("middle", {100, 100}), 0);
    scene->addChild(menu);
    tap({100, 100});
    EXPECT_EQ(pressed, std::vector<std::string>{"high"});
}

// Hides the layer, the node inside it and the menu itself in turn, showing each again before the
// next. Three refused taps reach the listener below. The fourth, with everything visible, presses
// the item and leaves the count at 3.
TEST_F(MenuTest, AMenuUnderAnInvisibleAncestorRefusesTheTouch) {
    listenBelow();
    auto layer = Node::create();
    auto inner = Node::create();
    layer->addChild(inner);
    auto menu = Menu::create({item("a", {100, 100}).get()});
    inner->addChild(menu);
    scene->addChild(layer);
    // The cast gives the list one element type; with a Menu* among Node pointers it could not be
    // deduced.
    for (Node* hidden : {layer.get(), inner.get(), static_cast<Node*>(menu.get())}) {
        hidden->setVisible(false);
        tap({100, 100});
        hidden->setVisible(true);
    }
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(unclaimed, 3);
    tap({100, 100});
    EXPECT_EQ(pressed, std::vector<std::string>{"a"});
    EXPECT_EQ(unclaimed, 3);
}

// The first tap hits no item and the second lands on the disabled one. Both reach the listener, so
// a disabled item does not swallow the touch.
TEST_F(MenuTest, ATouchThatMissesEveryItemIsLeftToOthers) {
    listenBelow();
    auto disabled = item("off", {200, 100});
    disabled->setEnabled(false);
    scene->addChild(Menu::create({item("a", {100, 100}).get(), disabled.get()}));
    tap({300, 300});
    tap({200, 100});
    EXPECT_EQ(unclaimed, 2);
    EXPECT_TRUE(pressed.empty());
}

// A touch must begin on some item for the menu to follow it. After that the item under the finger
// at the end counts, even if it is not the one pressed first. Cancelling runs nothing, though the
// finger is still on the item.
TEST_F(MenuTest, TheCallbackRunsOnlyWhenTheTouchEndsOverTheItemItIsOn) {
    struct Step {
        TouchPhase phase;
        Vec2 at;
    };
    // The items cover x 80 to 120 and 180 to 220, so they do not overlap, and the third point is
    // far from both.
    const Vec2 a{100, 100}, b{200, 100}, nowhere{400, 400};
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> pressed;
    };
    const Case cases[] = {
        {"tap", {{TouchPhase::Began, a}, {TouchPhase::Ended, a}}, {"a"}},
        {"slid off and lifted",
         {{TouchPhase::Began, a}, {TouchPhase::Moved, nowhere}, {TouchPhase::Ended, nowhere}},
         {}},
        {"lifted away without a move", {{TouchPhase::Began, a}, {TouchPhase::Ended, nowhere}}, {}},
        {"slid off and back",
         {{TouchPhase::Began, a},
          {TouchPhase::Moved, nowhere},
          {TouchPhase::Moved, a},
          {TouchPhase::Ended, a}},
         {"a"}},
        {"slid to another item",
         {{TouchPhase::Began, a}, {TouchPhase::Moved, b}, {TouchPhase::Ended, b}},
         {"b"}},
        {"cancelled", {{TouchPhase::Began, a}, {TouchPhase::Cancelled, a}}, {}},
        {"began outside, slid onto an item",
         {{TouchPhase::Began, nowhere}, {TouchPhase::Moved, a}, {TouchPhase::Ended, a}},
         {}},
    };
    for (const Case& c : cases) {
        pressed.clear();
        scene->removeAllChildren();
        scene->addChild(Menu::create({item("a", a).get(), item("b", b).get()}));
        for (const Step& s : c.steps)
            touch(s.phase, s.at);
        EXPECT_EQ(pressed, c.pressed) << c.what;
    }
}

TEST_F(MenuTest, TheSelectedPictureShowsWhileTheFingerIsOnTheItem) {
    auto renderer = SdlRenderer::createHeadless(300, 200);
    Director::instance().setRenderer(renderer.get());
    auto button = item("a", {100, 100});
    auto menu = Menu::create({button.get()});
    scene->addChild(menu);
    auto colourAtButton = [&] {
        const Image frame = renderer->readPixels();
        // Positions count y from the bottom, while pixel rows run from the top with 4 bytes a
        // pixel. For the button at (100, 100) in a 300 by 200 frame this is row 100, column 100,
        // so byte (100 * 300 + 100) * 4 = 120400.
        const unsigned char* p = &frame.pixels[size_t(((200 - 100) * 300 + 100) * 4)];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    touch(TouchPhase::Began, {100, 100});
    EXPECT_EQ(button->describeTexture(), "btn_sel.png");
    EXPECT_EQ(colourAtButton(), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(menu->getSelectedItem(), button.get());
    // The finger is still down but off the item, so the normal picture must come back before the
    // touch ends.
    touch(TouchPhase::Moved, {250, 150});
    EXPECT_EQ(button->describeTexture(), "btn.png");
    EXPECT_EQ(colourAtButton(), (Color4B{255, 0, 0, 255}));
    touch(TouchPhase::Ended, {250, 150});
    button->setEnabled(false);
    // The picture for the disabled state reaches the frame buffer when a frame is drawn, so one
    // step is needed before reading pixels.
    Director::instance().step(kFrame);
    EXPECT_EQ(button->describeTexture(), "btn_dis.png");
    EXPECT_EQ(colourAtButton(), (Color4B{90, 90, 90, 255}));
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenuAndTheMenuStopsListening) {
    auto menu = Menu::create();
    // The callback gets a plain pointer on purpose. A RefPtr to the menu, stored in an item that
    // the menu owns, would form a cycle and keep both alive.
    Menu* raw = menu.get();
    auto button = MenuItemImage::create("btn.png", "btn_sel.png", [this, raw](Node* sender) {
        // The name is read before the removal, since the sender may not outlive it.
        pressed.push_back(sender->getName());
        raw->removeFromParent(); // drops the last reference to the menu and its item
    });
    button->setName("close");
    button->setPosition(100, 100);
    menu->addChild(button);
    scene->addChild(menu);
    // With both local references dropped, the scene holds the last one. The removal inside the
    // callback then really frees the menu while it is still handling the touch.
    button = nullptr;
    menu = nullptr;
    tap({100, 100});
    // The second tap hits the same spot and must find no listener left over from the removed menu.
    tap({100, 100});
    EXPECT_EQ(pressed, std::vector<std::string>{"close"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
