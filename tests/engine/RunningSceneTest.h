// RunningSceneTest: a fresh director running one scene with one plain node in it, and a way
// to run whole frames; the fixture of the tests of timed behaviour.
#pragma once

#include "engine/Director.h"

#include <gtest/gtest.h>

inline constexpr double kFrame = 1.0 / 60.0;

class RunningSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        node = nullptr;
        scene = nullptr;
        engine::Director::reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().step(kFrame);
    }
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> node;
};
