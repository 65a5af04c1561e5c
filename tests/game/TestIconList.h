// TestIconList and TestIcon: an icon list on the icon list tests' own panel
// (tests/game/data/kit_test/icon_list.csb: the strip "quyu" 300 x 400 with its lower-left
// corner at (700, 100), the background "bg" 320 x 480), and icons that note in their list
// that they were chosen.
#pragma once

#include "kit/ToviListView.h"
#include "shell/ToviReaderManager.h"

#include <vector>

class TestList : public ToviListView {
public:
    static engine::RefPtr<TestList> create() { return createView<TestList>(); }
    void onRun() override {
        addUINode(ToviReaderManager::getNodeFromStudio("kit_test/icon_list.csb", ALIGN_NONE, SCALE_NONE));
    }
    std::vector<int> chosen; // the numbers of the icons whose onClick ran, in order
};

class TestIcon : public ToviListIconView {
public:
    static engine::RefPtr<TestIcon> create() { return createView<TestIcon>(); }
    void onClick() override {
        if (auto* list = dynamic_cast<TestList*>(getListView()))
            list->chosen.push_back(getIconNum());
    }
};
