// The feeding step's scene and patients: what the screen starts with, the faces and their
// chewing, the blinking, the grey overlay, the hammer coming in, and the view's handle.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"
#include "state/ToviData.h"
#include "steps/feed/FeedView.h"

#include <engine/RecordingBackend.h>

#include <algorithm>

using engine::Node;

// Checks the feeding step mostly without touches: enter() brings up the scene, then the tests call
// the view's own methods and read the nodes as time is advanced by fixed amounts. The waits add up
// from the scene change, so altering one in enter() shifts the moments the tests check. Nodes are
// looked up by path under the UI root, and sounds are read from the recorded calls.
class FeedScene : public GameFixture {
protected:
    // Boots on the home screen and changes to the feeding step; the view exists afterwards.
    FeedView* enter() {
        boot();
        advance(3.0);
        ToviScreenManager::getInstance()->changeScene(FEED_SCENE, true);
        // Long enough for the view to exist, yet short of the child's first bubble, so the
        // starting state can still be seen.
        advance(1.15);
        auto* view = dynamic_cast<FeedView*>(find("view:"));
        EXPECT_NE(view, nullptr);
        return view;
    }
    Node* ui(const std::string& path) {
        Node* node = find("ui:" + path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    bool shown(const std::string& path) { return ui(path)->isVisible(); }
};

TEST_F(FeedScene, TheSceneStartsEmptyAndTheChildAsksForAWalnutHalfASecondLater) {
    // A late stage left over from an earlier visit makes it visible when the new visit sets its
    // own.
    ToviData::getInstance()->setRoleXiangFa(4);
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(FeedView::FeedViewInstance.get(), view);
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(1).open);
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 1);

    // These parts wait almost transparent at opacity 1, while the popups and bubbles in the next
    // list wait at scale 0. A part has to be brought back by the same means that hid it.
    for (const char* path :
         {"zhuomian/maoliang/maoliangyingzi", "zhuomian/maoliang/maoliang_", "zhuomian/kailingshi_",
          "kailingshi/tishi", "ren/lingshi", "mao/lingshi", "ren/hetao", "mao/hetao", "ren/maoliang",
          "mao/maoliang", "ren/qita", "mao/qita", "zahetao/chuizi"})
        EXPECT_EQ(ui(path)->getOpacity(), 1) << path;
    for (const char* path : {"kuangdi", "kailingshi", "maoxiangfa", "renxiangfa", "zahetao"})
        EXPECT_EQ(ui(path)->getScale(), 0.0f) << path;
    for (const char* patient : {"ren", "mao"}) {
        const std::string face = std::string(patient) + "/face/";
        EXPECT_TRUE(shown(face + "zhengchang"));
        EXPECT_FALSE(shown(face + "bukaixin"));
        EXPECT_FALSE(shown(face + "chidongxi"));
    }
    // The view remembers this place to put the hint back after its slide, so it has to be taken
    // before the hint first moves.
    EXPECT_EQ(view->getHintHome(), ui("kailingshi/tishi")->getPosition());
    EXPECT_FALSE(view->getShellsCleared());

    std::vector<std::string> preloaded;
    // The recorder holds other audio calls too, so the preloads are picked out first. Their order
    // doesn't matter to the check.
    for (const auto& call : audio().calls())
        if (call.op == "preloadEffect")
            preloaded.push_back(call.name);
    for (const char* name : {"daodongxi.mp3", "hecai.mp3", "tumo.mp3", "qubanshuang.mp3", "dingzi.mp3",
                             "chi.mp3", "tuodongchenggong.mp3"})
        EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), name), preloaded.end()) << name;

    // The previous visit's stage holds until the bubble comes.
    advance(0.4);
    EXPECT_EQ(ToviData::getInstance()->getRoleXiangFa(), 4);
    EXPECT_EQ(ui("renxiangfa")->getScale(), 0.0f);
    // The stage is still the old one at 1.15 + 0.4 = 1.55 s after the scene change and is 1 at 1.7
    // s, so the bubble comes in between.
    advance(0.15);
    EXPECT_EQ(ToviData::getInstance()->getRoleXiangFa(), 1);
    // The pulse began 0.1 s ago: it peaks at 0.8 after 0.5 s and is down to 0.6 after 1.0 s.
    advance(0.4);
    EXPECT_NEAR(ui("renxiangfa")->getScale(), 0.8f, 0.02f);
    advance(0.5);
    EXPECT_NEAR(ui("renxiangfa")->getScale(), 0.6f, 0.02f);
}

TEST_F(FeedScene, NormalAndUnhappyFacesStopTheChewingAtOnce) {
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    // Pairs a patient's chewing method with a method that has to end it, so one loop body covers
    // both patients and both faces.
    struct Case {
        const char* patient;
        void (FeedView::*eat)();
        void (FeedView::*stop)();
        const char* face;
    };
    for (const Case& c :
         {Case{"ren", &FeedView::addRoleChiDongXi, &FeedView::addRoleZhengChang, "zhengchang"},
          Case{"ren", &FeedView::addRoleChiDongXi, &FeedView::addRoleBuKaiXin, "bukaixin"},
          Case{"mao", &FeedView::addMaoChiDongXi, &FeedView::addMaoZhengChang, "zhengchang"},
          Case{"mao", &FeedView::addMaoChiDongXi, &FeedView::addMaoBuKaiXin, "bukaixin"}}) {
        const std::string face = std::string(c.patient) + "/face/";
        SCOPED_TRACE(face + c.face);
        (view->*c.eat)();
        EXPECT_TRUE(shown(face + "chidongxi"));
        EXPECT_FALSE(shown(face + "zhengchang"));
        EXPECT_FALSE(shown(face + "bukaixin"));
        // The two mouths take turns every 0.2 s.
        advance(0.1);
        EXPECT_FALSE(shown(face + "chidongxi/zuiba_c1"));
        EXPECT_TRUE(shown(face + "chidongxi/zuiba_c2"));
        advance(0.2);
        EXPECT_TRUE(shown(face + "chidongxi/zuiba_c1"));
        EXPECT_FALSE(shown(face + "chidongxi/zuiba_c2"));
        advance(0.15);
        (view->*c.stop)();
        // The chewing runs as an action on the face node; with none left there, nothing can switch
        // the mouths behind the new face.
        EXPECT_EQ(ui(std::string(c.patient) + "/face")->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(shown(face + c.face));
        EXPECT_FALSE(shown(face + "chidongxi"));
        const bool c1 = shown(face + "chidongxi/zuiba_c1");
        advance(0.5);
        EXPECT_EQ(shown(face + "chidongxi/zuiba_c1"), c1);
    }
}

TEST_F(FeedScene, OnePatientAtATimeBlinksForATenthOfASecondEveryTwoPointOneSeconds) {
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    Node* ren = ui("ren/face/biyan");
    Node* mao = ui("mao/face/biyan");
    // Align on the start of a cycle: the frame where the closed eyes open again.
    auto closed = [&] { return ren->isVisible() || mao->isVisible(); };
    // 130 frames are about 2.17 s, a little more than one cycle of 2.1 s, so a blink has to turn
    // up within the loop.
    for (int frame = 0; frame < 130 && !closed(); ++frame)
        advance(1.0 / 60);
    ASSERT_TRUE(closed());
    while (closed())
        advance(1.0 / 60);
    // Despite their names these add up frames with closed eyes, about six for one blink; the final
    // checks just need them above zero.
    int renBlinks = 0, maoBlinks = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
        // Scan one cycle frame by frame: exactly six frames (0.1 s) with one closed pair.
        int closedFrames = 0;
        // 126 frames at 60 a second are exactly one cycle of 2.1 s, so each pass holds one blink.
        for (int frame = 0; frame < 126; ++frame) {
            advance(1.0 / 60);
            ASSERT_FALSE(ren->isVisible() && mao->isVisible());
            if (ren->isVisible() || mao->isVisible()) {
                ++closedFrames;
                // The view's own record of who is blinking has to match the pair of eyes that is
                // really closed.
                EXPECT_EQ(view->getBlinkNode(), ren->isVisible() ? ren : mao);
                renBlinks += ren->isVisible();
                maoBlinks += mao->isVisible();
            }
        }
        // 0.1 s, give or take the frame on which the engine's clock crosses it.
        EXPECT_NEAR(closedFrames, 6, 1);
    }
    // Both patients blink over a dozen cycles.
    EXPECT_GT(renBlinks, 0);
    EXPECT_GT(maoBlinks, 0);
}

TEST_F(FeedScene, TheGreyOverlayCoversTheWindowWhileAPopupIsOpen) {
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    Node* hui = ui("hui_");
    advance(0.6);
    EXPECT_EQ(hui->getOpacity(), 1);
    view->addHui();
    // The huge scale makes the overlay cover a window of whatever size. It stays in place after
    // the fade, where opacity 1 alone keeps the overlay out of sight.
    EXPECT_EQ(hui->getScaleX(), 10000.0f);
    EXPECT_EQ(hui->getScaleY(), 10000.0f);
    // Halfway through a fade of half a second the opacity is near 255 / 2, about 128; the bounds
    // of 100 and 160 leave room for frame timing.
    advance(0.25);
    EXPECT_GT(hui->getOpacity(), 100);
    EXPECT_LT(hui->getOpacity(), 160);
    advance(0.3);
    EXPECT_EQ(hui->getOpacity(), 255);
    view->removeHui();
    advance(0.55);
    EXPECT_EQ(hui->getOpacity(), 1);
    EXPECT_EQ(hui->getScaleX(), 10000.0f);
}

TEST_F(FeedScene, TheHammerComesToItsPlaceAndWobbles) {
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    advance(1.0);
    // Reads off the sounds of the entry, so that the next check sees the hammer's alone.
    effects();
    Node* hammer = ui("tool/chuizi");
    view->addChuiZi();
    EXPECT_EQ(effects(), (std::vector<std::string>{"daojuchuxian.mp3"}));
    // The hammer takes half a second to arrive; only then is the wobble measured, first at -20
    // degrees and half a second later at 20.
    advance(0.5);
    EXPECT_NEAR(hammer->getPositionX(), 900.0f, 0.01f);
    EXPECT_NEAR(hammer->getPositionY(), 149.7f, 0.01f);
    advance(0.5);
    EXPECT_NEAR(hammer->getRotation(), -20.0f, 0.5f);
    advance(0.5);
    EXPECT_NEAR(hammer->getRotation(), 20.0f, 0.5f);
    // Called again at once, the hammer comes silently (the view's effect throttle).
    view->addChuiZi();
    view->addChuiZi();
    // The earlier read emptied the list, so this one entry comes from the first of the two calls;
    // the second came too soon after it to sound.
    EXPECT_EQ(effects(), (std::vector<std::string>{"daojuchuxian.mp3"}));
}

TEST_F(FeedScene, TheViewsHandleReadsNullOnceTheViewIsGone) {
    FeedView* view = enter();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(FeedView::FeedViewInstance.get(), view);
    // Entering the step had set this to 1; it is cleared before the screen is left.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    // Leaves time for the change to finish and the old view to be destroyed. From here on the
    // local pointer must not be followed.
    advance(1.3);
    EXPECT_EQ(state()["view"], "MapView");
    // The test never resets the handle itself, so it has to notice the end of the view on its own.
    EXPECT_EQ(FeedView::FeedViewInstance.get(), nullptr);
}
