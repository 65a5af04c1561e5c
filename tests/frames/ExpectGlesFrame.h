// expectGlesFrameMatches: a stream drawn by the GL ES renderer (headless, on Mesa) must match
// the software renderer's frame within FrameMatch's tolerance; when it does not, the two and
// their difference are written into the differences folder, whose path the failure names.
#pragma once

#include "DrawStream.h"
#include "FrameMatch.h"

#include "engine/GlesRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace frames {

inline void expectGlesFrameMatches(const DrawStream& stream, const std::string& name) {
    auto gles = engine::GlesRenderer::createHeadless(stream.width, stream.height);
    ASSERT_TRUE(gles) << "no GL ES renderer on EGL's surfaceless platform (Mesa's libegl-mesa0)";
    Replay onGles(stream, std::move(gles));
    onGles.draw();
    const engine::Image reference = replay(stream);
    const engine::Image drawn = onGles.frame();
    const FrameMatch match = matchFrames(reference, drawn);
    if (!match.close()) {
        const auto file = writeDifference(reference, drawn, TOVI_DIFFERENCES_DIR, name);
        ADD_FAILURE() << name << ": " << match.describe()
                      << "; software, GL ES and where they differ: " << file;
    }
}

} // namespace frames
