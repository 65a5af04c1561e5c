// The tool box: the recorded layout and putting tools back, the click and its slop, the
// pull-out rules of rows and columns, a refused drag, the picked-up look of a dragged tool,
// opening and closing the boxes, and a locked tool. A small box of its own
// (tests/game/data/kit_test) stands in for the dress-up step's.
#include "GameFixture.h"

#include <gmock/gmock.h>

#include "economy/ToviLockManager.h"
#include "kit/ToolView.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviReaderManager.h"
#include "shell/ToviUiLayer.h"

#include <engine/Actions.h>
#include <engine/FileUtils.h>
#include <engine/Sprite.h>

#include <sstream>

using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

namespace {

// A box that records its hooks as "began shua#1", "click up", "moved", "ended".
class TestToolBox : public ToolView {
public:
    static RefPtr<TestToolBox> create() { return createView<TestToolBox>(); }

    void onRun() override {
        // Without alignment or scaling the layout keeps its own coordinates, so the tests can use
        // fixed positions.
        addUINode(ToviReaderManager::getNodeFromStudio("kit_test/tool_box.csb", ALIGN_NONE, SCALE_NONE));
    }
    // The call is recorded before the refusal, so a test can tell a hook that refused from one
    // that was never asked.
    bool onToolDropBegan(Touch* touch) override {
        events.push_back("began " + label(getClickNode()));
        if (!acceptDrop)
            return false;
        // A test can leave the drop node unset although the copy is made, which sends the end of
        // the drop down the path that restores the whole box.
        if (setsDropNode)
            setDropNode(getClickNode());
        onDropBegin(touch, "touming.png", false, false);
        return true;
    }
    void onToolDropMoved(Touch* touch) override {
        events.push_back("moved");
        onDropMove(touch);
    }
    void onToolDropEnded(Touch* touch) override {
        events.push_back("ended");
        onDropEnd(touch);
    }
    void onToolClick(Touch*) override { events.push_back("click " + label(getClickNode())); }

    // Tools share names, so a tag other than 0 is added to tell them apart: "shua#2", but plain
    // "up".
    static std::string label(const Node* node) {
        if (!node)
            return "none";
        return node->getTag() ? node->getName() + "#" + std::to_string(node->getTag()) : node->getName();
    }

    bool acceptDrop = true;
    bool setsDropNode = true;
    std::vector<std::string> events;
};

} // namespace

class ToolBox : public GameFixture {
protected:
    // The options count only if set before boot(). The three seconds then bring up the home
    // screen, over which the box is placed.
    void start(int width = 1024, int height = 680) {
        options.width = width;
        options.height = height;
        boot();
        advance(3.0);
        // The path must be known before the box is created, since its layout is found through it.
        engine::FileUtils::instance().addSearchPath(TOVI_SOURCE_DIR "/tests/game/data");
        box = TestToolBox::create();
        ToviUiLayer::getInstance()->addChild(box);
        advance(0.1);
    }

    Node* part(const std::string& path) const { return box->getUIPart(path); }
    // The name alone is not enough: the box has three tools called "shua", so the group and the
    // tag decide. The result is null when nothing matches.
    Node* tool(const std::string& group, int tag) const {
        for (const auto& child : part("tool/" + group)->getChildren())
            if (child->getName() == "shua" && child->getTag() == tag)
                return child.get();
        return nullptr;
    }
    // A shadow carries the tag of its tool and lies in the same group, which is how the two are
    // paired.
    Node* shadow(const std::string& group, int tag) const {
        for (const auto& child : part("tool/" + group)->getChildren())
            if (child->getName() == "yingzi" && child->getTag() == tag)
                return child.get();
        return nullptr;
    }
    // The bounding box is in the parent's space, so the conversion goes through the parent. Its
    // middle is the visible centre wherever the node's anchor lies.
    static Vec2 centre(const Node* node) {
        const auto box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }
    // Down on the node, moves to its centre + offset, up there.
    void gesture(const Node* node, Vec2 offset, int moves = 4) {
        // The centre is taken once, before the touch, because a dragged tool is lifted and would
        // move the target. With the default four moves an offset of (0, 100) visits 25, 50, 75 and
        // 100. The pull-out distance is 60 at scale 1, so the third move begins the drag and only
        // the fourth is reported as "moved". With 0 moves it is a plain tap.
        const Vec2 from = centre(node);
        run("down " + point(from));
        for (int i = 1; i <= moves; ++i)
            run("move " + point(from + offset * (static_cast<float>(i) / moves)));
        run("up " + point(from + offset));
    }
    // The copy stays in the effect layer while it flies back, so this is still true for a moment
    // after the release.
    bool dragging() const { return ToviEffectLayer::getInstance()->getChildByName("drop_view") != nullptr; }

    RefPtr<TestToolBox> box;
};

TEST_F(ToolBox, EnteringRecordsEveryGroupChildUnderItsGroupNameFollowedByItsName) {
    start();
    const auto& places = box->getToolPositions();
    struct Case {
        std::string name;
        int tag;
        Vec2 position;
        float rotation;
    };
    // The recorded name is the group's name followed by the child's: "shua" in group "zuo" becomes
    // "zuoshua". Two entries share that name and differ only by tag, so the search compares both.
    for (const Case& c : {Case{"zuoshua", 1, {60, 80}, 10}, Case{"zuoshua", 2, {160, 80}, -5},
                          Case{"youshua", 1, {60, 80}, 30}, Case{"zuobg", 0, {0, 0}, 0}}) {
        SCOPED_TRACE(c.name + "#" + std::to_string(c.tag));
        auto it = std::find_if(places.begin(), places.end(),
                               [&](const TOOLPOSITION& p) { return p.name == c.name && p.tag == c.tag; });
        ASSERT_NE(it, places.end());
        EXPECT_EQ(it->position, c.position);
        EXPECT_FLOAT_EQ(it->rotation, c.rotation);
    }
}

TEST_F(ToolBox, ADroppedToolGoesBackToItsOwnPlaceToldApartByGroupNameAndTag) {
    start();
    // The three tools "shua": two in different groups with the same tag, two in one group with
    // different tags. Each must come back to its own place and rotation, not another's.
    struct Case {
        std::string group;
        int tag;
        Vec2 position;
        float rotation;
    };
    for (const Case& c :
         {Case{"you", 1, {60, 80}, 30}, Case{"zuo", 2, {160, 80}, -5}, Case{"zuo", 1, {60, 80}, 10}}) {
        SCOPED_TRACE(c.group + "#" + std::to_string(c.tag));
        Node* shua = tool(c.group, c.tag);
        const Vec2 from = centre(shua);
        run("down " + point(from));
        // A pull of 30 is short of the 60 needed, so the drag begins only with the next move.
        run("move " + point(from + Vec2{0, 30}));
        run("move " + point(from + Vec2{0, 100}));
        ASSERT_TRUE(dragging());
        advance(0.4); // lifted and wobbling
        // The tool itself stays in the box, 30 above its place, while the copy follows the finger.
        EXPECT_NEAR(shua->getPositionY(), c.position.y + 30, 0.01);
        EXPECT_NE(shua->getRotation(), c.rotation);
        run("move " + point(from + Vec2{150, 200}));
        run("up " + point(from + Vec2{150, 200}));
        // The tool is back at once on release, with its wobble stopped. Only the copy takes time
        // to return.
        EXPECT_EQ(shua->getPosition(), c.position);
        EXPECT_FLOAT_EQ(shua->getRotation(), c.rotation);
        EXPECT_EQ(shua->getNumberOfRunningActions(), 0u);
        advance(0.35); // the copy has flown back
        EXPECT_FALSE(dragging());
        // These are checked after the flight as well, since its end must not move or hide the tool
        // again.
        EXPECT_TRUE(shua->isVisible());
        EXPECT_TRUE(shadow(c.group, c.tag)->isVisible());
        EXPECT_EQ(shua->getPosition(), c.position);
    }
}

TEST_F(ToolBox, ADraggedToolWobblesLiftsAndHidesItsShadowWhileItsCopyFollowsTheFinger) {
    start();
    Node* shua = tool("zuo", 2);
    const Vec2 from = centre(shua);
    run("down " + point(from));
    // A single move of exactly 60 starts the drag, so the later move to 500,400 is the first one
    // the box reports.
    run("move " + point(from + Vec2{0, 60}));
    ASSERT_TRUE(dragging());
    // The tool passes from click node to drop node, so the release cannot count as a click as
    // well.
    EXPECT_EQ(box->getClickNode(), nullptr);
    EXPECT_EQ(box->getDropNode(), shua);
    EXPECT_THAT(effects(), testing::Contains("click_btn.mp3"));
    EXPECT_FALSE(shadow("zuo", 2)->isVisible());
    EXPECT_TRUE(shadow("zuo", 1)->isVisible()) << "another tag's shadow is not touched";
    advance(0.25);
    EXPECT_NEAR(shua->getPositionY(), 80 + 30, 0.01);
    // The wobble turns to fixed angles, not around the tool's own -5 degrees: first to -20, then
    // to +20.
    EXPECT_LT(shua->getRotation(), -10.0f) << "turning from -5 to -20";
    advance(0.5);
    EXPECT_GT(shua->getRotation(), 0.0f) << "turning back to +20";
    run("move 500,400");
    const Vec2 copy = centre(ToviEffectLayer::getInstance()->getChildByName("drop_view"));
    EXPECT_NEAR(copy.x, 500, 1e-3);
    EXPECT_NEAR(copy.y, 400, 1e-3);
    run("up 500,400");
    EXPECT_EQ(box->events, (std::vector<std::string>{"began shua#2", "moved", "ended"}));
}

TEST_F(ToolBox, AReleaseWithinFiftyUnitsOnEachAxisIsAClickAndFiftyOneIsNot) {
    start();
    Node* shua = tool("zuo", 1);
    // With this drop type an upward pull of 51 is too long for a click and too short for the 60 of
    // a drag, so nothing at all happens.
    box->setDropType(TOOL_DROP_OUT);
    struct Case {
        Vec2 offset;
        bool click;
    };
    // The third case shows that the limit is not cut off at exactly 50: 50.9 is still a click, and
    // 51 is not. Each axis is judged alone, so (50, 50) passes although the straight distance is
    // about 70.7.
    for (const Case& c :
         {Case{{50, 50}, true}, Case{{-50, -50}, true}, Case{{50.9f, -50.9f}, true}, Case{{51, 0}, false},
          Case{{0, 51}, false}, Case{{-51, 0}, false}, Case{{0, -51}, false}, Case{{0, 0}, true}}) {
        SCOPED_TRACE(point(c.offset));
        box->events.clear();
        // Reading the sounds empties their record, so each case sees only its own click sound.
        effects();
        gesture(shua, c.offset);
        EXPECT_FALSE(dragging());
        if (c.click) {
            EXPECT_EQ(box->events, (std::vector<std::string>{"click shua#1"}));
            EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
        } else {
            EXPECT_TRUE(box->events.empty());
            EXPECT_TRUE(effects().empty());
        }
        // The click node is cleared whether or not the release was a click, so nothing carries
        // over to the next touch.
        EXPECT_EQ(box->getClickNode(), nullptr);
    }
}

TEST_F(ToolBox, TheBackgroundDecorationsAndShadowsAreNeverClickedAndUpIs) {
    start();
    struct Case {
        Vec2 at;
        std::vector<std::string> events;
    };
    // The box background under the decoration and under an empty part of the box claims the
    // touch but is never a click; a shadow lets the touch through to what lies under it.
    for (const Case& c : {Case{{360, 180}, {}}, Case{{150, 280}, {}}, Case{{160, 130}, {}},
                          Case{{910, 610}, {"click up"}}, Case{{260, 180}, {"click shua#2"}}}) {
        SCOPED_TRACE(point(c.at));
        box->events.clear();
        run("tap " + point(c.at));
        EXPECT_EQ(box->events, c.events);
    }
    // Nothing of the box is under the touch: it is not claimed.
    Touch outside(7, {20, 600});
    EXPECT_FALSE(box->onTouchBegan(&outside, nullptr));
}

TEST_F(ToolBox, AColumnBoxStartsADragOnlyWhenTheFingerHasMovedLeftBySixtyTimesTheSmallScale) {
    start();
    box->setIsVertical(true);
    Node* shua = tool("zuo", 2);
    struct Case {
        Vec2 offset;
        bool drags;
    };
    // Only the distance to the left counts. 200 to the right or upwards does nothing, -59.5 is
    // just short, and 80 upwards does not hinder a pull of -60.
    for (const Case& c : {Case{{200, 0}, false}, Case{{0, 200}, false}, Case{{0, -90}, false},
                          Case{{-59.5f, 0}, false}, Case{{-60, 0}, true}, Case{{-60, 80}, true}}) {
        SCOPED_TRACE(point(c.offset));
        box->events.clear();
        const Vec2 from = centre(shua);
        run("down " + point(from));
        run("move " + point(from + c.offset));
        EXPECT_EQ(dragging(), c.drags);
        // A drag that starts on the only move logs just "began". The count is taken before the
        // release, which would add "ended" or a click.
        EXPECT_EQ(box->events.size(), c.drags ? 1u : 0u);
        run("up " + point(from + c.offset));
        // The copy must have flown back, or dragging() would still be true at the start of the
        // next case.
        advance(0.35);
    }
}

TEST_F(ToolBox, ARowBoxStartsADragWhenPulledUpAndNeverWhileMovingAlongTheRow) {
    start(2048, 1536); // small scale 2: the pull-out distance is 120
    Node* shua = tool("zuo", 1);
    struct Case {
        Vec2 offset;
        bool drags;
    };
    // Only the upward distance counts here: 119.5 is short of 120, and 300 sideways neither starts
    // a drag nor prevents one.
    for (const Case& c : {Case{{300, 0}, false}, Case{{-300, 119}, false}, Case{{0, 119.5f}, false},
                          Case{{0, 120}, true}, Case{{300, 130}, true}}) {
        SCOPED_TRACE(point(c.offset));
        const Vec2 from = centre(shua);
        run("down " + point(from));
        run("move " + point(from + c.offset));
        EXPECT_EQ(dragging(), c.drags);
        run("up " + point(from + c.offset));
        advance(0.35);
    }
    // Drop type 1 starts at the first move, however short.
    box->setDropType(TOOL_DROP_MOVE);
    // The tool's centre is read afresh for this last gesture, after the earlier drags have put it
    // back.
    const Vec2 from = centre(shua);
    run("down " + point(from));
    run("move " + point(from + Vec2{1, 0}));
    EXPECT_TRUE(dragging());
    run("up " + point(from + Vec2{1, 0}));
}

TEST_F(ToolBox, ARefusedDragKeepsTheClickNodeSoAReleaseNearTheStartIsStillAClick) {
    start();
    box->acceptDrop = false;
    Node* shua = tool("you", 1);
    const Vec2 from = centre(shua);
    run("down " + point(from));
    // A pull of 70 is beyond the 60 needed, so the hook is asked and refuses. Without a drag the
    // tool stays the click node.
    run("move " + point(from + Vec2{0, 70}));
    EXPECT_FALSE(dragging());
    EXPECT_EQ(box->getClickNode(), shua);
    // The finger returns to within the click slop and below the pull-out distance, so the hook is
    // not asked again and the release is judged by where it ends.
    run("move " + point(from + Vec2{10, 20}));
    run("up " + point(from + Vec2{10, 20}));
    EXPECT_EQ(box->events, (std::vector<std::string>{"began shua#1", "click shua#1"}));
}

TEST_F(ToolBox, ADropEndWithoutADropNodePutsTheWholeBoxBackAndClosesEveryBox) {
    start();
    // Disturb the box: tools moved, turned, hidden and wobbling; a box open.
    for (Node* shua : {tool("zuo", 1), tool("zuo", 2), tool("you", 1)}) {
        shua->setPosition(shua->getPosition() + Vec2{13, -7});
        shua->setRotation(77);
        // This action never ends by itself, so the count of 0 further down can come only from the
        // box stopping it.
        shua->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0, 90)));
    }
    tool("zuo", 2)->setVisible(false);
    shadow("you", 1)->setVisible(false);
    box->onDecodeHeZiState(part("tool/you/gai_guan"));
    ASSERT_TRUE(part("tool/you/gai_kai")->isVisible());

    // A drag whose hook made a copy but set no drop node.
    box->setsDropNode = false;
    // The gesture starts from where the tool has been moved to. Its end finds no drop node and so
    // cannot put back a single tool, and the whole box is restored instead.
    gesture(tool("zuo", 1), {0, 100});
    EXPECT_EQ(box->events, (std::vector<std::string>{"began shua#1", "moved", "ended"}));
    for (auto [group, tag, position, rotation] :
         {std::tuple{"zuo", 1, Vec2{60, 80}, 10.0f}, std::tuple{"zuo", 2, Vec2{160, 80}, -5.0f},
          std::tuple{"you", 1, Vec2{60, 80}, 30.0f}}) {
        SCOPED_TRACE(std::string(group) + std::to_string(tag));
        Node* shua = tool(group, tag);
        EXPECT_TRUE(shua->isVisible());
        EXPECT_EQ(shua->getPosition(), position);
        EXPECT_FLOAT_EQ(shua->getRotation(), rotation);
        EXPECT_EQ(shua->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(shadow("you", 1)->isVisible());
    // The box opened above is closed again, and the one that was closed all along stays closed.
    for (const char* closed : {"tool/zuo/hezi_guan", "tool/you/gai_guan"})
        EXPECT_TRUE(part(closed)->isVisible()) << closed;
    for (const char* open : {"tool/zuo/hezi_kai", "tool/you/gai_kai"})
        EXPECT_FALSE(part(open)->isVisible()) << open;
}

TEST_F(ToolBox, PassingAClosedPictureOpensItsBoxAndEverythingElseShowsBoxesClosed) {
    start();
    struct Case {
        const char* passed; // a path under the UI node, or "" for none
        bool heziOpen;
        bool gaiOpen;
    };
    box->onDecodeHeZiState(part("tool/zuo/hezi_guan"));
    EXPECT_EQ(box->getOpenedHeZi(), "hezi");
    // The rows build on each other, because each one starts from the state the row before left. A
    // box is opened again between the closing rows so that each of those has something to close.
    // The second row shows that opening one box closes the other.
    for (const Case& c : {Case{"tool/zuo/hezi_guan", true, false}, Case{"tool/you/gai_guan", false, true},
                          Case{"tool/you/gai_kai", false, false}, Case{"tool/zuo/hezi_guan", true, false},
                          Case{"tool/zuo/hezi_kai", false, false}, Case{"tool/zuo/hezi_guan", true, false},
                          Case{"", false, false}, Case{"tool/zuo/hezi_guan", true, false},
                          Case{"tool/zuo/shua", false, false}, Case{"up", false, false}}) {
        SCOPED_TRACE(c.passed);
        // An empty path stands for no node, and null is passed instead of looking it up.
        box->onDecodeHeZiState(*c.passed ? part(c.passed) : nullptr);
        EXPECT_EQ(part("tool/zuo/hezi_kai")->isVisible(), c.heziOpen);
        EXPECT_EQ(part("tool/zuo/hezi_guan")->isVisible(), !c.heziOpen);
        EXPECT_EQ(part("tool/you/gai_kai")->isVisible(), c.gaiOpen);
        EXPECT_EQ(part("tool/you/gai_guan")->isVisible(), !c.gaiOpen);
        // A picture named only "guan" names no box: it is shown like any closed picture.
        EXPECT_TRUE(part("tool/you/guan")->isVisible());
    }
    // Closing the boxes does not clear the name. The last closed picture passed was hezi_guan, two
    // rows before the end.
    EXPECT_EQ(box->getOpenedHeZi(), "hezi") << "the last closed picture passed";
}

TEST_F(ToolBox, ALockedToolIsNeverDraggedAndItsTapOffersItsUnlockInsteadOfTheClick) {
    // The coins have to be in the store before start() boots the game. The purchase further down
    // needs them.
    options.storeSeeds = {{"coin", "10"}};
    start();
    Node* toy = part("tool/you/wanju");
    // If the toy were not locked in the layout, the rest of the test would prove nothing.
    ASSERT_TRUE(ToviLockManager::getInstance()->getNodeIsLock(toy));
    effects();
    // Both drop types are tried because TOOL_DROP_MOVE would start a drag at the very first move,
    // without any pull-out distance. The lock must hold there too.
    for (TOOL_DROP_TYPE type : {TOOL_DROP_OUT, TOOL_DROP_MOVE}) {
        SCOPED_TRACE(type);
        box->setDropType(type);
        gesture(toy, {0, 100});
        EXPECT_FALSE(dragging());
        EXPECT_TRUE(box->events.empty()) << "the drop hook is never asked";
    }
    // Neither gesture made a sound: a release 100 away is no click, and a refused drag is silent.
    EXPECT_TRUE(effects().empty());

    box->setDropType(TOOL_DROP_OUT);
    // With no moves this is a tap at the tool's centre. The click sound still plays, but the
    // purchase view opens in place of the click hook.
    gesture(toy, {0, 0}, 0);
    EXPECT_TRUE(box->events.empty()) << "the click hook is not called";
    EXPECT_EQ(effects(), (std::vector<std::string>{"click_btn.mp3"}));
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:yes");
    // The lock is lifted only after both the purchase view and the confirmation have been
    // answered.
    EXPECT_FALSE(ToviLockManager::getInstance()->getNodeIsLock(toy));

    // Opened, it is a tool like the others.
    gesture(toy, {0, 0}, 0);
    gesture(toy, {0, 100});
    // The events were empty until now, so this list holds just the two gestures after the
    // purchase: the tap, then the drag with its one reported move.
    EXPECT_EQ(box->events, (std::vector<std::string>{"click wanju#2", "began wanju#2", "moved", "ended"}));
}
