// JieShuiGuoView: the playfield, spawning, the basket, catching, pause and the end of a game.
#include "minigames/jieshuiguo/JieShuiGuoView.h"

#include "minigames/jieshuiguo/JieShuiGuoGameOverView.h"
#include "minigames/jieshuiguo/JieShuiGuoPauseView.h"
#include "minigames/jieshuiguo/ShuiGuoView.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {
// Runs a round on three timers: the clock, the spawner and the catch test. Spawned pieces fall by
// their own actions and are tracked in shuiGuoList_, which the catch test walks; a piece leaves
// the list through its own onDied, whether it was caught or fell past the bottom. Dragging moves
// the "lanzi_hou" group, while catches are measured against the "lanzi" node inside it. onGameOver
// sets the over flag, which stops dragging, and takes the timers down.
constexpr int kPieceZ = 1;
constexpr int kPlayfieldZ = 2;
constexpr int kPauseZ = 3;

// Takes a position in the coordinates of the node's parent; without a parent it is returned
// unchanged, as if already in world space.
Vec2 worldOf(const Node* node, Vec2 inParent) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(inParent) : inParent;
}
} // namespace

void JieShuiGuoView::onRun() {
    addUIBgNode(ToviReaderManager::getNodeFromStudio680_1024("minigame/jieshuiguo/jieshuiguo_bg.csb",
                                                             ALIGN_CENTER, SCALE_BIG));
    auto ui = ToviReaderManager::getNodeFromStudio680_1024("minigame/jieshuiguo/jieshuiguo.csb", ALIGN_CENTER,
                                                           SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui.get(), kPlayfieldZ);
    onChangeTimer();
    onChangeScore();
    setIsOver(false);
    WeakRef<JieShuiGuoView> self(this);
    addPauseButton(this, "minigame/jieshuiguo/A2.png", kPauseZ, [self](Node* sender) {
        if (self)
            self->onPause(sender);
    });
    // Spawns directly, so the first piece does not have to wait for the 2 s timer.
    updateShow(0);
}

// The timer names are the keys by which onExit and onGameOver remove these timers, so they must
// match in all three places.
void JieShuiGuoView::onEnter() {
    schedule([this](float dt) { updateTimer(dt); }, "updateTimer", 1.0f);
    schedule([this](float dt) { updateShow(dt); }, "updateShow", 2.0f);
    schedule([this](float dt) { updateHit(dt); }, "updateHit", 0.1f);
    MiniGamePlayView::onEnter();
}

void JieShuiGuoView::onExit() {
    unschedule("updateTimer");
    unschedule("updateShow");
    unschedule("updateHit");
    MiniGamePlayView::onExit();
}

void JieShuiGuoView::updateShow(float) {
    onAddShuiGuo();
    // One tick in three adds a second piece, which averages four pieces every three ticks.
    if (std::rand() % 3 == 0)
        onAddShuiGuo();
}

void JieShuiGuoView::onAddShuiGuo() {
    auto piece = ShuiGuoView::create();
    addChild(piece.get(), kPieceZ);
    shuiGuoList_.push_back(piece);
}

void JieShuiGuoView::removeShuiGuo(ShuiGuoView* piece) {
    const auto it = std::find(shuiGuoList_.begin(), shuiGuoList_.end(), piece);
    if (it != shuiGuoList_.end())
        shuiGuoList_.erase(it);
}

// A drag has to begin on "lanzi", but the node remembered for moving is its container "lanzi_hou".
// A touch elsewhere leaves no click node, so onTouchMoved ignores it.
bool JieShuiGuoView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (!getIsOver() && getIsClickNode(getUIPart("lanzi_hou/lanzi"), touch->getLocation()))
        setClickNode(getUIPart("lanzi_hou"));
    return true;
}

void JieShuiGuoView::onTouchMoved(Touch* touch, Event*) {
    Node* basket = getClickNode();
    if (getIsOver() || !basket || !basket->getParent())
        return;
    // Converted to the parent's space because the layout may be scaled. The basket's x jumps to
    // the finger, and its height never changes here.
    basket->setPositionX(basket->getParent()->convertToNodeSpace(touch->getLocation()).x);
}

void JieShuiGuoView::onTouchEnded(Touch*, Event*) {}

void JieShuiGuoView::updateHit(float) {
    onDecodeHit();
}

// All three tests must pass: the rectangle test using the piece's scaled height, the piece's
// position not below the basket's, and its x between the basket's edges, both included.
bool JieShuiGuoView::isInBasket(ShuiGuoView* piece, Node* basket) const {
    const Vec2 p = worldOf(piece, piece->getPosition());
    const float side = piece->getContentSize().height * piece->getScaleY();
    if (!getIsClickNodeRect(basket, p, side))
        return false;
    const Vec2 at = basket->getPosition();
    if (p.y < worldOf(basket, at).y)
        return false;
    // Treats the basket's position as its centre: at x 100 with width 60 the edges are 70 and 130,
    // then taken to world space to compare with the piece.
    const float halfWidth = basket->getContentSize().width / 2;
    const float left = worldOf(basket, {at.x - halfWidth, at.y}).x;
    const float right = worldOf(basket, {at.x + halfWidth, at.y}).x;
    return p.x >= left && p.x <= right;
}

void JieShuiGuoView::onDecodeHit() {
    Node* basket = getUIPart("lanzi_hou/lanzi");
    if (!basket)
        return;
    for (const auto& candidate : shuiGuoList_) {
        if (!isInBasket(candidate.get(), basket))
            continue;
        // The candidate is a reference to the list slot that onDied erases, so a separate
        // reference keeps the piece usable until the end.
        RefPtr<ShuiGuoView> piece(candidate);
        if (piece->getIsZhaDan()) {
            ToviSoundManager::getInstance()->onPlayEffect("minigame/jieshuiguo/zhadan.mp3");
            ToviMiniGameLayer::getInstance()->addParticle("minigame/jieshuiguo/baozha.plist", piece.get());
            onGameOver();
        } else {
            onCatchFruit(piece.get(), basket);
        }
        // Comes last because the catch copies the piece's sprite, which onDied removes. It also
        // changes the list being walked, so the loop must not continue afterwards.
        piece->onDied();
        return;
    }
}

// Puts a new sprite in the basket, because the piece's own sprite disappears with onDied.
void JieShuiGuoView::onCatchFruit(ShuiGuoView* piece, Node* basket) {
    ToviSoundManager::getInstance()->onPlayEffect("minigame/jieshuiguo/jieshuiguo.mp3");
    auto* picture = dynamic_cast<Sprite*>(piece->getChildByName("shuiguo"));
    RefPtr<Sprite> fruit = picture ? Sprite::create(picture->describeTexture()) : Sprite::create();
    // Falls back to sharing the texture itself when the description did not lead to the same one.
    if (picture && fruit->getTexture() != picture->getTexture())
        fruit->setTexture(picture->getTexture());
    fruit->setName("shuiguo");
    const Size box = basket->getContentSize();
    basket->addChild(fruit.get(), -1);
    // The offset runs from -20 to 19, so a basket 200 wide gives an x from 80 to 119.
    const float x = box.width * 0.5f + static_cast<float>(std::rand() % 40) - 20;
    fruit->setPosition(x, box.height);
    // A fruit 50 high comes to rest at a y from 60 to 89, which makes the pile uneven.
    const float restY = fruit->getContentSize().height + 10 + static_cast<float>(std::rand() % 30);
    WeakRef<Sprite> caught(fruit.get());
    fruit->runAction(seq(MoveTo::create(0.2, {x, restY}), call([caught] {
                             // About half the fruit stays, so the basket fills without overflowing.
                             Node* sprite = caught.get();
                             // The count test keeps the basket's only child from being removed.
                             if (sprite && sprite->getParent() &&
                                 sprite->getParent()->getChildrenCount() > 1 && std::rand() % 2 == 1)
                                 sprite->removeFromParent();
                         })));
    setScore(getScore() + 1);
    onChangeScore();
    if (Node* ui = getUINode()) {
        // The plus sign belongs to the layout, not the basket, so it stays where the catch
        // happened while the basket is dragged on.
        const Vec2 at = ui->convertToNodeSpace(basket->convertToWorldSpace(fruit->getPosition()));
        auto plus = Sprite::create("minigame/jieshuiguo/plus.png");
        plus->setName("plus");
        plus->setPosition(at);
        ui->addChild(plus.get());
        plus->runAction(seq(spawn(MoveTo::create(0.5, {at.x, at.y + 100}), FadeTo::create(0.5, 0)),
                            RemoveSelf::create()));
    }
}

void JieShuiGuoView::onPause(Node*) {
    // The sprites fall with their pieces, so only the pieces stop; all are resumed on leaving.
    std::vector<Node*> paused{this};
    std::vector<Node*> sprites;
    // Each fall is an action on the piece itself, so every listed piece has to be handed over
    // along with the game view.
    for (const auto& piece : shuiGuoList_) {
        paused.push_back(piece.get());
        if (Node* sprite = piece->getChildByName("shuiguo"))
            sprites.push_back(sprite);
    }
    JieShuiGuoPauseView::create()->showOver(this, paused, sprites);
}

void JieShuiGuoView::onGameOver() {
    // The game ends once, so its coins are credited once.
    if (getIsOver())
        return;
    setIsOver(true);
    unschedule("updateShow");
    unschedule("updateTimer");
    unschedule("updateHit");
    // Taking down the timers does not stop the falls, which would otherwise go on beneath the
    // result dialog.
    for (const auto& piece : shuiGuoList_)
        piece->pause();
    showGameOverView();
}

RefPtr<MiniGameOverView> JieShuiGuoView::createGameOverView() {
    return JieShuiGuoGameOverView::create();
}
