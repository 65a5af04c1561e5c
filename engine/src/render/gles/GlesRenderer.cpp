// GlesRenderer: frames, canvases and read-back on OpenGL ES 2.
// A frame's draws are recorded as they come (render/FrameRecord) and sent when the frame ends:
// one vertex buffer upload, then one glDrawArrays for each run of consecutive draws that share
// a texture and a blend. Before a texture that waiting draws may sample is uploaded again, or
// a canvas is drawn into, the draws that wait are sent. A frame that draws what the one before
// drew is not sent: the frame's framebuffer still holds it, and a window shows it still (a
// window resized is shown the frame again). A frame whose draws differ from the last one's in
// a few of them is drawn again only in the boxes where those lie, old places and new.
// Depends on: GlesContext, GlesProgram, GlesTextures, FrameRecord, Raster (unpremultiply).
#include "engine/GlesRenderer.h"

#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/Texture.h"
#include "render/FrameRecord.h"
#include "render/Raster.h"
#include "render/gles/GlesContext.h"
#include "render/gles/GlesProgram.h"
#include "render/gles/GlesTextures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "render";

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "?";
}

// The two programs of a target: the tint made at each pixel, and at each corner.
struct Programs {
    detail::GlesProgram perPixel;
    detail::GlesProgram perCorner;

    bool build(detail::GlesProgram::Target target) {
        return perPixel.build(target, detail::GlesProgram::Tint::PerPixel) &&
               perCorner.build(target, detail::GlesProgram::Tint::PerCorner);
    }
    void setView(float sx, float sy, float ox, float oy) const {
        for (const detail::GlesProgram* p : {&perPixel, &perCorner}) {
            glUseProgram(p->id());
            p->setView(sx, sy, ox, oy);
        }
    }
    // The program for triangles that are each of one colour (`flat`), or not.
    const detail::GlesProgram& forRun(bool flat) const { return flat ? perCorner : perPixel; }
};

} // namespace

struct GlesRenderer::Impl {
    std::unique_ptr<detail::GlesContext> context;
    detail::GlesTextures textures;
    Programs toScreen;
    Programs toCanvas;
    GLuint vertexBuffer = 0;
    int width = 0;
    int height = 0;
    // Headless: the frame is this framebuffer's texture. A window draws into its own.
    GLuint frameTexture = 0;
    GLuint frameBuffer = 0;
    bool blits = false;  // GL ES 3: frames go to the window by glBlitFramebuffer
    bool direct = false; // the window keeps what is drawn in it: frames are drawn there
    bool errorReported = false;

    // The frame: its record, how many of its draws were sent, whether its clear waits.
    detail::FrameRecord frame;
    size_t sent = 0;
    bool clearPending = false;
    bool inFrame = false;
    bool frameWhole = false;
    // The frame the screen holds, when known.
    detail::FrameRecord shown;
    bool shownKnown = false;
    int presentedWidth = 0; // the window's drawable when a frame was last presented
    int presentedHeight = 0;

    // The boxes of the frame's draws, while it is drawn again in boxes.
    std::vector<detail::FrameRecord::Box> drawBoxes;

    // The canvas being drawn into and its draws that wait.
    Texture* canvas = nullptr;
    detail::FrameRecord canvasDraws;

    ~Impl() {
        if (!context || !context->makeCurrent())
            return;
        textures.collect();
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (frameBuffer)
            glDeleteFramebuffers(1, &frameBuffer);
        if (frameTexture)
            glDeleteTextures(1, &frameTexture);
    }

    bool start(int w, int h) {
        if (!context->makeCurrent())
            return false;
        textures.start();
        if (!toScreen.build(detail::GlesProgram::Target::Screen) ||
            !toCanvas.build(detail::GlesProgram::Target::Canvas))
            return false;
        if (w > textures.maxSize() || h > textures.maxSize()) {
            logError(kTag, "a frame of " + std::to_string(w) + " x " + std::to_string(h) +
                               " is larger than GL ES takes here");
            return false;
        }
        width = w;
        height = h;
        blits = glString(GL_VERSION).rfind("OpenGL ES 3", 0) == 0;
        glGenBuffers(1, &vertexBuffer);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    bool makeFrame() {
        glGenTextures(1, &frameTexture);
        glBindTexture(GL_TEXTURE_2D, frameTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            return true;
        logError(kTag, "GL ES cannot draw into a frame of " + std::to_string(width) + " x " +
                           std::to_string(height));
        return false;
    }

    void reportErrors() {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR || errorReported)
            return;
        errorReported = true;
        logError(kTag, "GL ES reported error 0x" + std::to_string(e) + " while drawing");
    }

    // Where the frame shows in the window's drawable (GL's y up), and the drawable's size.
    struct Viewport {
        int x, y, w, h, drawableW, drawableH;
    };
    Viewport windowViewport(int dw, int dh) const {
        if (dw == width && dh == height)
            return {0, 0, width, height, dw, dh};
        const Rect fit = fitFrameInWindow({static_cast<float>(width), static_cast<float>(height)},
                                          {static_cast<float>(dw), static_cast<float>(dh)});
        const int x = static_cast<int>(std::lround(fit.minX())),
                  y = static_cast<int>(std::lround(fit.minY()));
        const int w = static_cast<int>(std::lround(fit.size.width)),
                  h = static_cast<int>(std::lround(fit.size.height));
        return {x, dh - y - h, w, h, dw, dh};
    }

    // Where the frame is drawn: its own framebuffer whole, or the window where it shows.
    Viewport frameViewport() const {
        int dw = width, dh = height;
        if (!direct || !context->drawableSize(dw, dh))
            return {0, 0, width, height, width, height};
        return windowViewport(dw, dh);
    }

    // Shows the frame in the window: a copy of the frame, scaled to fit. GL ES 3 copies it
    // with a blit (Mesa copies the memory when nothing is scaled); GL ES 2 draws its texture.
    void present(int dw, int dh) {
        const Viewport v = windowViewport(dw, dh);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_BLEND);
        if (v.w != dw || v.h != dh) {
            glViewport(0, 0, dw, dh);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (blits) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
            glBlitFramebuffer(0, 0, width, height, v.x, v.y, v.x + v.w, v.y + v.h, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            context->present();
            return;
        }
        glViewport(v.x, v.y, v.w, v.h);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        const Color4B white{};
        // The frame's texel rows run from its bottom row up, as it was drawn.
        const Vertex quad[6] = {{{0, 0}, white, {0, 0}}, {{w, 0}, white, {1, 0}}, {{w, h}, white, {1, 1}},
                                {{0, 0}, white, {0, 0}}, {{w, h}, white, {1, 1}}, {{0, h}, white, {0, 1}}};
        const detail::GlesProgram& asTheyAre = toCanvas.forRun(true); // texels as they are
        glUseProgram(asTheyAre.id());
        asTheyAre.setView(2.0f / w, 2.0f / h, -1.0f, -1.0f);
        sendVertices(quad, 6);
        glBindTexture(GL_TEXTURE_2D, frameTexture);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        context->present();
    }

    void sendVertices(const Vertex* vertices, size_t count) {
        using detail::GlesProgram;
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
                     GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(GlesProgram::kPosition);
        glEnableVertexAttribArray(GlesProgram::kColor);
        glEnableVertexAttribArray(GlesProgram::kUv);
        glVertexAttribPointer(GlesProgram::kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glVertexAttribPointer(GlesProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glVertexAttribPointer(GlesProgram::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    }

    // Sends draws [from, end) of `record`, vertices first, then a call for each run of one
    // texture and one blend.
    void sendDraws(const detail::FrameRecord& record, size_t from, const Programs& programs) {
        const auto& draws = record.draws();
        if (from >= draws.size())
            return;
        const size_t base = draws[from].first;
        sendVertices(record.vertices().data() + base, record.vertices().size() - base);
        drawRuns(record, from, base, programs);
    }

    // Whether `count` vertices of `draw` from `first` on replace what lies under them: opaque
    // texels at full opacity, which blending would read the target for nothing.
    bool replaces(const detail::FrameRecord::Draw& draw, const Vertex* first, size_t count) const {
        const detail::GlesTextures::Upload* u = draw.texture ? textures.find(*draw.texture) : nullptr;
        return draw.blend == BlendMode::Alpha && (!draw.texture || (u && u->opaque)) &&
               std::all_of(first, first + count, [](const Vertex& x) { return x.color.a == 255; });
    }

    // The calls for draws [from, end) of `record`, whose vertices from `base` on were sent.
    // With `within`, only the draws whose boxes (`boxes`, one a draw) overlap it.
    void drawRuns(const detail::FrameRecord& record, size_t from, size_t base, const Programs& programs,
                  const detail::FrameRecord::Box* within = nullptr,
                  const std::vector<detail::FrameRecord::Box>* boxes = nullptr) {
        const auto& draws = record.draws();
        auto wanted = [&](size_t i) { return !within || (*boxes)[i].overlaps(*within); };
        for (size_t i = from; i < draws.size();) {
            if (!wanted(i)) {
                ++i;
                continue;
            }
            const detail::FrameRecord::Draw& d = draws[i];
            size_t count = d.count, next = i + 1;
            while (next < draws.size() && draws[next].identity == d.identity &&
                   draws[next].blend == d.blend && wanted(next))
                count += draws[next++].count;
            const detail::GlesTextures::Upload* u = d.texture ? textures.find(*d.texture) : nullptr;
            glBindTexture(GL_TEXTURE_2D, u ? u->texture : textures.white());
            const Vertex* v = record.vertices().data() + d.first;
            if (replaces(d, v, count))
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
            if (d.blend == BlendMode::Additive)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(programs.forRun(eachTriangleOfOneColour(v, count)).id());
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first - base), static_cast<GLsizei>(count));
            i = next;
        }
    }

    static bool eachTriangleOfOneColour(const Vertex* v, size_t count) {
        for (size_t i = 0; i + 2 < count; i += 3)
            if (!(v[i].color == v[i + 1].color) || !(v[i].color == v[i + 2].color))
                return false;
        return true;
    }

    // The last of the frame's draws that fills all of `box` with opaque texels (nothing drawn
    // before it shows there), or the draws' count for none.
    size_t lastCover(const detail::FrameRecord::Box& box,
                     const std::vector<detail::FrameRecord::Box>& boxes) const {
        const auto& draws = frame.draws();
        for (size_t i = draws.size(); i-- > 0;)
            if (boxes[i].overlaps(box) && frame.fillsBox(i, box) &&
                replaces(draws[i], frame.vertices().data() + draws[i].first, draws[i].count))
                return i;
        return draws.size();
    }

    // Sends the frame's clear and its draws that wait into the frame. With `boxes`, the frame
    // holds the one before, and only the boxes are drawn again.
    void sendFrame(const std::vector<detail::FrameRecord::Box>* boxes = nullptr) {
        if (!clearPending && sent == frame.draws().size())
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        const Viewport v = frameViewport();
        if (clearPending && (v.w != v.drawableW || v.h != v.drawableH)) {
            glViewport(0, 0, v.drawableW, v.drawableH);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glViewport(v.x, v.y, v.w, v.h);
        toScreen.setView(2.0f / static_cast<float>(width), 2.0f / static_cast<float>(height), -1.0f, -1.0f);
        const Color4B c = frame.clearColor();
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        if (boxes)
            sendBoxes(*boxes);
        else {
            if (clearPending)
                glClear(GL_COLOR_BUFFER_BIT);
            sendDraws(frame, sent, toScreen);
        }
        clearPending = false;
        sent = frame.draws().size();
        shownKnown = false;
    }

    // Draws the frame again in each box, in a pass of its own: the scissor keeps every pixel
    // as a whole frame fills it. A box that a draw fills with opaque texels starts with that
    // draw, neither cleared nor drawn under it.
    void sendBoxes(const std::vector<detail::FrameRecord::Box>& boxes) {
        const auto& draws = frame.draws();
        drawBoxes.clear();
        for (size_t i = 0; i < draws.size(); ++i)
            drawBoxes.push_back(frame.boxOf(i, width, height));
        if (!draws.empty())
            sendVertices(frame.vertices().data(), frame.vertices().size());
        glEnable(GL_SCISSOR_TEST);
        for (const auto& b : boxes) {
            glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            const size_t from = lastCover(b, drawBoxes);
            if (from == draws.size())
                glClear(GL_COLOR_BUFFER_BIT);
            drawRuns(frame, from == draws.size() ? 0 : from, 0, toScreen, &b, &drawBoxes);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Sends the canvas's draws that wait into its framebuffer.
    void sendCanvas() {
        if (!canvas || canvasDraws.draws().empty())
            return;
        detail::GlesTextures::Upload* u = textures.find(*canvas);
        if (!u || !u->framebuffer)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, u->framebuffer);
        glViewport(0, 0, u->width, u->height);
        // The canvas's first texel row is its picture's top row: world y up runs to row 0.
        toCanvas.setView(2.0f / static_cast<float>(u->width), -2.0f / static_cast<float>(u->height), -1.0f,
                         1.0f);
        sendDraws(canvasDraws, 0, toCanvas);
        canvasDraws.start({});
    }

    // Whatever waits, before GL texels that it may sample change.
    void sendWaiting() {
        if (canvas)
            sendCanvas();
        else
            sendFrame();
    }

    detail::GlesTextures::Upload* uploaded(Texture& texture) {
        return textures.upload(texture, [this] {
            sendWaiting();
            // A canvas's draws are sent; so are the frame's, which may sample the same texels.
            if (canvas)
                sendFrame();
        });
    }
};

// ---- creation

GlesRenderer::GlesRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlesRenderer::~GlesRenderer() = default;

std::unique_ptr<GlesRenderer> GlesRenderer::createHeadless(int width, int height) {
    if (!acceptsFrameSize(width, height))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->context = detail::GlesContext::surfaceless();
    if (!impl->context || !impl->start(width, height) || !impl->makeFrame())
        return nullptr;
    return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

void GlesRenderer::prepareWindow() {
    detail::GlesContext::prepareWindow();
}

std::unique_ptr<GlesRenderer> GlesRenderer::createForWindow(void* sdlWindow) {
    auto impl = std::make_unique<Impl>();
    impl->context = detail::GlesContext::forWindow(sdlWindow);
    int w = 0, h = 0;
    if (!impl->context || !impl->context->drawableSize(w, h) || !impl->start(w, h))
        return nullptr;
    impl->direct = impl->context->keepsDrawing();
    if (!impl->direct && !impl->makeFrame())
        return nullptr;
    return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

int GlesRenderer::width() const {
    return impl_->width;
}

int GlesRenderer::height() const {
    return impl_->height;
}

std::string GlesRenderer::description() const {
    if (!impl_->context->makeCurrent())
        return {};
    return glString(GL_VERSION) + ", " + glString(GL_RENDERER);
}

unsigned long long GlesRenderer::uploadedTexels() const {
    return impl_->textures.sentTexels();
}

// ---- frames

void GlesRenderer::beginFrame() {
    if (impl_->canvas)
        endCanvas();
    if (!impl_->context->makeCurrent())
        return;
    impl_->textures.collect();
    impl_->frame.start(getClearColor());
    impl_->sent = 0;
    impl_->clearPending = true;
    impl_->inFrame = impl_->frameWhole = true;
}

void GlesRenderer::endFrame() {
    Impl& m = *impl_;
    if (!m.context->makeCurrent())
        return;
    int dw = 0, dh = 0;
    const bool window = m.context->drawableSize(dw, dh);
    const bool resized = window && (dw != m.presentedWidth || dh != m.presentedHeight);
    const bool whole = m.inFrame && m.frameWhole && m.sent == 0 && m.clearPending && m.shownKnown;
    const bool same = whole && !redrawRequested() && m.frame.sameAs(m.shown);
    // Drawn in the window itself, a frame scaled into a resized window is drawn whole.
    const bool scaled = m.direct && window && (dw != m.width || dh != m.height);
    if (!same || (m.direct && resized)) {
        // Over the frame before, only where the draws that changed lie.
        const auto boxes = whole && !same && !scaled && !redrawRequested()
                               ? m.frame.changedBoxes(m.shown, m.width, m.height)
                               : std::nullopt;
        m.sendFrame(boxes ? &*boxes : nullptr);
        if (!same)
            countDrawnFrame();
        // A headless frame is drawn when it ends (Mesa fills it in threads of its own otherwise).
        if (!window)
            glFinish();
    }
    m.clearPending = false;
    if (window && (!same || resized)) {
        if (m.direct)
            m.context->present();
        else
            m.present(dw, dh);
        m.presentedWidth = dw;
        m.presentedHeight = dh;
    }
    m.reportErrors();
    if (m.inFrame && m.frameWhole) {
        m.shown.keepForComparing(m.frame);
        m.shownKnown = true;
    }
    m.frame.start(getClearColor());
    m.sent = 0;
    m.inFrame = false;
}

void GlesRenderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    Impl& m = *impl_;
    count -= count % 3;
    if (count == 0 || !m.context->makeCurrent())
        return;
    // A canvas is not drawn into itself.
    if (texture && (texture == m.canvas || !m.uploaded(*texture)))
        return;
    if (m.canvas) {
        m.canvasDraws.add(texture, vertices, count, blend);
        return;
    }
    if (!m.inFrame)
        m.frameWhole = m.shownKnown = false; // drawn over whatever the screen holds
    m.frame.add(texture, vertices, count, blend);
}

// ---- canvases

bool GlesRenderer::beginCanvas(Texture* canvas) {
    Impl& m = *impl_;
    if (!canvas || m.canvas || !m.context->makeCurrent())
        return false;
    detail::GlesTextures::Upload* u = m.uploaded(*canvas);
    if (!u || !m.textures.framebufferOf(*u))
        return false;
    // The frame's waiting draws go first: the canvas may be drawn in them.
    m.sendFrame();
    m.canvas = canvas;
    m.canvasDraws.start({});
    return true;
}

void GlesRenderer::endCanvas() {
    Impl& m = *impl_;
    Texture* canvas = m.canvas;
    if (!canvas || !m.context->makeCurrent())
        return;
    m.sendCanvas();
    m.canvas = nullptr;
    detail::GlesTextures::Upload* u = m.textures.find(*canvas);
    if (!u)
        return;
    // Back into the image, in straight alpha as every picture is kept. The GL texture holds
    // the same picture, premultiplied: it needs no upload.
    std::vector<uint32_t> words(static_cast<size_t>(u->width) * u->height);
    glBindFramebuffer(GL_FRAMEBUFFER, u->framebuffer);
    glReadPixels(0, 0, u->width, u->height, GL_RGBA, GL_UNSIGNED_BYTE, words.data());
    Image result(u->width, u->height);
    detail::unpremultiply(words.data(), words.size(), result.pixels.data());
    canvas->setImage(std::move(result));
    u->generation = canvas->generation();
    u->opaque = false;
    m.reportErrors();
}

// ---- read-back

Image GlesRenderer::readPixels() const {
    Impl& m = *impl_;
    if (!m.context->makeCurrent())
        return {};
    if (m.canvas)
        m.sendCanvas();
    m.sendFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, m.frameBuffer);
    // Drawn in a resized window, the frame is read as it shows there.
    const Impl::Viewport v = m.frameViewport();
    Image upsideDown(v.w, v.h);
    glReadPixels(v.x, v.y, v.w, v.h, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.pixels.data());
    // GL's rows run bottom to top.
    Image out(v.w, v.h);
    const size_t stride = static_cast<size_t>(v.w) * 4;
    for (int y = 0; y < v.h; ++y)
        std::copy_n(upsideDown.pixels.data() + static_cast<size_t>(v.h - 1 - y) * stride, stride,
                    out.pixels.data() + static_cast<size_t>(y) * stride);
    for (size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    m.reportErrors();
    return out;
}

} // namespace engine
