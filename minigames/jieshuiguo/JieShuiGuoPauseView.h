// JieShuiGuoPauseView: the catch-the-fruit pause dialog.
#pragma once

#include "minigames/MiniGamePauseView.h"

// Supplies only a layout file and a class name; opening, touch handling and closing are inherited
// from MiniGamePauseView.
class JieShuiGuoPauseView : public MiniGamePauseView {
public:
    static engine::RefPtr<JieShuiGuoPauseView> create() { return createView<JieShuiGuoPauseView>(); }
    std::string className() const override { return "JieShuiGuoPauseView"; }

protected:
    std::string getLayoutFile() const override { return "minigame/jieshuiguo/pause.csb"; }
};
