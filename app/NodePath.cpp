// NodePath and ScriptPoint: parsing and resolution against the running scene and the host.
#include "NodePath.h"

#include "GameHost.h"
#include "ScriptError.h"

#include "engine/Director.h"
#include "engine/Node.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace tovi {

using engine::Node;
using engine::Vec2;

namespace {

// The whole text as a T; nothing when any of it is left over or it does not fit.
template <class T> std::optional<T> parseWhole(std::string_view text) {
    // An empty text gives nothing. This is what a missing half of a pair comes to: in "5," the
    // text after the comma is empty.
    if (text.empty())
        return std::nullopt;
    T value = 0;
    // from_chars takes no leading blank or plus sign, so " 5" and "+5" fail. It stops at the first
    // character it can't use, so for "12px" `end` points at the p and the test below refuses it. A
    // value too large for T sets `ec`: parseInteger("3000000000") gives nothing where int has 32
    // bits.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Exponent forms pass, and so do "inf" and "nan", which from_chars reads as doubles. A caller that
// needs a finite value has to test for that itself.
std::optional<double> parseNumber(std::string_view text) {
    return parseWhole<double>(text);
}

std::optional<int> parseInteger(std::string_view text) {
    return parseWhole<int>(text);
}

// ---- paths

namespace {

// The order of the tests decides how mixed forms read: a closing bracket is looked for first, then
// #, then stray brackets. So `a#3[0]` is child 0 of the name "a#3", not a tag. `whole` serves the
// error messages alone.
NodePath::Segment parseSegment(std::string_view seg, std::string_view whole) {
    using Kind = NodePath::Segment::Kind;
    auto bad = [&](const std::string& what) {
        return ScriptError("bad path \"" + std::string(whole) + "\": " + what);
    };
    if (seg.empty())
        throw bad("empty segment");
    NodePath::Segment out;
    if (seg.back() == ']') {
        const auto open = seg.find('[');
        if (open == std::string_view::npos)
            throw bad("segment \"" + std::string(seg) + "\" has ] without [");
        // The text between the brackets: for `qiao[-1]` the size is 8 and `open` is 4, so two
        // characters from position 5 give "-1". With `a[1][2]` the first [ is used, which leaves
        // "1][2", and that is refused as no whole number.
        const auto index = parseInteger(seg.substr(open + 1, seg.size() - open - 2));
        if (!index)
            throw bad("segment \"" + std::string(seg) + "\" needs a whole number as index");
        out.name = std::string(seg.substr(0, open));
        if (out.name.empty())
            throw bad("segment \"" + std::string(seg) + "\" needs a name or *");
        // The star is special just in this form. In `*` or `*#3` it is an ordinary name, compared
        // with the children's names like any other.
        out.kind = out.name == "*" ? Kind::AnyAtIndex : Kind::NameAtIndex;
        out.number = *index;
        return out;
    }
    if (const auto hash = seg.find('#'); hash != std::string_view::npos) {
        // Everything after the first # must be the number, so `a#1#2` is refused.
        const auto tag = parseInteger(seg.substr(hash + 1));
        if (!tag)
            throw bad("segment \"" + std::string(seg) + "\" needs a whole number after #");
        out.name = std::string(seg.substr(0, hash));
        if (out.name.empty())
            throw bad("segment \"" + std::string(seg) + "\" needs a name before #");
        out.kind = Kind::NameWithTag;
        out.number = *tag;
        return out;
    }
    // Brackets that are left here are misplaced, as in `a[1` or `a[1]x`. Without this test they
    // would pass as part of a plain name and fail later as a missing child.
    if (seg.find_first_of("[]") != std::string_view::npos)
        throw bad("segment \"" + std::string(seg) + "\" should be name[i]");
    out.name = std::string(seg);
    return out;
}

std::string describeChild(const NodePath::Segment& s) {
    using Kind = NodePath::Segment::Kind;
    switch (s.kind) {
    case Kind::Name:
        return "child \"" + s.name + "\"";
    case Kind::NameWithTag:
        return "child \"" + s.name + "\" with tag " + std::to_string(s.number);
    case Kind::NameAtIndex:
        return "child \"" + s.name + "\" number " + std::to_string(s.number);
    case Kind::AnyAtIndex:
        return "child number " + std::to_string(s.number);
    }
    return {};
}

std::string describe(const NodePath::Segment& s) {
    return s.anyDepth ? describeChild(s) + " at any depth" : describeChild(s);
}

// Writes a segment back in path form, so that find() can show how far it got in the script's own
// notation. The default case serves both index kinds, as the name of an AnyAtIndex segment is "*"
// already.
std::string segmentText(const NodePath::Segment& s) {
    using Kind = NodePath::Segment::Kind;
    const std::string depth = s.anyDepth ? "**/" : "";
    switch (s.kind) {
    case Kind::Name:
        return depth + s.name;
    case Kind::NameWithTag:
        return depth + s.name + "#" + std::to_string(s.number);
    default:
        return depth + s.name + "[" + std::to_string(s.number) + "]";
    }
}

// Looks among the direct children alone and gives null when none fits. `node` must not be null.
Node* childStep(Node* node, const NodePath::Segment& s) {
    using Kind = NodePath::Segment::Kind;
    switch (s.kind) {
    case Kind::Name:
        return node->getChildByName(s.name);
    case Kind::NameWithTag:
        for (const auto& c : node->getChildren())
            if (c->getName() == s.name && c->getTag() == s.number)
                return c.get();
        return nullptr;
    case Kind::NameAtIndex:
    case Kind::AnyAtIndex: {
        // The matching children in drawing order; a negative index counts from the last.
        std::vector<Node*> matching;
        for (const auto& c : node->getChildren())
            if (s.kind == Kind::AnyAtIndex || c->getName() == s.name)
                matching.push_back(c.get());
        const long count = static_cast<long>(matching.size());
        // With three matches, -1 becomes 2, the last one, and -4 becomes -1, which the range test
        // below turns into null.
        const long index = s.number < 0 ? count + s.number : s.number;
        return index >= 0 && index < count ? matching[static_cast<size_t>(index)] : nullptr;
    }
    }
    return nullptr;
}

Node* deepStep(Node* node, const NodePath::Segment& s) {
    if (Node* hit = childStep(node, s))
        return hit;
    for (const auto& c : node->getChildren())
        if (Node* hit = deepStep(c.get(), s))
            return hit;
    return nullptr;
}

Node* step(Node* node, const NodePath::Segment& s) {
    return s.anyDepth ? deepStep(node, s) : childStep(node, s);
}

} // namespace

// Splits at the first colon into the root and the segments. Nothing after the colon is valid too:
// `scene:` has no segments and names the root itself.
NodePath NodePath::parse(std::string_view text) {
    NodePath path;
    path.text_ = std::string(text);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        throw ScriptError("bad path \"" + path.text_ + "\": expected ROOT:seg/seg");
    path.root_ = std::string(text.substr(0, colon));
    // Keeps root_ from being empty, which find() relies on when it reads root_.front() and cuts
    // off the %.
    if (path.root_.empty() || path.root_ == "%")
        throw ScriptError("bad path \"" + path.text_ + "\": no root before ':'");
    std::string_view rest = text.substr(colon + 1);
    bool anyDepth = false;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view seg = rest.substr(0, slash);
        // `**` makes no segment of its own; it sets a flag for the next one. That is why two in a
        // row, or one at the end of the path, are refused.
        if (seg == "**") {
            if (anyDepth || slash == std::string_view::npos)
                throw ScriptError("bad path \"" + path.text_ + "\": ** must be followed by a segment");
            anyDepth = true;
        } else {
            path.segments_.push_back(parseSegment(seg, text));
            path.segments_.back().anyDepth = std::exchange(anyDepth, false);
        }
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
        // Without this test the loop would just end on the empty rest, and `ui:a/` would pass as
        // `ui:a`. An empty segment elsewhere, as in `ui:/a`, is caught by parseSegment.
        if (rest.empty())
            throw ScriptError("bad path \"" + path.text_ + "\": ends with '/'");
    }
    return path;
}

// One index runs through both loops, so each child is searched once at most, before or after the
// node itself. The result is in drawing order as long as the children are sorted by z. A null root
// is allowed, so find() can pass the running scene without a test.
Node* findByClass(Node* root, std::string_view className) {
    if (!root)
        return nullptr;
    const auto& children = root->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        if (Node* found = findByClass(children[i].get(), className))
            return found;
    if (root->className() == className)
        return root;
    for (; i < children.size(); ++i)
        if (Node* found = findByClass(children[i].get(), className))
            return found;
    return nullptr;
}

// The root is tried in a fixed order, so a root the host knows hides a view class of the same
// name. Nothing is remembered between calls: the path is walked anew against the scene that runs
// now. The walk doesn't go back either: once a `**` segment has its first match, a later segment
// that fails there ends the search.
Node* NodePath::find(GameHost& host, std::string* why) const {
    Node* scene = engine::Director::instance().getRunningScene();
    Node* node = nullptr;
    if (root_ == "scene") {
        node = scene;
    } else if (Node* known = host.resolveRoot(root_)) {
        node = known;
    } else if (root_.front() == '%') {
        node = findByClass(scene, std::string_view(root_).substr(1));
    } else if (Node* view = findByClass(scene, root_)) {
        // If the view is found but uiNodeOf gives null, the test below reports it as a missing
        // root as well.
        node = host.uiNodeOf(view);
    }
    if (!node) {
        if (why)
            *why = "no root \"" + root_ + "\" (not a layer of the game, nor a view in the running scene)";
        return nullptr;
    }
    // Holds the part of the path that did resolve, for the message. When b is missing in
    // `scene:a/b`, it has grown from "scene:" to "scene:a", and the message reads: no child "b"
    // under scene:a.
    std::string walked = root_ + ":";
    for (size_t i = 0; i < segments_.size(); ++i) {
        Node* next = step(node, segments_[i]);
        if (!next) {
            if (why)
                *why = "no " + describe(segments_[i]) + " under " + walked;
            return nullptr;
        }
        node = next;
        if (i > 0)
            walked += '/';
        walked += segmentText(segments_[i]);
    }
    return node;
}

Node* NodePath::resolve(GameHost& host) const {
    std::string why;
    if (Node* node = find(host, &why))
        return node;
    throw ScriptError("path " + text_ + " does not resolve: " + why);
}

// For a node of 100 by 50 that is moved to (10, 20) without scale or rotation, the box runs to
// (110, 70) and the centre is (60, 45).
Vec2 worldBoxCentre(const Node& node) {
    const auto& size = node.getContentSize();
    const engine::Rect box =
        node.nodeToWorldTransform().applyToRect(engine::Rect{0, 0, size.width, size.height});
    return {box.midX(), box.midY()};
}

// ---- points

namespace {

std::optional<Vec2> parsePair(std::string_view text) {
    // The first comma splits the pair, so in "1,2,3" the second half is "2,3", which is no number.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto x = parseNumber(text.substr(0, comma));
    auto y = parseNumber(text.substr(comma + 1));
    // "nan", "inf" and numbers beyond float range are no place on any screen.
    auto isCoordinate = [](std::optional<double> v) {
        // Any comparison with a NaN is false, so this one test refuses NaN along with infinity. It
        // also keeps the casts below defined, since C++ gives no result for a double outside the
        // range of float.
        return v && std::abs(*v) <= std::numeric_limits<float>::max();
    };
    if (!isCoordinate(x) || !isCoordinate(y))
        return std::nullopt;
    return Vec2{static_cast<float>(*x), static_cast<float>(*y)};
}

} // namespace

// Reads the base first, then the shifts in the order written. A + or ~ begins a new shift wherever
// it stands, so neither can be part of a node name inside a point.
ScriptPoint ScriptPoint::parse(std::string_view text) {
    ScriptPoint point;
    point.text_ = std::string(text);
    auto bad = [&](const std::string& what) {
        return ScriptError("bad point \"" + point.text_ + "\": " + what);
    };
    if (text.empty())
        throw bad("empty");
    const size_t from = text.front() == '@' ? 1 : 0;
    // In `10,20+5,0` this finds position 5, which gives the base "10,20" and later the shift
    // "+5,0". The search skips the first character of the base, so a text that begins with a shift
    // isn't read as one with an empty base; it fails as a bad pair.
    size_t end = text.find_first_of("+~", from + 1);
    const std::string_view base = text.substr(from, end == std::string_view::npos ? text.npos : end - from);
    if (from == 1) {
        point.node_ = NodePath::parse(base);
    } else if (auto xy = parsePair(base)) {
        point.base_ = *xy;
    } else {
        throw bad("expected X,Y or @PATH");
    }
    while (end != std::string_view::npos) {
        const size_t next = text.find_first_of("+~", end + 1);
        const std::string_view part =
            text.substr(end, next == std::string_view::npos ? text.npos : next - end);
        Shift shift;
        if (part.front() == '+') {
            // A shift to the left or down has its minus after the plus: `+-5,0`.
            auto d = parsePair(part.substr(1));
            if (!d)
                throw bad("shift \"" + std::string(part) + "\" should be +DX,DY");
            shift.amount = *d;
        } else if (constexpr std::string_view kToward = "~toward(@";
                   part.substr(0, kToward.size()) == kToward && part.back() == ')') {
            // The prefix ends in @ and the part ends in ), so the part is longer than the prefix
            // and the length can't go below zero. `~toward(@ui:a,0.5)` leaves "ui:a,0.5".
            const std::string_view inside = part.substr(kToward.size(), part.size() - kToward.size() - 1);
            // Splitting at the last comma leaves commas in node names to the path.
            const auto comma = inside.rfind(',');
            const auto f =
                comma == std::string_view::npos ? std::nullopt : parseNumber(inside.substr(comma + 1));
            if (!f || !std::isfinite(*f))
                throw bad("shift \"" + std::string(part) + "\" should be ~toward(@PATH,F)");
            shift.kind = Shift::Kind::Toward;
            shift.toward = NodePath::parse(inside.substr(0, comma));
            // The fraction travels in x and y stays unused. Values outside 0 to 1 are accepted: 2
            // goes past the centre, a negative one moves away from it.
            shift.amount = {static_cast<float>(*f), 0.0f};
        } else {
            constexpr std::string_view kDrop = "~drop(";
            if (part.substr(0, kDrop.size()) != kDrop || part.back() != ')')
                throw bad("shift \"" + std::string(part) + "\" should be ~drop(FX,FY) or ~toward(@PATH,F)");
            auto f = parsePair(part.substr(kDrop.size(), part.size() - kDrop.size() - 1));
            if (!f)
                throw bad("shift \"" + std::string(part) + "\" should be ~drop(FX,FY)");
            shift.kind = Shift::Kind::ByDropView;
            shift.amount = *f;
        }
        point.shifts_.push_back(shift);
        end = next;
    }
    return point;
}

// Works from the positions at the time of the call, so the same point can give another place once
// nodes have moved. The order of the shifts matters: from (0, 0) with a target at (110, 0),
// `+10,0` and then half the way gives x = 60, while the other order gives 65.
Vec2 ScriptPoint::resolve(GameHost& host) const {
    Vec2 p = node_ ? worldBoxCentre(*node_->resolve(host)) : base_;
    for (const auto& shift : shifts_) {
        if (shift.kind == Shift::Kind::Points) {
            p += shift.amount;
            continue;
        }
        if (shift.kind == Shift::Kind::Toward) {
            // parse() fills `toward` whenever it sets this kind, so the optional holds a path
            // here.
            p += (worldBoxCentre(*shift.toward->resolve(host)) - p) * shift.amount.x;
            continue;
        }
        Node* effect = host.resolveRoot("effect");
        Node* copy = effect ? effect->getChildByName("drop_view") : nullptr;
        if (!copy)
            throw ScriptError("point " + text_ +
                              ": ~drop needs a drag copy (effect:drop_view), and there is none");
        const auto& size = copy->getContentSize();
        // For a copy of 80 by 40 at scale 1.5, `~drop(0.5,-1)` adds 60 to x and takes 60 from y.
        p += Vec2{shift.amount.x * size.width * copy->getScaleX(),
                  shift.amount.y * size.height * copy->getScaleY()};
    }
    return p;
}

} // namespace tovi
