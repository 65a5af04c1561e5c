// GlesProgram: the two shaders and their program.
#include "render/gles/GlesProgram.h"

#include "engine/Log.h"

#include <string>

namespace engine::detail {

namespace {

constexpr const char* kTag = "render";

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform vec4 u_view;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_position * u_view.xy + u_view.zw, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_uv;
}
)";

// TEXEL_TIMES_TINT is defined before this for each target.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    // The colour in bytes (interpolated between corners), its channels times its alpha / 255
    // rounded: the factors the software renderer scales a premultiplied texel by.
    vec4 c = floor(v_color * 255.0 + 0.5);
    vec4 tint = vec4(floor(c.rgb * c.a / 255.0 + 0.5), c.a) / 255.0;
    vec4 texel = texture2D(u_texture, v_uv);
    gl_FragColor = TEXEL_TIMES_TINT;
}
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

bool GlesProgram::build(Target target) {
    // Screen: the texel's words read as B, G, R, A bytes are put in order. Canvas: the tint is
    // put in the texel's order instead, so the result keeps the texels' layout.
    const std::string product = target == Target::Screen ? "texel.bgra * tint" : "texel * tint.bgra";
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs =
        compile(GL_FRAGMENT_SHADER, "#define TEXEL_TIMES_TINT (" + product + ")\n" + kFragmentShader);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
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
    position_ = glGetAttribLocation(program_, "a_position");
    color_ = glGetAttribLocation(program_, "a_color");
    uv_ = glGetAttribLocation(program_, "a_uv");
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
