// JieShuiGuoView: the catch-the-fruit game. Fruit and now and then a bomb fall from the top,
// one or two pieces every 2 s; the player drags the basket sideways along the bottom. Every
// 0.1 s the first piece found in the basket is caught: a fruit scores a point (one coin) and
// lands in the basket, a bomb ends the game at once. Otherwise the game ends after 60 s.
#pragma once

#include "minigames/MiniGamePlayView.h"

#include <vector>

#include "minigames/jieshuiguo/ShuiGuoView.h"

class JieShuiGuoView : public MiniGamePlayView {
public:
    static engine::RefPtr<JieShuiGuoView> create() { return createView<JieShuiGuoView>(); }
    std::string className() const override { return "JieShuiGuoView"; }
    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void updateShow(float dt);
    void updateHit(float dt);
    // A new falling piece behind the playfield.
    void onAddShuiGuo();
    // Catches at most one piece: the first in list order that lies in the basket.
    void onDecodeHit();
    // Takes the piece out of the list (the first equal entry); no change when it is not there.
    void removeShuiGuo(ShuiGuoView* piece);
    void onPause(engine::Node* sender) override;
    void onGameOver() override;

    const std::vector<engine::RefPtr<ShuiGuoView>>& getShuiGuoList() const { return shuiGuoList_; }

protected:
    std::string getTimeUpEffect() const override { return "minigame/jieshuiguo/guoguan.mp3"; }
    engine::RefPtr<MiniGameOverView> createGameOverView() override;

private:
    // Whether the piece counts as in the basket: see onDecodeHit's rules.
    bool isInBasket(ShuiGuoView* piece, engine::Node* basket) const;
    void onCatchFruit(ShuiGuoView* piece, engine::Node* basket);

    std::vector<engine::RefPtr<ShuiGuoView>> shuiGuoList_;
};
