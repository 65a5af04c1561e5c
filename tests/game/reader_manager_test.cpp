// Loading layouts: the scale and alignment rules, portrait forms, timelines.
#include "GameFixture.h"

#include "shell/ToviReaderManager.h"

#include <engine/Director.h>

using Reader = GameFixture;

namespace {
// The loaders work out scale and position from the window size, so the tests that check them call
// this after boot() and before loading a layout. Expected values are worked out from the design
// sizes, 1024 by 680 for the landscape loader and 680 by 1024 for the portrait one, then compared
// with the node's scale, position or bounding box. The last test leaves the window alone and
// follows how long a timeline's node stays with its parent.
void window(float w, float h) {
    engine::Director::instance().setWinSize({w, h});
}
} // namespace

TEST_F(Reader, CoverOnALargeWindowCentresTheScaledNode) {
    boot();
    window(2048, 1536);
    auto node = ToviReaderManager::getNodeFromStudio("kaichang_bj.csb", ALIGN_CENTER, SCALE_BIG);
    // SCALE_BIG takes the larger ratio so that the window is covered: 2048 / 1024 = 2 against 1536
    // / 680 = 2.2588, and the height wins.
    EXPECT_NEAR(node->getScale(), 2.2588235f, 1e-4);
    const engine::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.midX(), 1024, 0.01);
    EXPECT_NEAR(box.midY(), 768, 0.01);
}

TEST_F(Reader, FitOnALargeWindowSitsOnTheBottomEdgeInTheMiddle) {
    boot();
    window(2048, 1536);
    auto node = ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    // SCALE_SMALL takes the smaller ratio, here the width's 2, so the whole layout fits.
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    const engine::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minY(), 0, 0.01);
    EXPECT_NEAR(box.midX(), 1024, 0.01);
}

TEST_F(Reader, AlignmentTableOnA1280By720Window) {
    boot();
    window(1280, 720);
    // The height limits the fit, as 720 / 680 = 1.0588 is below 1280 / 1024 = 1.25. W is then
    // about 1084.2 and H is 720, so the slack is all horizontal and every expected y comes to 0.
    const float s = 720.0f / 680.0f, W = 1024 * s, H = 680 * s;
    struct Case {
        int align;
        float x, y;
    };
    // The last row passes the bare number 11 and expects the same corner as ALIGN_NONE.
    const Case cases[] = {{ALIGN_NONE, 0, 0},
                          {ALIGN_LEFT_BOTTOM, 0, 0},
                          {ALIGN_LEFT_TOP, 0, 720 - H},
                          {ALIGN_LEFT_CENTER, 0, (720 - H) / 2},
                          {ALIGN_CENTER_TOP, (1280 - W) / 2, 720 - H},
                          {ALIGN_RIGHT_BOTTOM, 1280 - W, 0},
                          {ALIGN_RIGHT_TOP, 1280 - W, 720 - H},
                          {ALIGN_RIGHT_CENTER, 1280 - W, (720 - H) / 2},
                          {11, 0, 0}};
    for (const Case& c : cases) {
        auto node = ToviReaderManager::getNodeFromStudio("kaichang.csb", c.align, SCALE_SMALL);
        const engine::Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.minX(), c.x, 0.01) << c.align;
        EXPECT_NEAR(box.minY(), c.y, 0.01) << c.align;
    }
    auto rightTop = ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_RIGHT_TOP, SCALE_SMALL);
    // A literal checks the table's arithmetic: 1280 - 1084.2 = 195.8.
    EXPECT_NEAR(rightTop->getBoundingBox().minX(), 196.0f, 1.0f);
    EXPECT_NEAR(rightTop->getBoundingBox().size.height, 720.0f, 0.01f);
}

TEST_F(Reader, PortraitLoaderComputesTheCornerOfItsCentredAlignments) {
    boot();
    window(1280, 720);
    const float s = 720.0f / 1024.0f;
    auto centred = ToviReaderManager::getNodeFromStudio680_1024("kaichang.csb", ALIGN_CENTER, SCALE_SMALL);
    EXPECT_NEAR(centred->getScale(), s, 1e-5);
    // With a zero anchor the position is the lower-left corner itself, so x is (1280 - 478.1) / 2
    // = 400.9 and not the window's middle, 640.
    EXPECT_EQ(centred->getAnchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_NEAR(centred->getPositionX(), (1280 - 680 * s) / 2, 0.01);
    EXPECT_NEAR(centred->getPositionY(), (720 - 1024 * s) / 2, 0.01);
    auto bottom =
        ToviReaderManager::getNodeFromStudio680_1024("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    EXPECT_EQ(bottom->getAnchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_NEAR(bottom->getPositionX(), (1280 - 680 * s) / 2, 0.01);
    EXPECT_NEAR(bottom->getPositionY(), 0, 0.01);
}

TEST_F(Reader, StretchScalesEachAxisToTheWindow) {
    boot();
    window(1280, 720);
    auto node = ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_NONE, SCALE_FULL);
    EXPECT_NEAR(node->getScaleX(), 1.25f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 720.0f / 680.0f, 1e-5);
    auto wide = ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_NONE, SCALE_FULL_X);
    // SCALE_FULL_X uses the width's ratio for the height too, giving 680 * 1.25 = 850 points in a
    // 720 window.
    EXPECT_NEAR(wide->getScaleY(), 1.25f, 1e-5);
    // A scale mode of 9 leaves the node at its own size.
    auto none = ToviReaderManager::getNodeFromStudio("kaichang.csb", ALIGN_NONE, 9);
    EXPECT_FLOAT_EQ(none->getScale(), 1.0f);
}

TEST_F(Reader, ATimelinePlayedOnceRemovesItsNodeAfterTheLastFrame) {
    boot();
    advance(3.0);
    auto node = ToviReaderManager::getActionNodeFromStudio("guanka.csb", ALIGN_CENTER, SCALE_SMALL, false);
    auto holder = engine::Node::create();
    engine::Director::instance().getRunningScene()->addChild(holder);
    holder->addChild(node);
    // The two steps bracket the end of the timeline: still attached at 1.9 s, detached by 2.1 s.
    advance(1.9);
    EXPECT_EQ(node->getParent(), holder.get());
    advance(0.2);
    EXPECT_EQ(node->getParent(), nullptr);
    auto looping = ToviReaderManager::getActionNodeFromStudio("guanka.csb", ALIGN_CENTER, SCALE_SMALL, true);
    holder->addChild(looping);
    advance(5.0);
    EXPECT_EQ(looping->getParent(), holder.get());
}
