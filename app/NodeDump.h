// NodeDump: a node and its subtree as JSON, the way `dump` prints it and `expect` reads it.
// Fields in order: name, tag, class, visible, opacity, x, y, worldx, worldy (world position
// of the anchor point), width, height, anchorx, anchory, scalex, scaley, rotation, z,
// texture, text (null when the node has none), percent, children.
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace tovi {

// The node's fields and, recursively, its children (in drawing order).
nlohmann::ordered_json dumpNode(const engine::Node& node);

// The names `expect` accepts on a node: every dump field but "children", which it reads as a
// count, plus "children" and "exists".
std::span<const std::string_view> nodeFieldNames();
bool isNodeField(std::string_view field);

// One field of a node for `expect`: "children" is the number of children; "exists" is 1 for a
// node (the caller gives 0 for a path that does not resolve).
nlohmann::ordered_json nodeField(const engine::Node& node, std::string_view field);

// Rounds float noise away (1e-4) so that printed values read as they were set.
double tidy(double value);

} // namespace tovi
