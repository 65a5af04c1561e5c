// The treatment step's first half: the scene as it starts, the germs' wandering and taps, the
// progress bar, the drill, the hook, the spray, the suction gun and the end of the step.
#include "GameFixture.h"

#include "economy/ToviLockManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "state/ToviData.h"
#include "steps/treatment/TreatmentTooLView.h"
#include "steps/treatment/TreatmentView.h"

#include <engine/Director.h>
#include <engine/ParticleSystem.h>
#include <engine/ProgressBar.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using engine::Node;
using engine::Vec2;

namespace {

// Tests reach the running game in two ways: script strings given to run(), which act as a finger
// would, and raw pointers to nodes, which they read or set directly. Setting opacity, scale or
// tags by hand puts the step into a late state without playing what comes before it.
class TreatmentStep : public GameFixture {
protected:
    // Boots the game and opens the treatment step from the map (which hides the next button).
    void start() {
        // The ASSERT checks return from start() only, not from the test that called it. A test
        // would go on after a failed start, so these failures are the ones to read first.
        openStepFromMap(TREATMENT_SCENE);
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(tray(), nullptr);
    }
    // view() and tray() read the instance afresh on each call and hand out a pointer that owns
    // nothing, so don't keep it beyond the scene.
    static TreatmentView* view() { return TreatmentView::TreatmentViewInstance.get(); }
    static TreatmentTooLView* tray() { return TreatmentTooLView::TreatmentTooLViewInstance.get(); }
    Node* ui(const std::string& path) { return view()->getUIPart(path); }
    Node* tool(const std::string& name) { return tray()->getTool(name); }
    // Wholly right of the window, as it stands: out of sight, and out of any finger's reach.
    static bool rightOfWindow(const Node* node) {
        // The node's own box is carried through its whole chain of transforms, so a parent's
        // position and scale count too. The comparison is strict: a box that just touches the edge
        // is not yet outside.
        const engine::Rect box = node->nodeToWorldTransform().applyToRect({{0, 0}, node->getContentSize()});
        return box.minX() > engine::Director::instance().getWinSize().width;
    }
    // A press at the window's right edge, level with the node, starts no drag.
    void grabsNothingAtTheEdgeBy(const Node* node) {
        // One unit inside the edge, so the press still lands within the window while being as
        // close as possible to a tool waiting beyond it.
        const float edge = engine::Director::instance().getWinSize().width - 1;
        const std::string at = point({edge, worldOf(node).y});
        run("down " + at);
        // Checked while the finger is still down, because the dragged copy, effect:drop_view, goes
        // away after the lift.
        EXPECT_EQ(find("effect:drop_view"), nullptr) << node->getName();
        run("up " + at);
    }
    // The cast to int lets the result be compared with plain number literals without mixing types.
    int count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    // Calls a tool and waits until it has arrived.
    void call(void (TreatmentTooLView::*entrance)()) {
        (tray()->*entrance)();
        // The entrance is called directly, so a test can start at any tool without finishing the
        // ones before it. 0.6 seconds is enough for the tool to stand at its resting place, where
        // it can be grabbed.
        advance(0.6);
    }
    // Where the finger must be for the tool's tip to lie on the node (the copy exists).
    std::string under(Node* node, const char* shift) {
        // The node's position is turned into text at this moment, so the result goes stale if the
        // node moves. With one of the tip suffixes, press the tool first; an empty suffix gives
        // the node's own position.
        const Vec2 p = worldPositionOf(node);
        return std::to_string(p.x) + "," + std::to_string(p.y) + shift;
    }
    // Leaves one part (cavity, dirt) per patient in a group, at the given opacity.
    void keepOne(const char* group, unsigned char opacity) {
        // Children are removed from the back until one is left, so the survivor is the one that
        // was at index 0. The group must not be empty, since index 0 is read without a check.
        for (const char* face : {"ren/face/", "mao/face/"}) {
            Node* parts = ui(std::string(face) + group);
            while (parts->getChildrenCount() > 1)
                parts->removeChild(parts->getChildren().back().get());
            parts->getChildren()[0]->setOpacity(opacity);
        }
    }
    void killGerm(const std::string& group) {
        // The germ is picked as the group's first child. Once it has faded and been removed the
        // next one moves to index 0, so repeated calls kill the germs one after another.
        tap("@ui:" + group + "/*[0]");
        advance(0.6);
    }
    // Suffixes for under(), one for each tool's working point. The string has no constant of its
    // own: its test uses the spray's.
    static constexpr const char* kDrillTip = "~drop(0.73,-0.51)";
    static constexpr const char* kSprayTip = "~drop(0.5,-0.5)";
    static constexpr const char* kSuctionTip = "~drop(0.5,0.5)";
};

TEST_F(TreatmentStep, TheSceneStartsWithTheBarHiddenSalivaAndSlotsUnseenAndEveryToolOutside) {
    start();
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
    // Unseen here means opacity 1, not 0. The step treats 0 as cleared, as the suction tests show,
    // so the two values must not be swapped.
    for (const char* saliva : {"renkoushui", "maokoushui"})
        for (const auto& part : ui(saliva)->getChildren())
            EXPECT_EQ(part->getOpacity(), 1) << saliva;
    int slots = 0;
    for (const char* group : {"baya", "maobaya"})
        for (const auto& slot : ui(group)->getChildren()) {
            ++slots;
            EXPECT_EQ(slot->getOpacity(), 1);
            for (const auto& part : slot->getChildren())
                EXPECT_EQ(part->getOpacity(), 1) << part->getName();
        }
    // Both patients' slots are counted together. The same ten is the number of placed teeth that
    // brings the suction gun.
    EXPECT_EQ(slots, 10) << "ten new teeth end the step";
    EXPECT_EQ(find("TreatmentTooLView:wanju_ui/duigou2")->getScale(), 0);
    const float width = engine::Director::instance().getWinSize().width;
    for (const char* name :
         {"dianzuan", "gouzi", "sixian", "xiaozhongpenwu", "xishuiqiang", "yachi", "wanju_ui"})
        EXPECT_GT(tool(name)->getBoundingBox().minX(), width) << name << " waits outside the window";
    // Reading the last entry makes this a check of order too: a Java call made after the advert
    // while the step opens would fail it.
    EXPECT_EQ(state()["java"].back(), "showAdmobInterstitialAdJNI");

    std::vector<std::string> preloaded;
    for (const auto& sound : audio().calls())
        if (sound.op == "preloadEffect")
            preloaded.push_back(sound.name);
    const std::vector<std::string> ours{"guaiwu.mp3",           "hecai.mp3",   "tumo.mp3",
                                        "qubanshuang.mp3",      "dingzi.mp3",  "chi.mp3",
                                        "tuodongchenggong.mp3", "zhenguan.mp3"};
    // The search wants the eight names as one unbroken run. Other sounds may be preloaded before
    // or after them, but not in between.
    EXPECT_NE(std::search(preloaded.begin(), preloaded.end(), ours.begin(), ours.end()), preloaded.end())
        << "the step's effects are preloaded in this order";
}

// One germ of each patient is followed for 600 frames, which is ten seconds of game time, and its
// position is checked after each frame.
TEST_F(TreatmentStep, GermsWanderAtFiftyUnitsASecondInsideTheirPatientsRange) {
    start();
    struct Range {
        const char* group;
        float x0, x1, y0, y1;
    };
    for (const Range& r :
         {Range{"ren/face/xijun", 86, 281, 58, 108}, Range{"mao/face/xijun", 155, 300, 44, 90}}) {
        Node* germ = ui(r.group)->getChildren()[0];
        int fullSpeed = 0;
        Vec2 before = germ->getPosition();
        for (int frame = 0; frame < 600; ++frame) {
            advance(1.0 / 60);
            const Vec2 now = germ->getPosition();
            // The larger of the two axis steps is taken, not the length of the path. At 50 units a
            // second a frame of 1/60 second covers about 0.833, so a step between about 0.783 and
            // 0.883 counts as full speed.
            const float step = std::max(std::abs(now.x - before.x), std::abs(now.y - before.y));
            fullSpeed += std::abs(step - 50.0f / 60) < 0.05f;
            // Targets are whole units; the moves add up with float rounding.
            EXPECT_TRUE(now.x > r.x0 - 0.01f && now.x < r.x1 && now.y > r.y0 - 0.01f && now.y < r.y1)
                << r.group << " at " << now.x << "," << now.y;
            before = now;
        }
        // A leg's length is counted in whole units, so a leg's last frame and short legs differ.
        EXPECT_GT(fullSpeed, 450) << r.group;
    }
}

// The first germ is tapped twice by hand to test the restarted fade, and the others go through
// killGerm(). The drill must stay away until both groups are empty.
TEST_F(TreatmentStep, TheDrillComesOnceAfterTheLastGermOfBothPatientsEvenWhenAGermIsTappedTwice) {
    start();
    Node* first = ui("ren/face/xijun")->getChildren()[0];
    tap("@ui:ren/face/xijun/*[0]");
    auto* picture = dynamic_cast<engine::Sprite*>(first);
    // The tag chooses the picture of the vanishing germ: a germ with tag 2 would show
    // xijunxiaoshi2.png.
    EXPECT_EQ(picture->getFileName(), "3/shiyong/xijunxiaoshi" + std::to_string(first->getTag()) + ".png");
    EXPECT_EQ(count(effects(), "guaiwu.mp3"), 1);
    advance(0.3);
    tap("@ui:ren/face/xijun/*[0]");
    // This is 0.65 seconds after the first tap but only 0.35 after the second. A fade that had
    // kept running from the first tap would be over by now, as 0.55 seconds proves enough just
    // below.
    advance(0.35);
    EXPECT_EQ(ui("ren/face/xijun")->getChildrenCount(), 3u) << "the second tap restarted the fade";
    advance(0.2);
    EXPECT_EQ(ui("ren/face/xijun")->getChildrenCount(), 2u);
    killGerm("ren/face/xijun");
    killGerm("ren/face/xijun");
    killGerm("mao/face/xijun");
    killGerm("mao/face/xijun");
    // The result is dropped on purpose: reading the list empties it, so the count of the drill's
    // arrival sound covers only what follows.
    effects();
    // Twice as long as the wait that shows the drill in place after the last germ, so a drill sent
    // too early would be seen.
    advance(1.0);
    EXPECT_GT(tool("dianzuan")->getPositionX(), 1024) << "a cat's germ is left";
    killGerm("mao/face/xijun");
    advance(0.5);
    EXPECT_EQ(count(effects(), "daojuchuxian.mp3"), 1);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 512);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionY(), 64.62f);
    EXPECT_NE(tool("dianzuan")->getNumberOfRunningActions(), 0u) << "it wobbles";
}

// addJinDuTiao() is given a node and a target opacity. When the node already has that opacity it
// returns true and builds no bar, and this is tried with both ends, 0 and 255.
TEST_F(TreatmentStep, ARubOnANodeAlreadyAtItsTargetChangesNothing) {
    start();
    Node* tongue = ui("ren/face/xiaoshetou");
    tongue->setOpacity(0);
    EXPECT_TRUE(view()->addJinDuTiao(tongue, 0, 40));
    tongue->setOpacity(255);
    EXPECT_TRUE(view()->addJinDuTiao(tongue, 255, 40));
    // Time for a bar begun by mistake to grow; without the wait its scale could still read 0.
    advance(0.6);
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
    EXPECT_EQ(view()->getProgressBar(), nullptr);
    EXPECT_EQ(tongue->getOpacity(), 255);
}

// Fifty moves make the full hundred. The test splits them into 25 while the bar grows, 24 more and
// a last one, to show that the early ones are not lost.
TEST_F(TreatmentStep, SprayRubsDuringTheBarsGrowthCountSoTheTongueIsGoneAtOneHundred) {
    start();
    call(&TreatmentTooLView::addXiaoZhongPenWu);
    Node* tongue = ui("ren/face/xiaoshetou");
    run("down @TreatmentTooLView:xiaozhongpenwu");
    const std::string onTongue = under(tongue, kSprayTip);
    // Both ends of the path are the same point, so the finger stays on the tongue for all 25
    // moves.
    run("moves " + onTongue + " " + onTongue + " 25");
    EXPECT_EQ(tongue->getOpacity(), 255) << "nothing fades while the bar grows";
    // Each move adds 2, so 25 moves make 50, although the bar is not ready and still reads 0
    // percent.
    EXPECT_EQ(tray()->getRenSprayCount(), 50);
    EXPECT_FALSE(view()->getBarReady());
    EXPECT_EQ(view()->getProgressBar()->getPercent(), 0);
    run("moves " + onTongue + " " + onTongue + " 24");
    EXPECT_GT(tongue->getOpacity(), 0);
    // 25 + 24 = 49 moves, and 49 × 2 = 98. The percentage has caught up with the moves made during
    // the growth.
    EXPECT_EQ(view()->getProgressBar()->getPercent(), 98);
    run("move " + onTongue);
    EXPECT_EQ(tongue->getOpacity(), 0);
    // The view lets go of its progress bar as soon as the work is done, while the LoadingBar node
    // stays on screen at 100 until the frame has shrunk away.
    EXPECT_EQ(view()->getProgressBar(), nullptr);
    EXPECT_EQ(find("ui:jindutiao/LoadingBar")->describePercent(), 100);
    run("move " + onTongue);
    EXPECT_EQ(tray()->getRenSprayCount(), 100) << "a gone tongue is not sprayed";
    run("up " + onTongue);
    advance(0.8);
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
}

// A tongue at opacity 0 counts as healed. The spray is lifted three times, with none, one and both
// tongues healed, and only the last lift may send it away.
TEST_F(TreatmentStep, OneCleanTongueDoesNotEndTheSprayAndEveryLiftStopsTheHiss) {
    start();
    call(&TreatmentTooLView::addXiaoZhongPenWu);
    run("down @TreatmentTooLView:xiaozhongpenwu");
    EXPECT_TRUE(looping("pentou.mp3"));
    // The cast gives null both when the node is missing and when it is not a particle system, so
    // the one check below covers both.
    auto* mist = dynamic_cast<engine::ParticleSystem*>(find("effect:drop_view/shuiqiang"));
    ASSERT_NE(mist, nullptr);
    EXPECT_EQ(mist->getFileName(), "shuiqiang.plist");
    EXPECT_EQ(mist->getLocalZOrder(), -1) << "behind the bottle";
    EXPECT_EQ(mist->getPosition(), (Vec2{2.28f, 105.01f})) << "at the nozzle";
    run("up 512,400");
    EXPECT_FALSE(looping("pentou.mp3")) << "the spray touched nothing";
    // The copy needs this time to fly back; the next press on the bottle comes only after it.
    advance(0.4);

    ui("ren/face/xiaoshetou")->setOpacity(0);
    run("down @TreatmentTooLView:xiaozhongpenwu");
    run("up 512,400");
    EXPECT_FALSE(looping("pentou.mp3"));
    advance(1.2);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 512) << "the cat's tongue is still swollen";

    ui("mao/face/xiaoshetou")->setOpacity(0);
    run("down @TreatmentTooLView:xiaozhongpenwu");
    run("up 512,400");
    // 0.45 seconds is just short of the half-second pause, and the next 0.6 cover the rest of it
    // and the way out. The string then needs its own time to come in.
    advance(0.45);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 512) << "it waits half a second";
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 1200);
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("sixian")->getPositionX(), 512);
}

// Each move of the drill takes 5 off the opacity, and the cavity is removed when nothing is left.
TEST_F(TreatmentStep, ACavityGoesOnTheFiftyFirstSecondOrFirstMoveByItsOpacity) {
    start();
    call(&TreatmentTooLView::addDianZhuan);
    struct Case {
        unsigned char opacity;
        int moves;
    };
    // 255 / 5 = 51 moves. From 6 the first move leaves 1, so a second is needed; from 5 the first
    // move reaches 0. Each case removes its cavity, so the next one works on another.
    for (const Case& c : {Case{255, 51}, Case{6, 2}, Case{5, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.opacity));
        Node* cavities = ui("ren/face/heidong");
        const size_t before = cavities->getChildrenCount();
        Node* cavity = cavities->getChildren()[0];
        cavity->setOpacity(c.opacity);
        run("down @TreatmentTooLView:dianzuan");
        const std::string bit = under(cavity, kDrillTip);
        int moves = 0;
        // The limit of 60 lies above the longest case, 51, so a cavity that never goes fails the
        // test instead of hanging it.
        while (cavities->getChildrenCount() == before && moves < 60) {
            run("move " + bit);
            ++moves;
        }
        EXPECT_EQ(moves, c.moves);
        run("up " + bit);
        advance(0.4);
    }
    // The drill sounds once on each move that touches a cavity, including the one that removes it:
    // 54 in all.
    EXPECT_EQ(count(effects(), "tixudao.mp3"), 51 + 2 + 1);
}

// The three tools share one rule, so one loop tests them: the pointing hand goes to the child
// while the child has parts left, and to the cat after that.
TEST_F(TreatmentStep, TheDrillHookAndStringPointAtTheCatOnlyOnceTheChildHasNothingLeft) {
    start();
    struct Case {
        const char* tool;
        void (TreatmentTooLView::*entrance)();
        const char* childParts; // emptied to leave only the cat's
    };
    // The child is drawn left of the middle and the cat right of it, so the hand's side tells whom
    // it points at, whatever the window's width.
    const float middle = engine::Director::instance().getWinSize().width / 2;
    for (const Case& c : {Case{"dianzuan", &TreatmentTooLView::addDianZhuan, "ren/face/heidong"},
                          Case{"gouzi", &TreatmentTooLView::addGouZi, "ren/face/wugou"},
                          Case{"sixian", &TreatmentTooLView::addSiXian, "baya"}}) {
        SCOPED_TRACE(c.tool);
        call(c.entrance);
        const std::string grab = std::string("down @TreatmentTooLView:") + c.tool;
        run(grab);
        ASSERT_NE(find("effect:instruct_head"), nullptr);
        EXPECT_LT(worldPositionOf(find("effect:instruct_head")).x, middle) << "on the child";
        run("up 512,400");
        advance(0.4);
        // Emptying the group stands in for treating the child. The hand is placed at the press, so
        // the tool has to be grabbed again to see the change.
        ui(c.childParts)->removeAllChildren();
        run(grab);
        ASSERT_NE(find("effect:instruct_head"), nullptr);
        EXPECT_GT(worldPositionOf(find("effect:instruct_head")).x, middle) << "on the cat";
        run("up 512,400");
        advance(0.4);
        // Out of the way of the next tool, which comes to the same place.
        tool(c.tool)->setPositionX(1500);
    }
}

TEST_F(TreatmentStep, TheLastCavitiesOfBothPatientsInOneDragEndTheDrillAtTheLift) {
    start();
    call(&TreatmentTooLView::addDianZhuan);
    // At opacity 5 a single move removes a cavity, so two moves in one drag finish both patients.
    keepOne("heidong", 5);
    run("down @TreatmentTooLView:dianzuan");
    EXPECT_NE(find("effect:instruct_head"), nullptr);
    run("move " + under(ui("ren/face/heidong")->getChildren()[0], kDrillTip));
    EXPECT_EQ(find("effect:instruct_head"), nullptr);
    run("move " + under(ui("mao/face/heidong")->getChildren()[0], kDrillTip));
    EXPECT_EQ(ui("ren/face/heidong")->getChildrenCount(), 0u);
    EXPECT_EQ(ui("mao/face/heidong")->getChildrenCount(), 0u);
    // Longer than the pause and the way out together, so a drill that left without waiting for the
    // lift would be gone by now.
    advance(1.5);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 512) << "the finger is still down";
    run("up 512,400");
    advance(1.05);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionY(), 64.26f);
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("gouzi")->getPositionX(), 512);
}

TEST_F(TreatmentStep, AToolLeavesOnceWhenLiftedAgainWhileLeavingOrFromTheEdgeOfAWideWindow) {
    // On this window the exit point lies inside the right edge.
    options.width = 2340;
    // The window's size has to be set before start(), which boots the game.
    options.height = 1080;
    start();
    call(&TreatmentTooLView::addGouZi);
    ui("ren/face/wugou")->removeAllChildren();
    ui("mao/face/wugou")->removeAllChildren();
    run("down @TreatmentTooLView:gouzi");
    run("up 1170,600");
    // 0.35 seconds is still inside the half-second pause, so the hook is grabbed and lifted again
    // with its departure already on the way.
    advance(0.35);
    run("down @TreatmentTooLView:gouzi");
    run("up 1170,600");
    advance(2.0);
    EXPECT_GT(tool("gouzi")->getPositionX(), 1200) << "just outside the window";
    EXPECT_TRUE(rightOfWindow(tool("gouzi")));
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 512);

    ui("ren/face/xiaoshetou")->setOpacity(0);
    ui("mao/face/xiaoshetou")->setOpacity(0);
    run("down @TreatmentTooLView:xiaozhongpenwu");
    run("up 1170,600");
    advance(1.1);
    // The exit place depends on the window here, so it is kept and compared later instead of being
    // written as a number.
    const float sprayExit = tool("xiaozhongpenwu")->getPositionX();
    EXPECT_GT(sprayExit, 1200);
    advance(1.0); // the string has come in
    // The tools that have left, and the waiting toy panel, are wholly outside the window.
    for (const char* name : {"gouzi", "xiaozhongpenwu", "wanju_ui"}) {
        // A tool that has left stays visible, so its position alone keeps it out of sight and out
        // of reach.
        EXPECT_TRUE(tool(name)->isVisible()) << name;
        EXPECT_TRUE(rightOfWindow(tool(name))) << name;
        grabsNothingAtTheEdgeBy(tool(name));
    }
    advance(2.0);
    // A second departure of the hook would call the spray in again, so a spray that stays at its
    // exit proves that the hook left once.
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), sprayExit) << "the spray does not come back";
    EXPECT_FLOAT_EQ(tool("sixian")->getPositionX(), 512);

    // The toy panel, once in, slides out to just outside the window too.
    tool("wanju_ui")->setPosition(940, 279.35f);
    // The confirm button starts at scale 0, with no area to tap, so it is opened by hand. No slot
    // has been tied in this test, and the panel slides out all the same.
    find("TreatmentTooLView:wanju_ui/duigou2")->setScale(1);
    tap("@TreatmentTooLView:wanju_ui/duigou2");
    advance(0.6);
    EXPECT_GT(tool("wanju_ui")->getPositionX(), 1200);
    EXPECT_TRUE(rightOfWindow(tool("wanju_ui")));
}

TEST_F(TreatmentStep, TheSuctionGunClearsAPuddleNotYetFadedInAtOnceAndLowersAShownOneByFive) {
    start();
    call(&TreatmentTooLView::addXiShuiQiang);
    Node* childPuddle = ui("renkoushui/kouishui");
    Node* catPuddle = ui("maokoushui/kouishui");
    Node* mark = ui("renkoushui/tanhao");
    // The mark is shown first so that its return to 1, the unseen value, can be told from never
    // having changed.
    mark->setOpacity(255);
    catPuddle->setOpacity(255);
    run("down @TreatmentTooLView:xishuiqiang");
    effects();
    run("move " + under(childPuddle, kSuctionTip));
    // The puddle still has its starting opacity of 1, so one move empties it, with no sound. The
    // cat's, shown at 255, loses 5 and gives a sound.
    EXPECT_EQ(childPuddle->getOpacity(), 0);
    EXPECT_EQ(mark->getOpacity(), 1);
    EXPECT_EQ(count(effects(), "zhenguan.mp3"), 0);
    run("move " + under(catPuddle, kSuctionTip));
    EXPECT_EQ(catPuddle->getOpacity(), 250);
    EXPECT_EQ(count(effects(), "zhenguan.mp3"), 1);
    run("up 512,400");
    advance(1.2);
    EXPECT_FLOAT_EQ(tool("xishuiqiang")->getPositionX(), 512) << "the cat's saliva is left";
}

TEST_F(TreatmentStep, TheEndShowsTheNextButtonAndOpensTrophyThreeOnlyWhenTheButtonWasHidden) {
    start();
    // With both puddles at 0, any lift of the gun ends the step, so no puddle has to be rubbed
    // here.
    ui("renkoushui/kouishui")->setOpacity(0);
    ui("maokoushui/kouishui")->setOpacity(0);
    TrophyManager* trophies = TrophyManager::getInstance();
    auto* next = ToviButtonLayer::getInstance()->getNextButton();
    ASSERT_FALSE(trophies->getTrophy(3).open);

    // The run with a visible button has to come first: once trophy 3 is open, nothing could show
    // that this run leaves it closed.
    next->setVisible(true);
    call(&TreatmentTooLView::addXiShuiQiang);
    run("down @TreatmentTooLView:xishuiqiang");
    run("up @TreatmentTooLView:xishuiqiang");
    advance(0.6);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(trophies->getTrophy(3).open);
    advance(0.5);
    EXPECT_FLOAT_EQ(tool("xishuiqiang")->getPositionX(), 1200);
    EXPECT_TRUE(rightOfWindow(tool("xishuiqiang")));

    next->setVisible(false);
    call(&TreatmentTooLView::addXiShuiQiang);
    run("down @TreatmentTooLView:xishuiqiang");
    run("up @TreatmentTooLView:xishuiqiang");
    // 0.45 and then 0.1 seconds bracket the half-second pause, so the button and the trophy must
    // both come at its end, not at the lift.
    advance(0.45);
    EXPECT_FALSE(next->isVisible());
    advance(0.1);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(trophies->getTrophy(3).open);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 3);
}

// ---- pulling teeth and new teeth

class TreatmentPulling : public TreatmentStep {
protected:
    // The index counts the slots still in the group. Removing one shifts those behind it, so take
    // the pointers you need before removing.
    Node* slot(const char* group, int index) { return ui(group)->getChildren()[static_cast<size_t>(index)]; }
    Node* toy(int number) { return find("TreatmentTooLView:wanju_ui/wanju#" + std::to_string(number)); }
    // A slot with the string tied, and the toy panel in.
    void tie(Node* s) {
        // The state that a drag of the string leaves behind: the slot and its own string both at
        // 255. Only such a slot accepts a toy.
        s->setOpacity(255);
        s->getChildByName("sixian")->setOpacity(255);
        panelIn();
    }
    void panelIn() { tool("wanju_ui")->setPosition(940, 279.35f); }
    // Drags a toy of the panel onto a slot's toy place and lets it fly back.
    void hang(int number, Node* s) {
        run("down @TreatmentTooLView:wanju_ui/wanju#" + std::to_string(number));
        // The slot's wanju child marks the place for every toy, even when the rocket or the plane
        // is what will be shown.
        run("move " + under(s->getChildByName("wanju"), ""));
        run("up " + under(s->getChildByName("wanju"), ""));
        advance(0.4);
    }
    int opacityOf(Node* s, const char* child) { return s->getChildByName(child)->getOpacity(); }
    std::string textureOf(Node* s, const char* child) {
        // Neither the child nor the cast is checked, so use this only on a child that exists and
        // is a sprite.
        return dynamic_cast<engine::Sprite*>(s->getChildByName(child))->getFileName();
    }
};

TEST_F(TreatmentPulling, EachToyShowsOnASlotByItsNumberAndReplacesTheOneBefore) {
    start();
    // Toy 2 has to be unlocked first, because a locked toy opens its purchase instead of being
    // dragged.
    ToviLockManager::getInstance()->removeNodeLock(toy(2));
    // The same toy can differ by patient: 3 is a picture on the child's slot but the plane on the
    // cat's. Each patient's cases share one slot, so each case also checks that the toy before it
    // was put away.
    struct Case {
        const char* group;
        int toy;
        const char* shown; // the slot's child at 255
        const char* picture;
    };
    for (const Case& c :
         {Case{"baya", 3, "wanju", "3/shiyong/wanju3.png"}, Case{"baya", 2, "huojian", nullptr},
          Case{"baya", 5, "wanju", "3/shiyong/wanju5.png"}, Case{"maobaya", 2, "huojian", nullptr},
          Case{"maobaya", 3, "feiji", nullptr}, Case{"maobaya", 6, "wanju", "3/shiyong/wanju6.png"}}) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.toy));
        Node* s = slot(c.group, 1);
        tie(s);
        hang(c.toy, s);
        for (const char* child : {"wanju", "huojian", "feiji"}) {
            // A slot need not have all three kinds of child, so those it lacks are skipped.
            if (s->getChildByName(child)) {
                EXPECT_EQ(opacityOf(s, child), std::string(child) == c.shown ? 255 : 1) << child;
            }
        }
        if (c.picture) {
            EXPECT_EQ(textureOf(s, "wanju"), c.picture);
        }
        EXPECT_TRUE(toy(c.toy)->isVisible()) << "the copy flew back to the panel";
        EXPECT_EQ(find("effect:drop_view"), nullptr);
    }
    EXPECT_GT(find("TreatmentTooLView:wanju_ui/duigou2")->getScale(), 0) << "confirm pulses";

    // An untied slot takes no toy.
    Node* loose = slot("maobaya", 2);
    hang(5, loose);
    EXPECT_EQ(opacityOf(loose, "wanju"), 1);
}

// A slot's tag tells its state: -1 is armed, -2 is flying off, and any other value is its resting
// tag. Confirm arms one slot, which must be tied and show a toy.
TEST_F(TreatmentPulling, ConfirmArmsOnlyTheFirstQualifyingSlotTheChildsBeforeTheCats) {
    start();
    // Held, so that a slot that has flown off can still be looked at.
    const engine::RefPtr<Node> bare = slot("baya", 0);  // tied, no toy yet
    const engine::RefPtr<Node> child = slot("baya", 2); // tied with a toy
    const engine::RefPtr<Node> cat = slot("maobaya", 0);
    for (Node* s : {bare.get(), child.get(), cat.get()})
        tie(s);
    // A toy child at 255 is what marks a slot as having a toy, so setting it does the work of
    // hang().
    child->getChildByName("wanju")->setOpacity(255);
    cat->getChildByName("feiji")->setOpacity(255);
    const int childTag = child->getTag(), catTag = cat->getTag();
    Node* confirm = find("TreatmentTooLView:wanju_ui/duigou2");
    confirm->setScale(1);
    tap("@TreatmentTooLView:wanju_ui/duigou2");
    EXPECT_EQ(child->getTag(), -1);
    EXPECT_EQ(bare->getTag(), childTag) << "a slot without a toy is not armed";
    EXPECT_EQ(cat->getTag(), catTag);
    EXPECT_EQ(confirm->getScale(), 0);
    EXPECT_NE(find("effect:click_head"), nullptr);
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("wanju_ui")->getPositionX(), 1200);
    EXPECT_TRUE(rightOfWindow(tool("wanju_ui")));

    // A tap on the cat's toy, not armed, does nothing; the child's armed toy pulls its tooth.
    effects();
    tap(under(cat->getChildByName("wanju"), ""));
    EXPECT_EQ(cat->getParent(), ui("maobaya"));
    EXPECT_EQ(cat->getOpacity(), 255);
    // The slot's tooth carries the tag of the matching tooth in the face. The pull lowers that one
    // to 1 and shows the slot's copy in its place, so the tooth seems to fly off with the toy.
    const int tooth = child->getChildByName("yachi")->getTag();
    // Hidden by hand, as tying would have done, so that its return after the flight can be seen.
    tool("sixian")->setVisible(false);
    tap(under(child->getChildByName("wanju"), ""));
    EXPECT_EQ(find("ui:ren/face/yachi/yachi#" + std::to_string(tooth))->getOpacity(), 1);
    EXPECT_EQ(opacityOf(child.get(), "yachi"), 255);
    EXPECT_EQ(find("effect:click_head"), nullptr);
    EXPECT_EQ(count(effects(), "daojuchuxian.mp3"), 1);
    advance(0.55);
    // The slot has left its group by now. Only the reference held above keeps it alive for these
    // reads.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getOpacity(), 1);
    EXPECT_EQ(opacityOf(child.get(), "wanju"), 1);
    EXPECT_TRUE(tool("sixian")->isVisible());

    // The cat's slot armed next flies once, however often it is tapped.
    panelIn();
    // The earlier confirm sent the panel away and shrank the button, so both are put back before
    // the next tap.
    confirm->setScale(1);
    tap("@TreatmentTooLView:wanju_ui/duigou2");
    ASSERT_EQ(cat->getTag(), -1);
    tap(under(cat->getChildByName("wanju"), ""));
    // The tag changes at the first tap, before the flight ends. The second tap no longer finds an
    // armed slot, hence the single sound below.
    EXPECT_EQ(cat->getTag(), -2);
    advance(0.1);
    tap(under(cat->getChildByName("wanju"), ""));
    EXPECT_EQ(count(effects(), "daojuchuxian.mp3"), 1);
    advance(0.5);
    EXPECT_EQ(cat->getParent(), nullptr);
    EXPECT_EQ(opacityOf(cat.get(), "feiji"), 1);
}

TEST_F(TreatmentPulling, TheStringTiesOneSlotBringsThePanelAndLeavesWhenTheLastToothIsOut) {
    start();
    call(&TreatmentTooLView::addSiXian);
    run("down @TreatmentTooLView:sixian");
    EXPECT_NE(find("effect:instruct_head"), nullptr);
    Node* first = slot("baya", 2);
    run("move " + under(first->getChildByName("yachi"), kSprayTip));
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(opacityOf(first, "sixian"), 255);
    EXPECT_EQ(find("effect:instruct_head"), nullptr);
    run("move " + under(slot("baya", 3)->getChildByName("yachi"), kSprayTip));
    EXPECT_EQ(slot("baya", 3)->getOpacity(), 1) << "one slot a drag";
    run("up 512,400");
    EXPECT_EQ(find("effect:drop_view"), nullptr);
    // The string hides once it has tied a slot, and comes back when that tooth has gone.
    EXPECT_FALSE(tool("sixian")->isVisible());
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("wanju_ui")->getPositionX(), 940);
    EXPECT_TRUE(tool("wanju_ui")->isVisible());
    EXPECT_NE(find("effect:move_head"), nullptr);
    run("down @TreatmentTooLView:sixian");
    EXPECT_EQ(find("effect:drop_view"), nullptr) << "the string waits hidden";
    run("up 512,400");

    // The last tooth of both patients out: the string leaves and the new teeth come.
    ui("maobaya")->removeAllChildren();
    // The list is filled before the first removal, so the four indices still mean the original
    // slots. What remains is the tied one, at index 2.
    for (Node* s : {slot("baya", 0), slot("baya", 1), slot("baya", 4), slot("baya", 3)})
        ui("baya")->removeChild(s);
    first->getChildByName("wanju")->setOpacity(255);
    // The toy and the tag are set directly, which skips the hanging and the confirm button; the
    // tap then finds an armed slot.
    first->setTag(-1);
    tap(under(first->getChildByName("wanju"), ""));
    advance(0.55);
    EXPECT_TRUE(tool("sixian")->isVisible()) << "shown again as the tooth has gone";
    advance(0.55);
    EXPECT_FLOAT_EQ(tool("sixian")->getPositionX(), 1200);
    EXPECT_TRUE(tool("sixian")->isVisible());
    EXPECT_TRUE(rightOfWindow(tool("sixian")));
    advance(0.5);
    EXPECT_FLOAT_EQ(tool("yachi")->getPositionX(), 512);
}

TEST_F(TreatmentPulling, NineNewTeethChangeNothingAtTheLiftTheTenthBringsTheSalivaAndTheGun) {
    start();
    std::vector<Node*> gaps;
    for (const char* group : {"baya", "maobaya"})
        for (const auto& s : ui(group)->getChildren()) {
            const std::string face = std::string(group) == "baya" ? "ren" : "mao";
            // The tooth's tag links a slot to its gap in the face. These tags must be read before
            // the slots are removed below, while the teeth collected here belong to the face and
            // outlive them.
            gaps.push_back(find("ui:" + face + "/face/yachi/yachi#" +
                                std::to_string(s->getChildByName("yachi")->getTag())));
            // Opacity 1 is what a pulled tooth leaves, so this makes a gap that a new tooth can
            // fill.
            gaps.back()->setOpacity(1);
        }
    ASSERT_EQ(gaps.size(), 10u);
    ui("baya")->removeAllChildren();
    ui("maobaya")->removeAllChildren();
    call(&TreatmentTooLView::addYaChi);

    // One tooth a drag, even over two gaps.
    run("down @TreatmentTooLView:yachi");
    run("move " + under(gaps[0], ""));
    run("move " + under(gaps[1], ""));
    run("up 512,400");
    EXPECT_EQ(gaps[0]->getOpacity(), 255);
    EXPECT_EQ(gaps[1]->getOpacity(), 1);
    advance(0.4);
    // Gap 0 is already filled, so gaps 1 to 8 bring the total to nine.
    for (size_t i = 1; i < 9; ++i) {
        run("down @TreatmentTooLView:yachi");
        run("move " + under(gaps[i], ""));
        run("up 512,400");
        advance(0.4);
    }
    EXPECT_EQ(tray()->getTeethPlaced(), 9);
    // Long enough for the tool to be well on its way out if nine teeth were taken as the end.
    advance(1.0);
    EXPECT_FLOAT_EQ(tool("yachi")->getPositionX(), 512);
    EXPECT_EQ(ui("renkoushui/kouishui")->getOpacity(), 1);

    run("down @TreatmentTooLView:yachi");
    run("move " + under(gaps[9], ""));
    run("up 512,400");
    EXPECT_EQ(tray()->getTeethPlaced(), 10);
    advance(1.05);
    EXPECT_FLOAT_EQ(tool("yachi")->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(tool("yachi")->getPositionY(), 64.62f);
    // The gun is in place by the time the teeth have left, so it does not wait for their exit to
    // finish.
    EXPECT_FLOAT_EQ(tool("xishuiqiang")->getPositionX(), 512);
    advance(0.5);
    for (const char* saliva : {"renkoushui", "maokoushui"}) {
        EXPECT_EQ(ui(std::string(saliva) + "/kouishui")->getOpacity(), 255) << saliva;
        Node* mark = ui(std::string(saliva) + "/tanhao");
        EXPECT_EQ(mark->getOpacity(), 255);
        EXPECT_NE(mark->getNumberOfRunningActions(), 0u) << "it jumps";
    }
}

TEST_F(TreatmentPulling, ALockedToyOffersItsUnlockInsteadOfADragAndIsDraggedOnceBought) {
    // The coins are set before the game boots. The purchase costs 10, so 25 becomes 15.
    options.storeSeeds = {{"coin", "25"}};
    start();
    panelIn();
    EXPECT_NE(toy(4)->getChildByName("lock_ad_buy"), nullptr);
    EXPECT_EQ(toy(6)->getChildByName("lock_ad_buy"), nullptr);
    run("down @TreatmentTooLView:wanju_ui/wanju#4");
    // The finger moves 200 units left, far enough to show that this is a refused drag and not
    // merely a tap. The purchase opens at the lift.
    run("move @TreatmentTooLView:wanju_ui/wanju#4+-200,0");
    EXPECT_EQ(find("effect:drop_view"), nullptr);
    EXPECT_TRUE(toy(4)->isVisible());
    run("up @TreatmentTooLView:wanju_ui/wanju#4+-200,0");
    ASSERT_NE(find("BuyView:buy/buy"), nullptr);
    tap("@BuyView:buy/buy");
    tap("@BuyConfimView:yes");
    EXPECT_EQ(ToviData::getInstance()->getCoinNum(), 15);
    EXPECT_FALSE(ToviLockManager::getInstance()->getNodeIsLock(toy(4)));
    EXPECT_EQ(toy(4)->getChildByName("lock_ad_buy"), nullptr);
    run("down @TreatmentTooLView:wanju_ui/wanju#4");
    EXPECT_NE(find("effect:drop_view"), nullptr);
    run("up @TreatmentTooLView:wanju_ui/wanju#4");
}

TEST_F(TreatmentPulling, TheWholeStepPlaysOnAWindowThatShowsTheToolsRestingPlaces) {
    options.width = 2340;
    options.height = 1080;
    options.storeSeeds = {{"coin", "25"}};
    // Only boot() is called here, because the script plays its own way through the game.
    boot();
    std::ifstream file(std::string(TOVI_SOURCE_DIR) + "/tests/e2e/treatment.txt");
    // The script is read from the source tree at run time, so an edit to it changes this test
    // without a rebuild.
    std::stringstream script;
    script << file.rdbuf();
    run(script.str());
    // The script's own steps are not checked here; reaching the trophy scene shows that it got
    // through to the end.
    EXPECT_EQ(state()["scene"], "TROPHY_SCENE");
}

} // namespace
