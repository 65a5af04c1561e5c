// SdlRenderer: the engine's renderer on SDL2 surfaces.
// Every frame is filled into one off-screen SDL surface (0x00RRGGBB) by the engine's own
// triangle filler (render/Raster); a window gets that surface blitted onto its own surface at
// the end of the frame, so the headless and the desktop pictures are the same pixels.
// SDL_RenderGeometry on SDL's software renderer was measured at about 55 ms for a frame of
// 500 turned, blended sprites (its triangle blitter takes a per-pixel slow path for blended,
// tinted textures); the filler here does the same frame within the 8 ms budget.
// A frame that draws what the frame before drew is neither filled nor shown again; a window is
// given only the boxes of a frame where its draws changed. The clear and the draws of a frame
// wait until the frame is shown or read (or a texture they use is uploaded again), and are then
// filled in order but for the pixels that later draws cover opaquely (render/Occlusion): a
// full-screen background under the rest is copied only where it shows. Canvases are drawn into
// a premultiplied copy of their pixels at once, which becomes their upload at the end (their
// straight image is read back from it when asked for).
// Depends on: SDL2 (surfaces, window), Raster, Occlusion, Texture, Image, Log.
#include "engine/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture.h"
#include "render/DrawnArea.h"
#include "render/FrameRecord.h"
#include "render/Occlusion.h"
#include "render/Raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "render";
constexpr Uint32 kScreenFormat = SDL_PIXELFORMAT_RGB888;

void sdlError(const std::string& what) {
    logError(kTag, what + ": " + SDL_GetError());
}

SDL_Surface* makeScreen(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kScreenFormat);
    if (!s)
        sdlError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " frame");
    return s;
}

// A texture's pixels in the filler's premultiplied words, kept in the texture's backend handle
// and converted again when the texture's generation changes.
struct Upload {
    // Marks handles made here (the engine has this one backend; the mark guards against a
    // handle left by anything else).
    static constexpr uint32_t kMagic = 0x70564f54;
    uint32_t magic = kMagic;
    unsigned generation = 0;
    int width = 0;
    int height = 0;
    PixelWords texels;
    detail::RowRuns runs;
    detail::ColumnTexels columns; // made when a quarter-turned row first needs them
};

void releaseUpload(void* handle) {
    delete static_cast<Upload*>(handle);
}

Upload* uploadOf(const Texture& texture) {
    auto* u = static_cast<Upload*>(texture.backendHandle());
    return u && u->magic == Upload::kMagic ? u : nullptr;
}

// Whether the texture's upload holds its pixels as they are now.
bool isUploaded(const Texture& texture) {
    const Upload* u = uploadOf(texture);
    return u && u->generation == texture.generation() && !u->texels.empty();
}

// Uploads the texture's pixels if its upload is not of the current generation; null texels
// when its image cannot be had. Once uploaded, the texture may let its CPU image go.
detail::RasterTexture uploaded(Texture& texture) {
    Upload* u = uploadOf(texture);
    if (!isUploaded(texture)) {
        if (!u) {
            u = new Upload();
            texture.setBackendHandle(u, &releaseUpload);
        }
        // Decoded (or copied) straight into the upload and premultiplied row by row there.
        if (!texture.pixelsInto(u->texels, &detail::premultiplyInPlace)) {
            u->texels.clear();
            return {};
        }
        u->width = texture.pixelWidth();
        u->height = texture.pixelHeight();
        u->runs = detail::findRowRuns(u->texels.data(), u->width, u->height);
        u->columns = {};
        u->generation = texture.generation();
        texture.uploaded();
    }
    return {u->texels.data(), u->width, u->height, &u->runs, &u->columns};
}

// Whether triangles within a target of width × height surely change none of its pixels: all
// of them fully transparent, of no area (a node at scale 0) or wholly beside the target. Such a
// draw needs no upload, so a picture that waits hidden is not decoded before it shows. Corners
// that are not finite leave it to the filler (which draws nothing of their triangles alone).
bool drawsNothing(const Vertex* vertices, size_t count, int width, int height) {
    bool transparent = true;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y))
            return false;
        transparent = transparent && v.color.a == 0;
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return transparent || !(minX < maxX && minY < maxY) || maxX <= 0 || maxY <= 0 ||
           minX >= static_cast<float>(width) || minY >= static_cast<float>(height);
}

} // namespace

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* screen = nullptr;

    // The canvas being drawn into, if any, and its premultiplied pixels (of the size it had
    // when the drawing began).
    Texture* canvas = nullptr;
    PixelWords canvasPixels;
    int canvasWidth = 0;
    int canvasHeight = 0;

    // The frame's clear and draws wait until the frame is shown or read: then the pixels that
    // later draws cover opaquely are left out of the clear and of every draw under them. The
    // record holds the draws' textures (so that their uploads stay) and `texels` their uploads;
    // draws from `filled` on wait.
    bool clearPending = false;
    detail::FrameRecord frame;
    std::vector<detail::RasterTexture> texels;
    size_t filled = 0;
    detail::Occlusion occlusion;
    detail::DrawnArea drawn; // where the waiting draws reach

    // The frame the screen holds, when it is known: a frame that draws the same is neither
    // filled nor shown again.
    detail::FrameRecord shown;
    bool shownKnown = false;
    bool inFrame = false;
    bool frameWhole = false; // the frame was begun, and every draw of it was made inside it
    bool skipped = false;    // the frame is the one the screen holds
    int presentedWidth = 0;  // the window's size when a frame was last shown in it
    int presentedHeight = 0;

    ~Impl() {
        if (screen)
            SDL_FreeSurface(screen);
    }

    detail::RasterTarget screenTarget() const {
        if (!screen)
            return {};
        return {static_cast<uint32_t*>(screen->pixels), screen->w, screen->h, screen->pitch / 4};
    }

    void defer(Texture* texture, const detail::RasterTexture& uploadedTexels, const Vertex* vertices,
               size_t count, BlendMode blend) {
        if (!inFrame)
            frameWhole = shownKnown = false; // drawn over whatever the screen holds
        frame.add(texture, vertices, count, blend);
        texels.push_back(uploadedTexels);
    }

    // Fills the clear and the draws that wait, each but for what later ones cover; nothing when
    // the whole frame is the one the screen holds.
    void settle(bool redraw = false) {
        const detail::RasterTarget target = screenTarget();
        const std::vector<detail::FrameRecord::Draw>& draws = frame.draws();
        if (!target.pixels || (!clearPending && filled == draws.size()))
            return;
        if (clearPending && filled == 0 && inFrame && frameWhole && shownKnown && !redraw &&
            frame.sameAs(shown)) {
            clearPending = false;
            filled = draws.size();
            skipped = true;
            return;
        }
        shownKnown = skipped = false;
        const Vertex* vertices = frame.vertices().data();
        occlusion.reset(target.height);
        for (size_t i = filled; i < draws.size(); ++i) {
            const detail::FrameRecord::Draw& d = draws[i];
            detail::addCover(occlusion, target, texels[i], vertices + d.first, d.count, d.blend,
                             static_cast<int>(i - filled));
        }
        occlusion.finish();
        if (clearPending) {
            clearPending = false;
            findDrawnArea(target, draws, vertices);
            clearFrame(target);
        }
        for (size_t i = filled; i < draws.size(); ++i) {
            const detail::FrameRecord::Draw& d = draws[i];
            detail::fillTriangles(target, texels[i], vertices + d.first, d.count, d.blend, &occlusion,
                                  static_cast<int>(i - filled));
        }
        filled = draws.size();
    }

    void begin(Color4B clearColor) {
        frame.start(clearColor);
        texels.clear();
        filled = 0;
        clearPending = screen != nullptr;
        inFrame = frameWhole = true;
        skipped = false;
    }

    // Settles the frame; returns whether it is the one the screen held already.
    bool end(Color4B clearColor, bool redraw) {
        settle(redraw);
        const bool same = inFrame && skipped;
        if (inFrame && frameWhole) {
            shown.keepForComparing(frame);
            shownKnown = true;
        }
        frame.start(clearColor);
        texels.clear();
        filled = 0;
        inFrame = false;
        return same;
    }

    // Marks where the waiting draws' vertices reach (a pixel more all round, for rounding).
    void findDrawnArea(const detail::RasterTarget& target,
                       const std::vector<detail::FrameRecord::Draw>& draws, const Vertex* vertices) {
        drawn.reset(target.width, target.height);
        for (size_t k = filled; k < draws.size(); ++k) {
            const detail::FrameRecord::Draw& d = draws[k];
            if (d.count == 0)
                continue;
            Vec2 low = vertices[d.first].position, high = low;
            for (size_t i = d.first; i < d.first + d.count; ++i) {
                const Vec2 p = vertices[i].position;
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
            }
            // Rows count down from the top; y counts up from the bottom.
            const float h = static_cast<float>(target.height);
            drawn.add(low.x - 1, h - high.y - 1, high.x + 1, h - low.y + 1);
        }
    }

    // Fills the clear colour into every pixel that no waiting draw covers. Rows that nothing
    // covers go by bands of rows alike: SDL fills the blocks no draw reaches, with stores that
    // stream past the caches; the blocks draws blend onto get plain stores, which leave them in
    // the caches for those blends.
    void clearFrame(const detail::RasterTarget& target) {
        const Color4B c = frame.clearColor();
        const Uint32 colour = SDL_MapRGB(screen->format, c.r, c.g, c.b);
        auto row = [&](int y) { return target.pixels + static_cast<size_t>(y) * target.pitch; };
        for (int y = 0; y < target.height;) {
            if (occlusion.covers(y, -1)) {
                occlusion.visible(y, 0, target.width, -1, [&](int a, int b) {
                    detail::fillPixels(row(y) + a, static_cast<size_t>(b - a), colour);
                });
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < target.height && !occlusion.covers(end, -1) && drawn.sameAsAbove(end))
                ++end;
            drawn.forEachPiece(y, [&](int x0, int x1, bool reached) {
                if (!reached) {
                    SDL_Rect block{x0, y, x1 - x0, end - y};
                    SDL_FillRect(screen, &block, colour);
                    return;
                }
                for (int k = y; k < end; ++k)
                    detail::fillPixels(row(k) + x0, static_cast<size_t>(x1 - x0), colour);
            });
            y = end;
        }
    }
};

// ---- a frame in a resized window

Rect fitFrameInWindow(Size frame, Size window) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0)
        return {};
    const float scale = std::min(window.width / frame.width, window.height / frame.height);
    const Size shown = frame * scale;
    return {(window.width - shown.width) * 0.5f, (window.height - shown.height) * 0.5f, shown.width,
            shown.height};
}

// ---- creation

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    if (!acceptsFrameSize(width, height))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->screen = makeScreen(width, height);
    if (!impl->screen)
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(void* sdlWindow) {
    if (!sdlWindow) {
        logError(kTag, "createForWindow needs a window");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = static_cast<SDL_Window*>(sdlWindow);
    int w = 0, h = 0;
    SDL_GetWindowSize(impl->window, &w, &h);
    impl->screen = makeScreen(w, h);
    if (!impl->screen)
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

int SdlRenderer::width() const {
    return impl_->screen ? impl_->screen->w : 0;
}

int SdlRenderer::height() const {
    return impl_->screen ? impl_->screen->h : 0;
}

// ---- frames

void SdlRenderer::beginFrame() {
    if (impl_->canvas)
        endCanvas();
    // Whatever the last frame left waiting, the clear would hide.
    impl_->begin(getClearColor());
}

void SdlRenderer::endFrame() {
    Impl& m = *impl_;
    // A window that shows the frame before is given only the boxes where the draws changed.
    std::optional<std::vector<detail::FrameRecord::Box>> boxes;
    if (m.window && m.screen && m.inFrame && m.frameWhole && m.shownKnown && m.filled == 0 &&
        !redrawRequested())
        boxes = m.frame.changedBoxes(m.shown, m.screen->w, m.screen->h);
    const bool same = m.end(getClearColor(), redrawRequested());
    if (!same)
        countDrawnFrame();
    if (!m.window || !m.screen)
        return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m.window, &windowWidth, &windowHeight);
    const bool resized = windowWidth != m.presentedWidth || windowHeight != m.presentedHeight;
    // A window of another size than at the last present shows the frame anew, scaled.
    if (same && !resized)
        return;
    m.presentedWidth = windowWidth;
    m.presentedHeight = windowHeight;
    SDL_Surface* shown = SDL_GetWindowSurface(m.window);
    if (!shown) {
        sdlError("the window has no surface");
        return;
    }
    SDL_Surface* frame = m.screen;
    int blitted = 0;
    if (shown->w == frame->w && shown->h == frame->h && boxes && !resized) {
        std::vector<SDL_Rect> rects;
        for (const auto& b : *boxes) {
            SDL_Rect r{b.x0, frame->h - b.y1, b.x1 - b.x0, b.y1 - b.y0}; // rows from the top
            blitted |= SDL_BlitSurface(frame, &r, shown, &r);
            rects.push_back(r);
        }
        if (blitted != 0 ||
            (!rects.empty() &&
             SDL_UpdateWindowSurfaceRects(m.window, rects.data(), static_cast<int>(rects.size())) != 0))
            sdlError("cannot show the frame in the window");
        return;
    }
    if (shown->w == frame->w && shown->h == frame->h) {
        blitted = SDL_BlitSurface(frame, nullptr, shown, nullptr);
    } else {
        const Rect fit = fitFrameInWindow({static_cast<float>(frame->w), static_cast<float>(frame->h)},
                                          {static_cast<float>(shown->w), static_cast<float>(shown->h)});
        SDL_Rect to{static_cast<int>(std::lround(fit.minX())), static_cast<int>(std::lround(fit.minY())),
                    static_cast<int>(std::lround(fit.size.width)),
                    static_cast<int>(std::lround(fit.size.height))};
        SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
        blitted = SDL_BlitScaled(frame, nullptr, shown, &to);
    }
    if (blitted != 0 || SDL_UpdateWindowSurface(impl_->window) != 0)
        sdlError("cannot show the frame in the window");
}

void SdlRenderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    count -= count % 3;
    if (count == 0)
        return;
    const int targetWidth = impl_->canvas ? impl_->canvasWidth : width();
    const int targetHeight = impl_->canvas ? impl_->canvasHeight : height();
    if (drawsNothing(vertices, count, targetWidth, targetHeight))
        return;
    detail::RasterTexture tex;
    if (texture) {
        if (texture->empty())
            return;
        // Uploading again replaces the texels that draws waiting for the frame may sample.
        if (!isUploaded(*texture))
            impl_->settle();
        tex = uploaded(*texture);
        if (!tex.texels)
            return;
    }
    if (impl_->canvas) {
        const detail::RasterTarget target{impl_->canvasPixels.data(), impl_->canvasWidth, impl_->canvasHeight,
                                          impl_->canvasWidth};
        detail::fillTriangles(target, tex, vertices, count, blend);
        return;
    }
    if (impl_->screen)
        impl_->defer(texture, tex, vertices, count, blend);
}

// ---- canvases

bool SdlRenderer::beginCanvas(Texture* canvas) {
    if (!canvas || impl_->canvas || canvas->empty())
        return false;
    // The canvas's upload changes below, and draws waiting for the frame may sample it.
    impl_->settle();
    const size_t count =
        static_cast<size_t>(canvas->pixelWidth()) * static_cast<size_t>(canvas->pixelHeight());
    Upload* u = uploadOf(*canvas);
    // Drawing adds to what the canvas already shows, in premultiplied colour: its upload when
    // that is current, else its image premultiplied (into the stale upload's buffer, if any).
    if (u && isUploaded(*canvas)) {
        impl_->canvasPixels = u->texels;
    } else {
        const Image& image = canvas->image();
        if (image.width != canvas->pixelWidth() || image.height != canvas->pixelHeight() ||
            image.pixels.size() < count * 4)
            return false;
        impl_->canvasPixels = u ? std::exchange(u->texels, {}) : PixelWords();
        impl_->canvasPixels.resize(count);
        detail::premultiply(image.pixels.data(), count, impl_->canvasPixels.data());
    }
    impl_->canvasWidth = canvas->pixelWidth();
    impl_->canvasHeight = canvas->pixelHeight();
    impl_->canvas = canvas;
    return true;
}

namespace {

// The straight image of an upload.
Image readBackUpload(const void* handle) {
    const auto* u = static_cast<const Upload*>(handle);
    Image image(u->width, u->height);
    detail::unpremultiply(u->texels.data(), u->texels.size(), image.pixels.data());
    return image;
}

// Each pixel as it comes back from straight alpha: what uploading the canvas's straight image
// would give, so that a canvas shows and reads as if its drawing had been kept straight.
void throughStraightAlpha(PixelWords& pixels, int width) {
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (size_t at = 0; at < pixels.size(); at += static_cast<size_t>(width)) {
        detail::unpremultiply(pixels.data() + at, static_cast<size_t>(width), row.data());
        detail::premultiply(row.data(), static_cast<size_t>(width), pixels.data() + at);
    }
}

} // namespace

void SdlRenderer::endCanvas() {
    Texture* canvas = impl_->canvas;
    if (!canvas)
        return;
    impl_->canvas = nullptr;
    // The drawing becomes the canvas's upload, its only copy; the straight image is read back
    // from it when asked for.
    throughStraightAlpha(impl_->canvasPixels, impl_->canvasWidth);
    Upload* u = uploadOf(*canvas);
    if (!u) {
        u = new Upload();
        canvas->setBackendHandle(u, &releaseUpload);
    }
    u->texels = std::exchange(impl_->canvasPixels, {});
    u->runs = detail::findRowRuns(u->texels.data(), impl_->canvasWidth, impl_->canvasHeight);
    u->columns = {};
    u->width = impl_->canvasWidth;
    u->height = impl_->canvasHeight;
    canvas->setDrawnPixels(u->width, u->height, &readBackUpload);
    u->generation = canvas->generation();
}

// ---- read-back

Image SdlRenderer::readPixels() const {
    impl_->settle();
    SDL_Surface* s = impl_->screen;
    if (!s)
        return {};
    Image out(s->w, s->h);
    if (SDL_ConvertPixels(s->w, s->h, kScreenFormat, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                          out.pixels.data(), s->w * 4) != 0) {
        sdlError("cannot read the frame back");
        return {};
    }
    return out;
}

} // namespace engine
