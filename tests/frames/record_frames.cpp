// record_frames: boots the game headless at a size and records the draw calls of one frame
// of each screen as a DrawStream, with the hash of the frame that the current renderer draws
// from it: the fixtures of frame_tests. The recorded frames are those of the renderer as it
// is when they are recorded, so record them again only when a change means to alter pictures.
//   record_frames ASSET_DIR OUT_DIR WIDTH HEIGHT
#include "DrawStream.h"

#include "GameHost.h"
#include "HeadlessDriver.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviScreenManager.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/RecordingBackend.h>
#include <engine/SdlRenderer.h>
#include <engine/Texture.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Passes every call on to the software renderer and keeps a copy of it.
class RecordingRenderer : public engine::Renderer {
public:
    RecordingRenderer(engine::SdlRenderer& inner, frames::DrawStream& stream)
        : inner_(inner), stream_(stream) {}
    void beginFrame() override {
        inner_.beginFrame();
        stream_.calls.clear();
        stream_.pictures.clear();
        index_.clear();
    }
    void endFrame() override { inner_.endFrame(); }
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, size_t count,
                       engine::BlendMode blend) override {
        inner_.drawTriangles(texture, vertices, count, blend);
        frames::DrawCall call;
        call.blend = blend;
        call.vertices.assign(vertices, vertices + count);
        if (texture) {
            auto [it, added] = index_.try_emplace(texture, static_cast<int>(stream_.pictures.size()));
            if (added) {
                stream_.pictures.push_back(texture->image());
                // Held, so that no later texture can take its address and its picture's index.
                held_.emplace_back(texture);
            }
            call.picture = it->second;
        }
        stream_.calls.push_back(std::move(call));
    }

private:
    engine::SdlRenderer& inner_;
    frames::DrawStream& stream_;
    std::map<engine::Texture*, int> index_;
    std::vector<engine::RefPtr<engine::Texture>> held_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: record_frames ASSET_DIR OUT_DIR WIDTH HEIGHT\n");
        return 2;
    }
    tovi::wireHostedGame();
    const std::filesystem::path out = argv[2];
    tovi::DriverOptions options;
    options.headless = true;
    options.assetsDir = argv[1];
    options.width = std::atoi(argv[3]);
    options.height = std::atoi(argv[4]);
    options.dataDir = std::filesystem::temp_directory_path() / ("tovi-frames-" + std::to_string(::getpid()));
    tovi::setUpEngine(options);
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingBackend>());
    auto screen = engine::SdlRenderer::createHeadless(options.width, options.height);
    frames::DrawStream stream;
    RecordingRenderer recorder(*screen, stream);
    auto host = tovi::makeGameHost();
    host->configure(options);
    host->launch();
    auto& director = engine::Director::instance();
    director.advance(3.0);
    director.setRenderer(&recorder);
    int failures = 0;
    for (CURRENTSCENE scene : {HOME_SCENE, MAP_SCENE, FEED_SCENE, DENTAL_SCENE, TREATMENT_SCENE, DRESS_SCENE,
                               SHOW_SCENE, TROPHY_SCENE}) {
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        ToviScreenManager::getInstance()->changeScene(scene, true);
        director.advance(1.3);
        director.step(1.0 / 60.0);
        stream.width = options.width;
        stream.height = options.height;
        const engine::Image replayed = frames::replay(stream);
        stream.frameHash = frames::hashFrame(replayed);
        if (stream.frameHash != frames::hashFrame(screen->readPixels()))
            std::fprintf(stderr, "record_frames: %s: the replayed frame differs from the game's\n",
                         sceneName(scene));
        const std::string name = std::string(sceneName(scene)) + "-" + std::to_string(options.width) + "x" +
                                 std::to_string(options.height);
        if (!frames::writeStream(stream, out, name)) {
            std::fprintf(stderr, "record_frames: cannot write %s into %s\n", name.c_str(), out.c_str());
            ++failures;
        } else {
            std::printf("%s: %zu draw calls, %zu pictures\n", name.c_str(), stream.calls.size(),
                        stream.pictures.size());
        }
    }
    director.setRenderer(nullptr);
    std::filesystem::remove_all(options.dataDir);
    return failures ? 1 : 0;
}
