// Fuzz target: the picture loader. The input is a picture file (PNG, JPEG or anything else). It
// is decoded as an image, as the texture cache's readers do; straight into pixel words, which
// must give the same pixels; and drawn by the software renderer, which decodes it into its
// upload and premultiplies it there, as it does the pictures of the pack.
#include "FuzzFile.h"

#include "engine/Image.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"

#include <cstring>
#include <memory>

namespace {

engine::SdlRenderer& renderer() {
    static const std::unique_ptr<engine::SdlRenderer> r = engine::SdlRenderer::createHeadless(1, 1);
    return *r;
}

// The picture drawn over the one-pixel frame, so that the renderer uploads it whole.
void draw(engine::Texture& texture) {
    const engine::Vertex quad[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                    {{2, 0}, {255, 255, 255, 255}, {1, 0}},
                                    {{0, 2}, {255, 255, 255, 255}, {0, 1}}};
    renderer().beginFrame();
    renderer().drawTriangles(&texture, quad, 3, engine::BlendMode::Alpha);
    renderer().endFrame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::write("fuzzed.png", data, size);
    const engine::Image image = engine::Image::fromFile(file);
    if (!image.empty() && image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        __builtin_trap();
    if (std::optional<engine::Image::Encoded> read = engine::Image::readFile(file)) {
        engine::PixelWords words;
        const bool decoded = engine::Image::decodeInto(*read, words, nullptr);
        if (decoded != !image.empty() ||
            (decoded && (words.size() * 4 != image.pixels.size() ||
                         std::memcmp(words.data(), image.pixels.data(), image.pixels.size()) != 0)))
            __builtin_trap();
        const engine::RefPtr<engine::Texture> texture = engine::Texture::fromFile(std::move(*read), 1);
        draw(*texture);
    }
    engine::forgetReportedErrors();
    return 0;
}
