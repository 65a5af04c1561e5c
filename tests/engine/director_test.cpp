// The frame: advancing in whole frames, the stopped loop, lazy drawing, tasks handed over from
// other threads.
#include "engine/Director.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// A stub renderer that only counts begun frames stands behind tests of the frame loop, so how
// often the director draws can be read as a number. The fixture gives each test a fresh director
// running an empty scene and drawing into that stub. Tests then move time by hand with advance or
// step and check the frame count, scheduled callbacks or the order of queued work.
class CountingRenderer : public Renderer {
public:
    void beginFrame() override { ++frames; }
    void endFrame() override {}
    void drawTriangles(Texture*, const Vertex*, size_t, BlendMode) override {}
    int frames = 0;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        Director::instance().setRenderer(&renderer);
    }
    // The renderer is a fixture member that dies after this runs, so the director that was given
    // its address is reset here first.
    void TearDown() override {
        scene = nullptr;
        Director::reset();
    }
    CountingRenderer renderer;
    RefPtr<Scene> scene;
};

} // namespace

TEST_F(DirectorTest, AdvanceRunsWholeFramesOfTheFrameInterval) {
    Director::instance().advance(0.5);
    // Half a second at 1/60 s a frame gives 0.5 * 60 = 30 frames, each drawn once.
    EXPECT_EQ(Director::instance().getFrameCount(), 30u);
    EXPECT_NEAR(Director::instance().getTotalTime(), 0.5, 1e-9);
    EXPECT_EQ(renderer.frames, 30);
}

TEST_F(DirectorTest, AStoppedFrameLoopDoesNothing) {
    int ticks = 0;
    // An interval of 0 asks for a call on every frame, so ticks counts the frames that reached the
    // scene.
    scene->schedule([&](float) { ++ticks; }, "tick", 0.0f);
    Director::instance().stopAnimation();
    Director::instance().advance(0.5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(renderer.frames, 0);
    Director::instance().startAnimation();
    Director::instance().advance(0.1);
    // 0.1 s is 6 frames; the 0.5 s passed while stopped is not caught up, which would have given
    // 36.
    EXPECT_EQ(ticks, 6);
}

TEST_F(DirectorTest, LazyDrawingDrawsOnlyTheFrameThatIsAskedFor) {
    Director::instance().setLazyDrawing(true);
    Director::instance().advance(1.0);
    EXPECT_EQ(renderer.frames, 0);
    Director::instance().drawPendingFrame();
    // The second call finds no new frame to show and draws nothing.
    Director::instance().drawPendingFrame();
    EXPECT_EQ(renderer.frames, 1);
    Director::instance().step(1.0 / 60.0);
    Director::instance().drawPendingFrame();
    EXPECT_EQ(renderer.frames, 2);
}

TEST_F(DirectorTest, ATaskHandedFromAnotherThreadRunsOnTheGameThreadAtTheStartOfTheNextFrame) {
    Director& director = Director::instance();
    director.step(1.0 / 60);
    std::vector<std::string> order;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("touch");
        return false;
    };
    director.getEventDispatcher().addEventListenerWithFixedPriority(listener.get(), 1);
    // The touch is queued before the task, yet the task is expected first, so the order checked
    // below cannot come from the order of queuing.
    director.queueTouch(TouchPhase::Began, 0, {5, 5});
    bool otherIsGameThread = true;
    std::thread other([&] {
        otherIsGameThread = director.isGameThread();
        director.runOnGameThread(
            [&] { order.push_back(director.isGameThread() ? "task" : "task off the game thread"); });
    });
    // Joining first makes the other thread's write to otherIsGameThread visible here, and puts the
    // task in the queue before the next step.
    other.join();
    EXPECT_FALSE(otherIsGameThread);
    EXPECT_TRUE(director.isGameThread());
    EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
    director.step(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "touch"}));
    // The listener's callback refers to the local order vector, so it must leave the dispatcher
    // before this test returns.
    director.getEventDispatcher().removeEventListener(listener.get());
}
