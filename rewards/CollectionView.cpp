// CollectionView: the album's cards, their sparkles, and enlarging and shrinking a card.
#include "rewards/CollectionView.h"

#include "rewards/CollectionManager.h"
#include "shell/ToviReaderManager.h"
#include "state/ToviSoundManager.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Where an enlarged card goes, in the album's 680 x 1024 design, and how large it gets.
constexpr Vec2 kSelectedPlace{340, 440};
constexpr float kSelectedScale = 0.6f;
constexpr Vec2 kCoverPlace{340, 512};
constexpr double kZoomSeconds = 0.5;
// An enlarged card shows at full opacity; 254 marks one already shrinking.
constexpr unsigned char kShrinking = 254;

// Cards are told by node name alone. Null counts as no card, so the click node can be passed in
// unchecked.
bool isCard(const Node* node) {
    return node && node->getName() == "card";
}
} // namespace

// Builds the album from its layout. Each card node's tag is its collection id, which decides both
// the open flag looked up and the picture file: an open card tagged 3 shows card_3.png, a closed
// one card_0.png.
void CollectionView::onRun() {
    addGrayLayer();
    RefPtr<Node> ui = ToviReaderManager::getNodeFromStudio680_1024("collect/collection.csb",
                                                                   ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    setUINode(ui);
    addChild(ui);

    std::vector<Node*> open;
    for (const auto& child : ui->childrenSnapshot()) {
        if (!isCard(child))
            continue;
        auto* card = dynamic_cast<Sprite*>(child.get());
        if (!card)
            continue;
        const CollectInfo info = CollectionManager::getInstance()->getCollect(card->getTag());
        if (info.open) {
            card->setTexture("collect/card_" + std::to_string(card->getTag()) + ".png");
            open.push_back(card);
        } else {
            card->setTexture("collect/card_0.png");
        }
    }

    // One or two open cards all sparkle; of more, two random picks (possibly the same card).
    std::vector<Node*> picks;
    const int n = static_cast<int>(open.size());
    // This branch also takes the case of no open card, so the modulo below never divides by zero.
    if (n <= 2) {
        picks = open;
    } else {
        for (int i = 0; i < 2; ++i)
            picks.push_back(open[std::rand() % n]);
    }
    for (Node* card : picks) {
        auto sparkle = ParticleSystem::create("collect/kapian.plist");
        sparkle->setName("kapian");
        const Size size = card->getContentSize();
        // A child's position counts from the card's lower left corner, so half the size is its
        // centre.
        sparkle->setPosition(size.width * 0.5f, size.height * 0.5f);
        card->addChild(sparkle);
    }
}

bool CollectionView::onTouchBegan(Touch* touch, Event*) {
    Node* ui = getUINode();
    if (!ui)
        return true;
    // While a card is enlarged, the click node is still that card. Leaving it alone lets the
    // release shrink it, and keeps the close button and other cards out of reach.
    if (isCard(getClickNode()) && ui->getChildByName("selectView"))
        return true;
    const Vec2 p = touch->getLocation();
    if (claimFirstHitButton(p, {"close"}))
        return true;
    for (const auto& child : ui->getChildren()) {
        if (!isCard(child) || !getIsClickNode(child, p))
            continue;
        // A closed card is passed over without ending the search, so an open one overlapping it
        // can still be hit.
        if (!CollectionManager::getInstance()->getCollect(child->getTag()).open)
            continue;
        setClickNode(child);
        ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        break;
    }
    return true;
}

// Acts on what onTouchBegan chose. For a card, the presence of "selectView" tells the two taps
// apart: the first release enlarges, a later one shrinks. A picture already at opacity 254 fails
// the 255 test, so further taps during the shrink do nothing.
void CollectionView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    Node* ui = getUINode();
    if (!click || !ui)
        return;
    if (isCard(click)) {
        Node* selected = ui->getChildByName("selectView");
        if (!selected)
            onEnlarge(click);
        else if (selected->getOpacity() == 255)
            onShrink(click, selected);
        return;
    }
    if (click->getName() == "close") {
        RefPtr<CollectionView> keep(this); // the parent held the last reference
        setClickNode(nullptr);
        removeFromParent();
    }
}

void CollectionView::onEnlarge(Node* card) {
    Node* ui = getUINode();
    const Size win = Director::instance().getWinSize();
    auto cover = Sprite::create("common/hui.png");
    cover->setName("huiceng");
    // Added before the picture, so at equal z order it is drawn beneath it.
    ui->addChild(cover);
    cover->setPosition(kCoverPlace);
    const Size c = cover->getContentSize();
    // A cover without a size is left unscaled, which avoids dividing by zero.
    if (c.width > 0 && c.height > 0)
        cover->setScale(2 * win.width / c.width * ui->getScaleX(),
                        2 * win.height / c.height * ui->getScaleY());

    // The hidden card stays in the layout, and onShrink reads its position and scale as the way
    // back.
    card->setVisible(false);
    auto* picture = dynamic_cast<Sprite*>(card);
    // A separate sprite with the same texture does the moving; a card that is no sprite gets an
    // empty one.
    auto selected = picture ? Sprite::createWithTexture(picture->getTexture()) : Sprite::create();
    ui->addChild(selected);
    selected->setName("selectView");
    selected->setScale(card->getScaleX(), card->getScaleY());
    selected->setPosition(card->getPosition());
    selected->runAction(
        spawn(MoveTo::create(kZoomSeconds, kSelectedPlace), ScaleTo::create(kZoomSeconds, kSelectedScale)));
}

// Sends the picture back to its card, then restores the album once the move is over. The click
// node stays set until then, which keeps new touches out.
void CollectionView::onShrink(Node* card, Node* selected) {
    // Looks the same as 255 but marks the shrink as begun, so it cannot be started twice.
    selected->setOpacity(kShrinking);
    // A tap within the first half second finds the enlarging still running; left alone, it would
    // pull against the move back.
    selected->stopAllActions();
    selected->runAction(spawn(MoveTo::create(kZoomSeconds, card->getPosition()),
                              ScaleTo::create(kZoomSeconds, card->getScaleX(), card->getScaleY())));
    // Weak, because either node may be gone when the delay ends.
    WeakRef<Node> weakCard(card), weakSelected(selected);
    // Run on the view rather than on the picture, since the callback removes the picture.
    runAction(seq(delay(kZoomSeconds), call([this, weakCard, weakSelected] {
                      if (Node* c = weakCard.get())
                          c->setVisible(true);
                      // Frees onTouchBegan to choose again, now that the card is back in place.
                      setClickNode(nullptr);
                      if (Node* s = weakSelected.get())
                          s->removeFromParent();
                      if (Node* ui = getUINode())
                          ui->removeChildByName("huiceng", true);
                  })));
}
