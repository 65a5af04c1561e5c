// LayoutReader: builds the node tree of a layout file. The first fault aborts the build with one
// error line and a plain stand-in node; unknown keys are collected into one warning line.
#include "engine/LayoutReader.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "layout/LayoutFile.h"
#include "layout/TimelineReader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace engine {

using layout::Fault;
using layout::Json;

namespace {

// Selects the branch in makeContent, and tells applyCommon whether "size" sets the node's size
// outright or only fills in for content without area.
enum class Type { Node, Sprite, Label, Progress, Particle };

// One row per value that "type" may have. The anchor is the default that build sets before the
// file's own "anchor" is applied.
struct TypeInfo {
    std::string_view name;
    Type type;
    Vec2 anchor;
    std::array<std::string_view, 2> keys; // the keys of this type beyond the common ones
};

// The "node" row must stay first, because typeOf returns kTypes[0] when "type" is left out. A new
// row also needs a case in makeContent and a mention in kTypeList.
constexpr std::array<TypeInfo, 5> kTypes{{
    {"node", Type::Node, {0.0f, 0.0f}, {}},
    {"sprite", Type::Sprite, {0.5f, 0.5f}, {"picture", {}}},
    {"label", Type::Label, {0.5f, 0.5f}, {"text", "fontSize"}},
    {"progress", Type::Progress, {0.5f, 0.5f}, {"picture", "percent"}},
    {"particle", Type::Particle, {0.5f, 0.5f}, {"file", {}}},
}};

// Has to match what typeOf, build and applyCommon read. A key read there but absent here would
// work and still be reported as unknown; one listed here but not read would be ignored without a
// word.
constexpr std::array<std::string_view, 13> kCommonKeys{"type",  "name",  "tag",      "position", "anchor",
                                                       "size",  "scale", "rotation", "visible",  "opacity",
                                                       "color", "z",     "children"};

// "timeline" is listed although buildTree does not read it, since otherwise each layout with an
// animation would be warned about.
constexpr std::array<std::string_view, 3> kLayoutKeys{"size", "root", "timeline"};

constexpr float kDefaultFontSize = 24.0f;
// Far beyond any screen; keeps a runaway file from exhausting the stack.
constexpr int kMaxDepth = 200;

constexpr std::string_view kTypeList = "node, sprite, label, progress, particle";

// Builds nodes and notes unknown keys; throws Fault on the first malformed value.
class Builder {
public:
    // One Builder serves one file: unknown_ gathers keys over the whole recursion, and layoutSize
    // only matters for a root without a "size" of its own.
    explicit Builder(Size layoutSize) : layoutSize_(layoutSize) {}

    // z travels beside the node because it is applied by the parent's addChild. The root's z is
    // range-checked too, but buildTree takes only the node.
    struct Built {
        RefPtr<Node> node;
        int z = 0;
    };

    // Builds one node and, by recursion, everything below it. `place` grows with each level, for
    // example "root/children[3]/children[0]", so that a fault can name its exact spot.
    Built build(const Json& j, const std::string& place, int depth) {
        layout::object(j, place);
        // The root has depth 0, so depth 200 is still built and 201 throws. The test comes before
        // the children are visited, which is what bounds the recursion.
        if (depth > kMaxDepth)
            throw Fault{place, "nodes nested more than " + std::to_string(kMaxDepth) + " deep"};
        const bool isRoot = depth == 0;
        const TypeInfo& info = typeOf(j, place);
        noteUnknownKeys(j, place, info);

        RefPtr<Node> node = makeContent(j, place, info);
        // Has to precede applyCommon, or the type's default would overwrite an "anchor" given in
        // the file.
        node->setAnchorPoint(info.anchor);
        applyCommon(j, place, info, *node, isRoot);

        Built out{node, 0};
        if (auto it = j.find("z"); it != j.end())
            out.z = layout::integer(*it, place, "z", -1000000, 1000000);

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array())
                throw Fault{place, "'children' must be a list [...]"};
            // Children are added in list order, each with its own subtree already complete. A
            // fault in any of them leaves through all levels, so the whole tree is given up and
            // not just that branch.
            for (size_t i = 0; i < it->size(); ++i) {
                Built child = build((*it)[i], place + "/children[" + std::to_string(i) + "]", depth + 1);
                node->addChild(child.node, child.z);
            }
        }
        return out;
    }

    layout::UnknownKeys& unknownKeys() { return unknown_; }

private:
    // A missing "type" means a plain node, while an unknown one is a fault. Names are compared
    // exactly, so "Sprite" is not "sprite".
    static const TypeInfo& typeOf(const Json& j, const std::string& place) {
        auto it = j.find("type");
        if (it == j.end())
            return kTypes[0];
        const std::string name = layout::text(*it, place, "type");
        for (const TypeInfo& t : kTypes)
            if (t.name == name)
                return t;
        throw Fault{place, "unknown type '" + name + "' (known: " + std::string(kTypeList) + ")"};
    }

    // Judged per type: "percent" is known on a progress bar but noted on a label. Noting does not
    // stop the build.
    void noteUnknownKeys(const Json& j, const std::string& place, const TypeInfo& info) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const bool known = std::find(kCommonKeys.begin(), kCommonKeys.end(), key) != kCommonKeys.end() ||
                               std::find(info.keys.begin(), info.keys.end(), key) != info.keys.end();
            if (!known)
                unknown_.note(place, key);
        }
    }

    // When a create call returns null, a plain node takes the content's place, so the node's
    // position, name and children still work. Malformed values throw instead.
    static RefPtr<Node> makeContent(const Json& j, const std::string& place, const TypeInfo& info) {
        switch (info.type) {
        case Type::Node:
            return Node::create();
        case Type::Sprite: {
            auto it = j.find("picture");
            RefPtr<Node> sprite =
                it == j.end() ? Sprite::create() : Sprite::create(layout::text(*it, place, "picture"));
            return sprite ? sprite : Node::create();
        }
        case Type::Particle: {
            // Unlike a sprite's "picture", "file" is required, and leaving it out fails the whole
            // layout.
            auto it = j.find("file");
            if (it == j.end())
                throw Fault{place, "a particle needs 'file' (its .plist)"};
            RefPtr<Node> particle = ParticleSystem::create(layout::text(*it, place, "file"));
            return particle ? particle : Node::create();
        }
        case Type::Label: {
            std::string text;
            float fontSize = kDefaultFontSize;
            if (auto it = j.find("text"); it != j.end())
                text = layout::text(*it, place, "text");
            if (auto it = j.find("fontSize"); it != j.end()) {
                fontSize = layout::number(*it, place, "fontSize");
                // Zero is excluded and the upper limit itself is allowed.
                if (fontSize <= 0 || fontSize > Label::kMaxFontSize)
                    throw Fault{place, "'fontSize' must be above 0 and at most " +
                                           std::to_string(static_cast<int>(Label::kMaxFontSize))};
            }
            RefPtr<Node> label = Label::create(std::move(text), fontSize);
            return label ? label : Node::create();
        }
        case Type::Progress: {
            std::string picture;
            if (auto it = j.find("picture"); it != j.end())
                picture = layout::text(*it, place, "picture");
            // Held as a ProgressBar and not as a Node because setPercent is needed below. Without
            // "picture" the bar is created with an empty name.
            RefPtr<ProgressBar> bar = ProgressBar::create(picture);
            if (!bar)
                return Node::create();
            if (auto it = j.find("percent"); it != j.end()) {
                const float percent = layout::number(*it, place, "percent");
                // Both ends are allowed, so 0 and 100 pass and 100.5 is a fault.
                if (percent < 0 || percent > 100)
                    throw Fault{place, "'percent' must be from 0 to 100"};
                bar->setPercent(percent);
            }
            return bar;
        }
        }
        // Each listed type returns inside the switch; this keeps a result on the path after it.
        return Node::create();
    }

    // Applies the keys that all types share. A key that is absent leaves the node's current value
    // alone, so defaults come from the node class or from build.
    void applyCommon(const Json& j, const std::string& place, const TypeInfo& info, Node& node, bool isRoot) {
        // A plain node's size is its own; a content node's size is its picture's or text's, and
        // "size" stands in only while that content has no area.
        std::optional<Size> size;
        if (auto it = j.find("size"); it != j.end())
            size = layout::size(*it, place, "size");
        else if (isRoot)
            size = layoutSize_;
        // Read after makeContent, so it is the size the content gave itself. A sprite of 64x32
        // with "size" [100, 100] stays 64x32, while one of 0x0 becomes 100x100.
        const Size content = node.getContentSize();
        if (size && (info.type == Type::Node || content.width <= 0 || content.height <= 0))
            node.setContentSize(*size);

        if (auto it = j.find("name"); it != j.end())
            node.setName(layout::text(*it, place, "name"));
        // The whole int range is open to tags. The check runs in double, which holds every 32-bit
        // integer exactly, so no tag is rounded.
        if (auto it = j.find("tag"); it != j.end())
            node.setTag(layout::integer(*it, place, "tag", std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
        if (auto it = j.find("anchor"); it != j.end())
            node.setAnchorPoint(layout::pair(*it, place, "anchor"));
        if (auto it = j.find("position"); it != j.end())
            node.setPosition(layout::pair(*it, place, "position"));
        if (auto it = j.find("scale"); it != j.end()) {
            const Vec2 s = layout::scalePair(*it, place, "scale");
            node.setScale(s.x, s.y);
        }
        if (auto it = j.find("rotation"); it != j.end())
            node.setRotation(layout::number(*it, place, "rotation"));
        if (auto it = j.find("visible"); it != j.end())
            node.setVisible(layout::boolean(*it, place, "visible"));
        // The 0 to 255 check is what makes the narrowing cast lossless.
        if (auto it = j.find("opacity"); it != j.end())
            node.setOpacity(static_cast<unsigned char>(layout::integer(*it, place, "opacity", 0, 255)));
        if (auto it = j.find("color"); it != j.end())
            node.setColor(layout::color(*it, place, "color"));
    }

    Size layoutSize_;
    layout::UnknownKeys unknown_;
};

// Keeps the layout's size, so a caller that places things by the root's size still gets usable
// numbers after a fault.
RefPtr<Node> standIn(Size size) {
    auto node = Node::create();
    node->setContentSize(size);
    return node;
}

// The node tree of a parsed file; a stand-in when `doc` is null (the file could not be read).
RefPtr<Node> buildTree(const layout::Document* doc) {
    if (!doc)
        return standIn(LayoutReader::kDefaultSize);
    const Json& top = doc->json;
    Size layoutSize = LayoutReader::kDefaultSize;
    try {
        if (auto it = top.find("size"); it != top.end())
            layoutSize = layout::size(*it, "layout", "size");
        auto root = top.find("root");
        if (root == top.end())
            throw Fault{"layout", "no 'root' node"};
        Builder builder(layoutSize);
        // Top-level keys are checked before the tree, so an unknown one there is the key the
        // warning names.
        builder.unknownKeys().check(top, "layout", kLayoutKeys);
        RefPtr<Node> node = builder.build(*root, "root", 0).node;
        // Reached only when the whole tree was built. A file with a fault logs its error line
        // without the unknown-key warning.
        builder.unknownKeys().warn(doc->file);
        return node;
    } catch (const Fault& fault) {
        layout::report(doc->file, fault);
        return standIn(layoutSize);
    } catch (const std::exception& e) {
        // A library failure we did not foresee still must not cross the frame loop.
        layout::report(doc->file, Fault{"layout", e.what()});
        return standIn(layoutSize);
    }
}

} // namespace

// Replaces whatever extension the name has: "menu" and "menu.xml" both give "menu.json".
std::string LayoutReader::fileNameFor(std::string_view name) {
    std::string file(name);
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    // Only a dot after the last slash starts an extension. In "v1.2/menu" the dot belongs to the
    // folder, so the result is "v1.2/menu.json".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        file.erase(dot);
    return file + ".json";
}

RefPtr<Node> LayoutReader::load(std::string_view name) {
    auto doc = layout::readDocument(name);
    // The pointer refers to the local doc, so the tree must be finished before this function
    // returns.
    return buildTree(doc ? &*doc : nullptr);
}

RefPtr<Timeline> LayoutReader::loadTimeline(std::string_view name) {
    auto doc = layout::readDocument(name);
    return layout::readTimeline(doc ? &*doc : nullptr);
}

LayoutReader::Layout LayoutReader::loadWithTimeline(std::string_view name) {
    auto doc = layout::readDocument(name);
    const layout::Document* read = doc ? &*doc : nullptr;
    return {buildTree(read), layout::readTimeline(read)};
}

} // namespace engine
