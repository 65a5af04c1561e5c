// The layout check: every screen, dialog and mini-game built headless on five window shapes,
// and six faults looked for on each:
//   - a button, touch target or tool at the tray that is not wholly inside the window;
//   - a tool or piece that waits, or has left, and still lies inside the window;
//   - a touch target of the screen, or a patient's face, under a button of the closed bar;
//   - decoration (a poster, a shelf, the title) cut off by the window's edge, or covered by a
//     face, a button or other decoration;
//   - a picture that runs past the frame it is shown in;
//   - a picture drawn above the scale its pixels support, the copies that drags carry included
//     (every drag of the e2e scripts is checked as its copy is made and before its finger lifts).
// A failure names the screen, the window size and the nodes.
//
// Screens are rows of a table. A screen built later adds one row to `screens()` (or, when it must
// be played before it shows what it leaves behind, one row to `playedScreens()`).
#include "GameFixture.h"

#include "economy/BuyConfimView.h"
#include "economy/BuyFailView.h"
#include "economy/BuyView.h"
#include "minigames/SelectGameView.h"
#include "minigames/dishu/DaDiShuView.h"
#include "minigames/jieshuiguo/JieShuiGuoView.h"
#include "minigames/rongpingzi/RongPingZiView.h"
#include "rewards/CollectionView.h"
#include "rewards/PrintScreenView.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviBaseView.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviUiLayer.h"
#include "steps/dental/DentalTooLView.h"
#include "steps/treatment/TreatmentTooLView.h"

#include <engine/Director.h>
#include <engine/Sprite.h>
#include <engine/Texture.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

struct WindowSize {
    int width;
    int height;
};

std::string sizeName(const WindowSize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

void PrintTo(const WindowSize& s, std::ostream* out) {
    *out << sizeName(s);
}

// A row of the table. Node paths are "ROOT:name" (a script root, as in `ui:step` or
// `DentalTooLView:tiwenji`): every node of that name under the root, at any depth, that is
// present (shown, not at opacity 0, not at scale 0).
struct Screen {
    std::string name;
    std::function<void(GameFixture&)> open;
    std::vector<std::string> targets; // wholly inside the window; clear of the closed bar
    std::vector<std::string> away;    // waiting or gone: outside the window
    std::vector<std::string> faces;   // clear of the closed bar
    std::function<void(GameFixture&)> close;
    // The bar stands closed over the screen (its buttons are checked too, and nothing of the
    // screen may lie under them).
    bool barClosed = true;
    // Wholly inside the window, and clear of the faces, the closed bar, `covers` (the screen's
    // buttons) and each other.
    std::vector<std::string> decoration = {};
    std::vector<std::string> covers = {};
    // A picture and the frame it is shown in: the picture lies within what the frame shows.
    std::vector<std::pair<std::string, std::string>> framed = {};
    // Pictures wholly inside the window by what they show, through `watch` seconds of their
    // motion (a tool's wobble), looked at every tenth of a second.
    std::vector<std::string> inSight = {};
    double watch = 0;
};

// ---- geometry

Rect worldBox(const Node& node) {
    return node.nodeToWorldTransform().applyToRect({{0, 0}, node.getContentSize()});
}

Rect window() {
    const auto win = engine::Director::instance().getWinSize();
    return {0, 0, win.width, win.height};
}

// Half a point of slack, for boxes that end exactly on an edge.
constexpr float kSlack = 0.5f;

bool whollyInside(const Rect& box, const Rect& win) {
    return box.minX() >= win.minX() - kSlack && box.maxX() <= win.maxX() + kSlack &&
           box.minY() >= win.minY() - kSlack && box.maxY() <= win.maxY() + kSlack;
}

// Overlap of more than the slack on both axes.
bool overlaps(const Rect& a, const Rect& b) {
    return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > kSlack &&
           std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > kSlack;
}

// What a node shows: the box of its picture's pixels of at least half opacity, in world space;
// the content box for a node without a picture. Decoration is judged by what it shows, not by
// the transparent margins of its picture.
Rect shownBox(const Node& node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    const engine::Texture* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture || texture->image().empty())
        return worldBox(node);
    const engine::Image& image = texture->image();
    int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                              static_cast<size_t>(x)) *
                                 4 +
                             3] >= 128) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    // Rows run from the top; the content's y runs up.
    const auto size = node.getContentSize();
    const float sx = size.width / static_cast<float>(image.width),
                sy = size.height / static_cast<float>(image.height);
    const Rect local{static_cast<float>(x0) * sx, static_cast<float>(image.height - 1 - y1) * sy,
                     static_cast<float>(x1 - x0 + 1) * sx, static_cast<float>(y1 - y0 + 1) * sy};
    return node.nodeToWorldTransform().applyToRect(local);
}

bool present(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() == 0 || n->getScaleX() == 0 || n->getScaleY() == 0)
            return false;
    return true;
}

std::string describe(const std::string& path, const Node& node, const Rect& box) {
    std::ostringstream out;
    out << path << " \"" << node.getName() << "\" tag " << node.getTag() << " at [" << std::lround(box.minX())
        << "," << std::lround(box.minY()) << " " << std::lround(box.maxX()) << "," << std::lround(box.maxY())
        << "]";
    return out.str();
}

void collectNamed(Node& node, const std::string& name, std::vector<Node*>& out) {
    for (const auto& child : node.getChildren()) {
        if (child->getName() == name)
            out.push_back(child.get());
        collectNamed(*child, name, out);
    }
}

struct Found {
    std::string path;
    Node* node;
};

std::vector<Found> resolve(GameFixture& f, const std::vector<std::string>& paths) {
    std::vector<Found> out;
    for (const std::string& path : paths) {
        const auto colon = path.find(':');
        Node* root = f.find(path.substr(0, colon + 1));
        if (!root)
            continue;
        std::vector<Node*> nodes;
        collectNamed(*root, path.substr(colon + 1), nodes);
        for (Node* n : nodes)
            if (present(*n))
                out.push_back({path, n});
    }
    return out;
}

// The buttons of the bar as they stand closed: the settings button, the collection and map
// buttons, the more-games and coin buttons, and the next button while it shows.
std::vector<Found> closedBar(GameFixture& f) {
    std::vector<Found> out;
    if (!ToviButtonLayer::getInstance()->isVisible())
        return out;
    for (const char* path : {"button:panel_menu/mainbtn_set_on", "button:panel_menu/mainbtn_collect",
                             "button:panel_menu/mainbtn_map", "button:next_menu/mainbtn_next",
                             "MoreGamesBtnView:moregames", "MiniGameView:minigame"})
        if (Node* n = f.find(path); n && present(*n))
            out.push_back({path, n});
    return out;
}

// ---- the scale a picture's pixels support

// A picture has `density` pixels a design unit (2 on windows that show the design enlarged 1.3
// times or more, where the pack has them). Shown at a window scale s (window pixels a design
// unit: the scales down the tree multiplied), each of its pixels is enlarged s / density. It may
// be enlarged a little beyond one window pixel: a press bounce, a patient's 1.2 zoom, the home
// screen's falling stars, which grow to 0.9 of the cover scale. A picture that covers the window
// may be enlarged as far as covering it takes; a picture of one colour (a grey cover) supports
// any scale.
constexpr float kLargestPixelScale = 1.3f;

bool oneColour(const engine::Texture& texture) {
    const auto& px = texture.image().pixels;
    for (size_t i = 4; i + 3 < px.size(); i += 4)
        if (!std::equal(px.begin() + static_cast<long>(i), px.begin() + static_cast<long>(i) + 4, px.begin()))
            return false;
    return true;
}

// A node at scale 0 is a popup waiting to open: it is measured at the full size it opens to.
float openScale(float s) {
    return s == 0 ? 1.0f : std::fabs(s);
}

// Window pixels a design unit of the node's content: the larger of the two axes.
float windowScale(const Node& node) {
    float sx = 1, sy = 1;
    for (const Node* n = &node; n; n = n->getParent()) {
        sx *= openScale(n->getScaleX());
        sy *= openScale(n->getScaleY());
    }
    return std::max(sx, sy);
}

bool shown(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible() || n->getOpacity() <= 1)
            return false;
    return true;
}

float coverScale(const engine::Sprite& sprite) {
    const Rect win = window();
    const auto size = sprite.getContentSize();
    if (size.width <= 0 || size.height <= 0 || !whollyInside(win, worldBox(sprite)))
        return 0;
    return std::max(win.size.width / size.width, win.size.height / size.height);
}

// How far a pixel of the sprite's picture is enlarged beyond what the rule allows it.
float enlargement(const engine::Sprite& sprite) {
    const float cover = coverScale(sprite);
    const float scale = windowScale(sprite);
    return cover > 0 ? scale / cover : scale / static_cast<float>(sprite.getTexture()->density());
}

void collectOverScaled(Node& node, std::vector<std::string>& out) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node); sprite && sprite->getTexture() && shown(node)) {
        const float s = enlargement(*sprite);
        if (s > kLargestPixelScale && !oneColour(*sprite->getTexture())) {
            std::ostringstream line;
            line << "\"" << node.getName() << "\" (" << sprite->describeTexture() << ") at " << s;
            out.push_back(line.str());
        }
    }
    for (const auto& child : node.getChildren())
        collectOverScaled(*child, out);
}

// ---- the check of one screen

std::vector<std::string> faultsOf(GameFixture& f, const Screen& screen) {
    std::vector<std::string> faults;
    const Rect win = window();
    const std::vector<Found> bar = screen.barClosed ? closedBar(f) : std::vector<Found>{};
    const std::vector<Found> targets = resolve(f, screen.targets);

    for (const auto& list : {targets, bar})
        for (const Found& t : list)
            if (const Rect box = worldBox(*t.node); !whollyInside(box, win))
                faults.push_back("not wholly inside the window: " + describe(t.path, *t.node, box));
    for (const Found& a : resolve(f, screen.away))
        if (const Rect box = worldBox(*a.node); overlaps(box, win))
            faults.push_back("waiting or gone, yet inside the window: " + describe(a.path, *a.node, box));
    // A target or face that names nothing on the screen is a slip of the table, not a pass.
    for (const auto* paths : {&screen.targets, &screen.faces})
        for (const std::string& path : *paths)
            if (resolve(f, {path}).empty())
                faults.push_back("nothing present is named " + path);
    std::vector<Found> covered = targets;
    const std::vector<Found> faces = resolve(f, screen.faces);
    covered.insert(covered.end(), faces.begin(), faces.end());
    for (const Found& c : covered)
        for (const Found& b : bar)
            if (overlaps(worldBox(*c.node), worldBox(*b.node)))
                faults.push_back("under the closed bar's " + b.path + ": " +
                                 describe(c.path, *c.node, worldBox(*c.node)));
    const std::vector<Found> decoration = resolve(f, screen.decoration);
    for (const std::string& path : screen.decoration)
        if (resolve(f, {path}).empty())
            faults.push_back("nothing present is named " + path);
    std::vector<Found> covers = faces;
    const std::vector<Found> more = resolve(f, screen.covers);
    for (const auto* list : {&bar, &more})
        covers.insert(covers.end(), list->begin(), list->end());
    for (size_t i = 0; i < decoration.size(); ++i) {
        const Found& d = decoration[i];
        const Rect box = shownBox(*d.node);
        if (!whollyInside(box, win))
            faults.push_back("decoration cut off by the window's edge: " + describe(d.path, *d.node, box));
        std::vector<Found> others = covers;
        others.insert(others.end(), decoration.begin() + static_cast<long>(i) + 1, decoration.end());
        for (const Found& c : others)
            if (overlaps(box, shownBox(*c.node)))
                faults.push_back("decoration covered by " + describe(c.path, *c.node, shownBox(*c.node)) +
                                 ": " + describe(d.path, *d.node, box));
    }
    for (const Found& p : resolve(f, screen.inSight))
        if (const Rect box = shownBox(*p.node); !whollyInside(box, win))
            faults.push_back("cut off by the window's edge: " + describe(p.path, *p.node, box));
    for (const auto& [picturePath, framePath] : screen.framed) {
        const std::vector<Found> pictures = resolve(f, {picturePath}), frames = resolve(f, {framePath});
        if (pictures.empty() || frames.empty()) {
            faults.push_back("nothing present is named " + (pictures.empty() ? picturePath : framePath));
            continue;
        }
        const Rect frame = shownBox(*frames.front().node);
        for (const Found& p : pictures)
            if (const Rect box = worldBox(*p.node); !whollyInside(box, frame))
                faults.push_back("past its frame " + describe(framePath, *frames.front().node, frame) + ": " +
                                 describe(p.path, *p.node, box));
    }
    std::vector<std::string> scaled;
    collectOverScaled(*engine::Director::instance().getRunningScene(), scaled);
    for (const std::string& s : scaled)
        faults.push_back("drawn above the scale its pixels support: " + s);
    return faults;
}

std::string report(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& line : faults)
        out += "\n  " + line;
    return out;
}

// ---- opening screens

void changeTo(GameFixture& f, CURRENTSCENE scene) {
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    ToviScreenManager::getInstance()->changeScene(scene, true);
    f.advance(2.5);
}

std::function<void(GameFixture&)> screenOf(CURRENTSCENE scene) {
    return [scene](GameFixture& f) { changeTo(f, scene); };
}

template <class Dialog> std::function<void(GameFixture&)> dialog() {
    return [](GameFixture& f) {
        ToviUiLayer::getInstance()->addChild(Dialog::create());
        f.advance(1.0);
    };
}

// Every tool of the running tray called to it at once (each comes in its turn in play).
template <class Tray>
std::function<void(GameFixture&)> toolsAtTheTray(const engine::WeakRef<Tray>& instance,
                                                 std::vector<void (Tray::*)()> arrivals) {
    return [&instance, arrivals](GameFixture& f) {
        if (Tray* tray = instance.get())
            for (auto arrive : arrivals)
                (tray->*arrive)();
        f.advance(1.1);
    };
}

void closeDialogs(GameFixture& f) {
    ToviUiLayer::getInstance()->removeAllChildren();
    f.advance(0.1);
}

template <class Game> std::function<void(GameFixture&)> start() {
    return [](GameFixture& f) {
        ToviMiniGameLayer::getInstance()->addMiniGame(Game::create());
        f.advance(1.0);
    };
}

template <class Game> std::function<void(GameFixture&)> paused(const std::string& name) {
    return [name](GameFixture& f) {
        start<Game>()(f);
        f.tap("@%" + name + ":pause_menu/pause");
        f.advance(0.5);
    };
}

template <class Game> std::function<void(GameFixture&)> over() {
    return [](GameFixture& f) {
        auto view = Game::create();
        ToviMiniGameLayer::getInstance()->addMiniGame(view);
        f.advance(1.0);
        view->onGameOver();
        f.advance(0.5);
    };
}

void leaveGame(GameFixture& f) {
    auto* layer = ToviMiniGameLayer::getInstance();
    for (const auto& child : std::vector(layer->getChildren()))
        if (auto* view = dynamic_cast<ToviBaseView*>(child.get()))
            layer->removeMiniGame(view);
    f.advance(0.1);
}

std::vector<std::string> on(const std::string& root, std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names)
        out.push_back(root + ":" + n);
    return out;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The pause button of the running game, and the buttons of its pause dialog.
std::vector<std::string> miniGameButtons(const std::string& game, const std::string& dialog) {
    std::vector<std::string> out = {"%" + game + ":pause"};
    if (!dialog.empty())
        out = join(out, on(dialog, {"back", "goon"}));
    return out;
}

// The shape tool's list, slid in.
void openDressList(GameFixture& f) {
    f.tap("@DressToolView:tool/tool1/yachi_");
    f.advance(1.0);
}

// The pop-up of a newly earned trophy, which the next change of screens would show.
void popUpTrophy(GameFixture& f) {
    TrophyManager::getInstance()->setNewOpenTrophy(2);
    TrophyManager::getInstance()->getIsNewOpenTrophy();
    f.advance(1.0);
}

void closePopUp(GameFixture& f) {
    ToviEffectLayer::getInstance()->removeAllChildren();
    f.advance(0.1);
}

// The open fan, over a care screen (where the map button shows and the column is longest).
void openBar(GameFixture& f) {
    f.tap("@button:panel_menu/mainbtn_set_on");
    f.advance(0.6);
}

void closeBar(GameFixture& f) {
    f.tap("@button:panel_menu/mainbtn_set_off");
    f.advance(0.6);
}

std::vector<std::string> barButtons() {
    return join(on("button", {"mainbtn_set_off", "mainbtn_home", "mainbtn_collect", "mainbtn_music_on",
                              "mainbtn_save", "mainbtn_common", "mainbtn_map"}),
                {"MoreGamesBtnView:moregames", "MiniGameView:minigame"});
}

// A mini-game running, paused and over.
template <class Game>
void addMiniGame(std::vector<Screen>& rows, const std::string& label, const std::string& game,
                 const std::string& pauseView, const std::string& overView) {
    rows.push_back({label, start<Game>(), miniGameButtons(game, ""), {}, {}, leaveGame});
    rows.push_back(
        {label + " paused", paused<Game>(game), miniGameButtons(game, pauseView), {}, {}, leaveGame});
    rows.push_back({label + " over", over<Game>(), on(overView, {"back", "again"}), {}, {}, leaveGame});
}

// Every screen, dialog and mini-game as it stands once built.
std::vector<Screen> screens() {
    const auto dentalTools =
        on("DentalTooLView", {"tiwenji", "bingdai", "tanceqi", "tancebang", "yashua", "yangao_", "qingxiji"});
    std::vector<Screen> rows = {
        {"home",
         screenOf(HOME_SCENE),
         join(on("ui", {"start", "common", "moregame"}), {"MoreGamesView:moregames"}),
         {},
         {},
         {},
         true,
         on("ui", {"title", "fangzi"}),
         join(on("ui", {"start", "common", "moregame"}), {"MoreGamesView:moregames"})},
        {"step map", screenOf(MAP_SCENE), on("ui", {"step", "shuzi", "jiangbei"}), {}, {}, {}},
        {"feeding",
         screenOf(FEED_SCENE),
         on("ui", {"hetao", "maoliang", "maoliang_", "lingshikai_", "caomei", "dangao", "pingguo", "lingshi",
                   "qita"}),
         on("ui", {"chuizi"}),
         on("ui", {"face"}),
         {}},
        {"dental",
         screenOf(DENTAL_SCENE),
         join(on("ui",
                 {"zuizhengchang", "zuiba", "role_tiwenji", "mao_tiwenji", "ren_bao", "mao_bao", "hanzhu"}),
              on("DentalTooLView", {"zhijin"})),
         dentalTools,
         on("ui", {"ren", "mao"}),
         {},
         true,
         on("ui", {"haibao"})},
        {"dental tools at the tray",
         toolsAtTheTray(DentalTooLView::DentalTooLViewInstance,
                        {&DentalTooLView::addTiWenJi, &DentalTooLView::addBingDai,
                         &DentalTooLView::addTanCeQi, &DentalTooLView::addYaShua, &DentalTooLView::addYaGao,
                         &DentalTooLView::addQingXiJi}),
         {},
         {},
         {},
         {},
         true,
         {},
         {},
         {},
         on("DentalTooLView",
            {"zhijinhe", "tiwenji", "bingdai", "tanceqi", "tancebang", "yashua", "yangao_", "qingxiji"}),
         1.0},
        {"treatment",
         screenOf(TREATMENT_SCENE),
         on("ui", {"xijun", "kouishui"}),
         on("TreatmentTooLView", {"gouzi", "sixian", "xiaozhongpenwu", "xishuiqiang", "yachi", "wanju_ui"}),
         on("ui", {"face"}),
         {}},
        {"treatment tools at the tray",
         toolsAtTheTray(TreatmentTooLView::TreatmentTooLViewInstance,
                        {&TreatmentTooLView::addDianZhuan, &TreatmentTooLView::addGouZi,
                         &TreatmentTooLView::addXiaoZhongPenWu, &TreatmentTooLView::addSiXian,
                         &TreatmentTooLView::addYaChi, &TreatmentTooLView::addXiShuiQiang}),
         {},
         {},
         {},
         {},
         true,
         {},
         {},
         {},
         on("TreatmentTooLView", {"dianzuan", "gouzi", "xiaozhongpenwu", "sixian", "yachi", "xishuiqiang"}),
         1.0},
        {"button bar open", openBar, barButtons(), {}, {}, closeBar, false},
        {"dress-up",
         screenOf(DRESS_SCENE),
         on("DressToolView", {"yachi_", "yanse_", "tietu_"}),
         {},
         on("ui", {"face"}),
         {}},
        {"dress-up list", openDressList, on("DressListView", {"quyu"}), {}, on("ui", {"face"}), {}},
        {"show", screenOf(SHOW_SCENE), {}, {}, on("ui", {"face"}), {}},
        {"trophy room",
         screenOf(TROPHY_SCENE),
         on("ui", {"jiangbei"}),
         {},
         {},
         {},
         true,
         on("ui", {"banner", "shelf", "shelf2"})},
        {"trophy pop-up", popUpTrophy, {}, {}, {}, closePopUp},
        {"game chooser",
         dialog<SelectGameView>(),
         on("SelectGameView", {"close", "dadishu", "jieshuiguo", "rongpingzi"}),
         {},
         {},
         closeDialogs},
        {"card album",
         dialog<CollectionView>(),
         on("CollectionView", {"card", "close"}),
         {},
         {},
         closeDialogs},
        {"screenshot panel",
         dialog<PrintScreenView>(),
         on("PrintScreenView", {"close", "photo", "email"}),
         {},
         {},
         closeDialogs,
         true,
         {},
         {},
         {{"PrintScreenView:canvas", "PrintScreenView:core"}}},
        {"buy dialog", dialog<BuyView>(), on("BuyView", {"buy", "minigame", "close"}), {}, {}, closeDialogs},
        {"buy confirmation",
         dialog<BuyConfimView>(),
         on("BuyConfimView", {"yes", "no"}),
         {},
         {},
         closeDialogs},
        {"not enough coins",
         dialog<BuyFailView>(),
         on("BuyFailView", {"minigame", "close"}),
         {},
         {},
         closeDialogs},
    };
    addMiniGame<DaDiShuView>(rows, "whack-a-mole", "DaDiShuView", "DaDiShuPauseView", "DaDiShuGameOverView");
    addMiniGame<JieShuiGuoView>(rows, "catch the fruit", "JieShuiGuoView", "JieShuiGuoPauseView",
                                "JieShuiGuoGameOverView");
    addMiniGame<RongPingZiView>(rows, "bottle game", "RongPingZiView", "RongPingZiPauseView",
                                "RongPingZiGameOverView");
    return rows;
}

const WindowSize kSizes[] = {{1024, 680}, {1024, 768}, {1280, 720}, {2048, 1536}, {2340, 1080}};

class LayoutCheck : public GameFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void bootAt(const WindowSize& size) {
        options.width = size.width;
        options.height = size.height;
        boot();
        advance(3.0);
    }
};

// Screens as they stand once played through by their e2e script: what has left must be gone.
struct PlayedScreen {
    std::string name;
    std::string script; // in tests/e2e
    std::vector<std::string> away;
    std::vector<std::string> decoration = {}; // clear of the bar and of `patients`
    std::vector<std::string> patients = {};   // as they stand at the end, zoomed
};

void PrintTo(const PlayedScreen& p, std::ostream* out) {
    *out << p.script;
}

std::vector<PlayedScreen> playedScreens() {
    return {
        {"dental, played to its end", "dental.txt",
         join(on("DentalTooLView",
                 {"zhijinhe", "tiwenji", "bingdai", "tanceqi", "tancebang", "yashua", "yangao_", "qingxiji"}),
              on("ui", {"role_tiwenji", "mao_tiwenji", "tanceqi"})),
         on("ui", {"haibao"}), on("ui", {"ren", "mao"})},
        {"treatment, played to its spray", "treatment_clean.txt",
         on("TreatmentTooLView",
            {"dianzuan", "gouzi", "xiaozhongpenwu", "xishuiqiang", "yachi", "wanju_ui"})},
    };
}

std::string readScript(const std::string& name) {
    std::ifstream in(std::string(TOVI_SOURCE_DIR) + "/tests/e2e/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayedLayoutCheck : public GameFixture,
                          public ::testing::WithParamInterface<std::tuple<WindowSize, PlayedScreen>> {};

} // namespace

TEST_P(PlayedLayoutCheck, WhatHasLeftIsOutsideTheWindow) {
    const auto& [size, played] = GetParam();
    options.width = size.width;
    options.height = size.height;
    boot();
    const std::string script = readScript(played.script);
    ASSERT_FALSE(script.empty()) << played.script;
    run(script);
    advance(1.5); // the last tool's departure
    Screen screen{played.name, {}, {}, played.away, {}, {}};
    screen.decoration = played.decoration;
    screen.covers = played.patients;
    const std::vector<std::string> faults = faultsOf(*this, screen);
    EXPECT_TRUE(faults.empty()) << played.name << " at " << sizeName(size) << ":" << report(faults);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayedLayoutCheck,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::ValuesIn(playedScreens())),
                         [](const auto& info) {
                             std::string name =
                                 sizeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).script;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST_P(LayoutCheck, EveryScreenFitsTheWindow) {
    bootAt(GetParam());
    for (const Screen& screen : screens()) {
        screen.open(*this);
        std::vector<std::string> faults = faultsOf(*this, screen);
        for (double t = 0.1; faults.empty() && t <= screen.watch; t += 0.1) {
            advance(0.1);
            faults = faultsOf(*this, screen);
        }
        EXPECT_TRUE(faults.empty()) << screen.name << " at " << sizeName(GetParam()) << ":" << report(faults);
        if (screen.close)
            screen.close(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutCheck, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return sizeName(info.param); });

// ---- the copies that drags carry

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The e2e scripts whose drags carry copies of what they drag, played on each window shape.
const std::string kDraggingScripts[] = {"feed.txt", "dental.txt", "treatment.txt", "dress_and_show.txt"};

// The store values of a script's first line, "# args: --store KEY=VALUE ...".
std::vector<std::pair<std::string, std::string>> storeSeeds(const std::string& script) {
    std::vector<std::pair<std::string, std::string>> seeds;
    const std::vector<std::string> w = words(script.substr(0, script.find('\n')));
    for (size_t i = 0; w.size() > 2 && w[1] == "args:" && i + 1 < w.size(); ++i)
        if (const auto eq = w[i + 1].find('='); w[i] == "--store" && eq != std::string::npos)
            seeds.emplace_back(w[i + 1].substr(0, eq), w[i + 1].substr(eq + 1));
    return seeds;
}

class DragLayoutCheck : public GameFixture,
                        public ::testing::WithParamInterface<std::tuple<WindowSize, std::string>> {};

} // namespace

// Each script runs as it stands, but that each drag is split into its down and its moves (and
// screenshots are left out). Right after every down, when the copy has just been made under the
// finger, and before every up, the copy the finger carries is checked like any picture.
TEST_P(DragLayoutCheck, EveryDraggedCopyIsDrawnWithinTheScaleItsPixelsSupport) {
    const auto& [size, script] = GetParam();
    const std::string text = readScript(script);
    ASSERT_FALSE(text.empty()) << script;
    options.width = size.width;
    options.height = size.height;
    options.storeSeeds = storeSeeds(text);
    boot();
    std::vector<std::string> faults;
    int copies = 0;
    auto checkCopies = [&](const std::string& line) {
        for (const Found& copy : resolve(*this, {"effect:drop_view"})) {
            ++copies;
            std::vector<std::string> scaled;
            collectOverScaled(*copy.node, scaled);
            for (const std::string& s : scaled)
                faults.push_back("at \"" + line + "\": " + s);
        }
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = words(line);
        const std::string command = w.empty() ? "" : w[0];
        if (command == "screenshot") // the e2e run's own pictures
            continue;
        if (command == "drag" && w.size() >= 3) {
            // drag P1 P2 [STEPS] [SECONDS] is a down at P1, the moves to P2, and an up at P2.
            run("down " + w[1]);
            checkCopies(line);
            run("moves " + w[1] + " " + w[2] + " " + (w.size() > 3 ? w[3] : "20") + " " +
                (w.size() > 4 ? w[4] : "0.5"));
            checkCopies(line);
            run("up " + w[2]);
            continue;
        }
        if (command == "up")
            checkCopies(line);
        run(line);
        if (command == "down")
            checkCopies(line);
    }
    EXPECT_GT(copies, 0) << script << " carried no copy: a slip of the table";
    EXPECT_TRUE(faults.empty()) << script << " at " << sizeName(size)
                                << ", dragged copies drawn above the scale their pixels support:"
                                << report(faults);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DragLayoutCheck,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::ValuesIn(kDraggingScripts)),
                         [](const auto& info) {
                             std::string name =
                                 sizeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });
