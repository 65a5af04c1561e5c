// DesktopNotices: the pictures are painted here, pixel by pixel, from a few shapes; the notices
// are layers of sprites on top of the running scene.
#include "platform/DesktopNotices.h"

#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Image.h>
#include <engine/Label.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using engine::Image;
using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

// ---------------------------------------------------------------------------------------------
// Painting

struct Rgba {
    // Three values make an opaque colour.
    unsigned char r, g, b, a = 255;
};

constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kGreen{67, 170, 72};
constexpr Rgba kBlue{30, 136, 229};
constexpr Rgba kRed{222, 55, 50};
constexpr Rgba kGrey{110, 110, 120};
constexpr Rgba kCard{255, 250, 240};

// Paints `colour` on every pixel whose centre is inside; the shape sees x to the right and y up,
// from the picture's centre.
template <class Inside> void paint(Image& image, Rgba colour, Inside inside) {
    // Pixel centres lie half a pixel in: on a 160-pixel picture the first pixel of the first row
    // is seen at (-79.5, 79.5). Rows run downwards, so y is turned over.
    const float cx = static_cast<float>(image.width) * 0.5f, cy = static_cast<float>(image.height) * 0.5f;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (inside(static_cast<float>(x) + 0.5f - cx, cy - static_cast<float>(y) - 0.5f)) {
                // Four bytes a pixel, row after row. They are replaced, alpha included, and not
                // blended, so a later shape covers an earlier one and edges are hard.
                unsigned char* p = &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = colour.a;
            }
}

float distanceToSegment(float px, float py, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // t is how far along the segment the nearest point lies. Clamping it to 0..1 measures from the
    // end point beyond either end, which gives strokes round caps. The two ends must differ, since
    // the division is by the squared length.
    const float t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    // From (0, 6) to (0, 46), the point (6, 50) has t clamped to 1 and a distance of about 7.2, so
    // it lies outside a stroke 12 wide.
    return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

// A thick line through the points.
auto stroke(std::initializer_list<Vec2> points, float width) {
    // An initializer_list does not own its points, so the returned shape carries a copy of its
    // own.
    std::vector<Vec2> path(points);
    return [path, half = width * 0.5f](float x, float y) {
        // Starts at the second point, since each pass takes a pair. A single point paints nothing.
        for (size_t i = 1; i < path.size(); ++i)
            if (distanceToSegment(x, y, path[i - 1], path[i]) <= half)
                return true;
        return false;
    };
}

auto disc(float radius) {
    return [radius](float x, float y) { return x * x + y * y <= radius * radius; };
}

auto roundedBox(float halfWidth, float halfHeight, float corner) {
    return [=](float x, float y) {
        // dx and dy say how far the point reaches into the corner zone and are 0 along the
        // straight parts, so the circle test cuts only the corners. For (60, 60, 24) the point
        // (58, 58) gives 22² + 22² = 968, more than 576, and is outside, while (58, 0) is inside.
        const float dx = std::max(std::abs(x) - (halfWidth - corner), 0.0f);
        const float dy = std::max(std::abs(y) - (halfHeight - corner), 0.0f);
        return std::abs(x) <= halfWidth && std::abs(y) <= halfHeight && dx * dx + dy * dy <= corner * corner;
    };
}

constexpr int kBadge = 160;

// A round button of that colour with a darker rim, ready for its sign in white.
Image badge(Rgba colour) {
    // The darker disc is painted first and the smaller one over it, leaving a rim 8 pixels wide.
    // Radius 78 in a 160-pixel square keeps 2 pixels free at the edge.
    Image image(kBadge, kBadge);
    paint(image,
          {static_cast<unsigned char>(colour.r * 0.7), static_cast<unsigned char>(colour.g * 0.7),
           static_cast<unsigned char>(colour.b * 0.7)},
          disc(78));
    paint(image, colour, disc(70));
    return image;
}

Image tickBadge() {
    Image image = badge(kGreen);
    // Down from the left to the low point, then up to the right, as one path, so the round caps
    // close the bend.
    paint(image, kWhite, stroke({{-38, 2}, {-10, -28}, {40, 30}}, 16));
    return image;
}

Image mailBadge() {
    Image image = badge(kBlue);
    paint(image, kWhite, roundedBox(44, 30, 4));
    // The flap: a line from the envelope's upper corners to just below its middle. It has the
    // badge's own blue, so the parts that stick out past the white box don't show.
    paint(image, kBlue, stroke({{-44, 30}, {0, -6}, {44, 30}}, 7));
    return image;
}

Image playBadge() {
    Image image = badge(kGreen);
    // Half the height is 36 at the left edge, x = -22, and shrinks to 0 at the tip, x = 38.
    paint(image, kWhite, [](float x, float y) { return x > -22 && x < 38 && std::abs(y) < (38 - x) * 0.6f; });
    return image;
}

Image powerBadge() {
    Image image = badge(kRed);
    paint(image, kWhite, [](float x, float y) {
        const float r = std::hypot(x, y);
        // A ring 12 thick with an opening 36 wide at the top. The bar painted next is 12 wide and
        // stands in it with 12 free on each side.
        return r > 28 && r < 40 && !(y > 0 && std::abs(x) < 18);
    });
    paint(image, kWhite, stroke({{0, 6}, {0, 46}}, 12));
    return image;
}

Image crossBadge() {
    Image image = badge(kGrey);
    paint(image, kWhite, stroke({{-28, -28}, {28, 28}}, 14));
    paint(image, kWhite, stroke({{-28, 28}, {28, -28}}, 14));
    return image;
}

Image card(int width, int height) {
    Image image(width, height);
    // Inset and corner radius both shrink by 6 for the inner box, so the border stays equally
    // thick around the corners. A 520 × 300 card has half sizes 260 × 150 outside and 254 × 144
    // inside.
    const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
    paint(image, {200, 180, 160}, roundedBox(hw, hh, 28));
    paint(image, kCard, roundedBox(hw - 6, hh - 6, 22));
    return image;
}

// An app's icon: a coloured rounded square with one white shape, different for each n.
Image tile(int n) {
    constexpr Rgba colours[] = {{244, 143, 177}, {129, 199, 132}, {100, 181, 246},
                                {255, 183, 77},  {186, 104, 200}, {77, 208, 225}};
    Image image(120, 120);
    // Colours repeat after 6 and shapes after 4, so a pair comes back only after 12 tiles, and the
    // largest panel uses 8. Tile 5 gets the last colour and the triangle. n must not be negative,
    // as it indexes the table.
    paint(image, colours[n % 6], roundedBox(60, 60, 24));
    switch (n % 4) {
    case 0:
        paint(image, kWhite, disc(28));
        break;
    case 1:
        paint(image, kWhite,
              [](float x, float y) { return y > -26 && y < 30 && std::abs(x) < (30 - y) * 0.6f; });
        break;
    case 2:
        paint(image, kWhite, roundedBox(26, 26, 6));
        break;
    default:
        // A square standing on its corner, reaching 34 from the centre.
        paint(image, kWhite, [](float x, float y) { return std::abs(x) + std::abs(y) < 34; });
        break;
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// Building the notices

// Above everything the game puts on the scene.
constexpr int kNoticeZ = 1 << 20;
// Ahead of every listener of the game (whose first is at -4).
constexpr int kTouchPriority = -1000;

// The notices are drawn for the 1024 × 680 design and scaled to fit the window.
float fitScale() {
    const Size win = engine::Director::instance().getWinSize();
    // The smaller ratio wins, so the whole design fits: a 2048 × 1020 window gives 2 and 1.5,
    // hence 1.5.
    return std::min(win.width / 1024.0f, win.height / 680.0f);
}

// The parent keeps the sprite once this returns, so the plain pointer is good only while the
// sprite stays attached. The name matters: onTap finds buttons by it.
Node* addSprite(Node* parent, const Image& image, const char* name, Vec2 at, float scale) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithImage(image);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite.get());
    return sprite.get();
}

// A small grey line for the grown-up.
void addCaption(Node* parent, const std::string& text, Vec2 at, float scale) {
    // The scale goes into the font size instead of stretching the finished text.
    RefPtr<engine::Label> label = engine::Label::create(text, 15.0f * scale);
    label->setName("caption");
    label->setColor({90, 90, 90});
    label->setPosition(at);
    parent->addChild(label.get());
}

Vec2 windowCentre() {
    const Size win = engine::Director::instance().getWinSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

// One colour over the whole window.
void addFill(Node* parent, const Image& pixel, const char* name) {
    const Size win = engine::Director::instance().getWinSize();
    // The picture must be a single pixel, because the window's width and height are used directly
    // as scale factors. They replace the 1 passed to addSprite.
    addSprite(parent, pixel, name, windowCentre(), 1)->setScale(win.width, win.height);
}

// A card of that size in the middle of the window, over the game dimmed.
void addDimmedCard(Node* layer, int width, int height) {
    // Black with an alpha of 150 out of 255 lets the game show through. It is added before the
    // card so that the card lies on top.
    addFill(layer, Image(1, 1, 0, 0, 0, 150), "backdrop");
    addSprite(layer, card(width, height), "card", windowCentre(), fitScale());
}

// The names "stay" and "quit" are what onTap looks for; renaming a button here would leave it
// without effect.
void buildExitQuestion(Node* layer) {
    const float s = fitScale();
    const Vec2 c = windowCentre();
    addDimmedCard(layer, 520, 300);
    addSprite(layer, playBadge(), "stay", c + Vec2{-110 * s, 0}, s);
    addSprite(layer, powerBadge(), "quit", c + Vec2{110 * s, 0}, s);
}

void buildTiles(Node* layer, Vec2 centre, int columns, int rows, float scale) {
    // Tiles are 120 wide, which leaves a gap of 30 before scaling.
    const float step = 150 * scale;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            addSprite(layer, tile(row * columns + col), "tile",
                      centre + Vec2{(static_cast<float>(col) - static_cast<float>(columns - 1) * 0.5f) * step,
                                    (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * step},
                      scale);
}

void buildCommonPanel(Node* layer) {
    const float s = fitScale();
    const Vec2 c = windowCentre();
    addDimmedCard(layer, 560, 400);
    buildTiles(layer, c + Vec2{0, 10 * s}, 3, 2, s);
    // Half-size, near the card's upper right corner: the card ends at 280 and 200 from the centre,
    // so the badge overlaps its edge. Added after the card and tiles, it is drawn over them.
    addSprite(layer, crossBadge(), "close", c + Vec2{260 * s, 180 * s}, s * 0.5f);
    addCaption(layer, "common panel (stand-in)", c + Vec2{0, -180 * s}, s);
}

void buildMoreGamesPage(Node* layer) {
    const Size win = engine::Director::instance().getWinSize();
    const float s = fitScale();
    // Opaque, unlike the dimmed backdrop: the game is hidden while this page shows.
    addFill(layer, Image(1, 1, 255, 243, 224, 255), "page");
    buildTiles(layer, windowCentre(), 4, 2, s * 1.2f);
    // Placed from the window's corner, since the page fills the window whatever its shape.
    addSprite(layer, crossBadge(), "close", {win.width - 50 * s, win.height - 50 * s}, s * 0.6f);
    addCaption(layer, "more games (stand-in)", {win.width * 0.5f, 24 * s}, s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Showing and closing

DesktopNotices::~DesktopNotices() {
    // The touch listener's callback holds a plain `this`, so it must not outlive this object.
    closeModal();
    if (Node* notice = pictureNotice_.get())
        notice->removeFromParent();
}

// Takes no touches, so play goes on underneath. One notice shows at a time: a new one replaces the
// old even if that was still fading.
void DesktopNotices::showPictureSent(const std::string& path, bool mailed) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene)
        return;
    if (Node* old = pictureNotice_.get())
        old->removeFromParent();
    const Size win = engine::Director::instance().getWinSize();
    const float s = fitScale();
    RefPtr<engine::Layer> notice = engine::Layer::create();
    notice->setName(kPictureNoticeName);
    // The card is 240 high, so at scale 1 it covers 30 to 270 points above the window's bottom.
    const Vec2 c{win.width * 0.5f, 150 * s};
    addSprite(notice.get(), card(420, 240), "card", c, s);
    std::error_code ec;
    // An empty path or a file that is not there gives an empty image. The error code keeps
    // exists() from throwing.
    const Image picture =
        !path.empty() && std::filesystem::exists(path, ec) ? Image::fromFile(path) : Image();
    // The check also guards the divisions by width and height below.
    if (!picture.empty()) {
        // The picture fits a 300 × 170 frame on the card.
        const float fit =
            std::min(300.0f / static_cast<float>(picture.width), 170.0f / static_cast<float>(picture.height));
        addSprite(notice.get(), picture, "picture", c + Vec2{-20 * s, 14 * s}, fit * s);
    }
    addSprite(notice.get(), mailed ? mailBadge() : tickBadge(), "badge", c + Vec2{150 * s, -50 * s},
              s * 0.5f);
    // Depends on the path alone, so it is shown even when the picture could not be.
    if (!path.empty()) {
        RefPtr<engine::Label> label = engine::Label::create(path, 13.0f * s);
        label->setName("path");
        label->setColor({90, 90, 90});
        label->setPosition(c + Vec2{0, -96 * s});
        notice->addChild(label.get());
    }
    // The notice ends by itself: it waits, fades and then leaves the scene, with no timer kept
    // here.
    notice->runAction(engine::seq(engine::delay(kPictureSeconds), engine::FadeTo::create(kFadeSeconds, 0),
                                  engine::RemoveSelf::create())
                          .get());
    scene->addChild(notice.get(), kNoticeZ);
    pictureNotice_ = notice.get();
}

void DesktopNotices::showModal(Modal modal) {
    // Remembered before closeModal sets modal_ back to None; the comparison below needs the old
    // value.
    const Modal was = modal_;
    closeModal();
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // Asking for the modal that is already open only closes it, so the same call works as a
    // switch. None closes whatever is open.
    if (modal == Modal::None || modal == was || !scene)
        return;
    RefPtr<engine::Layer> layer = engine::Layer::create();
    layer->setName(kModalName);
    if (modal == Modal::Exit)
        buildExitQuestion(layer.get());
    else if (modal == Modal::Common)
        buildCommonPanel(layer.get());
    else
        buildMoreGamesPage(layer.get());
    scene->addChild(layer.get(), kNoticeZ);
    modalLayer_ = layer.get();
    modal_ = modal;

    touches_ = engine::EventListenerTouchOneByOne::create();
    touches_->setSwallowTouches(true);
    // Each touch is claimed while the modal is open, so nothing reaches the game beneath, wherever
    // the player taps.
    touches_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    // Buttons act when the finger lifts; a cancelled touch does nothing.
    touches_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTap(touch->getLocation()); };
    touches_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(touches_.get(),
                                                                                        kTouchPriority);
}

// Each step copes with nothing being open, so showModal and the destructor call this without
// asking first.
void DesktopNotices::closeModal() {
    if (touches_) {
        engine::Director::instance().getEventDispatcher().removeEventListener(touches_.get());
        touches_ = nullptr;
    }
    if (Node* layer = modalLayer_.get())
        layer->removeFromParent();
    modalLayer_ = nullptr;
    modal_ = Modal::None;
}

void DesktopNotices::onTap(Vec2 location) {
    Node* layer = modalLayer_.get();
    if (!layer)
        return;
    // Closing removes the listener whose callback this is: it stays alive until the tap is done.
    const RefPtr<engine::EventListenerTouchOneByOne> keep = touches_;
    // Bounding boxes are in the coordinates of the buttons' parent, the layer, so the tap is
    // converted to them once.
    const Vec2 at = layer->convertToNodeSpace(location);
    auto hit = [&](const char* name) {
        Node* button = layer->getChildByName(name);
        // A button that this modal does not have counts as not hit, so one handler serves the
        // three kinds. The area tested is the picture's square, corners included.
        return button && button->getBoundingBox().containsPoint(at);
    };
    if (hit("quit")) {
        // Closed before quit_ runs, so the callback finds no modal open.
        closeModal();
        if (quit_)
            quit_();
    } else if (hit("stay") || hit("close")) {
        closeModal();
    }
}
