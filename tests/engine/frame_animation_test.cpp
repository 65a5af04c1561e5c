// Frame animations: pictures switching as time passes, loop counts up to the largest unsigned
// 32-bit value, and the last picture staying at the end.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameAnimation.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include "PictureFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Drives FrameAnimation through the Director one 1/60 s frame at a time, or in one huge step, and
// reads the sprite's file name and running action count to see where the animation stands. The
// base fixture supplies the picture folder, so its SetUp runs first and its TearDown last, after
// the sprite and scene references are dropped.
constexpr double kFrame = 1.0 / 60.0;

class FrameAnimationTest : public PictureFolderTest {
protected:
    void SetUp() override {
        PictureFolderTest::SetUp();
        // The widths are 10, 11 and 12, so the content size alone tells which picture is shown.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Image(10 + i, 20, 255, 0, 0, 255)
                            .savePng(dir / std::string("f").append(std::to_string(i)).append(".png")));
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        sprite = Sprite::create("f0.png");
        scene->addChild(sprite);
    }
    void TearDown() override {
        sprite = nullptr;
        scene = nullptr;
        PictureFolderTest::TearDown();
    }
    RefPtr<Scene> scene;
    RefPtr<Sprite> sprite;
};

} // namespace

TEST_F(FrameAnimationTest, PicturesSwitchAsTimePassesAndTheLastOneStays) {
    // Starts on another picture than the animation's first, so the check after one frame proves
    // that f0.png is set by the animation.
    sprite->setTexture("f2.png");
    // Three pictures of 0.1 s, twice over, last 0.6 s: 6 frames a picture and 36 in total.
    sprite->runAction(FrameAnimation::create({"f0.png", "f1.png", "f2.png"}, 0.1, 2));
    struct Check {
        int frames; // frames of 1/60 s run so far
        const char* shown;
        bool running;
    };
    // The checks sit on both sides of a switch: frame 5 still shows f0.png and frame 6 shows
    // f1.png. At frame 36 the run ends on f2.png and does not wrap round to f0.png.
    const Check checks[] = {
        {1, "f0.png", true},  {5, "f0.png", true},   {6, "f1.png", true},   {12, "f2.png", true},
        {17, "f2.png", true}, {18, "f0.png", true},  {24, "f1.png", true},  {30, "f2.png", true},
        {35, "f2.png", true}, {36, "f2.png", false}, {90, "f2.png", false},
    };
    int run = 0;
    for (const Check& c : checks) {
        for (; run < c.frames; ++run)
            Director::instance().step(kFrame);
        EXPECT_EQ(sprite->getFileName(), c.shown) << "after " << c.frames << " frames";
        EXPECT_EQ(sprite->getNumberOfRunningActions() == 1, c.running) << "after " << c.frames << " frames";
    }
    // The content size follows each picture.
    EXPECT_EQ(sprite->getContentSize(), Size(12, 20));
}

TEST_F(FrameAnimationTest, ALoopCountOfTheLargestUnsigned32BitValueKeepsItsFullLength) {
    auto animation = FrameAnimation::create({"f0.png", "f1.png"}, 0.3, 0xFFFFFFFFu);
    // The picture count, 2 × 4294967295, no longer fits in 32 bits, so the product has to be
    // formed in floating point.
    EXPECT_DOUBLE_EQ(animation->duration(), 2 * 0.3 * 4294967295.0);
    sprite->runAction(animation);
    Director::instance().advance(10.0); // frame 33 of the run: the second picture
    EXPECT_EQ(sprite->getFileName(), "f1.png");
    // One step takes the whole time as a single frame, where advance would run 60 billion. The
    // picture index is now above 2147483647, too large for a signed 32-bit integer.
    Director::instance().step(1.0e9); // 3333333366 frame lengths in: the first picture
    EXPECT_EQ(sprite->getFileName(), "f0.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // About 3.0e9 s have passed, against a length of some 2.58e9 s.
    Director::instance().step(2.0e9); // past the end
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getFileName(), "f1.png");
}

TEST_F(FrameAnimationTest, AnAnimationWithoutLengthShowsItsLastPictureAtTheFirstStep) {
    // The total is 0 × 2 × 3 = 0 s, so there is no elapsed share to compute and the first step
    // must go straight to the end.
    sprite->runAction(FrameAnimation::create({"f1.png", "f2.png"}, 0.0, 3));
    Director::instance().step(kFrame);
    EXPECT_EQ(sprite->getFileName(), "f2.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}
