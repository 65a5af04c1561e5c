// The GL ES renderer on Mesa with no display: pictures are sent once and again only by what
// changed, canvases drawn into on the GPU come back into their images as the software
// renderer makes them (to rounding), and a frame reads back top row first.
#include "RunningSceneTest.h"

#include "engine/GlesRenderer.h"
#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace engine;

namespace {

constexpr int kW = 80, kH = 60;

class GlesRendererTest : public RunningSceneTest {
protected:
    void SetUp() override {
        RunningSceneTest::SetUp();
        renderer = GlesRenderer::createHeadless(kW, kH);
        ASSERT_TRUE(renderer) << "no GL ES on EGL's surfaceless platform (Mesa's libegl-mesa0)";
        Director::instance().setRenderer(renderer.get());
    }
    void TearDown() override {
        RunningSceneTest::TearDown();
        renderer.reset();
    }
    std::unique_ptr<GlesRenderer> renderer;
};

int largestDifference(const Image& a, const Image& b) {
    if (a.pixels.size() != b.pixels.size())
        return 256;
    int d = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        d = std::max(d, std::abs(a.pixels[i] - b.pixels[i]));
    return d;
}

TEST_F(GlesRendererTest, APictureIsSentOnceAndAgainOnlyByTheRectangleThatChanged) {
    auto picture = Texture::fromImage(Image(32, 24, 10, 20, 30, 255));
    auto sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(40, 30);
    node->addChild(sprite);
    const unsigned long long white = renderer->uploadedTexels(); // the flat colour's texel
    frames(1);
    EXPECT_EQ(renderer->uploadedTexels() - white, 32u * 24u);
    sprite->setPosition(41, 30);
    renderer->redrawNextFrame();
    frames(2);
    EXPECT_EQ(renderer->uploadedTexels() - white, 32u * 24u) << "a picture drawn again is not sent again";
    picture->copyRect(Image(32, 24, 250, 0, 0, 255), 3, 2, 5, 4);
    picture->copyRect(Image(32, 24, 250, 0, 0, 255), 10, 8, 2, 2);
    frames(1);
    EXPECT_EQ(renderer->uploadedTexels() - white, 32u * 24u + 9u * 8u) << "both changes, as one rectangle";
    picture->setImage(Image(32, 24, 0, 250, 0, 255));
    frames(1);
    EXPECT_EQ(renderer->uploadedTexels() - white, 2u * 32u * 24u + 9u * 8u);
    // What is shown is the picture as it is now: green, read with the top row first.
    const Image frame = renderer->readPixels();
    const unsigned char* middle = &frame.pixels[(static_cast<size_t>(kH - 30) * kW + 41) * 4];
    EXPECT_EQ(middle[0], 0);
    EXPECT_EQ(middle[1], 250);
}

TEST_F(GlesRendererTest, ACanvasDrawnOnTheGpuComesBackAsTheSoftwareRendererMakesIt) {
    // A canvas partly transparent, then a picture half transparent and one added over it.
    Image start(24, 16, 0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            std::copy_n(std::array<unsigned char, 4>{200, 100, 50, 120}.data(), 4,
                        &start.pixels[(static_cast<size_t>(y) * 24 + x) * 4]);
    auto paint = [&](Renderer& with) {
        Director::instance().setRenderer(&with);
        auto canvas = RenderTexture::create(24, 16);
        canvas->getTexture()->setImage(start);
        auto half = Sprite::createWithImage(Image(10, 10, 20, 220, 90, 140));
        half->setPosition(8, 6);
        half->setColor({255, 128, 200});
        auto added = Sprite::createWithImage(Image(6, 12, 90, 40, 200, 200));
        added->setPosition(15, 9);
        added->setBlendMode(BlendMode::Additive);
        EXPECT_TRUE(canvas->begin());
        canvas->visitNode(half);
        canvas->visitNode(added);
        canvas->end();
        return canvas->image();
    };
    auto software = SdlRenderer::createHeadless(kW, kH);
    const Image onGles = paint(*renderer);
    const Image reference = paint(*software);
    EXPECT_LE(largestDifference(onGles, reference), 2);
    EXPECT_NE(onGles.pixels, start.pixels);
    Director::instance().setRenderer(renderer.get());
}

} // namespace
