// HeadlessDriver: the engine set up for a run with no display, and the three kinds of run.
#include "HeadlessDriver.h"

#include "ScriptRunner.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/RecordingAudioBackend.h"
#include "engine/SdlRenderer.h"
#include "engine/SettingsStore.h"

#include <cmath>

namespace tovi {

void setUpEngine(const DriverOptions& options) {
    auto& director = engine::Director::instance();
    director.setWinSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    director.setAnimationInterval(ScriptRunner::kFrameSeconds);
    auto& files = engine::FileUtils::instance();
    files.setDefaultPath(options.assetsDir);
    if (!options.dataDir.empty())
        files.setWritablePath(options.dataDir);
    // The store opens again on first use, under the writable path just set.
    engine::SettingsStore::resetInstance();
}

namespace {

class HeadlessServices : public GameHost::Services {
public:
    HeadlessServices(ScriptRunner& runner, engine::SdlRenderer* renderer)
        : runner_(runner), renderer_(renderer) {}
    void advance(double seconds) override {
        runner_.frames(std::lround(seconds / ScriptRunner::kFrameSeconds));
    }
    bool screenshot(const std::filesystem::path& file) override {
        return renderer_ && renderer_->saveScreenshot(file.string());
    }

private:
    ScriptRunner& runner_;
    engine::SdlRenderer* renderer_;
};

} // namespace

int runHeadless(const DriverOptions& options, std::unique_ptr<GameHost> hostOwner, std::ostream& out,
                std::ostream& err) {
    GameHost& host = *hostOwner;
    setUpEngine(options);
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createHeadless(options.width, options.height);
    auto& director = engine::Director::instance();
    director.setRenderer(renderer.get());
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingBackend>());

    ScriptRunner runner(host, out, err);
    runner.setScreenshotWriter([&](const std::filesystem::path& file, std::string& error) {
        if (!renderer) {
            error = "the software renderer could not be made";
            return false;
        }
        if (!renderer->saveScreenshot(file.string())) {
            error = "the picture could not be written";
            return false;
        }
        return true;
    });

    host.configure(options);
    host.launch();

    int status = 0;
    if (options.autoplayDir) {
        HeadlessServices services(runner, renderer.get());
        std::error_code ec;
        std::filesystem::create_directories(*options.autoplayDir, ec);
        if (!host.autoplay(*options.autoplayDir, services)) {
            err << "autoplay into " << options.autoplayDir->string() << " did not complete\n";
            status = 2;
        }
    } else if (options.script) {
        status = static_cast<int>(runner.runFile(*options.script));
    } else {
        runner.frames(std::lround(options.seconds.value_or(0.0) / ScriptRunner::kFrameSeconds));
        runner.printState();
    }
    out.flush();

    engine::Director::reset();
    hostOwner.reset();
    engine::Director::instance().purgeCachedData();
    engine::AudioEngine::instance().setBackend(nullptr);
    return status;
}

} // namespace tovi
