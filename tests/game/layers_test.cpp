// The layer stack: order, the back key, banner-hiding dialogs, the mini-game layer.
#include "GameFixture.h"

#include "shell/ToviBgLayer.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"

#include <engine/Director.h>

using Layers = GameFixture;

TEST_F(Layers, SixLayersStackInTheirFixedOrder) {
    boot();
    // The order of the children is the order of drawing, so the mini-game layer lies on top of the
    // rest.
    const auto& layers = engine::Director::instance().getRunningScene()->getChildren();
    // Stops the test on a wrong count, as the loop below reads the layers by index.
    ASSERT_EQ(layers.size(), 6u);
    const std::vector<std::string> expected{"ToviBgLayer", "ToviMainLayer",   "ToviButtonLayer",
                                            "ToviUiLayer", "ToviEffectLayer", "ToviMiniGameLayer"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(layers[i]->className(), expected[i]);
}

TEST_F(Layers, FirstBackPressShowsTheCommonPanelAndLaterOnesTheExitDialog) {
    boot();
    advance(0.2);
    javaCalls();
    run("key back");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showCommon"}));
    run("key back\nkey back");
    // The earlier read emptied the record, so these are the second and third press alone. The
    // first press is special once, not every other time.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showExit", "showExit"}));
}

TEST_F(Layers, BannerHidingDialogBringsTheBannerBackOnlyIfItWasVisible) {
    boot();
    advance(3.0);
    // The test needs a visible banner to start with, or there would be nothing to hide and bring
    // back.
    ASSERT_TRUE(ToviData::getInstance()->getBannerVisible());
    javaCalls();
    auto dialog = engine::Node::create();
    ToviUiLayer::getInstance()->addHideBannerUI(dialog);
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    ToviUiLayer::getInstance()->removeHideBannerUI(dialog);
    EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideAdmobJNI", "showAdmobJNI"}));

    // Now the banner is off before the dialog comes. Removing the dialog must leave it off, and
    // the empty record below shows that no Java call was made on the way.
    ToviData::getInstance()->setBannerVisible(false);
    auto second = engine::Node::create();
    ToviUiLayer::getInstance()->addHideBannerUI(second);
    ToviUiLayer::getInstance()->removeHideBannerUI(second);
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(Layers, AMiniGameHidesTheFiveOtherLayersAndBringsAllBack) {
    boot();
    advance(3.0);
    // One layer is hidden beforehand. The last loop expects it to be visible too, so leaving a
    // mini-game shows all five layers and does not restore what each one was before.
    ToviEffectLayer::getInstance()->setVisible(false);
    auto game = engine::Node::create();
    ToviMiniGameLayer::getInstance()->addMiniGame(game);
    // The element type is written out because the five pointers have different classes, from which
    // the loop could not deduce a common one.
    for (engine::Node* layer : std::initializer_list<engine::Node*>{
             ToviBgLayer::getInstance(), ToviMainLayer::getInstance(), ToviButtonLayer::getInstance(),
             ToviUiLayer::getInstance(), ToviEffectLayer::getInstance()})
        EXPECT_FALSE(layer->isVisible()) << layer->className();
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    // The back key works as on any other screen.
    javaCalls();
    run("key back");
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showCommon"}));
    ToviMiniGameLayer::getInstance()->removeMiniGame(game);
    for (engine::Node* layer : std::initializer_list<engine::Node*>{
             ToviBgLayer::getInstance(), ToviMainLayer::getInstance(), ToviButtonLayer::getInstance(),
             ToviUiLayer::getInstance(), ToviEffectLayer::getInstance()})
        EXPECT_TRUE(layer->isVisible()) << layer->className();
    EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
    // The layer has let go of the view, which lives on only through the reference held here.
    EXPECT_EQ(game->getParent(), nullptr);
}

TEST_F(Layers, AddUINodeIgnoresNullAndForgetsARemovedView) {
    boot();
    advance(3.0);
    ToviMainLayer* main = ToviMainLayer::getInstance();
    ASSERT_NE(main->getUINode(), nullptr);
    // A null must not replace the view that is already there.
    main->addUINode(nullptr);
    EXPECT_NE(main->getUINode(), nullptr);
    // This removes the view without telling the layer through a method made for it. getUINode must
    // still answer null and not a view that has gone.
    main->removeAllChildren();
    EXPECT_EQ(main->getUINode(), nullptr);
}

TEST_F(Layers, ANewGameInPlaceOfTheOldOneStillBringsTheBannerBackOnLeaving) {
    boot();
    advance(3.0);
    ASSERT_TRUE(ToviData::getInstance()->getBannerVisible());
    ToviMiniGameLayer* layer = ToviMiniGameLayer::getInstance();
    auto first = engine::Node::create();
    // This is the moment when the banner is still visible, so what is to be brought back later is
    // settled here.
    layer->addMiniGame(first);
    // "again": the old game goes straight from the layer and a new one comes.
    first->removeFromParent();
    auto second = engine::Node::create();
    // By now the banner is already hidden. If the layer took this as the state to return to, the
    // banner would stay off after the second game.
    layer->addMiniGame(second);
    EXPECT_FALSE(ToviData::getInstance()->getBannerVisible());
    EXPECT_FALSE(ToviMainLayer::getInstance()->isVisible());
    javaCalls();
    layer->removeMiniGame(second);
    EXPECT_TRUE(ToviData::getInstance()->getBannerVisible());
    // Exactly one call: the banner comes back once, although two games were added.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"showAdmobJNI"}));
    EXPECT_TRUE(ToviMainLayer::getInstance()->isVisible());
}

TEST_F(Layers, AMiniGameBurstLeavesTheLayerOnceItHasRunOut) {
    boot();
    advance(1.0);
    ToviMiniGameLayer* layer = ToviMiniGameLayer::getInstance();
    // The count is compared with this one, so children the layer has of its own do not matter.
    const size_t before = layer->getChildrenCount();
    for (int i = 0; i < 4; ++i)
        layer->addParticle("minigame/dishu/jida.plist", engine::Vec2{100.0f * i, 300});
    EXPECT_EQ(layer->getChildrenCount(), before + 4);
    // At 0.3 seconds the four bursts are still there, so they are not cut short. By 2.3 seconds
    // they are gone without the test removing them, which keeps a long game from piling them up.
    advance(0.3);
    EXPECT_EQ(layer->getChildrenCount(), before + 4);
    advance(2.0);
    EXPECT_EQ(layer->getChildrenCount(), before);
}
