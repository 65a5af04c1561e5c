// The dress-up screen: the faces with the stored shape, the shape fly-in, the three lists and
// their reset icons, the locked icons, and the pens: painting both patients, the pen hint,
// the throttled sound and the wipe when the screen is left.
#include "GameFixture.h"

#include "kit/ToviDrawManager.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviButtonLayer.h"
#include "shell/ToviEffectLayer.h"
#include "shell/ToviMainLayer.h"
#include "shell/ToviScreenManager.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "steps/dress/DressListIconView.h"
#include "steps/dress/DressListView.h"
#include "steps/dress/DressToolView.h"
#include "steps/dress/DressView.h"

#include <engine/Actions.h>
#include <engine/Image.h>
#include <engine/Sprite.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::TableView;
using engine::Vec2;

namespace {

// Pixels of a canvas that paint has reached (the plain canvases are fully transparent).
int paintedPixels(const std::string& canvas) {
    const engine::Image* image = ToviDrawManager::getInstance()->getInitImageIcon(canvas);
    // Four bytes make up a pixel and the last one is its alpha, so the loop reads bytes 3, 7, 11
    // and so on. Any alpha above 0 counts as painted, however faint the edge of the brush left it.
    int painted = 0;
    for (size_t i = 3; i < image->pixels.size(); i += 4)
        painted += image->pixels[i] != 0;
    return painted;
}

// These paths are both the keys under which the painter keeps its canvases and the textures the
// faces show when plain. The name with the trailing underscore is the cat's.
const std::string kChildColour = "4/zhuangban/yachi0.png";
const std::string kCatColour = "4/zhuangban/yachi0_.png";
const std::string kChildSticker = "4/zhuangban/tietu/tietu0.png";
const std::string kCatSticker = "4/zhuangban/tietu/tietu0_.png";

// A painted layer of both faces: its node under "<patient>/face" and the two patients' canvases.
struct Layer {
    const char* node;
    // The two canvases are references to the constants above, which therefore have to be defined
    // before the layers that use them.
    const std::string& child;
    const std::string& cat;
};
const Layer kColour{"yanse", kChildColour, kCatColour};
const Layer kSticker{"tietu", kChildSticker, kCatSticker};

} // namespace

// The helpers build on each other: tapTool() opens a list, showIcon() scrolls to an icon,
// chooseIcon() joins the two; pullPen() lifts a pen, brushThrough() guides it and paint() adds the
// release. State is read back from the stored data, from the textures on the faces and from the
// painter's canvases.
class DressStep : public GameFixture {
protected:
    void start(int shape = 1) {
        boot();
        advance(3.0);
        // The shape is stored before the screen opens, because the faces take it over while they
        // are being built.
        ToviData::getInstance()->setYaChi(shape);
        ToviScreenManager::getInstance()->changeScene(DRESS_SCENE, true);
        advance(1.3);
        // A failed assertion here ends start() but not the test that called it.
        ASSERT_NE(dress(), nullptr);
        ASSERT_NE(tools(), nullptr);
        // The dress-up screen earns trophy 4; a pending trophy would hold up every change.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
    }
    // The cast gives null while another screen is in the main layer, so the assertion in start()
    // also tells whether the change of screen really took place.
    static DressView* dress() { return dynamic_cast<DressView*>(ToviMainLayer::getInstance()->getUINode()); }
    static DressToolView* tools() { return DressToolView::DressToolViewInstance.get(); }
    DressListView* list() { return dress()->getListView(); }
    Node* ui(const std::string& path) { return dress()->getUIPart(path); }
    std::string texture(const std::string& path) { return ui(path)->describeTexture(); }
    // A wiped layer: both canvases blank, and both faces show their own plain canvas again.
    void expectWiped(const Layer& layer) {
        EXPECT_EQ(paintedPixels(layer.child), 0) << layer.child;
        EXPECT_EQ(paintedPixels(layer.cat), 0) << layer.cat;
        EXPECT_EQ(texture(std::string("ren/face/") + layer.node), layer.child);
        EXPECT_EQ(texture(std::string("mao/face/") + layer.node), layer.cat);
    }
    // The picture of the shape on a patient's teeth.
    std::string shapeOn(const std::string& patient) {
        Node* teeth = ui(patient + "/face/yachi");
        EXPECT_EQ(teeth->getChildrenCount(), 1u);
        // The child is read only when there is exactly one. Otherwise the empty result makes the
        // caller's comparison fail too, without touching a missing child.
        return teeth->getChildrenCount() == 1 ? teeth->getChildren()[0]->describeTexture() : "";
    }
    // The picture of a shape icon flying in (the only icon that flies); null when none is.
    static Node* flying() {
        for (const auto& child : ToviEffectLayer::getInstance()->getChildren())
            if (child->getName().starts_with("yachixingzhuang_ui"))
                return child.get();
        return nullptr;
    }
    // The sparkles in the effect layer.
    static std::vector<Node*> sparkles() {
        std::vector<Node*> out;
        for (const auto& child : ToviEffectLayer::getInstance()->getChildren())
            if (child->className() == "ParticleSystem")
                out.push_back(child.get());
        return out;
    }
    int count(const std::string& effect) {
        // effects() hands over the sounds played since it was last called. A bare effects() in a
        // test thus drops the earlier ones, and two counts with a landing between them each see
        // their own landing.
        const auto all = effects();
        return static_cast<int>(std::count(all.begin(), all.end(), effect));
    }

    void tapTool(const std::string& name) {
        tap(point(worldOf(tools()->getTool(name))));
        // The list scrolls back to its start for 0.5 s after it opens; the wait of 0.6 s lets that
        // finish before an icon is looked for.
        advance(0.6);
    }
    // Scrolls icon i of the shown list into view and returns it.
    DressListIconView* showIcon(size_t i) {
        TableView* table = list()->getTable();
        const float cell = list()->getIconSize(0).height;
        // A scroll still under way would go on changing the offset after it has been set here.
        table->stopScrolling();
        // The list starts at the smallest offset and each icon adds one cell, up to the largest
        // offset. With offsets from -300 to 0 and cells of 100, icon 1 gives -200, while icon 5
        // would give 200 and is held at 0.
        table->setContentOffset({0, std::min(table->maxContainerOffset().y,
                                             table->minContainerOffset().y + cell * static_cast<float>(i))});
        advance(0.05);
        // at() throws on an index past the end of the list, so a wrong number in a test does not
        // read a stray icon.
        return dynamic_cast<DressListIconView*>(list()->getIcons().at(i).get());
    }
    void tapIcon(size_t i) { tap(point(worldOf(showIcon(i)))); }
    // Opens a tool's list and taps icon i of it.
    void chooseIcon(const std::string& tool, size_t i) {
        tapTool(tool);
        tapIcon(i);
    }
    // The picture on a pen's flag: the colour or sticker it paints with.
    static std::string flagOf(const std::string& pen) {
        return tools()->getTool(pen)->getChildByName("flag")->describeTexture();
    }

    // Pulls a pen up out of the box; its copy's tip then paints where the copy's offset puts it.
    void pullPen(const std::string& pen) {
        const Vec2 at = worldOf(tools()->getTool(pen));
        // 70 scaled points lie beyond the 60 at which a pen comes out of the box. The four moves
        // go up by 17.5 each before scaling, and the pen stays in the hand: the caller has to send
        // the "up".
        const float pull = 70 * ToviScreenManager::getScreenSmallScale();
        run("down " + point(at));
        for (int i = 1; i <= 4; ++i)
            run("move " + point(at + Vec2{0, pull * i / 4}));
    }
    // Moves the pulled pen so that its brush point visits each point in turn.
    void brushThrough(const std::string& pen, const std::vector<std::string>& points, int steps = 6) {
        // The shift is the copy's anchor less its brush point, as shares of its size. For the
        // colour pen that is 0.78 - 0 and 0.1 - 0.72 = -0.62; for the sticker pen 1 - 0 and 0 - 1
        // = -1.
        const std::string shift = pen == "yanse_" ? "~drop(0.78,-0.62)" : "~drop(1,-1)";
        for (const std::string& p : points)
            for (int i = 0; i < steps; ++i)
                run("move " + p + shift);
    }
    // A stroke across both rows of a patient's teeth.
    void paint(const std::string& pen, const std::string& patient) {
        pullPen(pen);
        const std::string teeth = "@ui:" + patient + "/face/yanse";
        // Three points at two moves each make a zigzag of six moves, which goes below, above and
        // below the middle of the teeth so that both rows are met.
        brushThrough(pen, {teeth + "+-50,-15", teeth + "+0,15", teeth + "+50,-15"}, 2);
        run("up 500,500");
        // The released copy needs this time to go back to its box. Until then the pen in the box
        // is hidden and could not be pulled again.
        advance(0.4);
    }
    // Strokes of both pens over both patients; every canvas then carries paint.
    void paintEverything() {
        for (const char* pen : {"yanse_", "tietu_"})
            for (const char* patient : {"ren", "mao"})
                paint(pen, patient);
        // The assertion returns from this helper only, which is why its callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        for (const std::string& canvas : {kChildColour, kCatColour, kChildSticker, kCatSticker})
            ASSERT_GT(paintedPixels(canvas), 100) << canvas;
    }
};

TEST_F(DressStep, TheScreenShowsTheStoredShapeOnBothFacesWithPlainCanvasesAndEarnsTrophyFour) {
    start(4);
    // The first number in the picture's name is the shape and the second the colour. The teeth
    // themselves show colour 1; other colours come in as paint on the canvas.
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi4_1.png");
    EXPECT_EQ(shapeOn("mao"), "4/zhuangban/yachi/yachi4_1.png");
    EXPECT_EQ(texture("ren/face/yanse"), kChildColour);
    EXPECT_EQ(texture("mao/face/yanse"), kCatColour);
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(4).open);
    EXPECT_EQ(dress()->getCurrentList(), DRESS_LIST_NONE);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(DressStep, EachToolOpensItsListWithItsIconsAndLockedNumbers) {
    start();
    struct Case {
        const char* tool;
        DRESS_LIST list;
        size_t icons;
        const char* picture;
        std::vector<int> locked;
    };
    // The locked numbers are the even ones from 2 on. The shape list ends at icon 6 and the other
    // two at icon 8, hence three locks against four.
    for (const Case& c : {Case{"yachi_", DRESS_LIST_YACHI, 7, "4/ui/yachixingzhuang_ui", {2, 4, 6}},
                          Case{"yanse_", DRESS_LIST_YANSE, 9, "4/ui/yachiyanse_ui", {2, 4, 6, 8}},
                          Case{"tietu_", DRESS_LIST_TIETU, 9, "4/ui/yachitietu_ui", {2, 4, 6, 8}}}) {
        SCOPED_TRACE(c.tool);
        tapTool(c.tool);
        EXPECT_EQ(dress()->getCurrentList(), c.list);
        EXPECT_TRUE(list()->isVisible());
        ASSERT_EQ(list()->getIcons().size(), c.icons);
        std::vector<int> locked;
        for (size_t i = 0; i < c.icons; ++i) {
            ToviListIconView* icon = list()->getIcons()[i].get();
            EXPECT_EQ(icon->getFileName(), c.picture + std::to_string(i) + ".png");
            EXPECT_EQ(icon->getIconStyle(), c.list);
            if (icon->getIsLock())
                locked.push_back(icon->getIconNum());
            // The lock flag and the lock picture have to agree in both directions, so an icon
            // cannot look locked and be open, or the reverse.
            EXPECT_EQ(icon->getIsLock(), icon->getChildByName("lock_ad_buy") != nullptr);
        }
        EXPECT_EQ(locked, c.locked);
        EXPECT_TRUE(list()->getIsDroped());
    }
}

TEST_F(DressStep, AnyOtherListIsAnEmptyStripFromWhichNothingCanBePulled) {
    start();
    tapTool("tietu_");
    // None of these values names one of the three lists. They are cast to the enum to reach the
    // branch for unknown lists, and the value asked for is still remembered as the current list.
    for (int other : {0, 4, -1}) {
        SCOPED_TRACE(other);
        dress()->onAddList(static_cast<DRESS_LIST>(other));
        EXPECT_EQ(dress()->getCurrentList(), other);
        EXPECT_TRUE(list()->getIcons().empty());
        EXPECT_FALSE(list()->getIsDroped());
        EXPECT_TRUE(list()->isVisible());
    }
    // An empty strip must not leave the view stuck: the next real list brings back its nine icons
    // and may be pulled from again.
    tapTool("tietu_");
    EXPECT_EQ(list()->getIcons().size(), 9u);
    EXPECT_TRUE(list()->getIsDroped());
}

TEST_F(DressStep, AskingForTheShownListAgainRebuildsItAndReplaysItsScroll) {
    start();
    tapTool("yachi_");
    TableView* table = list()->getTable();
    const ToviListIconView* first = list()->getIcons()[0].get();
    // From the far end the replayed scroll has the whole span to cover, so it can be told apart
    // from a list that stood at its start all along.
    table->setContentOffset(table->maxContainerOffset());

    // tapTool() is not used here because its wait of 0.6 s would let the scroll end unseen.
    tap(point(worldOf(tools()->getTool("yachi_"))));
    EXPECT_NE(list()->getIcons()[0].get(), first) << "the strip is built anew";
    // The table is fetched again, since the rebuild may have replaced the one read before.
    table = list()->getTable();
    // One frame into the 0.5 s scroll from the far end back to the start.
    const float span = table->maxContainerOffset().y - table->minContainerOffset().y;
    ASSERT_GT(span, 100);
    // So soon after the tap more than 80 % of the way is still to go. A list that jumped straight
    // to its start would fail here.
    EXPECT_GT(table->getContentOffset().y, table->minContainerOffset().y + span * 0.8f);
    advance(0.25);
    EXPECT_GT(table->getContentOffset().y, table->minContainerOffset().y + 1);
    advance(0.25);
    EXPECT_NEAR(table->getContentOffset().y, table->minContainerOffset().y, 0.01);
}

TEST_F(DressStep, AShapeFliesInForSixTenthsOfASecondAndChangesTheTeethOnlyWhenItLands) {
    start();
    tapTool("yachi_");
    effects();
    DressListIconView* icon = showIcon(3);
    const Vec2 from = worldOf(icon);
    tap(point(from));
    // The choice is stored at the tap, while the teeth change only on landing. The checks below
    // depend on this gap.
    EXPECT_EQ(ToviData::getInstance()->getYaChi(), 3);
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(static_cast<Sprite*>(flying())->getFileName(), icon->getFileName());
    // It has flown for one frame (a thirty-sixth of the way) since the tap.
    EXPECT_NEAR(worldOf(flying()).x, from.x, 25);

    // Two turns: half a turn at 0.15 s (within a frame's turn of 20 degrees), and so on.
    advance(0.15 - 1.0 / 60);
    EXPECT_NEAR(flying()->getRotation(), 180, 20.5);
    // Together with the frame of the tap this makes 0.15 + 0.40 = 0.55 s, just short of the
    // landing at 0.6 s. The further 0.1 s goes past it.
    advance(0.40);
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi1_1.png") << "still flying";
    EXPECT_EQ(count("lingling.mp3"), 0);
    EXPECT_TRUE(sparkles().empty());

    advance(0.1);
    EXPECT_EQ(flying(), nullptr);
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi3_1.png");
    EXPECT_EQ(shapeOn("mao"), "4/zhuangban/yachi/yachi3_1.png");
    EXPECT_EQ(count("lingling.mp3"), 1);
    // The sparkles burst at the child's teeth.
    ASSERT_EQ(sparkles().size(), 1u);
    EXPECT_NEAR(worldOf(sparkles()[0]).x, worldOf(ui("ren/face/yachi")).x, 1);
    EXPECT_NEAR(worldOf(sparkles()[0]).y, worldOf(ui("ren/face/yachi")).y, 1);
}

TEST_F(DressStep, AFlyingShapeEndsUprightAtTheChildsTeeth) {
    start();
    chooseIcon("yachi_", 5);
    ASSERT_NE(flying(), nullptr);
    RefPtr<Node> keep(flying());
    // The first sprite is frozen and kept by its own reference, so it neither lands nor gets mixed
    // up with the second one, which carries the same name.
    keep->stopAllActions();
    keep->setRotation(0);
    // Replayed on a sprite of its own, to see the end of the fly-in before it is removed.
    dress()->addListIcon(ui("ren/face/yachi"), showIcon(5), {100, 100}, "");
    Node* second = nullptr;
    for (const auto& child : ToviEffectLayer::getInstance()->getChildren())
        if (child->getName() == "yachixingzhuang_ui5" && child != keep)
            second = child.get();
    ASSERT_NE(second, nullptr);
    // Landing takes the sprite out of the effect layer. This reference keeps it alive so that its
    // rotation and parent can still be read afterwards.
    RefPtr<Node> watched(second);
    advance(0.6 - 1.0 / 60);
    // Two turns in 0.6 s are 1200 degrees a second, or 20 in a frame. One frame before the end the
    // second turn stands near 340, within 20.5 of 360.
    EXPECT_NEAR(watched->getRotation(), 360, 20.5) << "nearly two full turns";
    const Vec2 target = worldOf(ui("ren/face/yachi"));
    EXPECT_NEAR(worldOf(watched.get()).x, target.x, 12);
    EXPECT_NEAR(worldOf(watched.get()).y, target.y, 12);
    advance(2.0 / 60);
    EXPECT_EQ(watched->getRotation(), 0);
    EXPECT_EQ(watched->getParent(), nullptr);
}

TEST_F(DressStep, TwoFlyInsInQuickSuccessionBothLandWithTheShapeStoredLast) {
    start();
    tapTool("yachi_");
    effects();
    tapIcon(3);
    advance(0.1);
    tapIcon(5);
    // About 0.6 s have now passed since the first tap, counting the wait of 0.1 s and the 0.05 s
    // in showIcon(), but not since the second. Only the first icon has landed.
    advance(0.45);
    // The first landing already shows the shape chosen last.
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi5_1.png");
    EXPECT_EQ(count("lingling.mp3"), 1);
    advance(0.2);
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi5_1.png");
    EXPECT_EQ(shapeOn("mao"), "4/zhuangban/yachi/yachi5_1.png");
    // This count covers just the time since the previous one, so it is the second landing's own
    // sound.
    EXPECT_EQ(count("lingling.mp3"), 1);
    EXPECT_EQ(flying(), nullptr);
}

TEST_F(DressStep, ShapeIconZeroPutsShapeOneOnAtOnceWithoutFlyInOrSparkles) {
    // Starting with shape 4 makes the change to shape 1 visible; with the default start the teeth
    // would look the same before and after.
    start(4);
    tapTool("yachi_");
    effects();
    const size_t before = ToviEffectLayer::getInstance()->getChildrenCount();
    tapIcon(0);
    EXPECT_EQ(ToviData::getInstance()->getYaChi(), 1);
    EXPECT_EQ(flying(), nullptr);
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi1_1.png");
    EXPECT_EQ(shapeOn("mao"), "4/zhuangban/yachi/yachi1_1.png");
    // 0.7 s is longer than a fly-in, so a late landing with its sound or sparkles would have shown
    // by now.
    advance(0.7);
    EXPECT_EQ(count("lingling.mp3"), 0);
    EXPECT_TRUE(sparkles().empty());
    EXPECT_EQ(ToviEffectLayer::getInstance()->getChildrenCount(), before);
}

TEST_F(DressStep, AShapePulledOutOfTheListFliesFromWhereItWasLetGo) {
    start();
    tapTool("yachi_");
    // Icon 1 stands for the shape already worn, so the stored number cannot prove the choice. The
    // flying icon does, together with the place it starts from.
    const Vec2 from = worldOf(showIcon(1));
    run("down " + point(from));
    // Eight equal steps lead from the icon to (300, 350): step 4 is half way, and step 8 is
    // exactly the point of release.
    for (int i = 1; i <= 8; ++i)
        run("move " + point(from + (Vec2{300, 350} - from) * (i / 8.0f)));
    run("up 300,350");
    EXPECT_EQ(ToviData::getInstance()->getYaChi(), 1);
    ASSERT_NE(flying(), nullptr);
    EXPECT_NEAR(worldOf(flying()).x, 300, 12);
    EXPECT_NEAR(worldOf(flying()).y, 350, 12);
    advance(0.7);
    EXPECT_EQ(shapeOn("mao"), "4/zhuangban/yachi/yachi1_1.png");
    EXPECT_TRUE(list()->getIcons()[1]->isVisible()) << "the icon is back in its list";
}

TEST_F(DressStep, ANewShapeWipesTheColourOfBothPatientsAndKeepsTheStickers) {
    start();
    ASSERT_NO_FATAL_FAILURE(paintEverything());
    // The count is taken before the new shape is chosen, and it must be matched exactly
    // afterwards, not just stay above some limit.
    const int childStickers = paintedPixels(kChildSticker);

    chooseIcon("yachi_", 3);
    advance(0.7);
    expectWiped(kColour);
    EXPECT_EQ(paintedPixels(kChildSticker), childStickers);
    EXPECT_GT(paintedPixels(kCatSticker), 100);
}

TEST_F(DressStep, ColourThreeOverColourTwoKeepsTheColourTwoPaint) {
    start();
    chooseIcon("yanse_", 1);
    paint("yanse_", "ren");
    // The image is copied by value. A pointer would follow the canvas and compare it with itself.
    const engine::Image before = *ToviDrawManager::getInstance()->getInitImageIcon(kChildColour);
    // The colour list is still showing, so the icon can be tapped without opening the list first.
    tapIcon(3);
    EXPECT_EQ(ToviData::getInstance()->getYanSe(), 3);
    EXPECT_EQ(ToviDrawManager::getInstance()->getInitImageIcon(kChildColour)->pixels, before.pixels);
    // A new stroke paints the third colour's teeth.
    paint("yanse_", "ren");
    // The painter's source is compared by address with its cached picture of shape 1 in colour 3.
    // The new stroke thus takes its paint from that picture.
    EXPECT_EQ(ToviDrawManager::getInstance()->getDrawImage(),
              ToviDrawManager::getInstance()->getDrawImageIcon("4/zhuangban/yachi1/yachi1_3.png"));
}

TEST_F(DressStep, ColourZeroWipesAllColourMakesColourOneThePensAndKeepsTheStickers) {
    start();
    chooseIcon("yanse_", 5);
    paint("yanse_", "ren");
    paint("yanse_", "mao");
    paint("tietu_", "mao");
    ASSERT_GT(paintedPixels(kChildColour), 100);
    const int stickers = paintedPixels(kCatSticker);
    ASSERT_GT(stickers, 100);

    chooseIcon("yanse_", 0);
    // Icon 0 is a reset and not a colour of its own, so 1 is stored and the pen shows flag 1.
    EXPECT_EQ(ToviData::getInstance()->getYanSe(), 1);
    EXPECT_EQ(flagOf("yanse_"), "4/shiyong/yanse1.png");
    expectWiped(kColour);
    EXPECT_EQ(paintedPixels(kCatSticker), stickers);
}

TEST_F(DressStep, StickerZeroWipesTheStickersOfBothPatientsAndKeepsTheColour) {
    start();
    paint("yanse_", "ren");
    paint("tietu_", "ren");
    paint("tietu_", "mao");
    const int colour = paintedPixels(kChildColour);
    // Sticker 3 is chosen first so that the fall back to 1 can be seen in the stored number.
    chooseIcon("tietu_", 3);
    EXPECT_EQ(ToviData::getInstance()->getTieTu(), 3);
    tapIcon(0);
    EXPECT_EQ(ToviData::getInstance()->getTieTu(), 1);
    expectWiped(kSticker);
    EXPECT_EQ(paintedPixels(kChildColour), colour);
}

TEST_F(DressStep, ALockedIconOffersItsUnlockInsteadOfBeingChosen) {
    start();
    tapTool("yachi_");
    DressListIconView* locked = showIcon(2);
    ASSERT_TRUE(locked->getIsLock());
    tap(point(worldOf(locked)));
    EXPECT_EQ(ToviData::getInstance()->getYaChi(), 1);
    EXPECT_EQ(flying(), nullptr);
    ASSERT_EQ(ToviUiLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(ToviUiLayer::getInstance()->getChildren()[0]->className(), "BuyView");

    // Nor can it be pulled out of the list.
    ToviUiLayer::getInstance()->removeAllChildren();
    const Vec2 from = worldOf(locked);
    run("down " + point(from));
    // The finger goes 20 points left per step, 160 in all. No copy may have appeared by the end of
    // that, and the release must leave the stored shape alone.
    for (int i = 1; i <= 8; ++i)
        run("move " + point(from + Vec2{-20.0f * i, 0}));
    EXPECT_EQ(ToviEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
    run("up " + point(from + Vec2{-160, 0}));
    EXPECT_EQ(ToviData::getInstance()->getYaChi(), 1);
}

// ---- the pens

TEST_F(DressStep, PullingTheColourPenUpOpensTheColourListUnlessItShows) {
    start();
    tapTool("yachi_");
    const Vec2 at = worldOf(tools()->getTool("yanse_"));
    const float pull = 60 * ToviScreenManager::getScreenSmallScale();
    run("down " + point(at));
    // One point below the limit nothing may happen yet; the next move reaches it exactly, which
    // brings out the pen and opens its list together.
    run("move " + point(at + Vec2{0, pull - 1}));
    EXPECT_EQ(dress()->getCurrentList(), DRESS_LIST_YACHI) << "not pulled out yet";
    run("move " + point(at + Vec2{0, pull}));
    EXPECT_EQ(dress()->getCurrentList(), DRESS_LIST_YANSE);
    ASSERT_NE(ToviEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
    run("up " + point(at + Vec2{0, pull}));
    advance(0.4);

    // The first icon serves as a mark: a rebuilt list would hold a different object in its place.
    const ToviListIconView* first = list()->getIcons()[0].get();
    pullPen("yanse_");
    run("up 500,500");
    EXPECT_EQ(list()->getIcons()[0].get(), first) << "the colour list is not rebuilt";
}

TEST_F(DressStep, TheShapeToolIsNeverDraggedButItsTapOpensTheShapeList) {
    start();
    pullPen("yachi_");
    EXPECT_EQ(ToviEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
    EXPECT_EQ(dress()->getCurrentList(), DRESS_LIST_NONE);
    run("up 500,500");
    tapTool("yachi_");
    EXPECT_EQ(dress()->getCurrentList(), DRESS_LIST_YACHI);
}

TEST_F(DressStep, TheDraggedPenCarriesItsTipAndPutsItBackWhenLetGo) {
    start();
    // The numbers are stored directly, without choosing an icon, so the tips checked below must
    // come from the stored data and not from the pens' flags.
    ToviData::getInstance()->setYanSe(4);
    ToviData::getInstance()->setTieTu(6);
    struct Case {
        const char* pen;
        Vec2 anchor;
        const char* tip;
        Vec2 tipAt;
    };
    for (const Case& c : {Case{"yanse_", {0.78f, 0.1f}, "4/shiyong/yanse4.png", {-0.19f, 66.02f}},
                          Case{"tietu_", {1.0f, 0.0f}, "4/shiyong/tietu6.png", {60.54f, 71.89f}}}) {
        SCOPED_TRACE(c.pen);
        pullPen(c.pen);
        auto* copy = static_cast<Sprite*>(ToviEffectLayer::getInstance()->getChildByName("drop_view"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getAnchorPoint(), c.anchor);
        ASSERT_EQ(copy->getChildrenCount(), 1u);
        EXPECT_EQ(copy->getChildren()[0]->describeTexture(), c.tip);
        EXPECT_EQ(copy->getChildren()[0]->getPosition(), c.tipAt);
        // While the copy is in the hand the pen in the box is hidden. After the release the copy
        // must be gone and the pen visible again, so one of the two is there before and after.
        EXPECT_FALSE(tools()->getTool(c.pen)->isVisible());
        run("up 500,500");
        advance(0.35);
        EXPECT_EQ(ToviEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
        EXPECT_TRUE(tools()->getTool(c.pen)->isVisible());
    }
}

TEST_F(DressStep, AStrokeOverOnePatientsTeethPaintsOnlyThatPatientsCanvasOfThePensLayer) {
    start();
    struct Case {
        const char* pen;
        const char* patient;
        const std::string& painted;
    };
    const std::string* all[] = {&kChildColour, &kCatColour, &kChildSticker, &kCatSticker};
    for (const Case& c : {Case{"yanse_", "ren", kChildColour}, Case{"yanse_", "mao", kCatColour},
                          Case{"tietu_", "mao", kCatSticker}, Case{"tietu_", "ren", kChildSticker}}) {
        SCOPED_TRACE(std::string(c.pen) + " on " + c.patient);
        // The canvases keep their paint from round to round, so the counts are taken anew before
        // each stroke and only the growth is judged.
        std::vector<int> before;
        for (const std::string* canvas : all)
            before.push_back(paintedPixels(*canvas));
        paint(c.pen, c.patient);
        for (size_t i = 0; i < std::size(all); ++i) {
            // The strings are compared by content. The canvas meant for this stroke must gain more
            // than 100 pixels, and the other three must not change by a single one.
            if (*all[i] == c.painted)
                EXPECT_GT(paintedPixels(*all[i]), before[i] + 100) << *all[i];
            else
                EXPECT_EQ(paintedPixels(*all[i]), before[i]) << *all[i];
        }
    }
}

TEST_F(DressStep, OneStrokeFromTheChildsTeethToTheCatsPaintsBothWithTheSoundThrottled) {
    start();
    chooseIcon("yanse_", 7);
    effects();
    pullPen("yanse_");
    // About 2 s of painting, a move a frame, over the child's teeth and then the cat's.
    brushThrough("yanse_",
                 {"@ui:ren/face/yanse+-40,0", "@ui:ren/face/yanse+40,0", "@ui:mao/face/yanse+-40,0",
                  "@ui:mao/face/yanse+40,0"},
                 30);
    run("up 500,500");
    EXPECT_GT(paintedPixels(kChildColour), 100);
    EXPECT_GT(paintedPixels(kCatColour), 100);
    EXPECT_GE(count("tumo.mp3"), 3);
    EXPECT_LE(count("tumo.mp3"), 5);
}

TEST_F(DressStep, EachPenPaintsAtItsTipWithTheSoftRoundBrushOfRadiusFifteen) {
    start();
    struct Case {
        const char* pen;
        const char* shift; // puts the brush point on the middle of the child's teeth
        float tipHeight;   // the brush point's height in the dragged copy, from its bottom
    };
    for (const Case& c : {Case{"yanse_", "~drop(0.78,-0.62)", 0.72f}, Case{"tietu_", "~drop(1,-1)", 1.0f}}) {
        SCOPED_TRACE(c.pen);
        pullPen(c.pen);
        // The shift is a share of the copy's size, so a copy that is still shrinking would put the
        // brush point beside the teeth.
        advance(0.5); // the copy has shrunk to its size in the hand
        // The pen's name is compared as a std::string, because comparing two C strings with ==
        // would compare their addresses.
        run(std::string("move @ui:ren/face/") + (c.pen == std::string("yanse_") ? "yanse" : "tietu") +
            c.shift);
        const auto* copy = ToviEffectLayer::getInstance()->getChildByName("drop_view");
        ASSERT_NE(copy, nullptr);
        // The brush point is the copy's left edge (colour pen, at 72 % of its height) or its
        // upper-left corner (sticker pen), wherever the finger holds the copy.
        const Vec2 low = copy->convertToWorldSpace({0, 0});
        const Vec2 high =
            copy->convertToWorldSpace({copy->getContentSize().width, copy->getContentSize().height});
        const Vec2 brush = ToviDrawManager::getInstance()->getLastPoint();
        EXPECT_NEAR(brush.x, low.x, 0.5f);
        // The height is taken between the copy's bottom and top in world points. With a bottom of
        // 200 and a top of 300, the colour pen's 0.72 gives 272 and the sticker pen's 1.0 gives
        // 300.
        EXPECT_NEAR(brush.y, low.y + (high.y - low.y) * c.tipHeight, 0.5f);
        EXPECT_EQ(ToviDrawManager::getInstance()->getDrawType(), DRAW_COVER);
        EXPECT_EQ(ToviDrawManager::getInstance()->getRadius(), 15);
        EXPECT_TRUE(ToviDrawManager::getInstance()->getIsAuto());
        run("up 500,500");
        advance(0.4);
    }
}

TEST_F(DressStep, ABrushPointOffTheTeethPaintsNothingAndIsSilent) {
    start();
    effects();
    pullPen("tietu_");
    // The points lie 200 above the middle of the teeth, for 40 moves in all. The pen is in the
    // hand throughout, so the silence shows that the sound depends on paint and not on the drag.
    brushThrough("tietu_", {"@ui:ren/face/tietu+0,200", "@ui:mao/face/tietu+0,200"}, 20);
    run("up 500,500");
    EXPECT_EQ(paintedPixels(kChildSticker), 0);
    EXPECT_EQ(paintedPixels(kCatSticker), 0);
    EXPECT_EQ(count("tumo.mp3"), 0);
}

TEST_F(DressStep, AfterAColourTheColourPenPulsesAndAfterAShapeNeitherPenDoes) {
    start();
    Node* colour = tools()->getTool("yanse_");
    Node* sticker = tools()->getTool("tietu_");
    chooseIcon("yanse_", 3);
    EXPECT_EQ(flagOf("yanse_"), "4/shiyong/yanse3.png");
    EXPECT_EQ(sticker->getScale(), DressToolView::kStickerPenRest);
    // Scale 1.0 after 0.5 s, 1.2 after 1 s, and again one second later.
    advance(0.5);
    EXPECT_NEAR(colour->getScale(), 1.0f, 0.02f);
    advance(0.5);
    EXPECT_NEAR(colour->getScale(), 1.2f, 0.02f);
    advance(1.0);
    EXPECT_NEAR(colour->getScale(), 1.2f, 0.02f);

    // A pen that is dragged stops pulsing and keeps the scale it had until the next hint.
    pullPen("yanse_");
    run("up 500,500");
    // The scale is whatever the pulse had reached when the pen was pulled. It is read here and
    // compared after 0.7 s, in which a running pulse would have changed it.
    const float held = colour->getScale();
    advance(0.7);
    EXPECT_EQ(colour->getScale(), held);

    chooseIcon("tietu_", 5);
    EXPECT_EQ(flagOf("tietu_"), "4/shiyong/tietu5.png");
    // A hint for one pen first puts the other back to its rest scale, including one that a drag
    // had left half way through a pulse.
    EXPECT_EQ(colour->getScale(), DressToolView::kColourPenRest);
    advance(1.0);
    EXPECT_NEAR(sticker->getScale(), 1.2f, 0.02f);

    chooseIcon("yachi_", 1);
    advance(0.7);
    EXPECT_EQ(colour->getScale(), DressToolView::kColourPenRest);
    EXPECT_EQ(sticker->getScale(), DressToolView::kStickerPenRest);
    // A second look half a second later catches a pulse that merely happened to pass the rest
    // scale at the first one.
    advance(0.5);
    EXPECT_EQ(colour->getScale(), DressToolView::kColourPenRest);
    EXPECT_EQ(sticker->getScale(), DressToolView::kStickerPenRest);
}

TEST_F(DressStep, ComingBackShowsPlainTeethWithTheLastShapeAndPaintsWithTheStoredColour) {
    start();
    chooseIcon("yachi_", 5);
    advance(0.7);
    chooseIcon("yanse_", 3);
    ASSERT_NO_FATAL_FAILURE(paintEverything());

    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(1.3);
    // The canvases are checked while the map is showing, which proves that leaving does the wiping
    // and not the next opening.
    for (const std::string& canvas : {kChildColour, kCatColour, kChildSticker, kCatSticker})
        EXPECT_EQ(paintedPixels(canvas), 0) << "leaving wipes " << canvas;
    ToviScreenManager::getInstance()->changeScene(DRESS_SCENE, true);
    advance(1.3);
    ASSERT_NE(dress(), nullptr);
    EXPECT_EQ(shapeOn("ren"), "4/zhuangban/yachi/yachi5_1.png");
    EXPECT_EQ(texture("ren/face/yanse"), kChildColour);
    EXPECT_EQ(flagOf("yanse_"), "4/shiyong/yanse1.png") << "the layout's own flag";
    paint("yanse_", "ren");
    EXPECT_GT(paintedPixels(kChildColour), 100);
    // After the return the source is shape 5 in colour 3, both chosen before leaving. The stored
    // numbers thus outlive the screen, even though the flag shows colour 1.
    EXPECT_EQ(ToviDrawManager::getInstance()->getDrawImage(),
              ToviDrawManager::getInstance()->getDrawImageIcon("4/zhuangban/yachi5/yachi5_3.png"));
}

// ---- the layout on different windows

namespace {
engine::Rect worldBox(const Node* node) {
    const engine::Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace({0, 0});
    const Vec2 b = node->convertToWorldSpace({size.width, size.height});
    // Taking the smaller corner and the absolute size keeps the box right for a node that is
    // mirrored. Corners at (300, 100) and (200, 180) give x 200, y 100, width 100 and height 80.
    // Two corners are enough as long as the node is not turned.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Every picture shown under the node, by name.
void shownPictures(const Node* node, std::vector<std::pair<std::string, engine::Rect>>& out) {
    // A hidden node hides what is below it, so its children are not searched either. A visible
    // node without a picture adds nothing itself, but the search goes on through its children.
    if (!node->isVisible())
        return;
    if (!node->describeTexture().empty())
        out.emplace_back(node->getName(), worldBox(node));
    for (const auto& child : node->getChildren())
        shownPictures(child.get(), out);
}
} // namespace

// Deriving from DressStep gives the layout test the same helpers, with the window size as its
// parameter.
class DressLayout : public DressStep, public ::testing::WithParamInterface<engine::Size> {};

TEST_P(DressLayout, TheFacesStayClearOfTheButtonBarTheListPanelAndTheToolBox) {
    options.width = static_cast<int>(GetParam().width);
    options.height = static_cast<int>(GetParam().height);
    start();
    // The list has to be open, because its panel is one of the things the faces must not meet.
    tapTool("yachi_");
    std::vector<std::pair<std::string, engine::Rect>> others;
    shownPictures(ToviButtonLayer::getInstance(), others);
    // Without this check an empty collection would let the comparison with the button bar pass
    // without comparing anything.
    ASSERT_GE(others.size(), 4u) << "the bar's buttons";
    others.emplace_back("list panel", worldBox(list()->getUINode()->getChildByName("bg")));
    others.emplace_back("tool box", worldBox(tools()->getUIPart("tool/tool1/bg")));
    for (const char* patient : {"ren", "mao"}) {
        const engine::Rect face = worldBox(ui(std::string(patient) + "/face"));
        EXPECT_GE(face.minX(), 0) << patient;
        // The face must also stay inside the window at the left and at the top, where no other
        // picture would stop it.
        EXPECT_LE(face.maxY(), GetParam().height) << patient;
        for (const auto& [name, box] : others)
            EXPECT_FALSE(face.intersectsRect(box)) << patient << " meets " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DressLayout,
                         ::testing::Values(engine::Size{1024, 680}, engine::Size{1280, 720},
                                           engine::Size{2340, 1080}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores only, so the
                             // sizes are cut to whole numbers and joined by an "x", as in
                             // 1280x720. A float would bring a decimal point into the name.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });
