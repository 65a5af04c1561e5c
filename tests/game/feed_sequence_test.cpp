// The feeding step's food sequence and touch handling: the hammer and the shells, the kernels,
// the cat food, the snack bag, the free foods, the popups' guard and a second visit.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "state/ToviSoundManager.h"
#include "steps/feed/FeedView.h"

#include <engine/Sprite.h>

#include <algorithm>

using engine::Node;

// Plays the feeding step through touches and waits, reading results from the node tree, the stage
// in ToviData and the recorded sounds. The helpers build on each other: toStage4() starts with
// toStage2(), which runs the walnut steps in their order. Each expects the state its predecessor
// leaves, so enter() has to come first. Helpers that end in a wait leave the animation at rest;
// those without one let a test look at the moment of the drop.
class FeedPlay : public GameFixture {
protected:
    // The 1.2 s in go() and the 0.6 s here carry the scene past the child's first bubble, so the
    // tests begin in stage 1.
    void enter() {
        boot();
        advance(3.0);
        go(FEED_SCENE);
        advance(0.6);
    }
    void go(CURRENTSCENE scene) {
        ToviScreenManager::getInstance()->changeScene(scene, true);
        advance(1.2);
    }
    // The cast gives null when another view is on screen, so a test that has changed the scene has
    // to check the result.
    FeedView* view() { return dynamic_cast<FeedView*>(find("view:")); }
    // Meant for nodes that have to exist, and names the path when one is missing. Where a node may
    // rightly be absent, the tests call find() directly.
    Node* ui(const std::string& path) {
        Node* node = find("ui:" + path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    // Opacity is separate from the visible flag that shown() reads. Parts faded out here rest at 1
    // and not at 0, so 1 is the value to expect for them.
    int opacity(const std::string& path) { return ui(path)->getOpacity(); }
    bool shown(const std::string& path) { return ui(path)->isVisible(); }
    // The stage runs 1 while the child asks for the walnut, 0 once it has been struck, 2 when both
    // have a kernel, 3 after the cat's food, 4 after the child's, and -1 when both have their
    // snacks.
    int stage() { return ToviData::getInstance()->getRoleXiangFa(); }
    bool copyExists() { return find("effect:drop_view") != nullptr; }
    bool looping(const std::string& name) {
        const auto& loops = ToviSoundManager::getInstance()->getLoopEffects();
        return std::any_of(loops.begin(), loops.end(), [&](const auto& l) { return l.name == name; });
    }
    int count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }

    // The steps of the sequence, each left at rest.
    void openWalnut() {
        // The popup needs more than 0.2 s to grow; after 0.6 s it stands at full scale.
        tap("@ui:zhuomian/hetao/hetao");
        advance(0.6);
    }
    // The wait covers three strikes of 0.8 s each, 2.4 s in all, and the hammer's sliding away
    // after them.
    void strike() {
        drag("@ui:tool/chuizi", "@ui:zahetao/chuizi");
        advance(2.5);
    }
    void knockShells() {
        for (int tag = 1; tag <= 4; ++tag)
            tap("@ui:zahetao/hetao#" + std::to_string(tag));
        advance(0.6);
    }
    // The kernel hangs from the finger, so the drop suffix shifts the finger to bring the kernel's
    // middle onto the mouth. Naming kernel 1 is enough for both patients, since a touch picks up
    // the first one left.
    void kernelTo(const std::string& patient) {
        drag("@ui:zahetao/hetaoren#1", "@ui:" + patient + "/hetao~drop(0.5,-0.5)");
    }
    // Pouring takes 1.5 s, during which other touches are held off, so the wait has to outlast it.
    void pour() {
        tap("@ui:zhuomian/maoliang/maoliang");
        advance(1.6);
    }
    void spoonTo(const std::string& patient) {
        drag("@ui:zhuomian/maoliang/maoliang_", "@ui:" + patient + "/maoliang~drop(0.5,-0.5)");
    }
    void openSnacks() {
        tap("@ui:zhuomian/kailingshi_/lingshikai_");
        advance(1.1);
    }
    // Runs from 90 left and 10 above the line's middle to 90 right and 10 below it, which meets
    // both conditions for opening the bag.
    void tear() { drag("@ui:kailingshi/xuxian+-90,10", "@ui:kailingshi/xuxian+90,-10"); }
    void snackTo(const std::string& patient) {
        drag("@ui:kailingshi/lingshi", "@ui:" + patient + "/lingshi~drop(0.5,-0.5)");
        advance(0.4);
    }
    // The stage is 2 as soon as the second kernel is dropped; the last wait lets the chewing
    // finish, so that the faces are back to normal.
    void toStage2() {
        openWalnut();
        strike();
        knockShells();
        kernelTo("ren");
        kernelTo("mao");
        advance(1.6);
    }
    // The cat has to be fed first, because the child refuses the spoon until stage 3. The stage
    // moves when the chewing ends, about 1.5 s after the drop, so each wait has to outlast it.
    void toStage4() {
        toStage2();
        pour();
        spoonTo("mao");
        advance(1.6);
        spoonTo("ren");
        advance(1.6);
    }
};

TEST_F(FeedPlay, TheHammerStrikesThreeTimesTakingTheWalnutFrom255To0AndSlidesAway) {
    enter();
    openWalnut();
    EXPECT_EQ(ui("kuangdi")->getScale(), 1.0f);
    EXPECT_EQ(ui("zahetao")->getScale(), 1.0f);
    EXPECT_EQ(opacity("hui_"), 255);
    effects();
    // The touch is split up to show that the hammer leaves the table on the touch itself, before
    // it has moved.
    run("down @ui:tool/chuizi");
    EXPECT_FALSE(shown("tool/chuizi"));
    run("moves @ui:tool/chuizi @ui:zahetao/chuizi 10\nup @ui:zahetao/chuizi");
    EXPECT_EQ(opacity("zahetao/chuizi"), 255);
    EXPECT_FALSE(copyExists());
    // Each strike takes off a third of the opacity: 255 - 85 = 170, then 85, then 0.
    for (int left : {170, 85, 0}) {
        advance(0.8);
        EXPECT_EQ(opacity("zahetao/hetao1"), left);
    }
    EXPECT_EQ(count(effects(), "dingzi.mp3"), 3);
    advance(0.05);
    EXPECT_FALSE(shown("zahetao/chuizi"));
    EXPECT_FALSE(shown("tool/chuizi"));
    EXPECT_EQ(stage(), 0);
    EXPECT_NE(find("effect:click_head"), nullptr);
}

TEST_F(FeedPlay, AHammerDroppedOutsideThePopupFliesBackAndStrikesNothing) {
    enter();
    openWalnut();
    // Released beside the popup, the copy has to fly home within 0.35 s and the table's hammer has
    // to show again.
    drag("@ui:tool/chuizi", "@ui:kuangdi+-200,-150");
    advance(0.35);
    EXPECT_FALSE(copyExists());
    EXPECT_TRUE(shown("tool/chuizi"));
    EXPECT_EQ(opacity("zahetao/chuizi"), 1);
    // Waits as long as a full round of strikes would take, so that a strike started by mistake
    // would show in the walnut's opacity.
    advance(2.5);
    EXPECT_EQ(opacity("zahetao/hetao1"), 255);
    // The stage leaves 1 through the strikes and not through picking up the hammer.
    EXPECT_EQ(stage(), 1);
}

TEST_F(FeedPlay, UntilTheFourthShellIsOffTouchesOnlyKnockShells) {
    enter();
    openWalnut();
    strike();
    // The popup hides no strawberry here, yet the touch is only claimed.
    run("down @ui:zhuomian/caomei/caomei#1");
    EXPECT_FALSE(copyExists());
    EXPECT_TRUE(shown("zhuomian/caomei/caomei#1"));
    run("up @ui:zhuomian/caomei/caomei#1");
    for (int tag = 1; tag <= 3; ++tag)
        tap("@ui:zahetao/hetao#" + std::to_string(tag));
    EXPECT_EQ(find("effect:click_head"), nullptr);
    // A shell that is knocked off drops to 254 at once. The change can't be seen, but it tells a
    // loose shell from one still at 255 while both are on screen.
    EXPECT_EQ(opacity("zahetao/hetao#1"), 254);
    // Three shells off: the kernels stay where they are.
    run("down @ui:zahetao/hetaoren#1");
    EXPECT_FALSE(copyExists());
    run("up @ui:zahetao/hetaoren#1");
    EXPECT_FALSE(view()->getShellsCleared());
    advance(0.5);
    EXPECT_LT(ui("zahetao/hetao#1")->getPositionY(), 0.0f);
    effects();
    tap("@ui:zahetao/hetao#4");
    // The flag is set by the fourth tap itself, before that shell has fallen, and the hint for the
    // next step appears along with it.
    EXPECT_TRUE(view()->getShellsCleared());
    EXPECT_EQ(effects(), (std::vector<std::string>{"lingling.mp3"}));
    EXPECT_NE(find("effect:move_head"), nullptr);
    advance(0.55);
    EXPECT_EQ(opacity("hui_"), 1);
}

TEST_F(FeedPlay, AKernelIsTestedAtItsMiddleAndASecondOneForTheSamePatientFliesBack) {
    enter();
    openWalnut();
    strike();
    knockShells();
    // With the finger itself on the mouth, the kernel hanging from the finger misses it.
    drag("@ui:zahetao/hetaoren#1", "@ui:ren/hetao");
    EXPECT_EQ(opacity("ren/hetao"), 1);
    advance(0.35);
    EXPECT_TRUE(shown("zahetao/hetaoren#1"));
    // Any touch takes the first kernel left, wherever it is.
    drag("@ui:kuangdi+200,-150", "@ui:ren/hetao~drop(0.5,-0.5)");
    EXPECT_TRUE(view()->getRoleHasWalnut());
    // As with the shells, 254 marks a kernel as eaten. The refused second kernel keeps its 255 and
    // so can be picked up again.
    EXPECT_EQ(opacity("zahetao/hetaoren#1"), 254);
    EXPECT_FALSE(shown("zahetao/hetaoren#1"));
    // A tag of -1 on the mouth records that this patient has had this food; it goes back to 0 when
    // both have been fed.
    EXPECT_EQ(ui("ren/hetao")->getTag(), -1);
    EXPECT_TRUE(shown("ren/face/chidongxi"));
    EXPECT_FALSE(copyExists());
    // The second kernel is refused by the child and flies back.
    kernelTo("ren");
    EXPECT_EQ(opacity("ren/hetao"), 1);
    advance(0.35);
    EXPECT_TRUE(shown("zahetao/hetaoren#2"));
    EXPECT_EQ(opacity("zahetao/hetaoren#2"), 255);
    EXPECT_EQ(stage(), 0);
    // Together with the 0.35 s above this makes 1.55 s since the first kernel, just past the end
    // of the chewing. The refused kernel has not prolonged it.
    advance(1.2);
    EXPECT_TRUE(shown("ren/face/zhengchang"));
    EXPECT_FALSE(looping("chi.mp3"));
}

TEST_F(FeedPlay, WhenBothHaveEatenAKernelThePopupClosesAndTheCatAsks) {
    enter();
    openWalnut();
    strike();
    knockShells();
    // The cat goes first here, to show that the two may be fed in either order.
    kernelTo("mao");
    EXPECT_TRUE(view()->getMaoHasWalnut());
    EXPECT_TRUE(shown("mao/face/chidongxi"));
    EXPECT_EQ(stage(), 0);
    // The bubble pulses between 0.6 and 0.8, so 0.7 give or take 0.11 holds at whatever point of
    // the pulse it is read.
    EXPECT_NEAR(ui("renxiangfa")->getScale(), 0.7f, 0.11f);
    kernelTo("ren");
    // The second kernel moves the stage at the drop, while both are still chewing.
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(ui("ren/hetao")->getTag(), 0);
    EXPECT_EQ(ui("mao/hetao")->getTag(), 0);
    EXPECT_TRUE(looping("chi.mp3"));
    advance(0.5);
    EXPECT_EQ(ui("kuangdi")->getScale(), 0.0f);
    EXPECT_EQ(ui("zahetao")->getScale(), 0.0f);
    EXPECT_EQ(ui("renxiangfa")->getScale(), 0.0f);
    EXPECT_NEAR(ui("maoxiangfa")->getScale(), 0.8f, 0.02f);
    // Brings the time since the drop to 1.55 s. The sound loop has to stop with the last of the
    // two patients' chewing.
    advance(1.05);
    EXPECT_TRUE(shown("ren/face/zhengchang"));
    EXPECT_TRUE(shown("mao/face/zhengchang"));
    EXPECT_FALSE(looping("chi.mp3"));
}

TEST_F(FeedPlay, PouringFillsTheBowlInOnePointFiveSecondsAndBlocksOtherTouches) {
    enter();
    toStage2();
    effects();
    tap("@ui:zhuomian/maoliang/maoliang");
    EXPECT_NE(find("view:maoshi"), nullptr);
    EXPECT_FALSE(shown("zhuomian/maoliang/maoliang"));
    EXPECT_TRUE(looping("daodongxi.mp3"));
    // An invisible drag copy exists for as long as the pouring lasts. It is what keeps other
    // touches out, as the strawberry below shows.
    EXPECT_TRUE(copyExists());
    EXPECT_FALSE(find("effect:drop_view")->isVisible());
    run("down @ui:zhuomian/caomei/caomei#1");
    EXPECT_TRUE(shown("zhuomian/caomei/caomei#1"));
    run("up @ui:zhuomian/caomei/caomei#1");
    // At 1.4 s the bowl is already full and the sound has stopped, but the pouring picture stays
    // until 1.5 s. The box comes back and the copy goes at that later moment.
    advance(1.4);
    EXPECT_EQ(opacity("zhuomian/maoliang/maoliang_"), 255);
    EXPECT_EQ(opacity("zhuomian/maoliang/maoliangyingzi"), 255);
    EXPECT_FALSE(looping("daodongxi.mp3"));
    EXPECT_NE(find("view:maoshi"), nullptr);
    advance(0.1);
    EXPECT_EQ(find("view:maoshi"), nullptr);
    EXPECT_TRUE(shown("zhuomian/maoliang/maoliang"));
    EXPECT_FALSE(copyExists());
    // The view has to forget the copy when it is removed, or it would keep a pointer to a dead
    // node.
    EXPECT_EQ(view()->getDropNode(), nullptr);
    EXPECT_NE(find("effect:move_head"), nullptr);
    EXPECT_EQ(stage(), 2);
}

TEST_F(FeedPlay, TheChildTakesCatFoodOnlyInStageThreeWhileTheCatAlwaysDoes) {
    enter();
    toStage2();
    pour();
    // Stage 2: the child refuses the spoon; it flies back to the bowl, which stays full.
    spoonTo("ren");
    EXPECT_EQ(opacity("ren/maoliang"), 1);
    EXPECT_TRUE(shown("ren/face/zhengchang"));
    advance(0.35);
    EXPECT_FALSE(copyExists());
    spoonTo("mao");
    EXPECT_TRUE(shown("mao/face/chidongxi"));
    EXPECT_EQ(opacity("mao/maoliang"), 1);
    // Checked on both sides of the end of the chewing: 1.45 s after the drop the stage is still 2,
    // and at 1.55 s it is 3.
    advance(1.45);
    EXPECT_EQ(stage(), 2);
    advance(0.1);
    EXPECT_EQ(stage(), 3);
    EXPECT_TRUE(view()->getMaoFedCatFood());
    auto* food = dynamic_cast<engine::Sprite*>(ui("renxiangfa/food"));
    EXPECT_EQ(food->getFileName(), "1/zhuomian/maolianghezi1.png");
    EXPECT_EQ(food->getScale(), 0.5f);
    // The stage 3 picture carries an extra child and half scale. Both have to be undone for stage
    // 4, which is why the child count and the scale are checked again below.
    ASSERT_NE(find("ui:renxiangfa/food/maoxiangdaochu1"), nullptr);
    EXPECT_NEAR(find("ui:renxiangfa/food/maoxiangdaochu1")->getPositionX(), 90.92f, 1e-3);
    EXPECT_NEAR(find("ui:renxiangfa/food/maoxiangdaochu1")->getPositionY(), 73.22f, 1e-3);
    advance(0.35);
    // Stage 3: the child eats and pulls a face.
    spoonTo("ren");
    EXPECT_TRUE(shown("ren/face/chidongxi"));
    advance(1.55);
    EXPECT_TRUE(shown("ren/face/bukaixin"));
    EXPECT_EQ(stage(), 4);
    EXPECT_EQ(food->getFileName(), "1/guocheng/xiangfa_ren/renxiangfa3.png");
    EXPECT_EQ(food->getScale(), 1.0f);
    EXPECT_EQ(food->getChildrenCount(), 0u);
    // Stage 4: the cat eats a second bowl, the child refuses; nothing moves the stage.
    spoonTo("ren");
    EXPECT_EQ(opacity("ren/maoliang"), 1);
    advance(0.35);
    spoonTo("mao");
    EXPECT_TRUE(shown("mao/face/chidongxi"));
    advance(1.6);
    EXPECT_EQ(stage(), 4);
    EXPECT_TRUE(shown("ren/face/bukaixin"));
}

TEST_F(FeedPlay, ATearSwipeOpensTheBagOnlyWhenItEndsRightOfAndBelowItsStart) {
    enter();
    toStage4();
    openSnacks();
    EXPECT_EQ(ui("kailingshi")->getScale(), 1.0f);
    // The hint finger fades in and slides along the tear line, then starts again from home.
    Node* hint = ui("kailingshi/tishi");
    // One round of the hint takes a second: the first reading catches it on the line, the second
    // back at home and faded out.
    advance(0.5);
    EXPECT_NEAR(hint->getPositionX(), 622.28f, 0.01f);
    EXPECT_NEAR(hint->getPositionY(), 86.32f, 0.01f);
    advance(0.5);
    EXPECT_EQ(hint->getOpacity(), 1);
    EXPECT_EQ(hint->getPosition(), view()->getHintHome());
    // Straight down, straight right, down to the left and up to the right. The first two show that
    // an equal coordinate isn't enough: the end has to be strictly right of and strictly below the
    // start.
    for (const char* end : {"+0,-60", "+60,0", "+-60,-30", "+60,30"}) {
        SCOPED_TRACE(end);
        run(std::string("drag @ui:kailingshi/xuxian @ui:kailingshi/xuxian") + end);
        EXPECT_TRUE(shown("kailingshi/xuxian"));
        EXPECT_TRUE(shown("kailingshi/lingshikai_"));
        advance(0.35);
        EXPECT_FALSE(copyExists());
    }
    // The snacks under the closed bag cannot be taken (below the tear line, which a touch
    // would otherwise start to tear).
    run("down @ui:kailingshi/lingshi+0,-40");
    EXPECT_FALSE(copyExists());
    run("up @ui:kailingshi/lingshi+0,-40");
    tear();
    EXPECT_FALSE(shown("kailingshi/xuxian"));
    EXPECT_FALSE(shown("kailingshi/lingshikai_"));
    EXPECT_FALSE(copyExists());
    EXPECT_EQ(view()->getDropNode(), nullptr);
    // The sliding has to be stopped as well as reset, since an action still running would carry
    // the hint away from home again.
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hint->getPosition(), view()->getHintHome());
    EXPECT_EQ(hint->getOpacity(), 1);
    EXPECT_NE(find("effect:move_head"), nullptr);
    advance(0.55);
    EXPECT_EQ(opacity("hui_"), 1);
}

TEST_F(FeedPlay, SnacksForBothCloseThePopupAndLeaveTheOpenedBagOnTheTable) {
    enter();
    toStage4();
    openSnacks();
    tear();
    snackTo("mao");
    // One patient fed marks just that mouth and leaves the stage at 4; the hint stays for the
    // other one.
    EXPECT_EQ(ui("mao/lingshi")->getTag(), -1);
    EXPECT_EQ(stage(), 4);
    EXPECT_NE(find("effect:move_head"), nullptr);
    advance(1.2);
    EXPECT_TRUE(shown("mao/face/bukaixin"));
    snackTo("ren");
    EXPECT_EQ(stage(), -1);
    EXPECT_EQ(ui("ren/lingshi")->getTag(), 0);
    EXPECT_EQ(ui("mao/lingshi")->getTag(), 0);
    EXPECT_EQ(find("effect:move_head"), nullptr);
    // The table swaps the closed bag for the opened one, whose top is hidden, so the table matches
    // what happened in the popup.
    EXPECT_FALSE(shown("zhuomian/lingshi/lingshidai1"));
    EXPECT_EQ(opacity("zhuomian/kailingshi_"), 255);
    EXPECT_FALSE(shown("zhuomian/kailingshi_/lingshikai_"));
    advance(0.2);
    EXPECT_EQ(ui("kuangdi")->getScale(), 0.0f);
    EXPECT_EQ(ui("kailingshi")->getScale(), 0.0f);
    advance(1.0);
    EXPECT_TRUE(shown("ren/face/zhengchang"));
    // The child's bubble shrinks after the faces have settled, later than the popup, so it gets a
    // wait of its own.
    advance(0.5);
    EXPECT_EQ(ui("renxiangfa")->getScale(), 0.0f);
    // The opened bag on the table opens nothing any more.
    tap("@ui:zhuomian/kailingshi_");
    EXPECT_EQ(ui("kuangdi")->getScale(), 0.0f);
}

TEST_F(FeedPlay, AFoodCarriedOverBothMouthsIsEatenByBothAndComesBackToTheTable) {
    enter();
    struct Case {
        const char* food;
        float scaleAtMouth;
    };
    for (const Case& c : {Case{"caomei", 0.9f}, Case{"dangao", 1.0f}, Case{"pingguo", 1.0f}}) {
        SCOPED_TRACE(c.food);
        // The second piece is used so that the first one's shadow can show that just the touched
        // piece is hidden.
        const std::string item = std::string("zhuomian/") + c.food + "/" + c.food + "#2";
        const std::string shadow = std::string("zhuomian/") + c.food + "/yingzi#2";
        const std::string other = std::string("zhuomian/") + c.food + "/yingzi#1";
        run("down @ui:" + item);
        EXPECT_FALSE(shown(item));
        EXPECT_FALSE(shown(shadow));
        EXPECT_TRUE(shown(other));
        auto* table = dynamic_cast<engine::Sprite*>(ui(item));
        // The path crosses the child's mouth and ends on the cat's. It goes in small steps because
        // a mouth takes the food when a move passes over it, before the finger is lifted.
        run("moves @ui:" + item + " @ui:ren/qita 10\nmoves @ui:ren/qita @ui:mao/qita 20");
        for (const char* mouth : {"ren/qita", "mao/qita"}) {
            auto* at = dynamic_cast<engine::Sprite*>(ui(mouth));
            EXPECT_EQ(at->getOpacity(), 255) << mouth;
            EXPECT_EQ(at->getTexture(), table->getTexture()) << mouth;
            EXPECT_FLOAT_EQ(at->getScale(), c.scaleAtMouth) << mouth;
        }
        run("up @ui:mao/qita");
        EXPECT_TRUE(shown("ren/face/chidongxi"));
        EXPECT_TRUE(shown("mao/face/chidongxi"));
        advance(0.35);
        EXPECT_TRUE(shown(item));
        EXPECT_TRUE(shown(shadow));
        for (const char* mouth : {"ren/qita", "mao/qita"}) {
            EXPECT_EQ(opacity(mouth), 1) << mouth;
            // The scale has to return to 1 along with the opacity; the strawberry had set it to
            // 0.9.
            EXPECT_EQ(ui(mouth)->getScale(), 1.0f) << mouth;
        }
        advance(1.2);
        EXPECT_TRUE(shown("ren/face/zhengchang"));
        EXPECT_TRUE(shown("mao/face/zhengchang"));
    }
    // Free foods leave the stage alone, so the child still asks for the walnut after three of
    // them.
    EXPECT_EQ(stage(), 1);
}

TEST_F(FeedPlay, TableFoodsAreRefusedWhileAPopupIsFullyOpenButNotWhileItGrows) {
    enter();
    tap("@ui:zhuomian/hetao/hetao");
    advance(0.2);
    // Asserted because the touch below proves nothing unless the popup is still growing; the check
    // for full scale further down has the same purpose.
    ASSERT_LT(ui("kuangdi")->getScale(), 1.0f);
    run("down @ui:zhuomian/pingguo/pingguo#1");
    EXPECT_TRUE(copyExists());
    run("up @ui:zhuomian/pingguo/pingguo#1");
    advance(0.35);
    ASSERT_EQ(ui("kuangdi")->getScale(), 1.0f);
    run("down @ui:zhuomian/pingguo/pingguo#1");
    EXPECT_FALSE(copyExists());
    EXPECT_TRUE(shown("zhuomian/pingguo/pingguo#1"));
    run("up @ui:zhuomian/pingguo/pingguo#1");
    // The walnut tapped again re-runs the opening; the hammer stays where it came to.
    tap("@ui:zhuomian/hetao/hetao");
    advance(0.6);
    EXPECT_NEAR(ui("tool/chuizi")->getPositionX(), 900.0f, 0.01f);
}

TEST_F(FeedPlay, ASecondVisitStartsWithFreshFlagsAndReplaysFromTheWalnut) {
    enter();
    toStage2();
    ASSERT_EQ(stage(), 2);
    ASSERT_TRUE(view()->getShellsCleared());
    // Set to 0 so that the check after the second entry can show that the step does not announce
    // its trophy again.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    go(MAP_SCENE);
    javaCalls();
    go(FEED_SCENE);
    FeedView* again = view();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FeedView::FeedViewInstance.get(), again);
    // The stage is kept in ToviData and outlives the view, so it still reads 2 here, while the
    // flags held by the new view start as false.
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 0);
    for (bool flag : {again->getShellsCleared(), again->getRoleHasWalnut(), again->getMaoHasWalnut(),
                      again->getMaoFedCatFood(), again->getRoleFedCatFood()})
        EXPECT_FALSE(flag);
    EXPECT_EQ(opacity("zahetao/hetao1"), 255);
    EXPECT_EQ(opacity("zahetao/hetao#1"), 255);
    // Once the child asks again, the cat-food box no longer pours.
    advance(0.6);
    EXPECT_EQ(stage(), 1);
    tap("@ui:zhuomian/maoliang/maoliang");
    // In stage 2 a tap hides the box and pours; here it stays on the table, because the bubble has
    // put the stage back to 1.
    EXPECT_TRUE(shown("zhuomian/maoliang/maoliang"));
    openWalnut();
    strike();
    EXPECT_EQ(stage(), 0);
    const auto calls = javaCalls();
    // The list was read off before the second entry, so the single call belongs to this visit.
    EXPECT_EQ(count(calls, "showChartBoostJNI"), 1);
}

TEST_F(FeedPlay, TheWholeSequencePlaysToFreeFeedingOnA1280By720Window) {
    // The window size has to be set before enter(), because that is where boot() runs.
    options.width = 1280;
    options.height = 720;
    enter();
    toStage4();
    ASSERT_EQ(stage(), 4);
    // The spoon and the snacks hang from the finger by their lower-right corner, at the small
    // screen scale like every drag copy.
    const float small = ToviScreenManager::getScreenSmallScale();
    // Presses and lifts at one point, so the copy can be examined and then flies back, leaving the
    // food for the real steps. A failed ASSERT_NE leaves just the lambda, and the test goes on.
    auto copyAt = [&](const std::string& point, const std::string& picture) {
        run("down " + point);
        auto* copy = dynamic_cast<engine::Sprite*>(find("effect:drop_view"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getFileName(), picture);
        EXPECT_EQ(copy->getAnchorPoint(), (engine::Vec2{1.0f, 0.0f}));
        EXPECT_FLOAT_EQ(copy->getScaleX(), small);
        run("up " + point);
        advance(0.35);
    };
    copyAt("@ui:zhuomian/maoliang/maoliang_", "1/guocheng/daomaoliang/maolaingchi.png");
    EXPECT_TRUE(shown("zhuomian/maoliang/maoliang_"));
    openSnacks();
    tear();
    copyAt("@ui:kailingshi/lingshi", "1/guocheng/kailingshi/lingshichi1.png");
    // The child gets the snacks first here and the cat second, the reverse of the snack test, with
    // the same final stage.
    snackTo("ren");
    snackTo("mao");
    EXPECT_EQ(stage(), -1);
    advance(1.2);
    // The cake crosses the cat's mouth before the child's, the other way round from the free food
    // test, and has to show at both.
    run("down @ui:zhuomian/dangao/dangao#1\nmoves @ui:zhuomian/dangao/dangao#1 @ui:mao/qita 20\n"
        "moves @ui:mao/qita @ui:ren/qita 20");
    EXPECT_EQ(opacity("ren/qita"), 255);
    EXPECT_EQ(opacity("mao/qita"), 255);
    run("up @ui:ren/qita");
}
