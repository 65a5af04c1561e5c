// Renderer: what every backend shares.
#include "engine/Renderer.h"

#include "engine/Log.h"

namespace engine {

bool Renderer::saveScreenshot(const std::string& path) const {
    const Image frame = readPixels();
    if (frame.empty()) {
        logError("render", "no frame to write to " + path);
        return false;
    }
    return frame.savePng(path);
}

} // namespace engine
