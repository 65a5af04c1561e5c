// Progress bars: percent clamping, the drawn share of the picture, and finding one by type.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ProgressBar.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include "PictureFolderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace engine;

namespace {

// Saves a picture whose columns can be told apart by their red value, then checks a progress bar
// made from it. One test feeds percents in and out, one compares a headless frame with a picture
// built column by column, and one tells a bar from a sprite. Because a column's red gives its
// place, a bar that squeezed or shifted its picture would fail, even with the right width.
class ProgressBarTest : public PictureFolderTest {
protected:
    void SetUp() override {
        // This has to come first, because dir, where the picture is saved below, comes from the
        // base class.
        PictureFolderTest::SetUp();
        // 100 × 10: column x has red 2x + 10, so each drawn pixel tells which column it shows.
        Image bar(100, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 100; ++x) {
                unsigned char* p = &bar.pixels[size_t((y * 100 + x) * 4)];
                // The largest red is 2 * 99 + 10 = 208, which fits a byte, and the smallest is 10,
                // so column 0 differs from black too.
                p[0] = static_cast<unsigned char>(2 * x + 10), p[1] = 200, p[2] = 0, p[3] = 255;
            }
        ASSERT_TRUE(bar.savePng(dir / "bar.png"));
    }
};

} // namespace

TEST_F(ProgressBarTest, ThePercentIsClampedToZeroToOneHundred) {
    struct Case {
        float set, read;
    };
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. Here it has to read as 0.
    const Case cases[] = {{-5, 0},
                          {0, 0},
                          {42.5f, 42.5f},
                          {100, 100},
                          {250, 100},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 100}};
    auto bar = ProgressBar::create("bar.png");
    for (const Case& c : cases) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.read) << "set " << c.set;
        EXPECT_EQ(bar->describePercent(), c.read) << "set " << c.set;
    }
}

TEST_F(ProgressBarTest, TheBarDrawsTheLeftShareOfItsPictureInPlace) {
    auto renderer = SdlRenderer::createHeadless(160, 40);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    auto bar = ProgressBar::create("bar.png");
    ASSERT_EQ(bar->getContentSize(), Size(100, 10));
    bar->setAnchorPoint({0, 0});
    bar->setPosition(20, 15); // the picture would cover 20..120 × 15..25
    scene->addChild(bar);
    struct Case {
        float percent;
        int columns; // pixels whose centre lies left of the share
    };
    // At 33.3 the centre of column 32 lies at 32.5 and is drawn, while that of column 33 lies at
    // 33.5 and is not, which leaves 33 columns.
    for (Case c : {Case{0, 0}, Case{25, 25}, Case{50, 50}, Case{33.3f, 33}, Case{100, 100}}) {
        bar->setPercent(c.percent);
        Director::instance().step(1.0 / 60.0);
        Image want(160, 40, 0, 0, 0, 255);
        for (int y = 15; y < 25; ++y)
            for (int x = 0; x < c.columns; ++x) {
                // Rows run from the top, so world y 15 is row 39 - 15 = 24, and the bar's left
                // edge shifts columns by 20.
                unsigned char* p = &want.pixels[size_t(((39 - y) * 160 + 20 + x) * 4)];
                p[0] = static_cast<unsigned char>(2 * x + 10), p[1] = 200;
            }
        EXPECT_TRUE(renderer->readPixels().pixels == want.pixels) << c.percent << " %";
    }
}

TEST_F(ProgressBarTest, AProgressBarIsFoundByItsType) {
    auto bar = ProgressBar::create("bar.png");
    auto sprite = Sprite::create("bar.png");
    const Node* asNode = bar.get();
    EXPECT_TRUE(ProgressBar::isProgressBar(asNode));
    EXPECT_NE(dynamic_cast<const ProgressBar*>(asNode), nullptr);
    // The sprite shows the same picture, so the answer has to come from the type.
    EXPECT_FALSE(ProgressBar::isProgressBar(sprite.get()));
    EXPECT_FALSE(ProgressBar::isProgressBar(nullptr));
    EXPECT_EQ(bar->className(), "ProgressBar");
    EXPECT_EQ(bar->describeTexture(), "bar.png");
}
