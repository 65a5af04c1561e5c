// The treatment step's first half: the scene as it starts, the germs' wandering and taps, the
// progress bar, the drill, the hook, the spray, the suction gun and the end of the step.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviSoundManager.h"
#include "steps/treatment/TreatmentTooLView.h"
#include "steps/treatment/TreatmentView.h"

#include <engine/Director.h>
#include <engine/ProgressBar.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Vec2;

namespace {

class TreatmentStep : public GameFixture {
protected:
    // Boots the game and opens the treatment step from the map (which hides the next button).
    void start() {
        openStepFromMap(TREATMENT_SCENE);
        ASSERT_NE(view(), nullptr);
        ASSERT_NE(tray(), nullptr);
    }
    static TreatmentView* view() { return TreatmentView::TreatmentViewInstance.get(); }
    static TreatmentTooLView* tray() { return TreatmentTooLView::TreatmentTooLViewInstance.get(); }
    Node* ui(const std::string& path) { return view()->getUIPart(path); }
    Node* tool(const std::string& name) { return tray()->getTool(name); }
    int count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    // Calls a tool and waits until it has arrived.
    void call(void (TreatmentTooLView::*entrance)()) {
        (tray()->*entrance)();
        advance(0.6);
    }
    // Where the finger must be for the tool's tip to lie on the node (the copy exists).
    std::string under(Node* node, const char* shift) {
        const Vec2 p = worldPositionOf(node);
        return std::to_string(p.x) + "," + std::to_string(p.y) + shift;
    }
    // Leaves one part (cavity, dirt) per patient in a group, at the given opacity.
    void keepOne(const char* group, unsigned char opacity) {
        for (const char* face : {"ren/face/", "mao/face/"}) {
            Node* parts = ui(std::string(face) + group);
            while (parts->getChildrenCount() > 1)
                parts->removeChild(parts->getChildren().back().get());
            parts->getChildren()[0]->setOpacity(opacity);
        }
    }
    void killGerm(const std::string& group) {
        tap("@ui:" + group + "/*[0]");
        advance(0.6);
    }
    static constexpr const char* kDrillTip = "~drop(0.73,-0.51)";
    static constexpr const char* kSprayTip = "~drop(0.5,-0.5)";
    static constexpr const char* kSuctionTip = "~drop(0.5,0.5)";
};

TEST_F(TreatmentStep, TheSceneStartsWithTheBarHiddenSalivaAndSlotsUnseenAndEveryToolOutside) {
    start();
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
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
    EXPECT_EQ(slots, 10) << "ten new teeth end the step";
    EXPECT_EQ(find("TreatmentTooLView:wanju_ui/duigou2")->getScale(), 0);
    const float width = engine::Director::instance().getWinSize().width;
    for (const char* name :
         {"dianzuan", "gouzi", "sixian", "xiaozhongpenwu", "xishuiqiang", "yachi", "wanju_ui"})
        EXPECT_GT(tool(name)->getBoundingBox().minX(), width) << name << " waits outside the window";
    EXPECT_EQ(state()["java"].back(), "showAdmobInterstitialAdJNI");
}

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

TEST_F(TreatmentStep, TheDrillComesOnceAfterTheLastGermOfBothPatientsEvenWhenAGermIsTappedTwice) {
    start();
    Node* first = ui("ren/face/xijun")->getChildren()[0];
    tap("@ui:ren/face/xijun/*[0]");
    auto* picture = dynamic_cast<engine::Sprite*>(first);
    EXPECT_EQ(picture->getFileName(), "3/shiyong/xijunxiaoshi" + std::to_string(first->getTag()) + ".png");
    EXPECT_EQ(count(effects(), "guaiwu.mp3"), 1);
    advance(0.3);
    tap("@ui:ren/face/xijun/*[0]");
    advance(0.35);
    EXPECT_EQ(ui("ren/face/xijun")->getChildrenCount(), 3u) << "the second tap restarted the fade";
    advance(0.2);
    EXPECT_EQ(ui("ren/face/xijun")->getChildrenCount(), 2u);
    killGerm("ren/face/xijun");
    killGerm("ren/face/xijun");
    killGerm("mao/face/xijun");
    killGerm("mao/face/xijun");
    effects();
    advance(1.0);
    EXPECT_GT(tool("dianzuan")->getPositionX(), 1024) << "a cat's germ is left";
    killGerm("mao/face/xijun");
    advance(0.5);
    EXPECT_EQ(count(effects(), "daojuchuxian.mp3"), 1);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 512);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionY(), 64.62f);
    EXPECT_NE(tool("dianzuan")->getNumberOfRunningActions(), 0u) << "it wobbles";
}

TEST_F(TreatmentStep, ARubOnANodeAlreadyAtItsTargetChangesNothing) {
    start();
    Node* tongue = ui("ren/face/xiaoshetou");
    tongue->setOpacity(0);
    EXPECT_TRUE(view()->addJinDuTiao(tongue, 0, 40));
    tongue->setOpacity(255);
    EXPECT_TRUE(view()->addJinDuTiao(tongue, 255, 40));
    advance(0.6);
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
    EXPECT_EQ(view()->getProgressBar(), nullptr);
    EXPECT_EQ(tongue->getOpacity(), 255);
}

TEST_F(TreatmentStep, SprayRubsDuringTheBarsGrowthCountSoTheTongueIsGoneAtOneHundred) {
    start();
    call(&TreatmentTooLView::addXiaoZhongPenWu);
    Node* tongue = ui("ren/face/xiaoshetou");
    run("down @TreatmentTooLView:xiaozhongpenwu");
    const std::string onTongue = under(tongue, kSprayTip);
    run("moves " + onTongue + " " + onTongue + " 25");
    EXPECT_EQ(tongue->getOpacity(), 255) << "nothing fades while the bar grows";
    EXPECT_EQ(tray()->getRenSprayCount(), 50);
    EXPECT_FALSE(view()->getBarReady());
    EXPECT_EQ(view()->getProgressBar()->getPercent(), 0);
    run("moves " + onTongue + " " + onTongue + " 24");
    EXPECT_GT(tongue->getOpacity(), 0);
    EXPECT_EQ(view()->getProgressBar()->getPercent(), 98);
    run("move " + onTongue);
    EXPECT_EQ(tongue->getOpacity(), 0);
    EXPECT_EQ(view()->getProgressBar(), nullptr);
    EXPECT_EQ(find("ui:jindutiao/LoadingBar")->describePercent(), 100);
    run("move " + onTongue);
    EXPECT_EQ(tray()->getRenSprayCount(), 100) << "a gone tongue is not sprayed";
    run("up " + onTongue);
    advance(0.8);
    EXPECT_EQ(ui("jindutiao")->getScale(), 0);
}

TEST_F(TreatmentStep, OneCleanTongueDoesNotEndTheSprayAndEveryLiftStopsTheHiss) {
    start();
    call(&TreatmentTooLView::addXiaoZhongPenWu);
    run("down @TreatmentTooLView:xiaozhongpenwu");
    EXPECT_TRUE(looping("pentou.mp3"));
    EXPECT_NE(find("effect:drop_view/shuiqiang"), nullptr);
    run("up 512,400");
    EXPECT_FALSE(looping("pentou.mp3")) << "the spray touched nothing";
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
    advance(0.45);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 512) << "it waits half a second";
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 1200);
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("sixian")->getPositionX(), 512);
}

TEST_F(TreatmentStep, ACavityGoesOnTheFiftyFirstSecondOrFirstMoveByItsOpacity) {
    start();
    call(&TreatmentTooLView::addDianZhuan);
    struct Case {
        unsigned char opacity;
        int moves;
    };
    for (const Case& c : {Case{255, 51}, Case{6, 2}, Case{5, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.opacity));
        Node* cavities = ui("ren/face/heidong");
        const size_t before = cavities->getChildrenCount();
        Node* cavity = cavities->getChildren()[0];
        cavity->setOpacity(c.opacity);
        run("down @TreatmentTooLView:dianzuan");
        const std::string bit = under(cavity, kDrillTip);
        int moves = 0;
        while (cavities->getChildrenCount() == before && moves < 60) {
            run("move " + bit);
            ++moves;
        }
        EXPECT_EQ(moves, c.moves);
        run("up " + bit);
        advance(0.4);
    }
    EXPECT_EQ(count(effects(), "tixudao.mp3"), 51 + 2 + 1);
}

TEST_F(TreatmentStep, TheLastCavitiesOfBothPatientsInOneDragEndTheDrillAtTheLift) {
    start();
    call(&TreatmentTooLView::addDianZhuan);
    keepOne("heidong", 5);
    run("down @TreatmentTooLView:dianzuan");
    EXPECT_NE(find("effect:instruct_head"), nullptr);
    run("move " + under(ui("ren/face/heidong")->getChildren()[0], kDrillTip));
    EXPECT_EQ(find("effect:instruct_head"), nullptr);
    run("move " + under(ui("mao/face/heidong")->getChildren()[0], kDrillTip));
    EXPECT_EQ(ui("ren/face/heidong")->getChildrenCount(), 0u);
    EXPECT_EQ(ui("mao/face/heidong")->getChildrenCount(), 0u);
    advance(1.5);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 512) << "the finger is still down";
    run("up 512,400");
    advance(1.05);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(tool("dianzuan")->getPositionY(), 64.26f);
    advance(0.6);
    EXPECT_FLOAT_EQ(tool("gouzi")->getPositionX(), 512);
}

TEST_F(TreatmentStep, ALeavingToolGrabbedAndLiftedAgainSendsTheNextToolOnce) {
    start();
    call(&TreatmentTooLView::addGouZi);
    ui("ren/face/wugou")->removeAllChildren();
    ui("mao/face/wugou")->removeAllChildren();
    run("down @TreatmentTooLView:gouzi");
    run("up 512,400");
    advance(0.35);
    run("down @TreatmentTooLView:gouzi");
    run("up 512,400");
    advance(2.0);
    EXPECT_FLOAT_EQ(tool("gouzi")->getPositionX(), 1200);
    EXPECT_FLOAT_EQ(tool("xiaozhongpenwu")->getPositionX(), 512);
}

TEST_F(TreatmentStep, TheSuctionGunClearsAPuddleNotYetFadedInAtOnceAndLowersAShownOneByFive) {
    start();
    call(&TreatmentTooLView::addXiShuiQiang);
    Node* childPuddle = ui("renkoushui/kouishui");
    Node* catPuddle = ui("maokoushui/kouishui");
    Node* mark = ui("renkoushui/tanhao");
    mark->setOpacity(255);
    catPuddle->setOpacity(255);
    run("down @TreatmentTooLView:xishuiqiang");
    effects();
    run("move " + under(childPuddle, kSuctionTip));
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
    ui("renkoushui/kouishui")->setOpacity(0);
    ui("maokoushui/kouishui")->setOpacity(0);
    TrophyManager* trophies = TrophyManager::getInstance();
    auto* next = ToviButtonLayer::getInstance()->getNextButton();
    ASSERT_FALSE(trophies->getTrophy(3).open);

    next->setVisible(true);
    call(&TreatmentTooLView::addXiShuiQiang);
    run("down @TreatmentTooLView:xishuiqiang");
    run("up @TreatmentTooLView:xishuiqiang");
    advance(0.6);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(trophies->getTrophy(3).open);
    advance(0.5);
    EXPECT_FLOAT_EQ(tool("xishuiqiang")->getPositionX(), 1200);

    next->setVisible(false);
    call(&TreatmentTooLView::addXiShuiQiang);
    run("down @TreatmentTooLView:xishuiqiang");
    run("up @TreatmentTooLView:xishuiqiang");
    advance(0.45);
    EXPECT_FALSE(next->isVisible());
    advance(0.1);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(trophies->getTrophy(3).open);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 3);
}

} // namespace
