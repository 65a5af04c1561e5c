// DaDiShuGameOverView: a fresh game for "again".
#include "minigames/dishu/DaDiShuGameOverView.h"

#include "minigames/dishu/DaDiShuView.h"

engine::RefPtr<engine::Node> DaDiShuGameOverView::createNewGame() const {
    return DaDiShuView::create();
}
