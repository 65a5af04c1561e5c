// Sprites: pictures by file name or texture, content size following the texture, the name
// tools read, and a missing file reported once.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include "PictureFolderTest.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

class SpriteTest : public PictureFolderTest {
protected:
    // The base class runs first because the pictures go into its folder. The two sizes differ in
    // both width and height, so a mixed-up or swapped size shows. A failed save is fatal here,
    // which makes gtest skip the test body.
    void SetUp() override {
        PictureFolderTest::SetUp();
        std::filesystem::create_directories(dir / "pics");
        // Left column red, the rest green: shows the picture's orientation when drawn.
        Image wide(30, 20, 0, 255, 0, 255);
        // Pixel (0, y) starts at byte y * 30 * 4, as rows are 30 pixels of four bytes. Red and
        // green are swapped there; blue and alpha keep their values.
        for (int y = 0; y < 20; ++y)
            wide.pixels[size_t(y * 30) * 4] = 255, wide.pixels[size_t(y * 30) * 4 + 1] = 0;
        ASSERT_TRUE(wide.savePng(dir / "pics/wide.png"));
        ASSERT_TRUE(Image(12, 40, 0, 0, 255, 255).savePng(dir / "pics/tall.png"));
    }
    std::vector<std::string> errors() const { return captured.messages(LogLevel::Error); }
    // As a member it is constructed before SetUp runs, so errors logged while the pictures are
    // being written count too.
    LogCapture captured;
};

} // namespace

TEST_F(SpriteTest, ASpriteFromAFileTakesThePicturesSizeAndTheNameTheGameUsed) {
    auto sprite = Sprite::create("pics/wide.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getFileName(), "pics/wide.png");
    EXPECT_EQ(sprite->describeTexture(), "pics/wide.png");
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(errors().empty());
}

// Each way of giving a sprite a picture is run on a sprite that already has another one, and must
// replace both its size and its reported name. Textures that come from no file report a bracketed
// label, and no texture at all gives an empty name and a zero size.
TEST_F(SpriteTest, ANewPictureOrTextureGivesTheSpriteItsSizeAndName) {
    auto canvas = RenderTexture::create(5, 6);
    struct Case {
        const char* what;
        std::function<void(Sprite&)> set;
        Size size;
        std::string name;
    };
    const Case cases[] = {
        {"a file", [](Sprite& s) { EXPECT_TRUE(s.setTexture("pics/tall.png")); }, {12, 40}, "pics/tall.png"},
        {"an image",
         [](Sprite& s) { s.setTexture(Texture::fromImage(Image(7, 9)).get()); },
         {7, 9},
         "<image>"},
        {"a canvas", [&](Sprite& s) { s.setTexture(canvas->getTexture()); }, {5, 6}, "<canvas>"},
        {"a cached texture",
         [](Sprite& s) { s.setTexture(TextureCache::instance().addImage("pics/wide.png").get()); },
         {30, 20},
         "pics/wide.png"},
        {"nothing", [](Sprite& s) { s.setTexture(static_cast<Texture*>(nullptr)); }, {0, 0}, ""},
    };
    for (const Case& c : cases) {
        auto sprite = Sprite::create("pics/wide.png");
        // A size set by hand, different from those expected below, proves that the new texture
        // overrides it, even where the picture is the same wide.png.
        sprite->setContentSize({100, 100});
        c.set(*sprite);
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.what;
        EXPECT_EQ(sprite->getFileName(), c.name) << c.what;
    }
    EXPECT_EQ(Sprite::createWithImage(Image(3, 4))->getFileName(), "<image>");
    EXPECT_EQ(Sprite::createWithImage(Image(3, 4))->getContentSize(), Size(3, 4));
}

TEST_F(SpriteTest, AMissingPictureGivesOneErrorLineNamingItAndAnEmptySprite) {
    auto sprite = Sprite::create("pics/missing.png");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("pics/missing.png"), std::string::npos) << errors()[0];
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getFileName(), "");

    // It draws nothing, and the frame goes on.
    auto renderer = SdlRenderer::createHeadless(40, 30);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    sprite->setPosition(20, 15);
    scene->addChild(sprite);
    Director::instance().runWithScene(scene);
    Director::instance().step(1.0 / 60.0);
    // With nothing drawn, the frame must equal opaque black in all 40 × 30 pixels, even though the
    // sprite stands in the middle of it.
    EXPECT_EQ(renderer->readPixels().pixels, Image(40, 30, 0, 0, 0, 255).pixels);
}

// A failed change returns false and logs one error, but leaves the texture, name and size as they
// were, unlike a failed create, which starts out empty.
TEST_F(SpriteTest, SettingAMissingPictureKeepsTheOneShown) {
    auto sprite = Sprite::create("pics/tall.png");
    EXPECT_FALSE(sprite->setTexture("pics/none.png"));
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(sprite->getFileName(), "pics/tall.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 40));
}

TEST_F(SpriteTest, APictureFromAFileIsDrawnOverTheContentRectFromItsAnchor) {
    auto renderer = SdlRenderer::createHeadless(60, 40);
    Director::instance().setRenderer(renderer.get());
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    struct Case {
        bool flipX;
        int redColumn; // world x of the red column
    };
    // The picture is 30 wide from x = 10, so its left column lands on 10, or on 10 + 29 = 39 when
    // mirrored. The covered area stays the same in both cases.
    for (Case c : {Case{false, 10}, Case{true, 39}}) {
        // The sprite of the previous case has to go, or it would be drawn in this frame as well.
        scene->removeAllChildren();
        auto sprite = Sprite::create("pics/wide.png");
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(10, 5); // covers 10..40 × 5..25
        sprite->setFlippedX(c.flipX);
        scene->addChild(sprite);
        Director::instance().step(1.0 / 60.0);
        const Image frame = renderer->readPixels();
        Image want(60, 40, 0, 0, 0, 255);
        for (int y = 5; y < 25; ++y)
            for (int x = 10; x < 40; ++x) {
                // World y grows upwards while image rows run downwards, so world y is row 39 - y.
                // For x = 10, y = 5 that is row 34, byte (34 * 60 + 10) * 4 = 8200.
                unsigned char* p = &want.pixels[size_t(((39 - y) * 60 + x) * 4)];
                p[0] = x == c.redColumn ? 255 : 0;
                p[1] = x == c.redColumn ? 0 : 255;
            }
        EXPECT_TRUE(frame.pixels == want.pixels) << "flipped " << c.flipX;
    }
}
