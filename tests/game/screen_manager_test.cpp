// Screen changes: the loading cover's timing, overlapping changes, ads per screen, the pictures
// kept from one screen to the next.
#include "GameFixture.h"

#include "rewards/TrophyManager.h"
#include "shell/ToviBgLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"

#include <engine/Director.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>

#include <map>
#include <string>

using Screens = GameFixture;

namespace {
// The state line holds null for the view while no view is up; that becomes an empty string here,
// so a test can compare with "" in the gap between two screens.
std::string viewClass(GameFixture& f) {
    const auto s = f.state();
    return s["view"].is_null() ? "" : s["view"].get<std::string>();
}
// The cover counts as shown while the state's effect list holds a LoadingView, wherever it stands
// in the list.
bool coverShown(GameFixture& f) {
    const auto s = f.state();
    for (const auto& c : s["effect"])
        if (c == "LoadingView")
            return true;
    return false;
}
} // namespace

// The waits add up from boot: the logo's view is there by 1.1 s, its cover is gone by 1.2 s, the
// home scene is current by 1.6 s and HomeView is built by 2.8 s. Tests that begin with a 3 second
// wait rely on this to start from the home screen.
TEST_F(Screens, LaunchShowsTheLogoAndThenTheHomeScreenBehindTheCover) {
    boot();
    EXPECT_EQ(state()["scene"], "LOGO_SCENE");
    EXPECT_TRUE(coverShown(*this));
    advance(1.1);
    EXPECT_EQ(viewClass(*this), "LogoView");
    advance(0.1);
    EXPECT_FALSE(coverShown(*this));
    advance(0.4);
    EXPECT_EQ(state()["scene"], "HOME_SCENE");
    advance(1.2);
    EXPECT_EQ(viewClass(*this), "HomeView");
}

// Samples are taken on both sides of each step, counted from the change: the old view is still
// there at 0.28 s and gone at 0.33 s, the new one is absent at 1.08 s and present at 1.12 s, and
// the cover has gone by 1.22 s.
TEST_F(Screens, TheNewViewComesAt1_1SecondsAndTheCoverGoesAt1_2) {
    boot();
    advance(3.0);
    ASSERT_EQ(viewClass(*this), "HomeView");
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    // The scene's name changes at once, well before the view does, so the name alone does not tell
    // which view is on screen.
    EXPECT_EQ(state()["scene"], "MAP_SCENE");
    advance(0.28);
    EXPECT_EQ(viewClass(*this), "HomeView");
    advance(0.05);
    EXPECT_EQ(viewClass(*this), "");
    advance(0.75);
    EXPECT_EQ(viewClass(*this), "");
    advance(0.04);
    EXPECT_EQ(viewClass(*this), "MapView");
    EXPECT_TRUE(coverShown(*this));
    advance(0.1);
    EXPECT_FALSE(coverShown(*this));
}

TEST_F(Screens, TouchesReachTheOldViewUntilItGoesAt0_3Seconds) {
    boot();
    advance(4.0);
    // Reading the calls also empties the list, so what boot and the home screen asked for does not
    // mix with the calls checked below.
    javaCalls();
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    tap("@ui:common");
    // The first call comes from the scene change itself, the second from the button, which still
    // answers under the new scene's name.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideAdmobJNI", "onCommon"}));
    advance(0.3);
    run("tap 90,70");
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(Screens, ASecondChangeDuringATransitionTakesItOver) {
    boot();
    advance(3.0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(0.5);
    // The second change clears the effect layer, and the first cover goes with its sequence.
    ToviScreenManager::getInstance()->changeScene(TROPHY_SCENE, true);
    // This is 1.15 s after the first change, when its MapView would already have been built, but
    // only 0.65 s after the second. An empty view shows that the first sequence no longer runs,
    // and the cover seen here belongs to the second.
    advance(0.65);
    EXPECT_EQ(viewClass(*this), "");
    EXPECT_TRUE(coverShown(*this));
    advance(0.5);
    EXPECT_EQ(viewClass(*this), "TrophyView");
    // A single child means that the abandoned change did not add its own view beside TrophyView.
    EXPECT_EQ(ToviMainLayer::getInstance()->getChildrenCount(), 1u);
    advance(0.1);
    EXPECT_FALSE(coverShown(*this));
}

TEST_F(Screens, EveryScreenAsksForItsAdvertisement) {
    boot();
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideAdmobJNI"}));
    advance(3.0);
    // The first home visit starts the music and shows no interstitial.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideAdmobJNI", "showAdmobJNI"}));
    EXPECT_EQ(audio().musicName(), "sound/bg.mp3");
    struct Case {
        CURRENTSCENE scene;
        std::vector<std::string> calls;
    };
    // The order of the names matters, since whole vectors are compared: the banner is hidden
    // first, shown again with the new view, and an interstitial follows. HOME_SCENE comes last so
    // that this is a second visit, which does ask for an interstitial, unlike the first.
    const Case cases[] = {
        {MAP_SCENE, {"hideAdmobJNI", "showAdmobJNI"}},
        {FEED_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showChartBoostJNI"}},
        {DENTAL_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showAdmobInterstitialAdJNI"}},
        {TREATMENT_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showAdmobInterstitialAdJNI"}},
        {DRESS_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showChartBoostJNI"}},
        {SHOW_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showAdmobInterstitialAdJNI"}},
        {TROPHY_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showChartBoostJNI"}},
        {HOME_SCENE, {"hideAdmobJNI", "showAdmobJNI", "showChartBoostJNI"}},
    };
    for (const Case& c : cases) {
        // Screens that earn a trophy would make the next change show it instead.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        ToviScreenManager::getInstance()->changeScene(c.scene, true);
        // At 1.3 s the view has come (1.1 s) and the cover has gone (1.2 s), so the calls of one
        // screen are complete before the next change and do not spill into the next case.
        advance(1.3);
        EXPECT_EQ(javaCalls(), c.calls) << sceneName(c.scene);
    }
    // The second home visit does not start the music again.
    int musicStarts = 0;
    // The audio log is read whole, from boot on, so the count covers both home visits; each
    // comparison adds 0 or 1.
    for (const auto& call : audio().calls())
        musicStarts += call.op == "playMusic";
    EXPECT_EQ(musicStarts, 1);
    EXPECT_TRUE(state()["banner"].get<bool>());
}

TEST_F(Screens, ASceneOutsideOneToNineBuildsNoView) {
    boot();
    advance(3.0);
    // The transition still runs its course with an unknown scene: the old view is removed as usual
    // and nothing takes its place, hence no children in the main layer.
    ToviScreenManager::getInstance()->changeScene(static_cast<CURRENTSCENE>(12), true);
    advance(1.3);
    EXPECT_EQ(viewClass(*this), "");
    EXPECT_EQ(ToviMainLayer::getInstance()->getChildrenCount(), 0u);
}

TEST_F(Screens, ScaleFactorsFollowTheWindow) {
    struct Case {
        int w, h;
        float big, small, big680, small680;
    };
    // Big and small are the larger and the smaller of width / 1024 and height / 680. For 1280x720
    // these are 1.25 and 1.0588; for 2048x1536 the height gives the larger one, 1536 / 680 =
    // 2.2588, against 2.0. The 680_1024 pair swaps the divisors: 1280 / 680 = 1.8824 and 720 /
    // 1024 = 0.7031.
    const Case cases[] = {{1024, 680, 1.0f, 1.0f, 1.5058824f, 0.6640625f},
                          {1280, 720, 1.25f, 1.0588235f, 1.8823529f, 0.703125f},
                          {2048, 1536, 2.2588235f, 2.0f, 3.0117647f, 1.5f}};
    for (const Case& c : cases) {
        engine::Director::instance().setWinSize({static_cast<float>(c.w), static_cast<float>(c.h)});
        EXPECT_NEAR(ToviScreenManager::getScreenBigScale(), c.big, 1e-4);
        EXPECT_NEAR(ToviScreenManager::getScreenSmallScale(), c.small, 1e-4);
        EXPECT_NEAR(ToviScreenManager::getScreenBigScale680_1024(), c.big680, 1e-4);
        EXPECT_NEAR(ToviScreenManager::getScreenSmallScale680_1024(), c.small680, 1e-4);
        EXPECT_NEAR(ToviScreenManager::getScreenFullScaleX(), c.w / 1024.0f, 1e-5);
        EXPECT_NEAR(ToviScreenManager::getScreenFullScaleY(), c.h / 680.0f, 1e-5);
    }
}

namespace {
// The decoded pictures the screen's sprites show, by file name.
void decodedPictures(const engine::Node& node, std::map<std::string, const engine::Texture*>& out) {
    // Sprites without a texture, or whose texture holds no bytes, are left out. The file name is
    // the key, so when several sprites show one file, the last one visited stays in the map.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
        sprite && sprite->getTexture() && sprite->getTexture()->bytes() > 0)
        out[sprite->getFileName()] = sprite->getTexture();
    for (const auto& child : node.getChildren())
        decodedPictures(*child, out);
}

// The textures are bare pointers that this map does not keep alive; they serve to compare identity
// between visits.
std::map<std::string, const engine::Texture*> screenPictures() {
    std::map<std::string, const engine::Texture*> out;
    decodedPictures(*ToviMainLayer::getInstance(), out);
    decodedPictures(*ToviBgLayer::getInstance(), out);
    return out;
}
} // namespace

TEST_F(Screens, GoingBackToAScreenJustSeenDecodesNoneOfItsPicturesAgain) {
    boot();
    // Every frame drawn, as in a window.
    engine::Director::instance().setLazyDrawing(false);
    advance(3.0);
    auto showScreen = [this](CURRENTSCENE scene) {
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        ToviScreenManager::getInstance()->changeScene(scene, true);
        // Two seconds go past the end of the cover at 1.2 s, so the pictures gathered are those of
        // the new screen alone.
        advance(2.0);
        return screenPictures();
    };
    const auto map = showScreen(MAP_SCENE);
    const auto feeding = showScreen(FEED_SCENE);
    ASSERT_GT(map.size(), 3u);
    ASSERT_GT(feeding.size(), 3u);
    // Each screen is revisited with exactly one other screen in between.
    const auto mapAgain = showScreen(MAP_SCENE);
    const auto feedingAgain = showScreen(FEED_SCENE);
    // The loop below skips a picture that is missing on the second visit, so without these checks
    // an empty screen would pass unnoticed.
    ASSERT_TRUE(mapAgain.count("guanka/bg.png") && feedingAgain.count("1/scene/bg.png"));
    // A picture shown on both visits is the same texture, still holding the pixels of the first.
    for (const auto& [first, again] : {std::pair{&map, &mapAgain}, std::pair{&feeding, &feedingAgain}})
        for (const auto& [name, texture] : *first) {
            const auto it = again->find(name);
            if (it != again->end()) {
                EXPECT_EQ(it->second, texture) << name << " was decoded again";
            }
        }
}
