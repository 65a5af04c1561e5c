// Motion streaks: recording points by minimum segment, a ribbon that reaches the streak's
// current place in its parent's space, fading with age, and ageing only in the running scene.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MotionStreak.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/TextureCache.h"

#include "TestLog.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Moves a streak by setPosition, which records points, and checks the ribbon that visiting the
// scene draws from them. This renderer stands in for a real one and keeps the triangles it is
// given, so tests can look at single vertices; the last test draws real pixels instead. Time
// passes through Director::advance, which ages the points of a streak in the running scene until
// they vanish.
class StreakDraws : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawTriangles(Texture* t, const Vertex* v, size_t n, BlendMode) override {
        texture = t;
        // Vertices of several calls run together here, so fixed indices make sense just after
        // checking that there was one call.
        vertices.insert(vertices.end(), v, v + n);
        ++calls;
    }
    Texture* texture = nullptr;
    std::vector<Vertex> vertices;
    int calls = 0;
};

class MotionStreakTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        FileUtils::instance().setDefaultPath(TOVI_TEST_DATA_DIR);
        FileUtils::instance().clearSearchPaths();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // Resetting the Director and then clearing the cache keeps scenes and pictures, including
        // names that failed to load, from reaching the next test.
        Director::reset();
        TextureCache::instance().clear();
    }

    // Mind the order: this helper takes the segment first, while create() takes the fade time
    // first.
    RefPtr<MotionStreak> streak(float minSegment = 1.0f, float fade = 1.0f) {
        return MotionStreak::create(fade, minSegment, 10.0f, Color3B{255, 200, 100}, "particles/dot.png");
    }

    RefPtr<Scene> scene;
    LogCapture captured;
};

// Leaves out the ages and keeps the order of points(), oldest first.
std::vector<Vec2> recorded(const MotionStreak& s) {
    std::vector<Vec2> out;
    for (const auto& p : s.points())
        out.push_back(p.position);
    return out;
}

} // namespace

// Distance is measured from the last recorded point, not from the last position. With a segment of
// 10, the move to 5 is too short, 12 is recorded, 15 is 3 away from it and 22 is exactly 10 away,
// so it counts. The first position is recorded at once. The streak has no parent here, so
// recording does not need a scene.
TEST_F(MotionStreakTest, APointIsRecordedOnceTheStreakHasMovedTheMinimumSegment) {
    struct Case {
        const char* name;
        float minSegment;
        std::vector<Vec2> moves;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"short moves add up until they reach the segment",
         10,
         {{0, 0}, {5, 0}, {12, 0}, {15, 0}, {22, 0}},
         {{0, 0}, {12, 0}, {22, 0}}},
        {"exactly the segment counts", 1, {{0, 0}, {0.5f, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"distance is measured in any direction", 5, {{0, 0}, {3, 4}, {3, 6}}, {{0, 0}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = streak(c.minSegment);
        for (Vec2 p : c.moves)
            s->setPosition(p);
        EXPECT_EQ(recorded(*s), c.points);
    }
}

// Points are kept in the parent's space. With the parent at (10, 20), the first point (100, 100)
// is drawn at (110, 120), and the current place (100, 134) ends the ribbon at y 154. The last move
// of 4 is below the segment of 10, so it adds no point but still a piece of ribbon.
TEST_F(MotionStreakTest, TheRibbonReachesTheStreakInItsParentsSpaceWithTheStrokeWidth) {
    auto parent = Node::create();
    parent->setPosition(10, 20);
    scene->addChild(parent);
    auto s = streak(10.0f);
    parent->addChild(s);
    s->setPosition(100, 100);
    s->setPosition(100, 130);
    s->setPosition(100, 134); // not recorded, but the ribbon runs on to it
    ASSERT_EQ(recorded(*s).size(), 2u);
    StreakDraws draws;
    scene->visit(draws, AffineTransform::identity(), 1.0f);
    // ASSERTs on the number of calls and vertices guard the fixed indices used below.
    ASSERT_EQ(draws.calls, 1);
    ASSERT_EQ(draws.vertices.size(), 12u) << "two segments of two triangles";
    EXPECT_EQ(draws.texture, s->getTexture());
    // The first knot: a left and a right edge across a vertical ribbon at the first point.
    const Vec2 l0 = draws.vertices[0].position, r0 = draws.vertices[1].position;
    EXPECT_NEAR(l0.distance(r0), 10.0f, 1e-4);
    EXPECT_NEAR((l0.y + r0.y) / 2, 120.0f, 1e-4);
    EXPECT_NEAR((l0.x + r0.x) / 2, 110.0f, 1e-4);
    // The last knot is the streak's current place.
    const Vec2 lastL = draws.vertices[11].position, lastR = draws.vertices[10].position;
    EXPECT_NEAR((lastL.y + lastR.y) / 2, 154.0f, 1e-4);
    EXPECT_EQ(draws.vertices[0].color.r, 255);
    EXPECT_EQ(draws.vertices[0].color.g, 200);
}

// After 0.5 of a 1 second fade, half of 255 is left, about 128. Another 0.6 brings the age to 1.1,
// past the fade time, so the points are removed and nothing is drawn.
TEST_F(MotionStreakTest, PointsFadeWithAgeAndVanishAfterTheFadeTime) {
    auto s = streak(1.0f, 1.0f);
    scene->addChild(s);
    s->setPosition(0, 0);
    s->setPosition(0, 50);
    Director::instance().advance(0.5);
    StreakDraws half;
    scene->visit(half, AffineTransform::identity(), 1.0f);
    ASSERT_FALSE(half.vertices.empty());
    EXPECT_NEAR(half.vertices[0].color.a, 128, 2) << "half way through its fade";
    Director::instance().advance(0.6);
    EXPECT_TRUE(s->points().empty());
    StreakDraws gone;
    scene->visit(gone, AffineTransform::identity(), 1.0f);
    EXPECT_EQ(gone.calls, 0);
}

// Both waits of 2 seconds are twice the fade time, so points that aged at all while outside the
// scene or paused would be gone. After resume, 1.1 seconds are enough to remove them.
TEST_F(MotionStreakTest, PointsAgeOnlyInTheRunningSceneAndWhileNotPaused) {
    auto s = streak();
    s->setPosition(0, 0);
    s->setPosition(0, 50);
    Director::instance().advance(2.0);
    EXPECT_EQ(recorded(*s).size(), 2u) << "not in the running scene";
    scene->addChild(s);
    s->pause();
    Director::instance().advance(2.0);
    EXPECT_EQ(recorded(*s).size(), 2u) << "paused";
    s->resume();
    Director::instance().advance(1.1);
    EXPECT_TRUE(s->points().empty());
}

// The failed picture leaves a null texture, but its name can still be asked for and the ribbon is
// still drawn, in one call without a texture.
TEST_F(MotionStreakTest, AMissingPictureGivesOneErrorLineAndAFlatRibbon) {
    auto s = MotionStreak::create(1.0f, 1.0f, 8.0f, Color3B::white(), "common/nowhere.png");
    EXPECT_EQ(captured.lines().size(), 1u);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->describeTexture(), "common/nowhere.png");
    scene->addChild(s);
    s->setPosition(0, 0);
    s->setPosition(20, 0);
    StreakDraws draws;
    scene->visit(draws, AffineTransform::identity(), 1.0f);
    EXPECT_EQ(draws.calls, 1);
    EXPECT_EQ(draws.texture, nullptr);
}

TEST_F(MotionStreakTest, TheSoftwareRendererShowsTheRibbonAlongThePath) {
    auto renderer = SdlRenderer::createHeadless(200, 200);
    ASSERT_TRUE(renderer);
    auto s = MotionStreak::create(1.0f, 1.0f, 10.0f, Color3B::white(), "particles/dot.png");
    scene->addChild(s);
    // Steps of 10 exceed the minimum segment of 1, so each position from x 20 to 180 becomes a
    // point.
    for (int x = 20; x <= 180; x += 10)
        s->setPosition(static_cast<float>(x), 100.0f);
    renderer->beginFrame();
    scene->visit(*renderer, AffineTransform::identity(), 1.0f);
    renderer->endFrame();
    const Image img = renderer->readPixels();
    // Turns y, counted from the bottom, into a row from the top and picks the third byte of the
    // pixel. In a 200 by 200 image, (170, 100) is row 99, so byte 4 * (99 * 200 + 170) + 2 =
    // 79882.
    auto blue = [&](int x, int y) { return img.pixels[4 * ((img.height - 1 - y) * img.width + x) + 2]; };
    EXPECT_GT(blue(170, 100), 200) << "the fresh end of the ribbon";
    // A stroke of 10 reaches 5 to either side of y 100: 103 lies inside it and 110 well outside.
    EXPECT_GT(blue(170, 103), 200) << "within the stroke width";
    EXPECT_EQ(blue(170, 110), 0) << "outside the stroke width";
    EXPECT_EQ(blue(10, 100), 0) << "before the first point";
}
