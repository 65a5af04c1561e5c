// JieShuiGuoGameOverView: the catch-the-fruit result; "again" starts a new catch-the-fruit game.
#pragma once

#include "minigames/MiniGameOverView.h"

// Adapts the shared result dialog to this game by supplying its layout file and the factory for
// the next game; everything else comes from MiniGameOverView.
class JieShuiGuoGameOverView : public MiniGameOverView {
public:
    static engine::RefPtr<JieShuiGuoGameOverView> create() { return createView<JieShuiGuoGameOverView>(); }
    std::string className() const override { return "JieShuiGuoGameOverView"; }

protected:
    std::string getLayoutFile() const override { return "minigame/jieshuiguo/gameover.csb"; }
    engine::RefPtr<engine::Node> createNewGame() const override;
};
