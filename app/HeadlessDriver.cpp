// HeadlessDriver: the engine set up for a run with no display, and the three kinds of run.
#include "HeadlessDriver.h"

#include "Monkey.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GlesRenderer.h"
#include "engine/RecordingBackend.h"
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
    HeadlessServices(ScriptRunner& runner, engine::Renderer* renderer)
        : runner_(runner), renderer_(renderer) {}
    void advance(double seconds) override {
        runner_.frames(std::lround(seconds / ScriptRunner::kFrameSeconds));
    }
    bool screenshot(const std::filesystem::path& file) override {
        engine::Director::instance().drawPendingFrame();
        return renderer_ && renderer_->saveScreenshot(file.string());
    }

private:
    ScriptRunner& runner_;
    engine::Renderer* renderer_;
};

} // namespace

namespace {

std::unique_ptr<engine::Renderer> makeRenderer(const DriverOptions& options) {
    setUpEngine(options);
    if (options.renderer == RendererKind::Gles)
        return engine::GlesRenderer::createHeadless(options.width, options.height);
    return engine::SdlRenderer::createHeadless(options.width, options.height);
}

} // namespace

HeadlessSession::HeadlessSession(const DriverOptions& options, std::unique_ptr<GameHost> host,
                                 std::ostream& out, std::ostream& err)
    : renderer_(makeRenderer(options)), host_(std::move(host)), runner_(*host_, out, err) {
    engine::Director::instance().setRenderer(renderer_.get());
    // Nobody watches a headless run: frames are drawn only when a screenshot asks for one.
    engine::Director::instance().setLazyDrawing(true);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingBackend>());
    runner_.setScreenshotWriter([this](const std::filesystem::path& file, std::string& error) {
        if (!renderer_) {
            error = "the renderer could not be made";
            return false;
        }
        engine::Director::instance().drawPendingFrame();
        if (!renderer_->saveScreenshot(file.string())) {
            error = "the picture could not be written";
            return false;
        }
        return true;
    });
    host_->configure(options);
    host_->launch();
}

HeadlessSession::~HeadlessSession() {
    engine::Director::reset();
    host_.reset();
    engine::Director::instance().purgeCachedData();
    engine::AudioEngine::instance().setBackend(nullptr);
}

bool HeadlessSession::autoplay(const std::filesystem::path& dir) {
    HeadlessServices services(runner_, renderer_.get());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return host_->autoplay(dir, services);
}

int runHeadless(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
                std::ostream& err) {
    HeadlessSession session(options, std::move(host), out, err);
    int status = 0;
    if (options.autoplayDir) {
        if (!session.autoplay(*options.autoplayDir)) {
            err << "autoplay into " << options.autoplayDir->string() << " did not complete\n";
            status = 2;
        }
    } else if (options.script) {
        status = static_cast<int>(session.runner().runFile(*options.script));
    } else if (options.monkeyEvents) {
        Monkey monkey(session.host(), session.runner(), options.monkeySeed);
        try {
            monkey.run(*options.monkeyEvents, out, err);
            session.runner().printState();
        } catch (const ScriptError& e) {
            err << "monkey: an event could not run: " << e.what() << "\n";
            status = 2;
        }
    } else {
        session.runner().frames(std::lround(options.seconds.value_or(0.0) / ScriptRunner::kFrameSeconds));
        session.runner().printState();
    }
    out.flush();
    return status;
}

} // namespace tovi
