// ToviButtonLayer: the settings panel, the next button and their animations.
#include "shell/ToviButtonLayer.h"

#include "platform/GameSingletons.h"
#include "shell/ShellHooks.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviEffectManager.h"
#include "shell/ToviLayerSingleton.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Sprite.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {
void click() {
    ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
}
Size win() {
    return Director::instance().getWinSize();
}
} // namespace

ToviButtonLayer* ToviButtonLayer::getInstance() {
    static ToviButtonLayer* instance = nullptr;
    // onRun() builds the buttons before the layer is handed out, because changeScene() and the
    // handlers use them without null checks.
    return GameSingletons::get(instance, [] {
        ToviButtonLayer* layer = makeLayerSingleton<ToviButtonLayer>();
        layer->onRun();
        return layer;
    });
}

// One picture serves all three button states, and its name without the extension becomes the
// node's name. The scale set here is the base size that later positions are computed from.
RefPtr<MenuItemImage> ToviButtonLayer::makeItem(const char* picture,
                                                void (ToviButtonLayer::*handler)(Node*)) {
    const std::string file = std::string(picture) + ".png";
    auto item =
        MenuItemImage::create(file, file, file, [this, handler](Node* sender) { (this->*handler)(sender); });
    item->setName(picture);
    item->setScale(ToviScreenManager::getScreenSmallScale());
    return item;
}

// Distance between two neighbouring slots of the panel, in layer units. A 90 wide button with a
// margin of 10 at scale 0.5 gives (90 + 10) * 0.5 = 50.
float ToviButtonLayer::step() const {
    return (setOnBtn_->getContentSize().width + margin_) * ToviScreenManager::getScreenSmallScale();
}

// The more-games and mini-game views are children of this layer, not of panel_, so their targets
// must include the panel's position. With a step of 50, viewOffset(5, 20) lies 5 * 50 + 20 = 270
// below the settings button.
Vec2 ToviButtonLayer::viewOffset(int k, float extra) const {
    return panel_->getPosition() - Vec2{0, static_cast<float>(k) * step() + extra};
}

// The off button's visibility is the only record of an open panel. It changes at the end of the
// 0.3 s animation, so the answer lags behind onSetOn() and onSetOff() by that time.
bool ToviButtonLayer::isPanelOpen() const {
    return setOffBtn_ && setOffBtn_->isVisible();
}

void ToviButtonLayer::onRun() {
    setOnBtn_ = makeItem("mainbtn_set_on", &ToviButtonLayer::onSetOn);
    setOffBtn_ = makeItem("mainbtn_set_off", &ToviButtonLayer::onSetOff);
    home_ = makeItem("mainbtn_home", &ToviButtonLayer::onHome);
    collect_ = makeItem("mainbtn_collect", &ToviButtonLayer::onCollect);
    // Each icon shows the present state and its tap asks for the opposite, which is why the
    // handlers look crossed.
    musicOn_ = makeItem("mainbtn_music_on", &ToviButtonLayer::onMusicOff);
    musicOff_ = makeItem("mainbtn_music_off", &ToviButtonLayer::onMusicOn);
    save_ = makeItem("mainbtn_save", &ToviButtonLayer::onSave);
    common_ = makeItem("mainbtn_common", &ToviButtonLayer::onCommon);
    map_ = makeItem("mainbtn_map", &ToviButtonLayer::onMap);
    next_ = makeItem("mainbtn_next", &ToviButtonLayer::onNext);
    setOnBtn_->setPosition(0, 0);
    setOffBtn_->setPosition(0, 0);

    panel_ = Menu::create();
    panel_->setName("panel_menu");
    // The settings buttons go in last, after the items that fold onto the same spot at {0, 0}.
    for (auto& item : {home_, collect_, musicOn_, musicOff_, save_, common_, map_, setOnBtn_, setOffBtn_})
        panel_->addChild(item);
    panel_->setPosition(0, 0);
    addChild(panel_);

    auto nextMenu = Menu::create();
    nextMenu->setName("next_menu");
    nextMenu->setPosition(0, 0);
    nextMenu->addChild(next_);
    addChild(nextMenu);
    const float big = ToviScreenManager::getScreenBigScale();
    // Half the width plus the margin, scaled, keeps the button off the right edge: window 800,
    // width 100, margin 10 and scale 0.5 give x = 800 - (50 + 10) * 0.5 = 770.
    next_->setPosition(win().width - (next_->getContentSize().width * 0.5f + margin_) * next_->getScaleX(),
                       win().height - 160 * big);
    // Both end sizes are computed once from the base scale, so the endless pulse between 80% and
    // 120% does not drift.
    next_->runAction(forever(seq(ScaleTo::create(1.5, 0.8f * next_->getScaleX()),
                                 ScaleTo::create(1.5, 1.2f * next_->getScaleY()))));

    panel_->setPosition((setOnBtn_->getContentSize().width * 0.5f + margin_) * setOnBtn_->getScaleX(),
                        win().height - 160 * big);

    moreGames_ = shellHooks().makeMoreGamesBtnView();
    addChild(moreGames_);
    miniGame_ = shellHooks().makeMiniGameView();
    addChild(miniGame_);

    // Starts folded; the null sender keeps the click silent. This must follow the panel's final
    // position and both views, since the slide targets depend on them.
    onSetOff(nullptr);
}

void ToviButtonLayer::changeScene() {
    // The map button's visibility has to be settled before onSetOff() below, which reads it to
    // decide which slots the two views take.
    map_->setVisible(true);
    const CURRENTSCENE scene = ToviScreenManager::getInstance()->getCurrentScene();
    setVisible(scene != LOGO_SCENE && scene != HOME_SCENE);
    if (scene == MAP_SCENE)
        map_->setVisible(false);
    // The next button leads from a finished step only: feeding and dress-up show it at once,
    // the dental and treatment steps when their work is done (onNextVisible), and every other
    // screen hides it, so an arrow left over from a step never shows elsewhere.
    next_->setVisible(scene == DRESS_SCENE || scene == FEED_SCENE);
    onSetOff(nullptr);
}

namespace {
// Moves a panel item (or view) to `to` while it turns, then turns it upright.
void slide(Node* node, Vec2 to, float angle, bool opening, bool hideAtEnd) {
    // Drops an unfinished slide, including a Hide still waiting at its end; otherwise an item
    // reopened during folding would vanish again. Targets are absolute, so an interrupted move
    // still ends in the right slot.
    node->stopAllActions();
    RefPtr<IntervalAction> move = MoveTo::create(0.3, to);
    RefPtr<IntervalAction> eased = opening ? RefPtr<IntervalAction>(EaseBackOut::create(move))
                                           : RefPtr<IntervalAction>(EaseBackIn::create(move));
    RefPtr<Action> turnBack = RotateTo::create(0.1, 0);
    if (hideAtEnd)
        node->runAction(seq(spawn(eased, RotateTo::create(0.3, angle)), Hide::create(), turnBack));
    else
        node->runAction(seq(spawn(eased, RotateTo::create(0.3, angle)), turnBack));
}

// The turn there and back takes 0.3 s before the button hides, matching the 0.3 s delay after
// which the callers show the other settings button. Without hideAfter it only stops running
// actions.
void spin(Node* settings, bool hideAfter) {
    settings->stopAllActions();
    if (hideAfter)
        settings->runAction(seq(RotateTo::create(0.15, 60), RotateTo::create(0.15, 0), Hide::create()));
}
} // namespace

void ToviButtonLayer::onSetOn(Node*) {
    click();
    spin(setOnBtn_, true);
    // Cancels a Hide left over from a fold that is still running, which would otherwise remove the
    // button after it is shown.
    setOffBtn_->stopAllActions();
    setOffBtn_->runAction(seq(delay(0.3), Show::create()));
    const float d = step();
    const bool soundOn = ToviSoundManager::getInstance()->getSoundOn();
    const bool mapShown = map_->isVisible();
    // These items were hidden at the end of the last fold. The collect and map buttons are not,
    // and the map button's visibility belongs to changeScene().
    home_->setVisible(true);
    save_->setVisible(true);
    common_->setVisible(true);
    musicOn_->setVisible(soundOn);
    musicOff_->setVisible(!soundOn);
    slide(home_, {d, 0}, 60, true, false);
    slide(collect_, {2 * d, 0}, 60, true, false);
    // Both music icons share one slot; only the one matching the sound state is visible.
    slide(musicOn_, {0, -d}, -60, true, false);
    slide(musicOff_, {0, -d}, -60, true, false);
    slide(save_, {0, -2 * d}, -60, true, false);
    slide(common_, {0, -3 * d}, -60, true, false);
    slide(map_, {0, -4 * d}, -60, true, false);
    // The map button fills slot 4 when shown, so the views start at slot 5, or move up to 4
    // without it. The extra 20 and 40 widen the gaps.
    slide(moreGames_, viewOffset(mapShown ? 5 : 4, 20), -60, true, false);
    slide(miniGame_, viewOffset(mapShown ? 6 : 5, 40), -60, true, false);
}

// A null sender means the call comes from code rather than a tap, so no click is played.
void ToviButtonLayer::onSetOff(Node* sender) {
    if (sender)
        click();
    setOnBtn_->stopAllActions();
    setOnBtn_->runAction(seq(delay(0.3), Show::create()));
    spin(setOffBtn_, true);
    const float d = step();
    const bool mapShown = map_->isVisible();
    slide(home_, {0, 0}, 60, false, true);
    // The collect and map buttons stay visible when folded, one step right of and one step below
    // the settings button. The two views therefore follow from slot 2, or from slot 1 when the map
    // button is hidden.
    slide(collect_, {d, 0}, 60, false, false);
    slide(musicOn_, {0, 0}, -60, false, true);
    slide(musicOff_, {0, 0}, -60, false, true);
    slide(save_, {0, 0}, -60, false, true);
    slide(common_, {0, 0}, -60, false, true);
    slide(map_, {0, -d}, -60, false, false);
    slide(moreGames_, viewOffset(mapShown ? 2 : 1, 20), -60, false, false);
    slide(miniGame_, viewOffset(mapShown ? 3 : 2, 40), -60, false, false);
}

void ToviButtonLayer::onHome(Node*) {
    onSetOff(nullptr);
    ToviScreenManager::getInstance()->changeScene(HOME_SCENE, true);
    click();
}

void ToviButtonLayer::onMap(Node*) {
    onSetOff(nullptr);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    click();
}

void ToviButtonLayer::onMusicOff(Node*) {
    click();
    ToviSoundManager::getInstance()->onStopSound();
    // The icons follow the state read back from the sound manager, not the state that was asked
    // for.
    musicOn_->setVisible(ToviSoundManager::getInstance()->getSoundOn());
    musicOff_->setVisible(!musicOn_->isVisible());
}

void ToviButtonLayer::onMusicOn(Node*) {
    click();
    ToviSoundManager::getInstance()->onPlaySound();
    musicOn_->setVisible(ToviSoundManager::getInstance()->getSoundOn());
    musicOff_->setVisible(!musicOn_->isVisible());
}

void ToviButtonLayer::onCommon(Node*) {
    ToviSDKManager::showCommon();
    click();
    // Restores the base size first, so a tap during an earlier effect does not start from a
    // half-changed scale.
    common_->setScale(ToviScreenManager::getScreenSmallScale());
    ToviEffectManager::getInstance()->playBigToSmall(common_, nullptr);
}

void ToviButtonLayer::onSave(Node*) {
    ToviUiLayer::getInstance()->addHideBannerUI(shellHooks().makePrintScreenView());
    click();
    ToviEffectManager::getInstance()->playBigToSmall(save_, nullptr);
}

void ToviButtonLayer::onCollect(Node*) {
    ToviUiLayer::getInstance()->addChild(shellHooks().makeCollectionView());
    click();
    addRisingBalloons(this);
    ToviSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

void ToviButtonLayer::onNext(Node*) {
    onSetOff(nullptr);
    // Hiding the button at once keeps a second tap from starting another celebration during the
    // 2.5 s before the map opens.
    onNextVisible(false);
    click();
    ToviMainLayer::getInstance()->addChild(shellHooks().makeStepEndView());
    ToviSoundManager::getInstance()->onPlayEffect("hecai.mp3");
    runAction(seq(delay(2.5), call([] { ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true); })));
}

// Showing the button this way adds the particles and the sound; changeScene() sets its visibility
// directly and stays silent.
void ToviButtonLayer::onNextVisible(bool visible) {
    next_->setVisible(visible);
    if (!visible)
        return;
    ToviEffectLayer::getInstance()->addParticle("xiaoxing.plist", next_.get());
    ToviSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void ToviButtonLayer::onEnter() {
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
    }
    Layer::onEnter();
}

void ToviButtonLayer::onExit() {
    Layer::onExit();
}

// Claims the touch only while the panel is open: a tap outside the buttons is then swallowed and
// folds the panel on release. Otherwise the touch passes on to the views below.
bool ToviButtonLayer::onTouchBegan(Touch*, Event*) {
    return isPanelOpen();
}

void ToviButtonLayer::onTouchEnded(Touch*, Event*) {
    onSetOff(nullptr);
}

// Two waves of four balloons, the second 0.8 s later. Picture and column repeat with n: i = 5
// gives n = 2, which at a width of 1000 means x = 400.
void addRisingBalloons(Node* parent) {
    const Size w = win();
    const float scale = 2 * ToviScreenManager::getScreenSmallScale();
    for (int i = 0; i < 8; ++i) {
        const int n = i % 4 + 1;
        auto balloon = Sprite::create("common/qiu" + std::to_string(n) + ".png");
        parent->addChild(balloon);
        balloon->setScale(scale);
        // Uses the scaled height, so the scale must be set before this. Starting at -half puts the
        // balloon just below the bottom edge.
        const float half = balloon->getContentSize().height * 0.5f * balloon->getScaleY();
        const float x = w.width / 5 * static_cast<float>(n);
        balloon->setPosition(x, -half);
        const int r = std::rand() % 20;
        // r runs from 0 to 19, so a rise takes between 1.0 and 2.9 s; r = 5 gives 1.5 s. Each
        // balloon removes itself when it arrives.
        const double d = (r + 10) / 10.0;
        const Vec2 target{x, -half + w.height + half};
        if (i < 4)
            balloon->runAction(seq(MoveTo::create(d, target), RemoveSelf::create()));
        else
            balloon->runAction(seq(delay(0.8), MoveTo::create(d, target), RemoveSelf::create()));
    }
}
