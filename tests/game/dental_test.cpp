// The dental step: the scene as it starts, each tool's job and the edge cases of the bar,
// the scan, the thermometers, brushing, rinsing and the end of the step.
#include "GameFixture.h"

#include "kit/ToviDrawManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"
#include "steps/dental/DentalTooLView.h"
#include "steps/dental/DentalView.h"

#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/ProgressBar.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using engine::Node;
using engine::Vec2;

namespace {

// Both views are reached through static instance references. ui() and tool() dereference them
// without a check, so a test calls start(), or opens the step some other way, before using either.
class DentalStep : public GameFixture {
protected:
    // Boots the game and opens the dental step from the map (which hides the next button);
    // the tissue has arrived and is ready.
    void start() {
        // The ASSERT macros return from the enclosing function without a value, which is why this
        // helper is void. Both views must exist before a test touches a node.
        openStepFromMap(DENTAL_SCENE);
        ASSERT_NE(dental(), nullptr);
        ASSERT_NE(tray(), nullptr);
    }
    // The instance is read anew on each call instead of being kept, because it turns null once the
    // step is left: the paste canvas test checks tray() for exactly that.
    static DentalView* dental() { return DentalView::DentalViewInstance.get(); }
    static DentalTooLView* tray() { return DentalTooLView::DentalTooLViewInstance.get(); }
    Node* ui(const std::string& path) { return dental()->getUIPart(path); }
    Node* tool(const std::string& name) { return tray()->getTool(name); }
    // No sweat left: the tissue's job is skipped.
    void wipeAll() {
        // Both patients are emptied, so a test can call a later tool by hand without first
        // dragging the tissue.
        ui("ren/han")->removeAllChildren();
        ui("mao/han")->removeAllChildren();
    }
    // Calls a tool and waits until it is ready.
    void call(void (DentalTooLView::*arrival)()) {
        (tray()->*arrival)();
        // Arrivals run over time, and a tool is grabbed at its tray position, so the wait has to
        // outlast the slide in.
        advance(1.1);
    }
    // Gives a script point such as "512.000000,300.000000", the same x,y form as the literal in
    // "up 600,300".
    static std::string point(Vec2 p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    // Holds the rinser (already down) over every bubble of a mouth, then until they are gone.
    void rinseAll(const std::string& foam) {
        // A foam node holds six bubbles, all named pao, so the index picks one. The drop pair goes
        // with the tool in hand: the brush and the probe use other pairs in their tests.
        for (int i = 0; i < 6; ++i)
            run("move @ui:" + foam + "/pao[" + std::to_string(i) + "]~drop(0.87,-0.59)");
        // Bubbles take time to go after the rinser has met them. Counting the children without
        // this wait could still find the last ones.
        advance(0.6);
    }
};

// Checks the state the other tests build on: what is hidden and by which means, where the tools
// wait, and which trophy has just been opened.
TEST_F(DentalStep, TheSceneStartsWithEverythingUnseenTheTissueComingAndTrophyTwoOpen) {
    start();
    // Unseen here means opacity 1 of 255, not 0. The difference matters elsewhere: the layout
    // check's present() drops a node at opacity 0 but still resolves the thermometers at 1 as
    // targets.
    for (const char* path : {"ren/zhangzui", "mao/yachi", "tanceqi/yingxiang", "role_tiwenji", "mao_tiwenji",
                             "role_tiwenji/shuzi", "mao_tiwenji/shuzi", "yashua", "yagao_"})
        EXPECT_EQ(ui(path)->getOpacity(), 1) << path;
    // The scanner's screen and the bar's frame are hidden by scale instead of opacity. Later tests
    // read scale 1 as fully open and 0 as gone.
    EXPECT_EQ(ui("tanceqi")->getScale(), 0);
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
    for (const char* foam : {"paopao", "paopao_"})
        for (const auto& bubble : ui(foam)->getChildren())
            EXPECT_EQ(bubble->getOpacity(), 1);
    // The home starts as the brush's place in the scene. It is set anew when a mouth opens, as a
    // later test shows.
    EXPECT_EQ(dental()->getBrushHome(), ui("yashua")->getPosition());
    // Each drop is half size and drips down the face.
    for (const auto& drop : ui("ren/han")->getChildren()) {
        // The drip is the single action running on the drop's one child. The count is asserted
        // first because the next line reads index 0.
        EXPECT_EQ(drop->getScale(), 0.5f);
        ASSERT_EQ(drop->getChildrenCount(), 1u);
        EXPECT_EQ(drop->getChildren()[0]->getNumberOfRunningActions(), 1u);
    }
    // x 512 is a tool's place at the tray and 1200 the place it leaves for. The tests tell arrival
    // from departure by these two values.
    EXPECT_TRUE(tray()->getToolReady());
    EXPECT_NEAR(tool("zhijinhe")->getPositionX(), 512, 0.01);
    // Comparing the left edge of the box with the window's width proves that the whole tool is
    // outside, which its position alone would not.
    const float width = engine::Director::instance().getWinSize().width;
    for (const char* name : {"tiwenji", "bingdai", "tanceqi", "tancebang", "yashua", "yangao_", "qingxiji"})
        EXPECT_GT(tool(name)->getBoundingBox().minX(), width) << name << " waits outside the window";
    // Opening the step has already opened this trophy and noted it as new. Tests about the trophy
    // or about leaving the screen therefore reset that state first.
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(2).open);
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 2);
}

// Plays the tissue in two drags: the first leaves a drop behind and must keep the box, the second
// clears both faces and must bring the next tool.
TEST_F(DentalStep, TheTissueWipesEveryDropInItsSquareSeveralInOneMoveAndTheBoxLeavesWhenNoneIsLeft) {
    start();
    Node* sweat = ui("ren/han");
    ASSERT_EQ(sweat->getChildrenCount(), 3u);
    // Between the first and the third drop, 60 points apart: the 100-point square meets both.
    const Vec2 between =
        (worldPositionOf(sweat->getChildren()[0]) + worldPositionOf(sweat->getChildren()[2])) * 0.5f;
    // The tissue inside the box is what gets dragged; the box itself stays and is the node whose
    // position is checked.
    run("down @DentalTooLView:zhijinhe/zhijin");
    run("move " + point(between) + "~drop(0,-0.5)");
    // One move has to take two of the three drops, so 3 - 2 = 1 is left. The short wait lets the
    // removal happen before counting.
    advance(0.05);
    EXPECT_EQ(sweat->getChildrenCount(), 1u);
    run("up " + point(between));
    // A box sent away needs no more than 0.55 s to reach 1200, as checked below. After 0.6 s at
    // 512 it is therefore staying, not just slow to start.
    advance(0.6);
    EXPECT_NEAR(tool("zhijinhe")->getPositionX(), 512, 0.01) << "drops are left: the box stays";

    // One held drag crosses the child's face, goes over to the cat and crosses its face. Each
    // crossing is 160 points in 10 steps, so about 16 points a step, well below the 100-point
    // square, and no drop is skipped.
    run("down @DentalTooLView:zhijinhe/zhijin");
    run("moves @ui:ren+-80,10 @ui:ren+80,10 10");
    run("moves @ui:ren+80,10 @ui:mao+-80,10 10");
    run("moves @ui:mao+-80,10 @ui:mao+80,10 10");
    run("up @ui:mao+80,10");
    EXPECT_EQ(ui("mao/han")->getChildrenCount(), 0u);
    // The tray stops being ready as soon as the last drop is gone. It is ready again only once the
    // box has left and the thermometer has come to 512.
    EXPECT_FALSE(tray()->getToolReady());
    advance(0.55);
    EXPECT_NEAR(tool("zhijinhe")->getPositionX(), 1200, 0.01);
    advance(1.0);
    EXPECT_NEAR(tool("tiwenji")->getPositionX(), 512, 0.01);
    EXPECT_TRUE(tray()->getToolReady());
}

// Follows one thermometer tool through both patients. Placing happens while the finger is still
// moving, and the release then starts the reading.
TEST_F(DentalStep, AThermometerGoesIntoOneMouthOnlyReadsAndAMouthHoldingOneRefusesAnother) {
    start();
    wipeAll();
    call(&DentalTooLView::addTiWenJi);
    Node* child = ui("role_tiwenji");
    Node* cat = ui("mao_tiwenji");
    run("down @DentalTooLView:tiwenji");
    run("moves @DentalTooLView:tiwenji @ui:role_tiwenji 5");
    EXPECT_EQ(child->getOpacity(), 255);
    // The finger goes on to the cat without lifting. The child's mouth has already taken this
    // copy, so the cat's thermometer must stay at opacity 1.
    run("moves @ui:role_tiwenji @ui:mao_tiwenji 5");
    EXPECT_EQ(cat->getOpacity(), 1) << "the copy is in the child's mouth already";
    run("up @ui:mao_tiwenji");
    // The copy is used up and the tray's own tool is hidden, so no second one can be picked up
    // while the clock ticks.
    EXPECT_FALSE(find("effect:drop_view"));
    EXPECT_FALSE(tool("tiwenji")->isVisible());
    EXPECT_TRUE(looping("shizhong.mp3"));
    // The wait covers the reading and the thermometer's departure. Tag -1 marks the reading as
    // done; by then the digits show, the ticking has stopped and the tool is back for the other
    // patient.
    advance(3.6);
    EXPECT_EQ(child->getTag(), -1);
    EXPECT_EQ(child->getChildByName("shuzi")->getOpacity(), 255);
    EXPECT_NEAR(child->getPositionX(), 1200, 0.01);
    EXPECT_FALSE(looping("shizhong.mp3"));
    EXPECT_TRUE(tool("tiwenji")->isVisible());

    // Back in the mouth for the check: a mouth that holds a thermometer takes no other.
    child->setPosition(340, 314);
    run("down @DentalTooLView:tiwenji");
    run("moves @DentalTooLView:tiwenji @ui:role_tiwenji 5");
    // A copy that is still visible over the mouth was refused. Releasing it starts no reading, so
    // the clock must stay silent, and the copy flies back to the tray.
    EXPECT_TRUE(find("effect:drop_view")->isVisible());
    run("up @ui:role_tiwenji");
    EXPECT_FALSE(looping("shizhong.mp3"));
    advance(0.4);
    EXPECT_TRUE(tool("tiwenji")->isVisible()) << "the copy flew back";

    run("down @DentalTooLView:tiwenji");
    run("moves @DentalTooLView:tiwenji @ui:mao_tiwenji 5");
    run("up @ui:mao_tiwenji");
    // The cat's reading takes the same 3.6 s. With both patients read, the thermometer leaves and
    // the ice bag takes its place within another 1.6 s.
    advance(3.6);
    EXPECT_EQ(cat->getTag(), -1);
    advance(1.6);
    EXPECT_NEAR(tool("tiwenji")->getPositionX(), 1200, 0.01);
    EXPECT_NEAR(tool("bingdai")->getPositionX(), 512, 0.01);
}

// Follows the bar through its entrance, filling and exit. Cooling advances on moves of the held
// bag, so the test counts moves, not seconds.
TEST_F(DentalStep, TheBarScalesInWithoutFadingTheCheekFillsAsItFadesAndLeavesPointTwoSecondsAfter) {
    start();
    wipeAll();
    call(&DentalTooLView::addBingDai);
    Node* cheek = ui("ren/lianzhong");
    Node* frame = ui("jindutiao");
    run("down @DentalTooLView:bingdai");
    run("move @ui:ren_bao");
    // Both ends are the same point: 27 moves that hold the bag still. They all fall within the
    // bar's entrance, so the cheek keeps its full 255.
    run("moves @ui:ren_bao @ui:ren_bao 27");
    EXPECT_EQ(cheek->getOpacity(), 255) << "no fading during the bar's entrance";
    EXPECT_GT(frame->getScale(), 0);
    EXPECT_FALSE(dental()->getBarReady());
    ASSERT_NE(dental()->getProgressBar(), nullptr);
    EXPECT_EQ(dental()->getProgressBar()->getPercent(), 0);

    int fadingMoves = 0;
    // The cap of 200 ends the loop if the cheek stops fading; the count after it then reports the
    // failure.
    for (int i = 0; i < 200 && cheek->getOpacity() != 0; ++i) {
        const int before = cheek->getOpacity();
        run("move @ui:ren_bao");
        // A move that changes nothing still belongs to the entrance and is not counted.
        if (cheek->getOpacity() == before)
            continue;
        ++fadingMoves;
        // The move that brings the opacity to 0 also clears the view's progress bar pointer, so
        // the percent must not be read through it on that last pass.
        if (cheek->getOpacity() != 0) {
            EXPECT_EQ(cheek->getOpacity(), before - 5);
            // The bar shows the tray's count, which also grew during the entrance (clamped at 100).
            EXPECT_EQ(dental()->getProgressBar()->getPercent(),
                      std::min(tray()->getChildCoolingCount(), 100));
        }
    }
    // Each fading move takes 5 off, so 255 / 5 = 51 moves empty the cheek.
    EXPECT_EQ(fadingMoves, 51);
    EXPECT_EQ(cheek->getOpacity(), 0);
    EXPECT_EQ(dental()->getProgressBar(), nullptr);
    // The view has let go of the bar by now, but its node is still in the tree, so the final
    // percent is read by path.
    EXPECT_EQ(find("ui:jindutiao/LoadingBar")->describePercent(), 100);
    advance(0.15);
    EXPECT_EQ(frame->getScale(), 1) << "the bar waits 0.2 s";
    // Together with the 0.15 s before, 0.75 s have passed: the 0.2 s wait and the shrinking are
    // both over.
    advance(0.6);
    EXPECT_EQ(frame->getScale(), 0);
    run("up @ui:ren_bao");
    advance(0.6);
    EXPECT_NEAR(tool("bingdai")->getPositionX(), 512, 0.01) << "the cat's cheek is still swollen";
}

// Catches the bar during its exit: the finger goes from the cooled cheek directly to the other
// one, without a release or a pause.
TEST_F(DentalStep, TheBarComesStraightBackForTheOtherCheekWhileItIsStillLeaving) {
    start();
    wipeAll();
    call(&DentalTooLView::addBingDai);
    // At 10 the cheek needs two fades of 5, so the 40 moves below are enough for the entrance and
    // the whole cooling.
    ui("ren/lianzhong")->setOpacity(10); // nearly cooled already
    run("down @DentalTooLView:bingdai");
    run("move @ui:ren_bao");
    run("moves @ui:ren_bao @ui:ren_bao 40");
    ASSERT_EQ(ui("ren/lianzhong")->getOpacity(), 0);
    run("move @ui:mao_bao");
    run("moves @ui:mao_bao @ui:mao_bao 50");
    // Full scale shows that the exit was overtaken by a new entrance. The cat's lower opacity
    // shows that cooling has started again as well.
    EXPECT_EQ(ui("jindutiao")->getScale(), 1);
    EXPECT_LT(ui("mao/lianzhong")->getOpacity(), 255);
}

TEST_F(DentalStep, ALoadingBarChildThatIsNoProgressBarStopsTheCooling) {
    start();
    wipeAll();
    Node* frame = ui("jindutiao");
    // The replacement has the name the view looks for but is a plain Node. It is put in before the
    // ice bag is called, so the cooling meets it from its first move.
    frame->removeChild(frame->getChildByName("LoadingBar"));
    auto impostor = Node::create();
    impostor->setName("LoadingBar");
    frame->addChild(impostor);
    call(&DentalTooLView::addBingDai);
    run("down @DentalTooLView:bingdai");
    run("moves @DentalTooLView:bingdai @ui:ren_bao 5");
    // In the previous test 40 moves were enough for the entrance and two fades, so 90 would show
    // clear fading if the cooling ran.
    run("moves @ui:ren_bao @ui:ren_bao 90");
    EXPECT_EQ(ui("ren/lianzhong")->getOpacity(), 255);
    EXPECT_EQ(dental()->getProgressBar(), nullptr);
}

// The scan's progress is the opacity of its picture, which rises by 5 with each move over the
// mouth. Interrupting it must lose none of that.
TEST_F(DentalStep, AnInterruptedScanKeepsItsOpacityBlocksTheOtherPatientAndContinues) {
    start();
    wipeAll();
    call(&DentalTooLView::addTanCeQi);
    Node* scan = ui("tanceqi/yingxiang");
    const std::string childMouth = "@ui:ren/lianxiaozhong/zuizhengchang~drop(0.5,-0.5)";
    run("down @DentalTooLView:tancebang");
    run("move " + childMouth);
    // One move and nine more make ten: 1 + 10 * 5 = 51. With the child's scan begun, the cat is
    // locked out until it is complete.
    run("moves " + childMouth + " " + childMouth + " 9");
    EXPECT_EQ(scan->getOpacity(), 51);
    EXPECT_FALSE(tray()->getCatProbeAllowed());
    run("move @ui:mao/zuiba~drop(0.5,-0.5)");
    EXPECT_EQ(scan->getOpacity(), 51) << "the cat waits until the child's scan is done";
    run("up @ui:mao/zuiba~drop(0.5,-0.5)");
    advance(0.5);
    // Lifting the finger leaves both the picture and the scanner's screen as they are, ready to go
    // on from 51.
    EXPECT_EQ(scan->getOpacity(), 51);
    EXPECT_EQ(ui("tanceqi")->getScale(), 1);

    run("down @DentalTooLView:tancebang");
    run("move " + childMouth);
    // Forty more moves give 51 + 200 = 251. The next would reach 256 and is held at 255, which
    // completes the scan, marks it with the child's tag -1 and swaps which patient may be probed.
    run("moves " + childMouth + " " + childMouth + " 39");
    EXPECT_EQ(scan->getOpacity(), 251);
    run("move " + childMouth);
    EXPECT_EQ(scan->getOpacity(), 255);
    EXPECT_EQ(scan->getTag(), -1);
    EXPECT_TRUE(tray()->getCatProbeAllowed());
    EXPECT_FALSE(tray()->getChildProbeAllowed());
    run("up " + childMouth);
    // The screen shrinks away, returns to its home and drops to opacity 1, so the other patient's
    // scan starts from the same state. The hint on the head appears and the probe leaves upright.
    advance(1.3);
    EXPECT_EQ(ui("tanceqi")->getScale(), 0);
    EXPECT_EQ(ui("tanceqi")->getPosition(), dental()->getProbeHome());
    EXPECT_EQ(scan->getOpacity(), 1);
    EXPECT_TRUE(find("effect:click_head"));
    advance(0.5);
    EXPECT_NEAR(tool("tancebang")->getPositionX(), 1200, 0.01);
    EXPECT_EQ(tool("tancebang")->getRotation(), 0);
}

TEST_F(DentalStep, AMouthOpensOnATapOnlyAfterItsScan) {
    start();
    tap("@ui:ren/lianxiaozhong/zuizhengchang");
    EXPECT_EQ(ui("ren/zhangzui")->getOpacity(), 1);
    // The tag a finished scan leaves is set by hand, -1 for the child. The hint is added by hand
    // too, so its removal by the right tap can be seen.
    ui("tanceqi/yingxiang")->setTag(-1);
    ToviEffectLayer::getInstance()->addClickHead(ui("ren/lianxiaozhong/zuizhengchang"), HEAD_CENTER);
    tap("@ui:mao/zuiba");
    EXPECT_EQ(ui("mao/yachi")->getOpacity(), 1) << "the scan marked the child";
    tap("@ui:ren/lianxiaozhong/zuizhengchang");
    EXPECT_EQ(ui("ren/zhangzui")->getOpacity(), 255);
    EXPECT_FALSE(find("effect:click_head"));
    // Opening the mouth zooms the patient to 1.2 and brings the toothbrush to the tray.
    advance(0.6);
    EXPECT_EQ(ui("ren")->getScale(), 1.2f);
    EXPECT_NEAR(tool("yashua")->getPositionX(), 512, 0.01);
    EXPECT_TRUE(tool("yashua")->isVisible());
}

// Runs the brush through four states: without paste, with part of the foam raised, with all of it
// raised, and then serving the other patient.
TEST_F(DentalStep, BrushingNeedsPasteRaisesEachBubbleOnceAndCleansTheTeethWhenAllAreFoamy) {
    start();
    ui("ren/zhangzui")->setOpacity(255);
    ui("yashua")->setOpacity(255);
    tap("@ui:yashua");
    EXPECT_FALSE(find("effect:drop_view")) << "no paste on the brush yet";
    // Setting the flag directly skips putting on the paste, which this test is not about.
    dental()->setBrushReady(true);

    run("down @ui:yashua");
    // The cast checks both that a copy was made and that it is a sprite. Its picture tells which
    // patient the brush serves: shuaya.png for the child, shuaya_.png for the cat.
    auto* copy = dynamic_cast<engine::Sprite*>(find("effect:drop_view"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFileName(), "2/shiyong/shuaya.png");
    EXPECT_EQ(ui("yagao_")->getOpacity(), 1);
    EXPECT_TRUE(looping("shua.mp3"));
    Node* first = ui("paopao")->getChildren()[0];
    run("move @ui:paopao/pao[0]~drop(0.42,0)");
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_TRUE(copy->getChildByName("pao2")->isVisible());
    // The first bubble has to finish growing to scale 1 before the second touch, or a repeat could
    // not be told from the first raise.
    advance(0.6);
    run("move @ui:paopao/pao[0]~drop(0.42,0)+1,0");
    EXPECT_EQ(first->getScale(), 1) << "a foamy bubble is not raised again";
    run("up @ui:paopao/pao[0]~drop(0.42,0)");
    EXPECT_FALSE(looping("shua.mp3"));
    // One foamy bubble of six is not enough, so the teeth keep tag 0. The brush flies home and its
    // paste shows again for another try.
    EXPECT_EQ(ui("ren/zhangzui/yachi")->getTag(), 0) << "foam is missing";
    advance(0.4);
    EXPECT_EQ(ui("yagao_")->getOpacity(), 255);

    run("down @ui:yashua");
    for (int i = 0; i < 6; ++i)
        run("move @ui:paopao/pao[" + std::to_string(i) + "]~drop(0.42,0)");
    run("up @ui:paopao/pao[5]~drop(0.42,0)");
    auto* teeth = dynamic_cast<engine::Sprite*>(ui("ren/zhangzui/yachi"));
    // With all six raised, the release marks the teeth with -1 and swaps in the clean picture.
    EXPECT_EQ(teeth->getTag(), -1);
    EXPECT_EQ(teeth->getFileName(), "2/st/ren/ren_yachi.png");
    advance(1.4);
    EXPECT_EQ(ui("yashua")->getOpacity(), 1);
    EXPECT_EQ(ui("yashua")->getPosition(), dental()->getBrushHome());
    EXPECT_EQ(ui("yagao_")->getPosition(), dental()->getPasteHome());
    // The flag is cleared with the brush's departure, so the next patient needs fresh paste.
    EXPECT_FALSE(dental()->getBrushReady());
    advance(0.6);
    EXPECT_NEAR(tool("qingxiji")->getPositionX(), 512, 0.01);

    // Once the child's foam has been rinsed away, the brush serves the cat.
    ui("paopao")->removeAllChildren();
    ui("mao/yachi")->setOpacity(255);
    ui("yashua")->setOpacity(255);
    dental()->setBrushReady(true);
    run("down @ui:yashua");
    copy = dynamic_cast<engine::Sprite*>(find("effect:drop_view"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFileName(), "2/shiyong/shuaya_.png");
}

TEST_F(DentalStep, BrushAndPasteWaitInTheMouthThatOpensAndTheCatsBrushComesHomeThere) {
    start();
    struct Case {
        int scanTag;
        const char* closedMouth;
        const char* openMouth;
    };
    // The child comes first and the cat last, so the loop ends with the cat's mouth open and the
    // homes set there, which the second half relies on.
    const Case cases[] = {{-1, "ren/lianxiaozhong/zuizhengchang", "ren/zhangzui"},
                          {-2, "mao/zuiba", "mao/yachi"}};
    for (const Case& c : cases) {
        ui("tanceqi/yingxiang")->setTag(c.scanTag);
        tap(std::string("@ui:") + c.closedMouth);
        advance(0.6);
        Node* mouth = ui(c.openMouth);
        // The content box is taken through the world transform, so the zoom of the opened patient
        // is included.
        const engine::Rect box = mouth->nodeToWorldTransform().applyToRect({{0, 0}, mouth->getContentSize()});
        EXPECT_TRUE(box.containsPoint(worldOf(ui("yagao_"))))
            << "the paste on the bristles, in " << c.openMouth;
        // The brush's head is looked for a quarter of its width to the left of its position: 50
        // points for a brush 200 wide.
        EXPECT_TRUE(
            box.containsPoint(worldOf(ui("yashua")) - Vec2{0.25f * ui("yashua")->getContentSize().width, 0}))
            << "the brush's head, in " << c.openMouth;
        EXPECT_EQ(dental()->getBrushHome(), ui("yashua")->getPosition());
        EXPECT_EQ(dental()->getPasteHome(), ui("yagao_")->getPosition());
    }

    // The cat brushed from there: brush and paste leave and come back to their homes in its mouth.
    ui("paopao")->removeAllChildren();
    ui("yashua")->setOpacity(255);
    ui("yagao_")->setOpacity(255);
    dental()->setBrushReady(true);
    // The homes are copied before the drag and compared after it, so a home that moved during
    // brushing would be noticed.
    const Vec2 brushHome = dental()->getBrushHome(), pasteHome = dental()->getPasteHome();
    run("down @ui:yashua");
    for (int i = 0; i < 6; ++i)
        run("move @ui:paopao_/pao[" + std::to_string(i) + "]~drop(0.39,-0.37)");
    run("up @ui:paopao_/pao[5]~drop(0.39,-0.37)");
    EXPECT_EQ(ui("mao/yachi")->getTag(), -1);
    advance(1.4);
    EXPECT_EQ(ui("yashua")->getPosition(), brushHome);
    EXPECT_EQ(ui("yagao_")->getPosition(), pasteHome);
    EXPECT_EQ(ui("yashua")->getOpacity(), 1);
}

TEST_F(DentalStep, AfterTheChildIsRinsedTheProbeDoesNotComeBackWhenTheCatsMouthIsAlreadyOpen) {
    start();
    ui("ren/zhangzui")->setOpacity(255);
    ui("mao/yachi")->setOpacity(255);
    // The child's bubbles are made foamy by hand, while the cat's stay at opacity 1.
    for (const auto& bubble : ui("paopao")->getChildren())
        bubble->setOpacity(255);
    call(&DentalTooLView::addQingXiJi);
    run("down @DentalTooLView:qingxiji");
    EXPECT_TRUE(looping("pentou.mp3"));
    rinseAll("paopao");
    EXPECT_EQ(ui("paopao")->getChildrenCount(), 0u);
    run("up 600,300");
    EXPECT_FALSE(looping("pentou.mp3"));
    // The emptied foam node is marked with -1 on release, and the rinser then leaves.
    EXPECT_EQ(ui("paopao")->getTag(), -1);
    advance(1.2);
    EXPECT_NEAR(tool("qingxiji")->getPositionX(), 1200, 0.01);
    advance(1.0);
    // A probe that had come and gone would stand at 1200. Beyond 1400 it is still waiting where it
    // began, and the next button stays hidden because the cat is not finished.
    EXPECT_GT(tool("tancebang")->getPositionX(), 1400);
    EXPECT_FALSE(ToviButtonLayer::getInstance()->getNextButton()->isVisible());
}

TEST_F(DentalStep, TheEndShowsTheNextButtonAndOpensTrophyTwoOnlyWhenTheButtonWasHidden) {
    start();
    // With no bubbles in either mouth, picking up the rinser and letting it go is enough to end
    // the step.
    ui("paopao")->removeAllChildren();
    ui("paopao_")->removeAllChildren();
    TrophyManager* trophies = TrophyManager::getInstance();
    // Index 1 in the entries is trophy 2 for getTrophy(). It was opened when the step began, so it
    // is closed again here to make a second opening visible.
    trophies->entries()[1].open = false;
    trophies->setNewOpenTrophy(0);
    auto* next = ToviButtonLayer::getInstance()->getNextButton();

    // With the button already showing, the end must change nothing but send the rinser away, which
    // takes up to 1.1 s from the release.
    next->setVisible(true);
    call(&DentalTooLView::addQingXiJi);
    run("down @DentalTooLView:qingxiji");
    run("up @DentalTooLView:qingxiji");
    advance(0.6);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(trophies->getTrophy(2).open);
    advance(0.5);
    EXPECT_NEAR(tool("qingxiji")->getPositionX(), 1200, 0.01);

    next->setVisible(false);
    call(&DentalTooLView::addQingXiJi);
    run("down @DentalTooLView:qingxiji");
    run("up @DentalTooLView:qingxiji");
    // The button appears between 0.45 and 0.6 s after the release, and the trophy opens with it.
    advance(0.45);
    EXPECT_FALSE(next->isVisible());
    advance(0.15);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(trophies->getTrophy(2).open);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 2);
}

TEST_F(DentalStep, LeavingTheScreenWipesThePaintOfThePasteCanvas) {
    start();
    const std::string canvas = "2/shiyong/yangao0.png";
    ToviDrawManager* painter = ToviDrawManager::getInstance();
    auto sprite = engine::Sprite::createWithImage(engine::Image(150, 70));
    sprite->setAnchorPoint({0, 0});
    painter->onDrawBegan({75, 35});
    painter->onDrawImage(sprite, {75, 35}, canvas, "2/shiyong/yangao1.png", DRAW_COPY, 15, true);
    // The unpainted pixels are loaded from the file as the reference. The assert that the canvas
    // now differs keeps the last check from passing on a canvas that was not painted at all.
    const std::vector<unsigned char> fresh = engine::Image::load(canvas).pixels;
    ASSERT_NE(painter->getInitImageIcon(canvas)->pixels, fresh);

    // The trophy noted as new when the step opened is cleared, so that its pop-up does not get in
    // the way of the change of screens.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(0.4);
    EXPECT_EQ(tray(), nullptr);
    EXPECT_EQ(painter->getInitImageIcon(canvas)->pixels, fresh);
}

TEST_F(DentalStep, TheWholeStepPlaysOnA1280By720Window) {
    // The size has to be set before boot(), which creates the window. start() is not used here:
    // the script plays the step from its own beginning.
    options.width = 1280;
    options.height = 720;
    boot();
    std::ifstream file(std::string(TOVI_SOURCE_DIR) + "/tests/e2e/dental.txt");
    std::stringstream script;
    script << file.rdbuf();
    run(script.str());
    EXPECT_TRUE(ToviButtonLayer::getInstance()->getNextButton()->isVisible());
}

} // namespace
