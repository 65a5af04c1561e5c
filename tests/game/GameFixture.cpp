// GameFixture: a game a test; the next test's game starts in the same process as a first one.
#include "GameFixture.h"

#include "HeadlessDriver.h"
#include "NodePath.h"
#include "economy/ToviLockManager.h"
#include "game/GameWiring.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/JavaBridge.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviSoundManager.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/SdlRenderer.h>

#include <algorithm>

#include <unistd.h>

namespace {
// The director gets only a raw pointer to this renderer, so it has to stay owned here from boot()
// until TearDown() has dropped the host.
std::unique_ptr<engine::SdlRenderer> renderer;
}

// Fills `options` without using them yet, so a test can still change them before it calls boot().
void GameFixture::SetUp() {
    wireGame();
    dataDir = std::filesystem::temp_directory_path() /
              ("tovi-game-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The path holds the process id and the test's name but not its suite, so a leftover of the
    // same name must go, or the game would start from old data.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    options.headless = true;
    options.assetsDir = TOVI_ASSET_DIR;
    options.dataDir = dataDir / "data";
    options.picturesDir = dataDir / "pictures";
}

// Undoes boot() backwards: the runner was made on *host, so it goes before it. Without a boot()
// the pointers are null and the resets do nothing.
void GameFixture::TearDown() {
    runner.reset();
    host.reset();
    renderer.reset();
    std::filesystem::remove_all(dataDir);
}

// The renderer and the recording backend are in place before the host launches, so sounds of the
// very first screen are recorded too.
void GameFixture::boot() {
    tovi::setUpEngine(options);
    renderer = engine::SdlRenderer::createHeadless(options.width, options.height);
    engine::Director::instance().setRenderer(renderer.get());
    engine::Director::instance().setLazyDrawing(true);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingBackend>());
    host = tovi::makeGameHost();
    host->configure(options);
    runner = std::make_unique<tovi::ScriptRunner>(*host, out, err);
    host->launch();
}

void GameFixture::advance(double seconds) {
    // Rounds to whole frames at 60 a second: 0.25 gives 15 and 1.0 / 60 gives 1. Anything under
    // half a frame runs none.
    runner->frames(std::lround(seconds * 60.0));
}

void GameFixture::run(const std::string& script) {
    const auto status = runner->run(script);
    // A failed assertion leaves only this method; the calling test goes on.
    ASSERT_EQ(status, tovi::ScriptStatus::Ok) << script << "\n" << err.str() << out.str();
}

void GameFixture::tap(const std::string& point) {
    run("tap " + point);
}

void GameFixture::drag(const std::string& from, const std::string& to, int steps, double seconds) {
    run("drag " + from + " " + to + " " + std::to_string(steps) + " " + std::to_string(seconds));
}

engine::Node* GameFixture::find(const std::string& path) {
    return tovi::NodePath::parse(path).find(*host);
}

nlohmann::ordered_json GameFixture::state() {
    return host->state();
}

std::vector<std::string> GameFixture::dialogs() {
    std::vector<std::string> out;
    // Kept in a variable because a loop straight over state()["dialogs"] would outlive the
    // temporary it reads.
    const auto now = state();
    for (const auto& c : now["dialogs"])
        if (c != "Node")
            out.push_back(c);
    return out;
}

std::vector<std::string> GameFixture::javaCalls() {
    auto* java = dynamic_cast<DesktopJavaBridge*>(&javaBridge());
    return java ? java->takeCalls() : std::vector<std::string>{};
}

engine::RecordingBackend& GameFixture::audio() {
    // Throws std::bad_cast if boot() has not installed the recording backend.
    return dynamic_cast<engine::RecordingBackend&>(engine::AudioEngine::instance().backend());
}

void GameFixture::openStepFromMap(CURRENTSCENE scene) {
    boot();
    advance(3.0);
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(1.3);
    ToviScreenManager::getInstance()->changeScene(scene, true);
    advance(2.2);
}

bool GameFixture::looping(const std::string& name) {
    const auto& loops = ToviSoundManager::getInstance()->getLoopEffects();
    return std::any_of(loops.begin(), loops.end(), [&](const auto& loop) { return loop.name == name; });
}

std::vector<std::string> GameFixture::effects() {
    std::vector<std::string> out;
    const auto& calls = audio().calls();
    // Starts where the last call stopped and then marks other operations as seen too. With 5 calls
    // seen and 8 now, it looks at indexes 5 to 7.
    for (size_t i = audioSeen_; i < calls.size(); ++i)
        if (calls[i].op == "playEffect")
            out.push_back(calls[i].name);
    audioSeen_ = calls.size();
    return out;
}

std::string GameFixture::point(engine::Vec2 p) {
    std::ostringstream out;
    // The stream writes six significant digits, so 1024.567 becomes 1024.57.
    out << p.x << "," << p.y;
    return out.str();
}

engine::Vec2 GameFixture::worldOf(const engine::Node* node) {
    // A position is relative to the parent, so the parent converts it; without one it already
    // counts as world space.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

engine::Node* addLockedToy(int tag, engine::Vec2 at) {
    auto node = engine::Node::create();
    node->setName("wanju");
    node->setTag(tag);
    node->setContentSize({80, 80});
    node->setPosition(at);
    ToviUiLayer::getInstance()->addChild(node);
    ToviLockManager::getInstance()->addNodeLock(node.get());
    // The layer holds the node once the local reference ends, so the pointer lasts only while the
    // toy stays there.
    return node.get();
}

bool has(const nlohmann::ordered_json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
