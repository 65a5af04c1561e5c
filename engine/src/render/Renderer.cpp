// Renderer: what every backend shares.
#include "engine/Renderer.h"

#include "engine/Log.h"

namespace engine {

// A refusal is logged here, so a caller such as GlesRenderer::createHeadless just returns null; 0
// x 600 fails, 1 x 1 passes.
bool Renderer::acceptsFrameSize(int width, int height) {
    if (width > 0 && height > 0)
        return true;
    logError("render", "a renderer needs a positive size, not " + std::to_string(width) + " x " +
                           std::to_string(height));
    return false;
}

bool Renderer::saveScreenshot(const std::string& path) const {
    const Image frame = readPixels();
    // GlesRenderer::readPixels returns a default Image when its context cannot be made current;
    // stopping here leaves the file at path untouched.
    if (frame.empty()) {
        logError("render", "no frame to write to " + path);
        return false;
    }
    return frame.savePng(path);
}

} // namespace engine
