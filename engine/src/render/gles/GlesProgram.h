// GlesProgram: a shader program the GL ES renderer draws with. Vertices come as the engine's
// Vertex (world position, colour bytes, texture coordinates); a texel is tinted as the
// software renderer tints it (the colour's bytes times its alpha, rounded to bytes, times the
// premultiplied texel). Textures hold premultiplied 0xAARRGGBB words as RGBA bytes (B, G, R,
// A in memory): drawing to the screen reads them swizzled; drawing to a canvas writes the same
// layout back, so that canvases can be drawn and read like any other texture.
// Depends on: GL ES 2.
#pragma once

#include <GLES2/gl2.h>

namespace engine::detail {

class GlesProgram {
public:
    enum class Target { Screen, Canvas };
    // Where the tint is made: at each pixel, from the colour between the corners, or once at
    // each corner, which gives the same for a triangle whose corners share one colour and
    // costs a renderer on the processor (Mesa's llvmpipe) about a third less a pixel.
    enum class Tint { PerPixel, PerCorner };
    // Compiles and links; false (reported) when GL refuses.
    bool build(Target target, Tint tint);
    ~GlesProgram();

    GLuint id() const { return program_; }
    // The world-to-clip mapping: clip = position × (sx, sy) + (ox, oy).
    void setView(float sx, float sy, float ox, float oy) const;
    // Every program takes the vertices at the same attribute places, so that one vertex
    // buffer serves them all.
    static constexpr GLuint kPosition = 0, kColor = 1, kUv = 2;

private:
    GLuint program_ = 0;
    GLint view_ = -1;
};

} // namespace engine::detail
