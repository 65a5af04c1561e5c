// A small game host for the driver's tests: named roots over a tree the test builds, a state
// line the test sets, and the host calls recorded.
#pragma once

#include "GameHost.h"
#include "ScriptRunner.h"

#include "engine/Director.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tovi::test {

// A view class the ClassName roots can find; its UI node is its child "ui" when it has one.
class PanelView : public engine::Node {
public:
    std::string className() const override { return "PanelView"; }
};

class TestHost : public GameHost {
public:
    void configure(const DriverOptions&) override {}
    void launch() override {}
    engine::Node* resolveRoot(std::string_view root) override {
        auto it = roots.find(std::string(root));
        return it == roots.end() ? nullptr : it->second;
    }
    engine::Node* uiNodeOf(engine::Node* view) override {
        engine::Node* ui = view->getChildByName("ui");
        return ui ? ui : view;
    }
    nlohmann::ordered_json state() override { return stateFields; }
    void onStateReported() override {
        ++reports;
        stateFields["java"] = nlohmann::ordered_json::array();
    }
    bool javaCallback(std::string_view name) override {
        calls.emplace_back(name);
        return name == "onRewardVideoSuccess";
    }
    void enterBackground() override { calls.emplace_back("background"); }
    void enterForeground() override { calls.emplace_back("foreground"); }

    std::map<std::string, engine::Node*> roots;
    nlohmann::ordered_json stateFields = nlohmann::ordered_json::object();
    std::vector<std::string> calls;
    int reports = 0;
};

// A fresh director with a running scene, a host whose roots the test adds, and a runner
// writing into strings.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = engine::Scene::create();
        scene->setContentSize({1024, 680});
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override { engine::Director::reset(); }

    // Adds a child of that name (and size, position) under `parent`.
    engine::Node* add(engine::Node* parent, const std::string& name, int z = 0, engine::Size size = {},
                      engine::Vec2 at = {}) {
        auto n = engine::Node::create();
        n->setName(name);
        n->setContentSize(size);
        n->setPosition(at);
        parent->addChild(n, z);
        return n.get();
    }

    ScriptStatus run(const std::string& script) {
        out.str("");
        err.str("");
        ScriptRunner runner(host, out, err);
        return runner.run(script);
    }

    unsigned long long frames() const { return engine::Director::instance().getFrameCount(); }

    engine::RefPtr<engine::Scene> scene;
    TestHost host;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace tovi::test
