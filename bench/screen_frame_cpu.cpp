// screen_frame_cpu WxH software|gles [--changed]: the processor time one frame of each game
// screen costs to draw (the scene's draws and the renderer's work, the frame's logic left
// out), on the main thread and in the whole process: with GL ES on Mesa the pixels are filled
// by Mesa's own threads, which the process time counts and the main thread's does not. Each
// frame is drawn in full (as if it had changed), or with --changed as a window draws it: not
// at all when it draws what the frame before drew, and by GL ES only where its draws changed
// when they changed in a few places. A headless GL ES frame is finished when it ends.
// Prints one line a screen: name, main thread µs, whole process µs, a frame.
#include "GameHost.h"
#include "HeadlessDriver.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"

#include <engine/Director.h>
#include <engine/Renderer.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    char x = 0;
    const bool changed = argc == 4 && std::string(argv[3]) == "--changed";
    std::istringstream size(argc == 3 || changed ? argv[1] : "");
    if (!(size >> width >> x >> height) || x != 'x' ||
        (std::string(argv[2]) != "software" && std::string(argv[2]) != "gles")) {
        std::cerr << "usage: screen_frame_cpu WxH software|gles [--changed]\n";
        return 2;
    }
    tovi::DriverOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.assetsDir = TOVI_ASSET_DIR;
    options.renderer =
        std::string(argv[2]) == "gles" ? tovi::RendererKind::Gles : tovi::RendererKind::Software;
    options.dataDir =
        std::filesystem::temp_directory_path() / ("tovi-frame-cpu-" + std::to_string(::getpid()));
    tovi::wireHostedGame();
    std::ostringstream quiet;
    tovi::HeadlessSession session(options, tovi::makeGameHost(), quiet, std::cerr);
    engine::Renderer* renderer = session.renderer();
    if (!renderer)
        return 1;
    auto& director = engine::Director::instance();
    director.advance(3.0);
    const std::pair<CURRENTSCENE, const char*> screens[] = {
        {HOME_SCENE, "home"},           {MAP_SCENE, "map"},
        {FEED_SCENE, "feeding"},        {DENTAL_SCENE, "dental"},
        {TREATMENT_SCENE, "treatment"}, {DRESS_SCENE, "dress-up"},
        {SHOW_SCENE, "show"},           {TROPHY_SCENE, "trophies"}};
    constexpr int kFrames = 240;
    for (const auto& [scene, name] : screens) {
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        ToviScreenManager::getInstance()->changeScene(scene, true);
        director.advance(2.5);
        double thread = 0, process = 0;
        for (int i = -20; i < kFrames; ++i) {
            director.step(director.getAnimationInterval());
            if (!changed)
                renderer->redrawNextFrame();
            const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID), p0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
            director.drawPendingFrame();
            if (i >= 0) {
                thread += seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
                process += seconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
            }
        }
        std::printf("%s %.1f %.1f\n", name, thread / kFrames * 1e6, process / kFrames * 1e6);
    }
    return 0;
}
