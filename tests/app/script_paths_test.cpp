// Paths and points: which node a path names, and where a point lies.
#include "NodePath.h"
#include "ScriptError.h"
#include "TestHost.h"

using namespace tovi;
using namespace tovi::test;
using engine::Vec2;

namespace {

// Checks how a path leads to a node and how a point becomes a place in the world. The fixture
// builds a tree with repeated names, differing z orders and two views of one class, and keeps its
// nodes in a map under labels that the tests compare against. Both kinds of text work in two
// steps: parsing throws when the form is wrong, and looking up in the host comes later. A path
// that is well formed but leads nowhere gives null, with a reason if the caller passes a string
// for it.
class ScriptPaths : public ScriptFixture {
protected:
    void SetUp() override {
        // The base fixture's set-up goes first, ahead of the nodes added to its scene below.
        ScriptFixture::SetUp();
        root = add(scene, "root");
        nodes["root"] = root;
        nodes["scene"] = scene.get();
        nodes["a1"] = add(root, "a");
        nodes["a1"]->setTag(1);
        nodes["b"] = add(root, "b");
        // The second node named "a". A bare root:a takes the first, so this one is reached by its
        // tag with #2 or by its index among the nodes of that name with [1].
        nodes["a2"] = add(root, "a");
        nodes["a2"]->setTag(2);
        // Added last, yet the children in drawing order are under, a1, b, a2, which is why *[2] is
        // b.
        nodes["under"] = add(root, "under", -1); // drawn first: child 0
        nodes["c"] = add(nodes["b"], "c");
        host.roots["root"] = root;

        // Two views of one class: the one under z -1 is drawn first, so it is found first.
        auto later = engine::make<PanelView>();
        later->setName("later");
        // Added before layer but with the higher z, so a search that followed the order of adding
        // would wrongly find this view for PanelView.
        scene->addChild(later, 2);
        nodes["later"] = later.get();
        auto layer = add(scene, "layer", 1);
        auto first = engine::make<PanelView>();
        first->setName("first");
        layer->addChild(first, -1);
        nodes["first"] = first.get();
        // A class name as root starts at this child of the view; with % in front it starts at the
        // view itself, so PanelView:ok and %PanelView:ui/ok name the same node.
        nodes["first/ui"] = add(first.get(), "ui");
        nodes["first/ui/ok"] = add(nodes["first/ui"], "ok");
    }

    engine::Node* root = nullptr;
    // Labels of the test, not names or paths: a1 and a2 are both named "a". The pointers are
    // borrowed from the scene tree.
    std::map<std::string, engine::Node*> nodes;
};

TEST_F(ScriptPaths, NameTheNodeTheirSegmentsLeadTo) {
    const std::pair<const char*, const char*> cases[] = {
        {"scene:", "scene"},
        {"root:", "root"},
        {"root:a", "a1"},
        {"root:a#2", "a2"},
        {"root:a#1", "a1"},
        {"root:a[0]", "a1"},
        {"root:a[1]", "a2"},
        {"root:*[0]", "under"},
        {"root:*[2]", "b"},
        {"root:b/c", "c"},
        {"root:*[2]/*[0]", "c"},
        {"PanelView:", "first/ui"},
        {"PanelView:ok", "first/ui/ok"},
        {"%PanelView:", "first"},
        {"%PanelView:ui/ok", "first/ui/ok"},
        // At any depth: the children first, then below each child in drawing order.
        {"root:**/c", "c"},
        {"root:**/a", "a1"},
        {"root:**/a#2", "a2"},
        {"scene:**/ok", "first/ui/ok"},
        {"scene:**/a", "a1"},
        {"scene:layer/**/ok", "first/ui/ok"},
        {"root:**/ok", nullptr},
        {"root:a#3", nullptr},
        {"root:a[-1]", "a2"},
        {"root:a[-2]", "a1"},
        {"root:*[-1]", "a2"},
        {"root:a[2]", nullptr},
        {"root:a[-3]", nullptr},
        {"root:*[5]", nullptr},
        {"root:c", nullptr},
        {"root:b/c/d", nullptr},
        {"NoSuchView:", nullptr},
        {"%NoSuchView:", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        engine::Node* found = NodePath::parse(text).find(host);
        EXPECT_EQ(found, expected ? nodes.at(expected) : nullptr) << text;
    }
}

// The reason names the first segment that failed and the path walked up to it: for root:b/x/y that
// is x under root:b, and y is not mentioned.
TEST_F(ScriptPaths, ThatDoNotResolveSayWhereTheyStopped) {
    // Shared by the three lookups; each must replace the text rather than add to it, or the second
    // comparison would fail.
    std::string why;
    EXPECT_EQ(NodePath::parse("root:b/x/y").find(host, &why), nullptr);
    EXPECT_EQ(why, "no child \"x\" under root:b");
    EXPECT_EQ(NodePath::parse("root:a#7").find(host, &why), nullptr);
    EXPECT_EQ(why, "no child \"a\" with tag 7 under root:");
    EXPECT_EQ(NodePath::parse("root:b/**/x").find(host, &why), nullptr);
    EXPECT_EQ(why, "no child \"x\" at any depth under root:b");
}

TEST_F(ScriptPaths, ThatAreMalformedAreRefused) {
    for (const char* text : {"root", ":a", "root:a/", "root:a#", "root:a#x", "root:a[", "root:a[x]",
                             "root:[1]", "root:#3", "root:a//b", "root:**", "root:a/**", "root:**/**/a"})
        EXPECT_THROW(NodePath::parse(text), ScriptError) << text;
}

TEST_F(ScriptPaths, PointsLieAtTheCentreOfTheWorldBoxShifted) {
    // A 40 × 20 box anchored at its centre, at (100, 50) in a parent placed at (10, 20) and
    // scaled 2: its centre is at (10 + 200, 20 + 100). Turned 90°, the box's centre stays.
    auto* parent = add(root, "parent", 0, {0, 0}, {10, 20});
    parent->setScale(2);
    auto* box = add(parent, "box", 0, {40, 20}, {100, 50});
    box->setAnchorPoint({0.5f, 0.5f});
    auto* corner = add(parent, "corner", 0, {40, 20}, {100, 50}); // anchor at its lower-left
    corner->setRotation(90);

    auto* effect = add(scene, "effect", 5);
    host.roots["effect"] = effect;
    auto* copy = add(effect, "drop_view", 0, {60, 40});
    copy->setScale(2, 0.5f);

    const std::pair<const char*, Vec2> cases[] = {
        {"10,20", {10, 20}},
        {"-5.5,0", {-5.5f, 0}},
        {"12,3+1,1+-2,4", {11, 8}},
        {"@root:parent/box", {210, 120}},
        {"@root:parent/box+20,-15", {230, 105}},
        // Turned clockwise about its lower-left corner, the box hangs below it: x 200..240, y 40..120 in
        // the parent's space before the parent's scale.
        {"@root:parent/corner", {10 + 2 * 110, 20 + 2 * 30}},
        {"@root:parent/box~drop(0.5,-0.5)", {210 + 0.5f * 60 * 2, 120 - 0.5f * 40 * 0.5f}},
        {"0,0~drop(1,1)+1,1", {121, 21}},
        // A quarter of the way from the box's centre to the corner's, then shifted.
        {"@root:parent/box~toward(@root:parent/corner,0.25)+1,0", {210 + 0.25f * 20 + 1, 120 - 0.25f * 40}},
        {"0,0~toward(@root:parent/box,1)", {210, 120}},
    };
    for (const auto& [text, expected] : cases) {
        const Vec2 p = ScriptPoint::parse(text).resolve(host);
        EXPECT_NEAR(p.x, expected.x, 1e-3) << text;
        EXPECT_NEAR(p.y, expected.y, 1e-3) << text;
    }
}

TEST_F(ScriptPaths, PointsThatAreMalformedAreRefused) {
    for (const char* text : {"", "3", "3,", ",3", "a,b", "3;4", "@", "@root", "1,1+2", "1,1+a,b", "1,1~drop",
                             "1,1~drop(1)", "1,1~up(1,1)", "1,1~toward(@root:a)", "1,1~toward(root:a,1)",
                             "1,1~toward(@root:a,x)", "1,1~toward(@root:a,nan)"})
        EXPECT_THROW(ScriptPoint::parse(text), ScriptError) << "\"" << text << "\"";
}

} // namespace
