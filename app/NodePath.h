// NodePath and ScriptPoint: how a script names a node and a place on the screen.
//
// A path is ROOT:seg/seg/...; ROOT is "scene", a root the game host knows ("bg", "ui", ...),
// ClassName (the UI node of the first view of that class in the running scene, depth-first
// in drawing order) or %ClassName (that view itself). A segment is `name`, `name#T` (first
// child of that name with tag T), `name[i]` (i-th child of that name) or `*[i]` (i-th child);
// `**` before a segment looks for it at any depth (`DressListView:quyu/**/yachiyanse_ui3`); a
// negative index counts from the last (`qiao[-1]`).
// A point is `X,Y` or `@PATH` (centre of the node's world bounding box), followed by any number
// of shifts `+DX,DY`, `~drop(FX,FY)` and `~toward(@PATH,F)` (F of the way to that node's centre).
#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace tovi {

class GameHost;

class NodePath {
public:
    struct Segment {
        enum class Kind { Name, NameWithTag, NameAtIndex, AnyAtIndex };
        Kind kind = Kind::Name;
        std::string name;
        int number = 0; // the tag or the index
        // Written after `**`: the segment is looked for among the children first, then under
        // each child in turn, in drawing order.
        bool anyDepth = false;
    };

    // Throws ScriptError (malformed) when the text is not a path.
    static NodePath parse(std::string_view text);

    const std::string& text() const { return text_; }
    const std::string& root() const { return root_; }
    const std::vector<Segment>& segments() const { return segments_; }

    // The node, or null with `why` saying which part did not resolve.
    engine::Node* find(GameHost& host, std::string* why = nullptr) const;
    // The node; throws ScriptError (malformed) when the path does not resolve.
    engine::Node* resolve(GameHost& host) const;

private:
    std::string text_;
    std::string root_;
    std::vector<Segment> segments_;
};

// The first node of that class in the running scene, depth-first in drawing order (children
// below z 0, the node, then the others); null when there is none.
engine::Node* findByClass(engine::Node* root, std::string_view className);

// The centre of the node's content rectangle transformed to world space (its axis-aligned box).
engine::Vec2 worldBoxCentre(const engine::Node& node);

class ScriptPoint {
public:
    struct Shift {
        enum class Kind { Points, ByDropView, Toward };
        Kind kind = Kind::Points;
        // Window points, fractions of the drag copy's scaled size, or (x) the fraction of the
        // way to the centre of `toward`.
        engine::Vec2 amount;
        std::optional<NodePath> toward;
    };

    // Throws ScriptError (malformed) when the text is not a point.
    static ScriptPoint parse(std::string_view text);

    const std::string& text() const { return text_; }
    // Works the point out now; throws ScriptError when a path does not resolve or a
    // ~drop shift finds no drag copy.
    engine::Vec2 resolve(GameHost& host) const;

private:
    std::string text_;
    std::optional<NodePath> node_;
    engine::Vec2 base_;
    std::vector<Shift> shifts_;
};

// Strict number parsing shared by the script parser: the whole text must be the number.
std::optional<double> parseNumber(std::string_view text);
std::optional<int> parseInteger(std::string_view text);

} // namespace tovi
