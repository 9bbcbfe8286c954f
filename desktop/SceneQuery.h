#pragma once
/// Looks into the running node tree for scripts: node paths, what is visible in drawing order,
/// node properties as text, and the JSON dump.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pollen {
class Node;
}

namespace desktop {

/// Steps separated by '/': a child tag ("13"), "#N" for the N-th child in drawing order (from
/// 0), or "@Class" for the first child of that class. Null with `error` set when a step fails.
pollen::Node* resolveNodePath(pollen::Node* root, const std::string& path, std::string& error);

/// The node and every ancestor are visible.
bool isShownOnScreen(const pollen::Node* node);

/// Every visible node under root (root included) in drawing order; invisible subtrees skipped.
std::vector<pollen::Node*> visibleNodesInDrawingOrder(pollen::Node* root);

/// Whether the node shows the frame. A menu item's image is not counted apart from its item,
/// which already reports the image's frame.
bool showsFrame(const pollen::Node* node, const std::string& frame);

/// A property as scripts compare it: visible, text, frame, x, y, opacity, enabled, scale, color.
/// Numbers come as text with two decimals; false when the property does not apply.
bool readNodeProperty(pollen::Node* node, const std::string& property, std::string& out);

/// Whether a script's expected value matches what readNodeProperty gave (numbers within 0.01).
bool propertyMatches(const std::string& property, const std::string& actual,
                     const std::string& expected);

/// Centre of the node's bounding box in world space.
bool nodeWorldCentre(pollen::Node* node, float& x, float& y);

nlohmann::json dumpNodeTree(pollen::Node* node);

}  // namespace desktop
