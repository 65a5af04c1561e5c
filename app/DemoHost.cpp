// DemoHost: the demo scene, built in code with pictures made in code.
#include "DemoHost.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace tovi {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The screen view; its UI node is the child "ui".
class DemoView : public Node {
public:
    // state() reports this text as its "view" field.
    std::string className() const override { return "DemoView"; }
};

// A w × h picture of one colour with a darker frame of `border` pixels.
engine::Image framedPicture(int w, int h, engine::Color3B fill, int border) {
    engine::Image image(w, h, fill.r, fill.g, fill.b, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < border || y < border || x >= w - border || y >= h - border) {
                // Pixels lie row by row with four bytes each. In a picture 200 wide, x = 5 and y =
                // 2 give (2 * 200 + 5) * 4 = 1620. The cast makes the whole product size_t.
                unsigned char* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
                // Halves each colour in whole numbers, so 80, 190, 90 becomes 40, 95, 45. The
                // fourth byte is left at the 255 it was filled with.
                p[0] = fill.r / 2;
                p[1] = fill.g / 2;
                p[2] = fill.b / 2;
            }
    return image;
}

// The touch lies on the node's content rectangle and the node is shown.
bool hits(const Node& node, Vec2 world) {
    if (!engine::isVisibleOnScreen(&node))
        return false;
    // The point is brought into the node's own space, so the rectangle can start at 0, 0 wherever
    // the node stands. Without a converted point there is no hit.
    const auto local = node.tryConvertToNodeSpace(world);
    const auto& size = node.getContentSize();
    return local && engine::Rect(0, 0, size.width, size.height).containsPoint(*local);
}

} // namespace

DemoHost::DemoHost() = default;
DemoHost::~DemoHost() = default;

void DemoHost::configure(const DriverOptions& options) {
    // The demo keeps no settings and calls no Java: store seeds and Java options do not apply.
    (void)options;
}

// The layers come first because buildView() hangs the view on main_, and a touch on the star later
// adds its copy to effect_.
void DemoHost::launch() {
    const engine::Size win = Director::instance().getWinSize();
    scene_ = engine::Scene::create();
    scene_->setContentSize(win);
    bg_ = engine::Layer::create();
    main_ = engine::Layer::create();
    effect_ = engine::Layer::create();
    scene_->addChild(bg_, 0, std::string("bg"));
    scene_->addChild(main_, 1, std::string("main"));
    scene_->addChild(effect_, 3, std::string("effect"));

    auto backdrop = engine::Sprite::createWithImage(
        engine::Image(static_cast<int>(win.width), static_cast<int>(win.height), 40, 90, 140, 255));
    backdrop->setName("backdrop");
    backdrop->setPosition(win.width / 2, win.height / 2);
    bg_->addChild(backdrop);

    buildView();
    Director::instance().runWithScene(scene_);
}

// The names given here are part of the logic: tapped() and endDropCopy() look up "ui", "label" and
// "button", and a renamed node would make them skip their work without an error.
void DemoHost::buildView() {
    const engine::Size win = Director::instance().getWinSize();
    view_ = engine::make<DemoView>();
    view_->setName("DemoView");
    view_->setContentSize(win);
    auto ui = Node::create();
    ui->setName("ui");
    ui->setContentSize(win);
    view_->addChild(ui);

    auto caption = engine::Label::create("Tap the button", 32);
    caption->setName("label");
    caption->setPosition(win.width / 2, win.height - 80);
    ui->addChild(caption);

    auto button = engine::Sprite::createWithImage(framedPicture(200, 80, {80, 190, 90}, 6));
    button->setName("button");
    button->setPosition(win.width / 2, win.height / 2);
    ui->addChild(button);

    auto square = engine::Sprite::createWithImage(framedPicture(80, 80, {220, 70, 60}, 4));
    square->setName("square");
    square->setPosition(150, 150);
    // The higher order keeps the square above the button and the star when it is dragged across
    // them.
    ui->addChild(square, 1);

    auto star = engine::Sprite::createWithImage(framedPicture(60, 60, {240, 200, 40}, 4));
    star->setName("star");
    star->setPosition(win.width - 150, 150);
    ui->addChild(star);

    auto& events = Director::instance().getEventDispatcher();
    {
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // The handlers hold a plain pointer, which does not keep the button alive, so they must
        // not run once it is gone.
        Node* b = button.get();
        listener->onTouchBegan = [b](engine::Touch* t, engine::Event*) { return hits(*b, t->getLocation()); };
        // The position is tested again on release: a finger that slid off the button before
        // lifting does not count as a tap.
        listener->onTouchEnded = [this, b](engine::Touch* t, engine::Event*) {
            if (hits(*b, t->getLocation()))
                tapped();
        };
        events.addEventListenerWithSceneGraphPriority(listener, button);
    }
    {
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        Node* s = square.get();
        listener->onTouchBegan = [s](engine::Touch* t, engine::Event*) { return hits(*s, t->getLocation()); };
        listener->onTouchMoved = [s](engine::Touch* t, engine::Event*) {
            // Moves by the finger's step instead of jumping to the finger, so the grabbed point
            // stays under it: a square at 150, 150 whose touch goes from 170, 160 to 180, 165
            // lands at 160, 155. World distances are used as distances in ui, which holds while no
            // parent is scaled or turned.
            s->setPosition(s->getPosition() + (t->getLocation() - t->getPreviousLocation()));
        };
        // Counts each touch that ends, even one that did not move. No cancel handler is set, so a
        // cancelled touch adds nothing.
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { ++drags_; };
        events.addEventListenerWithSceneGraphPriority(listener, square);
    }
    {
        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        Node* s = star.get();
        // The star itself stays in place. Only a touch that hits it makes a copy and claims the
        // touch for the handlers below.
        listener->onTouchBegan = [this, s](engine::Touch* t, engine::Event*) {
            if (!hits(*s, t->getLocation()))
                return false;
            startDropCopy(t->getLocation());
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            if (dropCopy_)
                dropCopy_->setPosition(t->getLocation());
        };
        // A normal end may count as a drop; a cancelled touch passes false and only clears the
        // copy away.
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { endDropCopy(true); };
        listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { endDropCopy(false); };
        events.addEventListenerWithSceneGraphPriority(listener, star);
    }
    main_->addChild(view_);
}

void DemoHost::startDropCopy(Vec2 at) {
    // Removes a copy left from an earlier touch without counting it, so one copy at most is on the
    // effect layer.
    endDropCopy(false);
    auto copy = engine::Sprite::createWithImage(framedPicture(60, 60, {240, 200, 40}, 4));
    copy->setName("drop_view");
    copy->setAnchorPoint({1, 0});
    copy->setOpacity(180);
    copy->setPosition(at);
    effect_->addChild(copy);
    dropCopy_ = copy;
}

// Does nothing without a copy, which lets startDropCopy() call it unconditionally.
void DemoHost::endDropCopy(bool drop) {
    if (!dropCopy_)
        return;
    Node* ui = view_->getChildByName("ui");
    Node* button = ui ? ui->getChildByName("button") : nullptr;
    const engine::Rect copyBox = dropCopy_->getBoundingBox(); // the effect layer lies on the world
    // The middle of the copy decides, not the finger. Let go at 300, 200, the 60 by 60 copy spans
    // 240 to 300 and 200 to 260, so the tested point is 270, 230.
    const Vec2 centre{copyBox.midX(), copyBox.midY()};
    if (drop && button && hits(*button, centre)) {
        ++drops_;
        // The drop is counted even if no label is found: dynamic_cast turns a null or a node of
        // another type into null, and only the caption is skipped.
        if (auto* caption = dynamic_cast<engine::Label*>(ui->getChildByName("label")))
            caption->setString("Dropped on the button");
    }
    // The box had to be read before this removal. dropCopy_ holds its reference until the next
    // line, so the copy outlives leaving its parent.
    dropCopy_->removeFromParent();
    dropCopy_ = nullptr;
}

void DemoHost::tapped() {
    ++taps_;
    if (auto* ui = view_->getChildByName("ui"))
        if (auto* caption = dynamic_cast<engine::Label*>(ui->getChildByName("label")))
            caption->setString("Tapped " + std::to_string(taps_) + (taps_ == 1 ? " time" : " times"));
}

// Before launch() the pointers are still null, so the known names give null just as unknown ones
// do.
Node* DemoHost::resolveRoot(std::string_view root) {
    if (root == "bg")
        return bg_.get();
    if (root == "main")
        return main_.get();
    if (root == "effect")
        return effect_.get();
    if (root == "view")
        return view_.get();
    if (root == "ui")
        return view_ ? uiNodeOf(view_.get()) : nullptr;
    return nullptr;
}

Node* DemoHost::uiNodeOf(Node* view) {
    // A null view or a node of another type fails the cast and is handed back unchanged.
    if (auto* demo = dynamic_cast<DemoView*>(view))
        if (Node* ui = demo->getChildByName("ui"))
            return ui;
    return view;
}

nlohmann::ordered_json DemoHost::state() {
    nlohmann::ordered_json s;
    // Gives a JSON null while no view has been built, so the field is present either way.
    s["view"] = view_ ? nlohmann::ordered_json(view_->className()) : nlohmann::ordered_json();
    s["taps"] = taps_;
    s["drags"] = drags_;
    s["drops"] = drops_;
    s["background"] = background_;
    s["callbacks"] = callbacks_;
    return s;
}

// state() leaves the list alone, so it can be read repeatedly; the callbacks are forgotten only
// once the line has been reported.
void DemoHost::onStateReported() {
    callbacks_.clear();
}

bool DemoHost::javaCallback(std::string_view name) {
    // Other names are refused and not recorded, so they do not show up in the state line.
    if (name != "onRewardVideoSuccess" && name != "onRewardVideoClose")
        return false;
    callbacks_.emplace_back(name);
    return true;
}

void DemoHost::enterBackground() {
    background_ = true;
}

void DemoHost::enterForeground() {
    background_ = false;
}

std::string DemoHost::autoplayScript() const {
    // Sends no touches, so the picture shows the scene with its first caption.
    return "wait 0.1\nscreenshot DemoView.png\n";
}

} // namespace tovi
