// GlesProgram: the shaders and their programs.
#include "render/gles/GlesProgram.h"

#include "engine/Log.h"

#include <string>

namespace engine::detail {

namespace {

constexpr const char* kTag = "render";

// The colour's bytes times their alpha / 255, rounded: the factors the software renderer
// scales a premultiplied texel by.
constexpr const char* kTintOf = R"(
vec4 tintOf(vec4 color) {
    vec4 c = floor(color * 255.0 + 0.5);
    return vec4(floor(c.rgb * c.a / 255.0 + 0.5), c.a) / 255.0;
}
)";

// TINT_PER_CORNER is defined before this for that kind of tint.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec4 u_view;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_position * u_view.xy + u_view.zw, 0.0, 1.0);
#ifdef TINT_PER_CORNER
    v_color = tintOf(a_color);
#else
    v_color = a_color;
#endif
    v_uv = a_uv;
}
)";

// The texel read at full precision where the processor has it: read at medium precision,
// llvmpipe converts every texel to half floats and back. TEXEL_TIMES_TINT is defined before
// this for each target, TINT_PER_CORNER for that kind of tint.
constexpr const char* kFragmentShader = R"(
varying vec4 v_color;
varying vec2 v_uv;
void main() {
#ifdef TINT_PER_CORNER
    vec4 tint = v_color;
#else
    vec4 tint = tintOf(v_color);
#endif
    vec4 texel = texture2D(u_texture, v_uv);
    gl_FragColor = TEXEL_TIMES_TINT;
}
)";

constexpr const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
uniform highp sampler2D u_texture;
#else
precision mediump float;
uniform sampler2D u_texture;
#endif
)";

GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logError(kTag, std::string("GL ES refuses a shader: ") + log);
    glDeleteShader(shader);
    return 0;
}

} // namespace

bool GlesProgram::build(Target target, Tint tint) {
    // Screen: the texel's words read as B, G, R, A bytes are put in order. Canvas: the tint is
    // put in the texel's order instead, so the result keeps the texels' layout.
    const std::string product = target == Target::Screen ? "texel.bgra * tint" : "texel * tint.bgra";
    const std::string kind = tint == Tint::PerCorner ? "#define TINT_PER_CORNER\n" : "";
    const GLuint vs = compile(GL_VERTEX_SHADER, kind + kTintOf + kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kind + "#define TEXEL_TIMES_TINT (" + product + ")\n" +
                                                      kFragmentPrecision + kTintOf + kFragmentShader);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kColor, "a_color");
    glBindAttribLocation(program_, kUv, "a_uv");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        logError(kTag, std::string("GL ES cannot link the shaders: ") + log);
        return false;
    }
    view_ = glGetUniformLocation(program_, "u_view");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    return true;
}

GlesProgram::~GlesProgram() {
    if (program_)
        glDeleteProgram(program_);
}

void GlesProgram::setView(float sx, float sy, float ox, float oy) const {
    glUniform4f(view_, sx, sy, ox, oy);
}

} // namespace engine::detail
