// GameFixture: boots the game headless with the real asset pack, a fresh data directory,
// the recording audio backend and the recording stand-in of the Java side. Interactions go
// through the script language, so tests read like the e2e scripts: tap("@ui:start").
#pragma once

#include "GameHost.h"
#include "ScriptRunner.h"
#include "shell/ToviScreenManager.h"

#include <engine/RecordingBackend.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class DesktopJavaBridge;

class GameFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Starts the game: call once per test, after changing `options`.
    void boot();
    void advance(double seconds);
    // Runs script lines; fails the test when they do not all run.
    void run(const std::string& script);
    void tap(const std::string& point);
    void drag(const std::string& from, const std::string& to, int steps = 20, double seconds = 0.5);
    engine::Node* find(const std::string& path);
    nlohmann::ordered_json state();
    // Classes of the views on the UI layer (the open dialogs), bottom first; plain nodes left out.
    std::vector<std::string> dialogs();

    // Java methods called since the last look, in order.
    std::vector<std::string> javaCalls();
    // Boots the game and opens a care step from the step map, which hides the next button.
    void openStepFromMap(CURRENTSCENE scene);
    // Whether the sound manager is playing that effect in a loop.
    bool looping(const std::string& name);
    // Effects started since the last look, in order.
    std::vector<std::string> effects();
    engine::RecordingBackend& audio();

    // A window point as the script language writes it ("X,Y").
    static std::string point(engine::Vec2 p);
    // The node's position in world (window) space.
    static engine::Vec2 worldOf(const engine::Node* node);

    tovi::DriverOptions options;
    std::filesystem::path dataDir;
    std::unique_ptr<tovi::GameHost> host;
    std::unique_ptr<tovi::ScriptRunner> runner;
    std::ostringstream out, err;

private:
    size_t audioSeen_ = 0;
};

// A toy node named "wanju" with a lock, on the UI layer (where its actions run while the home
// screen shows): the item the buy and reward-video dialogs open.
engine::Node* addLockedToy(int tag, engine::Vec2 at = {});

// Whether a list of the state line ("dialogs", "java", ...) holds that item.
bool has(const nlohmann::ordered_json& list, const std::string& item);
