// HeadlessDriver: the engine set up for a run with no display, and the three kinds of run.
#include "HeadlessDriver.h"

#include "CommandLine.h"
#include "InputRecorder.h"
#include "Monkey.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GlesRenderer.h"
#include "engine/Log.h"
#include "engine/RecordingBackend.h"
#include "engine/SdlRenderer.h"
#include "engine/SettingsStore.h"

#include <cmath>

#include <malloc.h>
#include <optional>

namespace tovi {

void setUpEngine(const DriverOptions& options) {
    // Images, canvases and read files of megabytes are made and dropped at screen changes (the
    // renderers' pixel buffers map themselves: PixelAllocator). Left to itself, glibc raises its
    // threshold for giving a block its own mapping past each such block freed, and later ones
    // then come from a heap that keeps what is freed: the game played through at 2340 x 1080
    // peaked 6.6 MB higher (138.4 against 131.7 MB). Blocks of a MiB or more are mapped on their
    // own, and given back when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Fixing that threshold fixes the heap's trim threshold too, at glibc's 128 KiB: the top of
    // the heap a frame's scratch lies in (Mesa's, drawing with GL ES) was then given back and
    // faulted in again every frame. The heap keeps up to twice the mapping threshold free at
    // its top, as glibc pairs the two while it adjusts them itself.
    mallopt(M_TRIM_THRESHOLD, 2 << 20);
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
    // The members outlive this body, so renderer_ still exists while the director is reset, the
    // host lets go of its nodes and the caches are emptied.
    engine::Director::reset();
    // runner_ was built on *host_, so nothing may run through it after this.
    host_.reset();
    engine::Director::instance().purgeCachedData();
    engine::AudioEngine::instance().setBackend(nullptr);
}

namespace {

// The script of a --script or --autoplay run, parsed; throws ScriptError when it cannot be had.
std::vector<ScriptCommand> loadScript(const DriverOptions& options, const GameHost& host) {
    if (options.script)
        return ScriptRunner::parse(ScriptRunner::readFile(*options.script));
    const std::string text = host.autoplayScript();
    if (text.empty())
        throw ScriptError("this program has no autoplay");
    return ScriptRunner::parse(text);
}

int runScript(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
              std::ostream& err, const Restart& restart) {
    std::vector<ScriptCommand> commands;
    try {
        commands = loadScript(options, *host);
    } catch (const ScriptError& e) {
        err << engine::oneLine(e.what()) << "\n";
        return static_cast<int>(e.status());
    }
    // The script's own starting options over the command line's (checked when parsed).
    DriverOptions run = options;
    applyStartingOptions(ScriptRunner::startingOptions(commands), run);
    std::error_code ec;
    if (run.freshData)
        std::filesystem::remove_all(run.dataDir, ec);
    if (run.autoplayDir)
        std::filesystem::create_directories(*run.autoplayDir, ec);

    ScriptStatus status = ScriptStatus::Ok;
    int restartLine = 0;
    {
        HeadlessSession session(run, std::move(host), out, err);
        ScriptRunner& runner = session.runner();
        runner.setOptionsApplied(true);
        if (run.autoplayDir)
            runner.setScreenshotFolder(*run.autoplayDir);
        std::optional<InputRecorder> recorder;
        if (run.record) {
            recorder.emplace(*run.record, err);
            recorder->start(run, run.javaShows, session.host().storedValues());
            runner.input().setRecorder(&*recorder);
        }
        status = runner.runCommands(commands, run.fromLine.value_or(1));
        restartLine = runner.restartLine();
        if (recorder) {
            runner.input().setRecorder(nullptr);
            recorder->finish();
        }
    }
    out.flush();
    if (status != ScriptStatus::Restart)
        return static_cast<int>(status);
    if (run.record) {
        err << "line " << restartLine - 1 << ": a recording cannot go on across a restart\n";
        return static_cast<int>(ScriptStatus::Malformed);
    }
    if (!restart) {
        err << "line " << restartLine - 1 << ": restart needs tovi-care --headless\n";
        return static_cast<int>(ScriptStatus::Malformed);
    }
    // The store's files are closed as at the end of a run before the next run opens them.
    engine::SettingsStore::resetInstance();
    return restart(restartLine);
}

} // namespace

int runHeadless(const DriverOptions& options, std::unique_ptr<GameHost> host, std::ostream& out,
                std::ostream& err, const Restart& restart) {
    if (options.script || options.autoplayDir)
        return runScript(options, std::move(host), out, err, restart);
    HeadlessSession session(options, std::move(host), out, err);
    int status = 0;
    if (options.monkeyEvents) {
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
