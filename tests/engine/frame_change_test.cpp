// A frame that draws what the frame before drew is neither filled nor presented again, by
// either renderer; every kind of change draws the next frame, and what is read back is always
// the frame as it is (the same as a fresh renderer draws it).
#include "RunningSceneTest.h"

#include "engine/Actions.h"
#include "engine/GlesRenderer.h"
#include "engine/Image.h"
#include "engine/RenderTexture.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <functional>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Runs a table of scene changes against both renderers and checks, from the count of drawn frames,
// whether each one led to one more drawing and whether the pixels read back match those of a newly
// made renderer. Each entry of the table gets its own scene: start() builds it and lets it settle,
// the entry's function alters it through the shared Stage, and finish() takes it down before the
// next.
constexpr int kW = 96, kH = 64;

enum class Kind { Software, Gles };

std::unique_ptr<Renderer> makeRenderer(Kind kind) {
    if (kind == Kind::Gles)
        return GlesRenderer::createHeadless(kW, kH);
    return SdlRenderer::createHeadless(kW, kH);
}

// What a change can touch: a picture shown by a sprite, and a canvas, under one node.
struct Stage {
    std::unique_ptr<Renderer> renderer;
    // Not owned: it points at the fixture's node, which has to outlive the change.
    Node* node = nullptr;
    RefPtr<Texture> picture;
    RefPtr<Sprite> sprite;
    RefPtr<RenderTexture> canvas;
};

class FrameChange : public RunningSceneTest, public ::testing::WithParamInterface<Kind> {
protected:
    // Each case starts from a scene of its own.
    void SetUp() override {}
    // Empty because finish() already runs the base's teardown once for each entry of the table.
    void TearDown() override {}
    void start() {
        RunningSceneTest::SetUp();
        s.renderer = makeRenderer(GetParam());
        ASSERT_TRUE(s.renderer);
        Director::instance().setRenderer(s.renderer.get());
        s.node = node.get();
        s.picture = Texture::fromImage(Image(16, 16, 200, 40, 40, 255));
        s.sprite = Sprite::createWithTexture(s.picture);
        s.sprite->setPosition(30, 30);
        node->addChild(s.sprite);
        s.canvas = RenderTexture::create(20, 12);
        s.canvas->setPosition(50, 8);
        node->addChild(s.canvas);
        // The scene must have been shown before the test takes its count, or its first drawing
        // would pass for a change.
        frames(2);
    }
    void finish() {
        // Director holds the renderer only as a bare pointer, so the base is torn down before the
        // stage lets the renderer go.
        RunningSceneTest::TearDown();
        s = {};
    }
    // The scene drawn by a renderer that has drawn nothing before.
    Image fresh() const {
        auto other = makeRenderer(GetParam());
        other->beginFrame();
        // Visits the scene directly rather than through Director, which leaves the renderer under
        // test and its count alone.
        scene->visit(*other, AffineTransform::identity(), 1.0f);
        other->endFrame();
        return other->readPixels();
    }

    Stage s;
};

struct Change {
    const char* name;
    std::function<void(Stage&)> apply;
    // True raises the expected count of drawn frames by one, false leaves it as it was.
    bool draws;
};

const Change kChanges[] = {
    {"nothing", [](Stage&) {}, false},
    {"a node moved", [](Stage& t) { t.sprite->setPosition(31, 30); }, true},
    {"a node moved by an action",
     [](Stage& t) {
         // Nothing has moved yet when this returns: the action shifts the sprite while the next
         // frame advances, so that frame must notice a change made within itself.
         t.sprite->runAction(MoveBy::create(1.0, {30, 0}));
     },
     true},
    {"a node moved and back",
     [](Stage& t) {
         // The sprite ends where start() put it, so what counts is what would be drawn, not that a
         // setter was called.
         t.sprite->setPosition(60, 30);
         t.sprite->setPosition(30, 30);
     },
     false},
    {"a node faded", [](Stage& t) { t.sprite->setOpacity(128); }, true},
    {"a node tinted",
     [](Stage& t) {
         t.sprite->setColor({0, 255, 0});
     },
     true},
    {"a node hidden", [](Stage& t) { t.sprite->setVisible(false); }, true},
    {"a node added", [](Stage& t) { t.node->addChild(Sprite::createWithImage(Image(4, 4, 0, 0, 255, 255))); },
     true},
    {"a node removed", [](Stage& t) { t.sprite->removeFromParent(); }, true},
    {"a picture replaced", [](Stage& t) { t.picture->setImage(Image(16, 16, 40, 200, 40, 255)); }, true},
    {"a rectangle of a picture painted",
     [](Stage& t) { t.picture->copyRect(Image(16, 16, 255, 255, 0, 255), 4, 4, 3, 5); }, true},
    {"another texture of the same pixels",
     [](Stage& t) { t.sprite->setTexture(Texture::fromImage(t.picture->image())); }, true},
    {"a canvas painted",
     [](Stage& t) {
         ASSERT_TRUE(t.canvas->begin());
         auto dot = Sprite::createWithImage(Image(4, 4, 255, 255, 255, 255));
         dot->setPosition(5, 5);
         t.canvas->visitNode(dot);
         t.canvas->end();
     },
     true},
    {"asked to draw again", [](Stage& t) { t.renderer->redrawNextFrame(); }, true},
};

TEST_P(FrameChange, OnlyAFrameThatChangedIsDrawnAndWhatIsReadIsTheFrameAsItIs) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        start();
        const unsigned long long before = s.renderer->drawnFrames();
        // An idle frame comes first, so a rise in the count further down can only come from the
        // change.
        frames(1);
        EXPECT_EQ(s.renderer->drawnFrames(), before) << "the frame before was drawn again";
        c.apply(s);
        frames(1);
        EXPECT_EQ(s.renderer->drawnFrames(), before + (c.draws ? 1u : 0u));
        // Entries that draw nothing are compared too: a skipped frame must still read back whole.
        EXPECT_EQ(s.renderer->readPixels().pixels, fresh().pixels);
        finish();
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrameChange, ::testing::Values(Kind::Software, Kind::Gles),
                         [](const auto& info) {
                             return std::string(info.param == Kind::Gles ? "Gles" : "Software");
                         });

} // namespace
