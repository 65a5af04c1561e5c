// The drag-and-drop protocol: the copy under the finger in the effect layer, the shadows that
// hide and show with their node, the fly-back and its three endings, the motion streak, and
// one drag at a time.
#include "GameFixture.h"

#include "kit/ToviDropView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"

#include <engine/MotionStreak.h>
#include <engine/Sprite.h>

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {

// A plate with a drop node (tag 3), its shadow and two shadows of another tag, one shown and
// one hidden: those two must never change.
struct Plate {
    // The two RefPtr members hold references of their own. The raw pointers below are only
    // borrowed from the plate's child list, so they are valid only while the plate lives.
    RefPtr<ToviDropView> view;
    RefPtr<Node> plate;
    Sprite* food = nullptr;
    Node* shadow = nullptr;
    Node* otherShown = nullptr;
    Node* otherHidden = nullptr;

    // Looks the node up by name on each call, so a null result means that no child of that name is
    // in the effect layer at that moment.
    Node* effectChild(const std::string& name) const {
        return ToviEffectLayer::getInstance()->getChildByName(name);
    }
};

// The food sits at (100, 100) in a plate at (200, 100), which puts it at world (300, 200). The
// fly-back test uses that point as its landing place, so moving either one means changing the
// numbers there.
Plate makePlate(float foodScale) {
    Plate p;
    p.view = ToviBaseView::createView<ToviDropView>();
    ToviMainLayer::getInstance()->addChild(p.view);
    p.plate = Node::create();
    p.plate->setPosition(200, 100);
    p.view->addChild(p.plate);
    // The raw pointer returned here outlives the local reference because addChild has already made
    // the plate an owner of the sprite.
    auto add = [&](const std::string& name, const char* picture, int tag, Vec2 at) {
        auto sprite = Sprite::create(picture);
        sprite->setName(name);
        sprite->setTag(tag);
        sprite->setPosition(at);
        p.plate->addChild(sprite);
        return sprite.get();
    };
    p.shadow = add("yingzi", "1/scene/yingzi.png", 3, {100, 60});
    p.otherShown = add("yingzi", "1/scene/yingzi.png", 4, {300, 60});
    p.otherHidden = add("yingzi", "1/scene/yingzi.png", 2, {400, 60});
    p.otherHidden->setVisible(false);
    // The food shares tag 3 with just one of the three shadows. All three have the same name, so
    // only the tag can tell which shadow belongs to it.
    p.food = add("caomei", "1/scene/caomei.png", 3, {100, 100});
    p.food->setScale(foodScale);
    return p;
}

int streaksInEffectLayer() {
    int n = 0;
    for (const auto& child : ToviEffectLayer::getInstance()->getChildren())
        n += dynamic_cast<engine::MotionStreak*>(child.get()) != nullptr;
    return n;
}

} // namespace

class DropView : public GameFixture {
protected:
    // The size has to be in options before boot(), so tests call this instead of setting it later.
    void bootAt(int width, int height) {
        options.width = width;
        options.height = height;
        boot();
        advance(3.0);
    }
};

TEST_F(DropView, AnEmptyFileNameCopiesTheNodesPictureUnderTheFingerAtTheSmallScreenScale) {
    bootAt(1280, 720);
    const float small = ToviScreenManager::getScreenSmallScale();
    ASSERT_NEAR(small, 720.0f / 680.0f, 1e-4);
    // The copy must come out at the same scale, 720 / 680 or about 1.059, whether the node itself
    // is at 0.4, 1 or 2.5.
    for (float nodeScale : {0.4f, 1.0f, 2.5f}) {
        SCOPED_TRACE(nodeScale);
        Plate p = makePlate(nodeScale);
        Touch touch(0, {640, 300});
        p.view->setDropNode(p.food);
        p.view->onDropBegin(&touch, "", false, false);
        Sprite* copy = p.view->getDropingView();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy, p.effectChild("drop_view"));
        EXPECT_EQ(copy->getLocalZOrder(), 100);
        EXPECT_EQ(copy->getTexture(), p.food->getTexture());
        EXPECT_FLOAT_EQ(copy->getScaleX(), small);
        EXPECT_FLOAT_EQ(copy->getScaleY(), small);
        // The copy's position is relative to its parent, so it is converted to world space before
        // it is compared with the touch.
        const Vec2 world = copy->getParent()->convertToWorldSpace(copy->getPosition());
        EXPECT_NEAR(world.x, 640.0f, 1e-3);
        EXPECT_NEAR(world.y, 300.0f, 1e-3);
        // This drag is never ended, so the copy is taken out by hand. Otherwise the next pass
        // could find this one when it looks up "drop_view" by name.
        copy->removeFromParent();
        p.view->removeFromParent();
    }
}

TEST_F(DropView, ANamedPictureMakesTheCopyAndTheNodeAndItsShadowsMayStayOnScreen) {
    bootAt(1024, 680);
    Plate p = makePlate(1.0f);
    Touch touch(0, {500, 300});
    p.view->setDropNode(p.food);
    // The third argument keeps the node and its shadow on screen during the drag, and the fourth
    // asks for a motion streak.
    p.view->onDropBegin(&touch, "touming.png", true, false);
    EXPECT_EQ(p.view->getDropingView()->getFileName(), "touming.png");
    EXPECT_TRUE(p.food->isVisible());
    EXPECT_TRUE(p.shadow->isVisible());
}

TEST_F(DropView, TheFlyBackTakesPointThreeSecondsAndShowsHidesOrLeavesTheNode) {
    bootAt(1024, 680);
    Plate p = makePlate(1.0f);
    struct Case {
        bool shownDuringDrag;
        int visible;
        bool nodeAfter;
        bool shadowAfter;
    };
    // SHOW brings node and shadows back; HIDE hides the node and leaves the shadows as they
    // were; any other value leaves both as they were.
    for (const Case& c : {Case{false, DROP_NODE_SHOW, true, true}, Case{true, DROP_NODE_HIDE, false, true},
                          Case{false, 7, false, false}, Case{true, 7, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.shownDuringDrag << " " << c.visible);
        // The cases share one plate, and some end with the node or its shadow hidden, so both are
        // shown again before each drag.
        p.food->setVisible(true);
        p.shadow->setVisible(true);
        Touch touch(0, {700, 500});
        p.view->setDropNode(p.food);
        p.view->onDropBegin(&touch, "", c.shownDuringDrag, false);
        EXPECT_EQ(p.food->isVisible(), c.shownDuringDrag);
        EXPECT_EQ(p.shadow->isVisible(), c.shownDuringDrag);
        p.view->onRemoveDropView(c.visible);
        // Half of the 0.3 second flight. At constant speed from (700, 500) to (300, 200) the copy
        // should be near (500, 350).
        advance(0.15);
        Sprite* copy = p.view->getDropingView();
        ASSERT_NE(copy, nullptr);
        const Vec2 halfway = copy->getParent()->convertToWorldSpace(copy->getPosition());
        EXPECT_NEAR(halfway.x, (700.0f + 300.0f) / 2, 2.0f);
        EXPECT_NEAR(halfway.y, (500.0f + 200.0f) / 2, 2.0f);
        // Now 0.27 seconds in, just short of landing: the copy is still in the layer and the view
        // still holds its drop node.
        advance(0.12);
        EXPECT_NE(p.effectChild("drop_view"), nullptr);
        EXPECT_EQ(p.view->getDropNode(), p.food);
        // At 0.32 seconds the flight is over. The view must have let go of both copy and node,
        // which also lets the next case start a fresh drag.
        advance(0.05);
        EXPECT_EQ(p.effectChild("drop_view"), nullptr);
        EXPECT_EQ(p.view->getDropingView(), nullptr);
        EXPECT_EQ(p.view->getDropNode(), nullptr);
        // With false and 7, the drag hid both and the ending shows neither, so both stay hidden.
        // With true and HIDE, only the node goes.
        EXPECT_EQ(p.food->isVisible(), c.nodeAfter);
        EXPECT_EQ(p.shadow->isVisible(), c.shadowAfter);
        // A match by name alone would fail here: hiding would catch the shown shadow of tag 4, and
        // SHOW would reveal the hidden one of tag 2.
        EXPECT_TRUE(p.otherShown->isVisible());
        EXPECT_FALSE(p.otherHidden->isVisible());
    }
}

TEST_F(DropView, TheDefaultEndFliesBackAndACopyWhoseOwnerIsGoneStillLeaves) {
    bootAt(1024, 680);
    Plate p = makePlate(1.0f);
    Touch touch(0, {700, 500});
    p.view->setDropNode(p.food);
    p.view->onDropBegin(&touch, "", false, false);
    p.view->onDropEnd(&touch);
    // The view leaves the scene and the test drops its references while the copy is still in
    // flight, so the copy's removal may not depend on them. After this p.food and the shadow
    // pointers must not be used.
    p.view->removeFromParent();
    p.view = nullptr;
    p.plate = nullptr;
    advance(0.35);
    EXPECT_EQ(p.effectChild("drop_view"), nullptr);
}

TEST_F(DropView, TheStreakIsMadeFollowsTheCopyAndGoesAtTheEnd) {
    bootAt(1280, 720);
    const float small = ToviScreenManager::getScreenSmallScale();
    Plate p = makePlate(1.0f);
    Touch touch(0, {600, 300});
    p.view->setDropNode(p.food);
    p.view->onDropBegin(&touch, "", true, true);
    ASSERT_EQ(streaksInEffectLayer(), 1);
    engine::MotionStreak* streak = nullptr;
    for (const auto& child : ToviEffectLayer::getInstance()->getChildren())
        if (auto* s = dynamic_cast<engine::MotionStreak*>(child.get()))
            streak = s;
    EXPECT_FLOAT_EQ(streak->getFadeTime(), 1.0f);
    EXPECT_FLOAT_EQ(streak->getMinSegment(), 1.0f);
    // The width grows with the screen: 10 times 1.059 is about 10.59 at this size.
    EXPECT_FLOAT_EQ(streak->getStrokeWidth(), 10.0f * small);
    EXPECT_EQ(streak->describeTexture(), "common/streak.png");
    Sprite* copy = p.view->getDropingView();
    // Streak and copy are both direct children of the effect layer, so their positions can be
    // compared without conversion.
    EXPECT_EQ(streak->getPosition(), copy->getPosition());

    for (Vec2 to : {Vec2{650, 320}, Vec2{720, 380}}) {
        touch.moveTo(to);
        p.view->onDropMove(&touch);
        EXPECT_EQ(streak->getPosition(), copy->getPosition());
        const Vec2 world = copy->getParent()->convertToWorldSpace(copy->getPosition());
        EXPECT_NEAR(world.x, to.x, 1e-3);
        EXPECT_NEAR(world.y, to.y, 1e-3);
    }
    EXPECT_FALSE(streak->points().empty());

    // A new drag replaces a streak left from an earlier one.
    p.view->onDropBegin(&touch, "", true, true);
    EXPECT_EQ(streaksInEffectLayer(), 1);
    // The local copy still points at the first drag's sprite, while the view now holds the second
    // one's. Both are removed so that neither is left under the name "drop_view".
    p.view->getDropingView()->removeFromParent();
    copy->removeFromParent();
    // With no copy in the view, the next onDropEnd has nothing to fly back, and the streak must
    // still go. No time is advanced before the check, so it has to go within the call.
    p.view->setDropingView(nullptr);

    p.view->onDropEnd(&touch);
    EXPECT_EQ(streaksInEffectLayer(), 0);
    EXPECT_EQ(p.effectChild("drop_view"), nullptr);
    // Ending again, with neither copy nor streak, changes nothing.
    p.view->onDropEnd(&touch);
    p.view->onDropMove(&touch);
    EXPECT_EQ(streaksInEffectLayer(), 0);
}

TEST_F(DropView, ASecondDragIsRefusedWhileACopyExistsEvenDuringItsFlyBack) {
    bootAt(1024, 680);
    ToviScreenManager::getInstance()->changeScene(FEED_SCENE, true);
    advance(1.8);
    run("down @ui:zhuomian/caomei/caomei#1");
    ASSERT_NE(find("effect:drop_view"), nullptr);
    // A second finger on another strawberry reaches nothing.
    run("down @ui:zhuomian/caomei/caomei#2 1\nup @ui:zhuomian/caomei/caomei#2 1");
    // A drag started by a touch hides its node, as the last check shows, so a node still visible
    // means that no drag began.
    EXPECT_TRUE(find("ui:zhuomian/caomei/caomei#2")->isVisible());
    run("up @ui:zhuomian/caomei/caomei#1");
    // While the copy flies back, a new touch is refused too.
    run("down @ui:zhuomian/caomei/caomei#2");
    EXPECT_TRUE(find("ui:zhuomian/caomei/caomei#2")->isVisible());
    run("up @ui:zhuomian/caomei/caomei#2");
    // Longer than the 0.3 second flight, so the first copy has landed and its strawberry is shown
    // again.
    advance(0.35);
    EXPECT_TRUE(find("ui:zhuomian/caomei/caomei#1")->isVisible());
    // The same press that was refused twice now starts a drag, which shows that the refusal ends
    // with the copy.
    run("down @ui:zhuomian/caomei/caomei#2");
    EXPECT_FALSE(find("ui:zhuomian/caomei/caomei#2")->isVisible());
}
