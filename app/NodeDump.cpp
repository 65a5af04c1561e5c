// NodeDump: the fields of a node as the script driver prints and tests them.
#include "NodeDump.h"

#include "engine/Node.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovi {

namespace {

// Turns a node into JSON, either whole with its subtree or one named field at a time. Both ways
// read from the same builder, so a printed value and a tested one agree. The name table here must
// be kept in step with the keys that builder writes; its last two entries, "children" and
// "exists", are answered apart from it.
constexpr std::array<std::string_view, 22> kFields = {
    "name",   "tag",     "class",  "visible", "opacity",  "x",      "y",      "worldx",
    "worldy", "width",   "height", "anchorx", "anchory",  "scalex", "scaley", "rotation",
    "z",      "texture", "text",   "percent", "children", "exists"};

// A default-constructed JSON value is null, so an empty string prints as null, not as "".
nlohmann::ordered_json orNull(const std::string& s) {
    return s.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s);
}

nlohmann::ordered_json fields(const engine::Node& node) {
    const engine::Vec2 world = node.convertToWorldSpaceAR({0, 0});
    nlohmann::ordered_json j;
    j["name"] = node.getName();
    j["tag"] = node.getTag();
    j["class"] = node.className();
    j["visible"] = node.isVisible();
    j["opacity"] = static_cast<int>(node.getOpacity());
    j["x"] = tidy(node.getPositionX());
    j["y"] = tidy(node.getPositionY());
    j["worldx"] = tidy(world.x);
    j["worldy"] = tidy(world.y);
    j["width"] = tidy(node.getContentSize().width);
    j["height"] = tidy(node.getContentSize().height);
    j["anchorx"] = tidy(node.getAnchorPoint().x);
    j["anchory"] = tidy(node.getAnchorPoint().y);
    j["scalex"] = tidy(node.getScaleX());
    j["scaley"] = tidy(node.getScaleY());
    j["rotation"] = tidy(node.getRotation());
    j["z"] = node.getLocalZOrder();
    j["texture"] = orNull(node.describeTexture());
    j["text"] = orNull(node.describeText());
    j["percent"] = tidy(node.describePercent());
    return j;
}

} // namespace

// Rounds to four decimals, so 0.30000001 becomes 0.3; NaN and infinities pass through unchanged.
double tidy(double value) {
    if (!std::isfinite(value))
        return value;
    const double r = std::round(value * 1e4) / 1e4;
    // A small negative such as -0.00001 rounds to negative zero, which equals 0.0 and is replaced
    // by the positive one.
    return r == 0.0 ? 0.0 : r; // no "-0"
}

nlohmann::ordered_json dumpNode(const engine::Node& node) {
    nlohmann::ordered_json j = fields(node);
    auto children = nlohmann::ordered_json::array();
    for (const auto& c : node.getChildren())
        children.push_back(dumpNode(*c));
    // Added after the other keys, because ordered JSON prints keys in the order of insertion.
    j["children"] = std::move(children);
    return j;
}

std::span<const std::string_view> nodeFieldNames() {
    return kFields;
}

bool isNodeField(std::string_view field) {
    const auto names = nodeFieldNames();
    return std::find(names.begin(), names.end(), field) != names.end();
}

nlohmann::ordered_json nodeField(const engine::Node& node, std::string_view field) {
    // Answered before the lookup, since fields() writes neither "children" nor "exists".
    if (field == "children")
        return node.getChildrenCount();
    if (field == "exists")
        return 1;
    const auto j = fields(node);
    const auto it = j.find(std::string(field));
    // A name that fields() does not write gives null, not an error.
    return it == j.end() ? nlohmann::ordered_json() : *it;
}

} // namespace tovi
