// Render canvases: drawing nodes off-screen with their own transform, keeping alpha, showing
// the picture through the canvas's sprite, and writing it to a file after the frame.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

#include "TestTempDir.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A picture built by the test: a background and upright rectangles in y-up pixel
// coordinates. Pixels on a rectangle's edge are not compared.
struct Picture {
    Image image;
    // One flag for each pixel in the image's row order, so flag i belongs to the four bytes from i
    // * 4. A false flag makes same() skip that pixel.
    std::vector<bool> care;
    Picture(int w, int h, Color4B bg) : image(w, h, bg.r, bg.g, bg.b, bg.a), care(size_t(w * h), true) {}
    // The rectangle is half-open: x0..x1 and y0..y1 without x1 and y1 themselves. A later fill
    // paints over an earlier one, but a pixel once marked as edge stays uncompared.
    void fill(int x0, int y0, int x1, int y1, Color4B c) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Image rows run from the top down while the tests count y from the bottom. In a
                // picture 48 high, row 0 is world y 47 and row 47 is world y 0.
                const int wy = image.height - 1 - y; // pixel row y covers world y wy..wy+1
                const bool inside = x >= x0 && x < x1 && wy >= y0 && wy < y1;
                // The skipped band takes one pixel on either side of each border, which leaves
                // room for rounding where the shape ends. For x0 = 15 and x1 = 25, columns 14, 15,
                // 24 and 25 are skipped and 16..23 are compared.
                const bool edge = x >= x0 - 1 && x <= x1 && wy >= y0 - 1 && wy <= y1 &&
                                  !(x > x0 && x < x1 - 1 && wy > y0 && wy < y1 - 1);
                const size_t i = size_t(y * image.width + x);
                if (edge)
                    care[i] = false;
                if (inside) {
                    unsigned char* p = &image.pixels[i * 4];
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
                }
            }
    }
};

::testing::AssertionResult same(const Image& actual, const Picture& want, int tolerance = 3) {
    // The sizes must agree before the loop, because the indexes come from the wanted picture and
    // are used on the actual one too.
    if (actual.width != want.image.width || actual.height != want.image.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height;
    for (size_t i = 0; i < want.care.size(); ++i) {
        if (!want.care[i])
            continue;
        // Alpha is compared like the colours, and the colours count even where alpha is 0, so a
        // clear pixel has to be black as well.
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(actual.pixels[i * 4 + c]) - int(want.image.pixels[i * 4 + c])) > tolerance) {
                // Turned back to y-up, so that the reported position can be held against the
                // numbers given to fill().
                const int x = int(i) % actual.width, y = actual.height - 1 - int(i) / actual.width;
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(actual.pixels[i * 4]) << ","
                       << int(actual.pixels[i * 4 + 1]) << "," << int(actual.pixels[i * 4 + 2]) << ","
                       << int(actual.pixels[i * 4 + 3]) << " not " << int(want.image.pixels[i * 4]) << ","
                       << int(want.image.pixels[i * 4 + 1]) << "," << int(want.image.pixels[i * 4 + 2]) << ","
                       << int(want.image.pixels[i * 4 + 3]);
            }
    }
    return ::testing::AssertionSuccess();
}

// A sprite's position is the middle of its picture unless the anchor is changed, so a square of 10
// at (20, 15) covers 15..25 by 10..20.
RefPtr<Sprite> square(int size, Color4B c) {
    return Sprite::createWithImage(Image(size, size, c.r, c.g, c.b, c.a));
}

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// Gives each test a director with a headless 120 by 90 renderer and an empty running scene.
// Drawing into a canvas takes effect at once, while showing it on screen and writing its files
// need a Director step.
class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        renderer = SdlRenderer::createHeadless(120, 90);
        ASSERT_TRUE(renderer);
        // The director gets a plain pointer and the fixture stays the owner. TearDown resets the
        // director before the fixture's members are destroyed.
        Director::instance().setRenderer(renderer.get());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::reset(); }
    std::vector<std::string> logged() const { return captured.messages(); }

    // Members are destroyed in reverse order, so the fixture lets go of the scene while the
    // renderer still exists.
    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Scene> scene;
    // Captures from the fixture's construction on, SetUp included, so the tests that count
    // messages clear it first.
    LogCapture captured;
};

} // namespace

TEST_F(RenderTextureTest, ANodeIsDrawnWithItsOwnTransformNotItsParents) {
    auto parent = Node::create();
    // With the parent's transform applied, the child would land at 500 + 3 * 20 = 560 by 400 + 3 *
    // 15 = 445, far outside the 64 by 48 canvas, and the picture would stay empty.
    parent->setPosition(500, 400);
    parent->setScale(3);
    auto child = square(10, kRed);
    child->setPosition(20, 15); // covers 15..25 × 10..20 of the canvas
    parent->addChild(child);
    scene->addChild(parent);

    auto canvas = RenderTexture::create(64, 48);
    ASSERT_TRUE(canvas->begin());
    canvas->visitNode(child);
    canvas->end();
    Picture want(64, 48, kClear);
    want.fill(15, 10, 25, 20, kRed);
    EXPECT_TRUE(same(canvas->image(), want));
    EXPECT_EQ(canvas->getTexture()->name(), "<canvas>");
    EXPECT_EQ(canvas->getSprite()->getFileName(), "<canvas>");
}

TEST_F(RenderTextureTest, DrawingAddsToWhatTheCanvasAlreadyShows) {
    auto canvas = RenderTexture::create(40, 40);
    auto red = square(10, kRed);
    red->setPosition(10, 10);
    auto blue = square(10, kBlue);
    blue->setPosition(30, 30);
    // Each square gets a begin/end pair of its own. If begin() wiped the canvas, only the blue one
    // would be left.
    for (Node* n : {static_cast<Node*>(red.get()), static_cast<Node*>(blue.get())}) {
        ASSERT_TRUE(canvas->begin());
        canvas->visitNode(n);
        canvas->end();
    }
    Picture want(40, 40, kClear);
    want.fill(5, 5, 15, 15, kRed);
    want.fill(25, 25, 35, 35, kBlue);
    EXPECT_TRUE(same(canvas->image(), want));
}

TEST_F(RenderTextureTest, PartlyTransparentPicturesKeepStraightAlphaInTheCanvas) {
    struct Case {
        Color4B canvasStart, picture;
        unsigned char opacity;
        Color4B expected;
    };
    // The picture's alpha is first scaled by the opacity: 128 * 128 / 255 gives 64. It is then
    // laid over the canvas: in the last case alpha is 128 + 128 * 127 / 255 = 192, red is 255 *
    // 128 / 192 = 170 and blue is the remaining 85. Colours stored multiplied by alpha would read
    // 128 and 64 there instead.
    const Case cases[] = {
        {kClear, {255, 255, 255, 128}, 255, {255, 255, 255, 128}},
        {kClear, {255, 0, 0, 255}, 128, {255, 0, 0, 128}},
        {kClear, {0, 255, 0, 128}, 128, {0, 255, 0, 64}},
        {{0, 0, 255, 255}, {255, 0, 0, 128}, 255, {128, 0, 127, 255}},
        {{0, 0, 255, 128}, {255, 0, 0, 128}, 255, {170, 0, 85, 192}},
    };
    for (const Case& c : cases) {
        auto canvas = RenderTexture::create(20, 20);
        canvas->clear(c.canvasStart);
        auto sprite = square(20, c.picture);
        sprite->setPosition(10, 10);
        sprite->setOpacity(c.opacity);
        ASSERT_TRUE(canvas->begin());
        canvas->visitNode(sprite);
        canvas->end();
        // No fill() here, so every pixel is compared, the borders included.
        Picture want(20, 20, c.expected);
        EXPECT_TRUE(same(canvas->image(), want))
            << "picture alpha " << int(c.picture.a) << ", opacity " << int(c.opacity) << ", canvas alpha "
            << int(c.canvasStart.a);
    }
}

TEST_F(RenderTextureTest, TheCanvasShowsItsPictureThroughItsSpriteWhereverItIsPlaced) {
    auto canvas = RenderTexture::create(20, 10);
    canvas->clear(kRed);
    canvas->setPosition(50, 40);
    canvas->setScale(2);
    // The 20 by 10 picture doubled is 40 by 20, and centred on (50, 40) it covers 30..70 by
    // 30..50.
    canvas->getSprite()->setAnchorPoint({0.5f, 0.5f}); // the picture's middle at the canvas origin
    canvas->setContentSize({5, 5});                    // neither moves nor stretches the picture
    scene->addChild(canvas);
    Director::instance().step(1.0 / 60.0);
    // The screen around the canvas is expected to be opaque black, unlike a new canvas, which is
    // fully clear.
    Picture want(120, 90, {0, 0, 0, 255});
    want.fill(30, 30, 70, 50, kRed);
    EXPECT_TRUE(same(renderer->readPixels(), want));
}

TEST_F(RenderTextureTest, ACanvasRoundTripsThroughAPngFileWithItsAlpha) {
    auto canvas = RenderTexture::create(32, 24);
    auto sprite = square(16, {10, 200, 30, 128});
    // The square fills only the lower left corner, so a file written upside down would not match.
    sprite->setPosition(8, 8);
    ASSERT_TRUE(canvas->begin());
    canvas->visitNode(sprite);
    canvas->end();
    const auto path = makeTestTempDir("tovi-canvas") / "round_trip.png";
    // A file left at this path would fail the check that nothing is written before the frame.
    std::filesystem::remove(path);
    // True means that the save was accepted; the file itself is written during the step below.
    ASSERT_TRUE(canvas->saveToFile(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path)) << "written only after the frame";
    Director::instance().step(1.0 / 60.0);
    const Image back = Image::fromFile(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width, 32);
    ASSERT_EQ(back.height, 24);
    // PNG loses nothing, so the bytes must be equal. The comparison with the wanted picture below
    // also catches a canvas and a file that are wrong in the same way.
    EXPECT_TRUE(back.pixels == canvas->image().pixels);
    Picture want(32, 24, kClear);
    want.fill(0, 0, 16, 16, {10, 200, 30, 128});
    EXPECT_TRUE(same(back, want));
}

TEST_F(RenderTextureTest, TheFileTypeComesFromTheExtension) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Case does not matter, and only the last extension counts, so "shot.png.txt" is refused.
    const Case cases[] = {{"shot.png", true},     {"shot.PNG", true},  {"shot.jpg", true},
                          {"shot.jpeg", true},    {"shot.bmp", false}, {"shot", false},
                          {"shot.png.txt", false}};
    auto canvas = RenderTexture::create(8, 8);
    canvas->clear({1, 2, 3, 255});
    const auto dir = makeTestTempDir("tovi-canvas-types");
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        // Cleared for each name, so the count below belongs to one call: a refusal logs one
        // message, an accepted name none.
        captured.clear();
        EXPECT_EQ(canvas->saveToFile((dir / c.name).string()), c.accepted) << c.name;
        EXPECT_EQ(logged().size(), c.accepted ? 0u : 1u) << c.name;
    }
    Director::instance().step(1.0 / 60.0);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), c.accepted) << c.name;
    // JPEG does not keep exact colours, so only the decoded width is checked.
    const Image jpeg = Image::fromFile(dir / "shot.jpg");
    EXPECT_EQ(jpeg.width, 8);
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureTest, TheWriterIsToldAfterTheFrameWhetherTheFileWasWritten) {
    auto canvas = RenderTexture::create(8, 8);
    const auto dir = makeTestTempDir("tovi-canvas-told");
    std::filesystem::create_directories(dir);
    std::vector<std::pair<std::string, bool>> told;
    // The folder "missing" is never created, yet that save is accepted like the others, and the
    // failure shows only when the file is written. The callback runs during the step, after the
    // loop variable is gone, so it holds its own copy of the path.
    for (const auto& path : {dir / "shot.png", dir / "missing" / "shot.png", dir / "shot.jpg"})
        ASSERT_TRUE(canvas->saveToFile(
            path.string(), [&told, path](bool written) { told.emplace_back(path.filename(), written); }));
    EXPECT_TRUE(told.empty()) << "told only once the frame has been drawn";
    Director::instance().step(1.0 / 60.0);
    // The results come in the order of the saves, and the failed one does not stop the one after
    // it.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{
                        {"shot.png", true}, {"shot.png", false}, {"shot.jpg", true}}));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureTest, ACanvasIsWrittenOnlyIntoANewFileAndNeverByANameWithANul) {
    auto canvas = RenderTexture::create(8, 8);
    canvas->clear({1, 2, 3, 255});
    const auto dir = makeTestTempDir("tovi-canvas-new");
    std::ofstream(dir / "taken.png") << "the player's own";
    // The link's target does not exist, so a check that follows the link would report the name as
    // free, and a plain write would create elsewhere.png.
    std::filesystem::create_symlink(dir / "elsewhere.png", dir / "dangling.png");
    // The extension says JPEG; the name up to the NUL says PNG.
    const std::string withNul = (dir / "shot.png").string() + std::string("\0.jpg", 5);
    captured.clear();
    EXPECT_FALSE(canvas->saveToFile(withNul));
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_NE(logged()[0].find("holds a NUL byte"), std::string::npos) << logged()[0];
    std::vector<std::pair<std::string, bool>> told;
    // All three saves are accepted here; whether the name is already taken is reported only
    // through the callback.
    for (const char* name : {"taken.png", "dangling.png", "fresh.png"})
        ASSERT_TRUE(canvas->saveToFile((dir / name).string(),
                                       [&told, name](bool written) { told.emplace_back(name, written); }));
    Director::instance().step(1.0 / 60.0);
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{
                        {"taken.png", false}, {"dangling.png", false}, {"fresh.png", true}}));
    std::ifstream taken(dir / "taken.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), std::istreambuf_iterator<char>()),
              "the player's own");
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.png")) << "written through the link";
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTextureTest, WithoutARendererDrawingIntoACanvasDoesNothing) {
    Director::instance().setRenderer(nullptr);
    auto canvas = RenderTexture::create(16, 16);
    auto sprite = square(16, kRed);
    sprite->setPosition(8, 8);
    // After begin() has failed, visitNode() and end() must still be harmless, and the canvas still
    // gives a clear picture of its full size.
    EXPECT_FALSE(canvas->begin());
    canvas->visitNode(sprite);
    canvas->end();
    EXPECT_TRUE(same(canvas->image(), Picture(16, 16, kClear), 0));
}

TEST_F(RenderTextureTest, ACanvasKeepsOnlyTheRenderersCopyOfItsDrawingAndReadsItBackTheSameEveryTime) {
    // Every colour value at every alpha, drawn texel for pixel onto a clear canvas.
    Image every(256, 256);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            // The row sets the alpha and the column the colours: row 128, column 10 holds 10, 245,
            // 5 with alpha 128.
            unsigned char* p = &every.pixels[static_cast<size_t>(a * 256 + c) * 4];
            p[0] = static_cast<unsigned char>(c), p[1] = static_cast<unsigned char>(255 - c);
            p[2] = static_cast<unsigned char>(c / 2), p[3] = static_cast<unsigned char>(a);
        }
    auto drawn = [](const Image& picture) {
        auto canvas = RenderTexture::create(picture.width, picture.height);
        auto sprite = Sprite::createWithImage(picture);
        // With the anchor in the corner, the sprite at the origin covers the canvas exactly.
        // Centred there, only a quarter of it would fall inside.
        sprite->setAnchorPoint({0, 0});
        EXPECT_TRUE(canvas->begin());
        canvas->visitNode(sprite);
        canvas->end();
        return canvas;
    };
    auto canvas = drawn(every);
    Texture& texture = *canvas->getTexture();
    EXPECT_FALSE(texture.holdsImage()) << "the drawing's one copy is the renderer's";
    // Kept as the reference for every later reading, each of which must equal it byte for byte,
    // with no tolerance.
    const Image first = canvas->image();
    ASSERT_EQ(first.width, 256);
    texture.trimImage();
    EXPECT_FALSE(texture.holdsImage());
    EXPECT_EQ(canvas->image().pixels, first.pixels) << "read back again";

    // Shown, and drawn again as a picture of its own, it is the same image.
    scene->addChild(canvas);
    Director::instance().step(1.0 / 60.0);
    renderer->readPixels();
    EXPECT_EQ(canvas->image().pixels, first.pixels);
    // Drawing the read-back picture into a second canvas must change nothing more, so rounding
    // does not build up over repeated copies.
    EXPECT_EQ(drawn(first)->image().pixels, first.pixels);
}
