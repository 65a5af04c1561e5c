// JieShuiGuoGameOverView: a fresh game for "again".
#include "minigames/jieshuiguo/JieShuiGuoGameOverView.h"

#include "minigames/jieshuiguo/JieShuiGuoView.h"

engine::RefPtr<engine::Node> JieShuiGuoGameOverView::createNewGame() const {
    return JieShuiGuoView::create();
}
