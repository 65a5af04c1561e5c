// One frame of 2,000 nodes, each running a sequence of moves, scales and rotations.
#include "engine/Actions.h"
#include "engine/Director.h"

#include <benchmark/benchmark.h>

using namespace engine;

// Times one Director::step over a scene of 2,000 animated nodes in rows of 100, with the building
// of the scene kept outside the measured loop.
static void BM_FrameOf2000AnimatedNodes(benchmark::State& state) {
    Director::reset();
    auto scene = Scene::create();
    Director::instance().runWithScene(scene);
    for (int i = 0; i < 2000; ++i) {
        auto n = Node::create();
        n->setContentSize({32, 32});
        n->setPosition(static_cast<float>(i % 100) * 10.0f, static_cast<float>(i / 100) * 30.0f);
        scene->addChild(n);
        // Each cycle lasts 2.4 seconds and undoes its own move, scale and rotation, so the nodes
        // don't drift however many steps are measured.
        n->runAction(forever(seq(MoveBy::create(0.5, {20, 0}), ScaleTo::create(0.3, 1.5f),
                                 RotateTo::create(0.4, 90), MoveBy::create(0.5, {-20, 0}),
                                 ScaleTo::create(0.3, 1.0f), RotateTo::create(0.4, 0))));
    }
    for (auto _ : state)
        Director::instance().step(1.0 / 60.0);
    // Gives up the local reference before the director is reset.
    scene = nullptr;
    Director::reset();
}
BENCHMARK(BM_FrameOf2000AnimatedNodes)->Unit(benchmark::kMicrosecond);
