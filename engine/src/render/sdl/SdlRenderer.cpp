// SdlRenderer: the SDL2 software renderer behind engine::Renderer.
// Headless it draws into an off-screen surface; on the desktop into the window's surface, so
// both give the same pixels. World space is y up with the origin bottom-left; SDL is y down,
// so every vertex is flipped against the height of the current target.
// Depends on: SDL2, Texture, Image, Log.
#include "engine/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "render";
// The screen surface has no alpha, like a window surface; canvases keep their alpha.
constexpr Uint32 kScreenFormat = SDL_PIXELFORMAT_RGB888;
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32; // bytes R, G, B, A: Image's layout

// True when the first triangle maps the texture's u axis onto the target's y axis and v onto
// x: the picture is turned a quarter (or three quarters), with its edges upright.
bool isTransposed(const SDL_Vertex* v) {
    const float du1 = v[1].tex_coord.x - v[0].tex_coord.x, dv1 = v[1].tex_coord.y - v[0].tex_coord.y;
    const float du2 = v[2].tex_coord.x - v[0].tex_coord.x, dv2 = v[2].tex_coord.y - v[0].tex_coord.y;
    const float det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f)
        return false;
    const float dx1 = v[1].position.x - v[0].position.x, dy1 = v[1].position.y - v[0].position.y;
    const float dx2 = v[2].position.x - v[0].position.x, dy2 = v[2].position.y - v[0].position.y;
    // d(position)/du and d(position)/dv.
    const float xu = (dx1 * dv2 - dx2 * dv1) / det, yu = (dy1 * dv2 - dy2 * dv1) / det;
    const float xv = (dx2 * du1 - dx1 * du2) / det, yv = (dy2 * du1 - dy1 * du2) / det;
    const float eps = 1e-4f * (std::fabs(yu) + std::fabs(xv));
    return std::fabs(xu) <= eps && std::fabs(yv) <= eps && eps > 0.0f;
}

bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-3f;
}
bool samePoint(SDL_FPoint a, SDL_FPoint b) {
    return a.x == b.x && a.y == b.y;
}
bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A quad laid out as the engine's nodes emit it (corners A B C, A C D) that stands upright on
// the target with the picture upright or mirrored is drawn as a rectangle copy. SDL's own
// conversion of such triangles samples the picture one texel off past its middle, and the
// copy is exact at one texel a pixel. Returns false for any other geometry.
bool copyUprightRect(SDL_Renderer* renderer, SDL_Texture* sdlTexture, const Texture& texture,
                     const SDL_Vertex* v) {
    if (!samePoint(v[0].position, v[3].position) || !samePoint(v[2].position, v[4].position) ||
        !samePoint(v[0].tex_coord, v[3].tex_coord) || !samePoint(v[2].tex_coord, v[4].tex_coord))
        return false;
    for (int i = 1; i < 6; ++i)
        if (!sameColor(v[i].color, v[0].color))
            return false;
    const SDL_Vertex &a = v[0], &b = v[1], &c = v[2], &d = v[5];
    if (!near(a.position.y, b.position.y) || !near(b.position.x, c.position.x) ||
        !near(c.position.y, d.position.y) || !near(d.position.x, a.position.x))
        return false;
    if (!near(a.tex_coord.x, d.tex_coord.x) || !near(b.tex_coord.x, c.tex_coord.x) ||
        !near(a.tex_coord.y, b.tex_coord.y) || !near(d.tex_coord.y, c.tex_coord.y))
        return false;
    const bool aLeft = a.position.x < b.position.x;
    const bool aTop = a.position.y < d.position.y;
    const float uLeft = aLeft ? a.tex_coord.x : b.tex_coord.x, uRight = aLeft ? b.tex_coord.x : a.tex_coord.x;
    const float vTop = aTop ? a.tex_coord.y : d.tex_coord.y, vBottom = aTop ? d.tex_coord.y : a.tex_coord.y;
    const float texW = static_cast<float>(texture.image().width);
    const float texH = static_cast<float>(texture.image().height);
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(std::fmin(uLeft, uRight) * texW));
    src.y = static_cast<int>(std::lround(std::fmin(vTop, vBottom) * texH));
    src.w = static_cast<int>(std::lround(std::fabs(uRight - uLeft) * texW));
    src.h = static_cast<int>(std::lround(std::fabs(vBottom - vTop) * texH));
    // A pixel is covered when its centre lies inside the rectangle.
    const auto edge = [](float x) { return static_cast<int>(std::floor(x + 0.5f)); };
    const int x0 = edge(std::fmin(a.position.x, b.position.x)),
              x1 = edge(std::fmax(a.position.x, b.position.x));
    const int y0 = edge(std::fmin(a.position.y, d.position.y)),
              y1 = edge(std::fmax(a.position.y, d.position.y));
    if (src.w <= 0 || src.h <= 0 || x1 <= x0 || y1 <= y0)
        return true; // nothing to draw
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    const int flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(sdlTexture, a.color.r, a.color.g, a.color.b);
    SDL_SetTextureAlphaMod(sdlTexture, a.color.a);
    if (flip == 0)
        SDL_RenderCopy(renderer, sdlTexture, &src, &dst);
    else
        SDL_RenderCopyEx(renderer, sdlTexture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

// The same quad turned by a quarter or three quarters (its edges upright, the picture's u axis
// along the target's y axis), drawn as a turned rectangle copy, which is exact where SDL's
// triangles sample the picture up to a texel off.
bool copyQuarterTurn(SDL_Renderer* renderer, SDL_Texture* sdlTexture, const Texture& texture,
                     const SDL_Vertex* v) {
    if (!samePoint(v[0].position, v[3].position) || !samePoint(v[2].position, v[4].position) ||
        !samePoint(v[0].tex_coord, v[3].tex_coord) || !samePoint(v[2].tex_coord, v[4].tex_coord) ||
        !isTransposed(v))
        return false;
    for (int i = 1; i < 6; ++i)
        if (!sameColor(v[i].color, v[0].color))
            return false;
    const SDL_Vertex* corners[4] = {&v[0], &v[1], &v[2], &v[5]};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
    for (const SDL_Vertex* c : corners) {
        minX = std::fmin(minX, c->position.x), maxX = std::fmax(maxX, c->position.x);
        minY = std::fmin(minY, c->position.y), maxY = std::fmax(maxY, c->position.y);
        minU = std::fmin(minU, c->tex_coord.x), maxU = std::fmax(maxU, c->tex_coord.x);
        minV = std::fmin(minV, c->tex_coord.y), maxV = std::fmax(maxV, c->tex_coord.y);
    }
    // Direction of u along y and of v along x, from the first triangle.
    const float du1 = v[1].tex_coord.x - v[0].tex_coord.x, dv1 = v[1].tex_coord.y - v[0].tex_coord.y;
    const float du2 = v[2].tex_coord.x - v[0].tex_coord.x, dv2 = v[2].tex_coord.y - v[0].tex_coord.y;
    const float det = du1 * dv2 - du2 * dv1;
    const float dx1 = v[1].position.x - v[0].position.x, dy1 = v[1].position.y - v[0].position.y;
    const float dx2 = v[2].position.x - v[0].position.x, dy2 = v[2].position.y - v[0].position.y;
    const float yu = (dy1 * dv2 - dy2 * dv1) / det, xv = (dx2 * du1 - dx1 * du2) / det;

    const auto edge = [](float x) { return static_cast<int>(std::floor(x + 0.5f)); };
    const int x0 = edge(minX), x1 = edge(maxX), y0 = edge(minY), y1 = edge(maxY);
    const float texW = static_cast<float>(texture.image().width);
    const float texH = static_cast<float>(texture.image().height);
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(minU * texW));
    src.y = static_cast<int>(std::lround(minV * texH));
    src.w = static_cast<int>(std::lround((maxU - minU) * texW));
    src.h = static_cast<int>(std::lround((maxV - minV) * texH));
    if (src.w <= 0 || src.h <= 0 || x1 <= x0 || y1 <= y0)
        return true;
    // Turned clockwise by 90° the picture's right points down and its bottom to the left.
    const double angle = yu > 0 ? 90.0 : 270.0;
    const bool bottomToLeft = xv < 0;
    const bool flipV = angle == 90.0 ? !bottomToLeft : bottomToLeft;
    const float boxW = static_cast<float>(x1 - x0), boxH = static_cast<float>(y1 - y0);
    const SDL_FRect dst{x0 + boxW / 2 - boxH / 2, y0 + boxH / 2 - boxW / 2, boxH, boxW};
    SDL_SetTextureColorMod(sdlTexture, v[0].color.r, v[0].color.g, v[0].color.b);
    SDL_SetTextureAlphaMod(sdlTexture, v[0].color.a);
    SDL_RenderCopyExF(renderer, sdlTexture, &src, &dst, angle, nullptr,
                      flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

void sdlError(const std::string& what) {
    logError(kTag, what + ": " + SDL_GetError());
}

} // namespace

// One texture's upload to one SDL renderer, kept in the texture's backend handle. The
// renderer forgets its uploads when it goes; a texture that outlives it then holds a handle
// with no owner, which the next renderer replaces.
struct Upload {
    SdlRenderer::Impl* owner = nullptr;
    SDL_Texture* texture = nullptr;
    unsigned generation = 0;
    int width = 0;
    int height = 0;
};

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // owned only when headless
    SDL_Renderer* renderer = nullptr;
    std::unordered_set<Upload*> uploads;
    std::vector<SDL_Vertex> scratch;

    // The canvas being drawn into, if any.
    Texture* canvas = nullptr;
    SDL_Texture* canvasTarget = nullptr;

    ~Impl() {
        dropUploads();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (!window && surface)
            SDL_FreeSurface(surface);
    }

    void dropUploads() {
        for (Upload* u : uploads) {
            if (u->texture)
                SDL_DestroyTexture(u->texture);
            u->texture = nullptr;
            u->owner = nullptr;
        }
        uploads.clear();
    }

    // The window's surface is replaced when the window is resized; the renderer follows it.
    bool followWindowSurface() {
        if (!window)
            return true;
        SDL_Surface* current = SDL_GetWindowSurface(window);
        if (!current) {
            sdlError("the window has no surface");
            return false;
        }
        if (current == surface && renderer)
            return true;
        endCanvasTarget();
        dropUploads();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        surface = current;
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            sdlError("cannot make a software renderer on the window");
            return false;
        }
        return true;
    }

    int targetHeight() const {
        if (canvas)
            return canvas->image().height;
        return surface ? surface->h : 0;
    }

    SDL_Texture* textureFor(Texture* t);
    void endCanvasTarget();
};

namespace {

void releaseUpload(void* handle) {
    auto* u = static_cast<Upload*>(handle);
    if (u->owner) {
        u->owner->uploads.erase(u);
        if (u->texture)
            SDL_DestroyTexture(u->texture);
    }
    delete u;
}

} // namespace

SDL_Texture* SdlRenderer::Impl::textureFor(Texture* t) {
    const Image& image = t->image();
    if (image.empty())
        return nullptr;
    auto* u = static_cast<Upload*>(t->backendHandle());
    if (!u || u->owner != this) {
        u = new Upload();
        u->owner = this;
        uploads.insert(u);
        t->setBackendHandle(u, &releaseUpload);
    }
    if (u->texture && u->generation == t->generation())
        return u->texture;
    if (u->texture && (u->width != image.width || u->height != image.height)) {
        SDL_DestroyTexture(u->texture);
        u->texture = nullptr;
    }
    if (!u->texture) {
        u->texture =
            SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!u->texture) {
            sdlError("cannot upload the texture " + t->name());
            return nullptr;
        }
        u->width = image.width;
        u->height = image.height;
    }
    SDL_UpdateTexture(u->texture, nullptr, image.pixels.data(), image.width * 4);
    u->generation = t->generation();
    return u->texture;
}

void SdlRenderer::Impl::endCanvasTarget() {
    if (!canvasTarget)
        return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(canvasTarget);
    canvasTarget = nullptr;
    canvas = nullptr;
}

// ---- creation

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError(kTag, "a headless renderer needs a positive size, not " + std::to_string(width) + " x " +
                           std::to_string(height));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kScreenFormat);
    if (!impl->surface) {
        sdlError("cannot make the off-screen surface");
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        sdlError("cannot make the software renderer");
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(void* sdlWindow) {
    if (!sdlWindow) {
        logError(kTag, "createForWindow needs a window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = static_cast<SDL_Window*>(sdlWindow);
    if (!impl->followWindowSurface())
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

int SdlRenderer::width() const {
    return impl_->surface ? impl_->surface->w : 0;
}

int SdlRenderer::height() const {
    return impl_->surface ? impl_->surface->h : 0;
}

// ---- frames

void SdlRenderer::beginFrame() {
    impl_->endCanvasTarget();
    if (!impl_->followWindowSurface())
        return;
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl_->renderer, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(impl_->renderer);
}

void SdlRenderer::endFrame() {
    if (!impl_->renderer)
        return;
    SDL_RenderFlush(impl_->renderer);
    if (impl_->window)
        SDL_UpdateWindowSurface(impl_->window);
}

void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    if (!impl_->renderer || count < 3)
        return;
    count -= count % 3;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = impl_->textureFor(texture);
        if (!sdlTexture)
            return;
    }
    const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (sdlTexture)
        SDL_SetTextureBlendMode(sdlTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(impl_->renderer, mode);

    const float h = static_cast<float>(impl_->targetHeight());
    auto& out = impl_->scratch;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.position.x, h - v.position.y};
        out[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (sdlTexture && count == 6 &&
        (copyUprightRect(impl_->renderer, sdlTexture, *texture, out.data()) ||
         copyQuarterTurn(impl_->renderer, sdlTexture, *texture, out.data())))
        return;
    if (sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    if (sdlTexture && count == 6 && isTransposed(out.data())) {
        // SDL's software renderer turns two triangles that form an upright rectangle into a
        // rectangle copy, which can flip a picture but not turn it a quarter: a quarter-turned
        // quad that could not be copied (its corners differ in colour) is sent one triangle
        // at a time so that it stays triangles.
        SDL_RenderGeometry(impl_->renderer, sdlTexture, out.data(), 3, nullptr, 0);
        SDL_RenderGeometry(impl_->renderer, sdlTexture, out.data() + 3, 3, nullptr, 0);
        return;
    }
    SDL_RenderGeometry(impl_->renderer, sdlTexture, out.data(), static_cast<int>(count), nullptr, 0);
}

// ---- canvases

bool SdlRenderer::beginCanvas(Texture* canvas) {
    if (!canvas || impl_->canvas || !impl_->renderer)
        return false;
    const Image& image = canvas->image();
    if (image.empty())
        return false;
    SDL_Texture* target =
        SDL_CreateTexture(impl_->renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, image.width, image.height);
    if (!target) {
        sdlError("cannot make an off-screen target of " + std::to_string(image.width) + " x " +
                 std::to_string(image.height));
        return false;
    }
    // Drawing adds to what the canvas already shows. The target holds premultiplied colour
    // while it is drawn into, so that SDL's blend equation composes straight-alpha pictures
    // "over" it exactly, also where the canvas is transparent.
    std::vector<unsigned char> start = image.pixels;
    for (size_t i = 0; i < start.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            start[i + c] = static_cast<unsigned char>((start[i + c] * start[i + 3] + 127) / 255);
    SDL_UpdateTexture(target, nullptr, start.data(), image.width * 4);
    if (SDL_SetRenderTarget(impl_->renderer, target) != 0) {
        sdlError("cannot draw off-screen");
        SDL_DestroyTexture(target);
        return false;
    }
    impl_->canvas = canvas;
    impl_->canvasTarget = target;
    return true;
}

void SdlRenderer::endCanvas() {
    Texture* canvas = impl_->canvas;
    if (!canvas)
        return;
    Image result(canvas->image().width, canvas->image().height);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, kPixelFormat, result.pixels.data(),
                             result.width * 4) != 0)
        sdlError("cannot read the off-screen picture back");
    else {
        // Back to straight alpha, as every picture is kept.
        auto& px = result.pixels;
        for (size_t i = 0; i < px.size(); i += 4) {
            const unsigned a = px[i + 3];
            if (a == 0 || a == 255)
                continue;
            for (size_t c = 0; c < 3; ++c)
                px[i + c] = static_cast<unsigned char>(std::min(255u, (px[i + c] * 255u + a / 2) / a));
        }
        canvas->setImage(std::move(result));
    }
    impl_->endCanvasTarget();
}

// ---- read-back

Image SdlRenderer::readPixels() const {
    if (!impl_->renderer || !impl_->surface)
        return {};
    Image out(impl_->surface->w, impl_->surface->h);
    SDL_Texture* previous = SDL_GetRenderTarget(impl_->renderer);
    if (previous)
        SDL_SetRenderTarget(impl_->renderer, nullptr);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, kPixelFormat, out.pixels.data(), out.width * 4) != 0) {
        sdlError("cannot read the frame back");
        out = {};
    }
    if (previous)
        SDL_SetRenderTarget(impl_->renderer, previous);
    return out;
}

bool SdlRenderer::saveScreenshot(const std::string& path) const {
    Image frame = readPixels();
    if (frame.empty()) {
        logError(kTag, "no frame to write to " + path);
        return false;
    }
    return frame.savePng(path);
}

} // namespace engine
