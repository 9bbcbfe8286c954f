/*
 * Finds nodes in the running tree, by path or as a list in drawing order, and reads their state as
 * text or JSON. Children are sorted before they are walked or indexed, so a "#N" step, the visible
 * list and the dump agree on the order. readNodeProperty writes a value as text and
 * propertyMatches compares such text with a script's, so a change to one's format has to fit the
 * other. Nodes are handed out as plain pointers into the live tree, and nothing is cached between
 * calls.
 */
#include "SceneQuery.h"

#include <cmath>
#include <cstdlib>

#include "Script.h"
#include "core/Node.h"

namespace desktop {
namespace {

using pollen::Node;

// A node is drawn after its children of negative z and before the rest: z -1, 0 and 2 give child
// -1, the node, child 0, child 2. The first loop can stop at the first z of 0 or more because the
// children are sorted.
void collectVisible(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        collectVisible(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectVisible(children[i], out);
}

// Rounding to two decimals moves a value by up to about 0.005, which the 0.01 tolerance in
// propertyMatches absorbs.
std::string number(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

bool parseColor(const std::string& text, int rgb[3]) {
    return std::sscanf(text.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3;
}

}  // namespace

// Empty steps are skipped, so "/1//13" equals "1/13" and an empty path gives the root itself. A
// null root returns null without setting `error`.
Node* resolveNodePath(Node* root, const std::string& path, std::string& error) {
    Node* node = root;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string step =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // After the last step, start goes one past the size to end the loop: in "1/13" (size 4) it
        // runs 0, 2, 5.
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (step.empty()) continue;
        Node* next = nullptr;
        // "#N" and "@Class" count in drawing order, so a pending reorder has to be applied first.
        node->sortAllChildren();
        if (step[0] == '#') {
            char* end = nullptr;
            long index = std::strtol(step.c_str() + 1, &end, 10);
            // Text after the digits ("#2x"), a negative index or one past the last child leaves
            // `next` null, which becomes the error below.
            if (*end == '\0' && index >= 0 && static_cast<size_t>(index) < node->getChildrenCount())
                next = node->getChildren()[index];
        } else if (step[0] == '@') {
            for (Node* child : node->getChildren()) {
                if (child->getClassName() == step.substr(1)) {
                    next = child;
                    break;
                }
            }
        } else {
            char* end = nullptr;
            long tag = std::strtol(step.c_str(), &end, 10);
            if (*end == '\0') next = node->getChildByTag(static_cast<int>(tag));
        }
        if (!next) {
            error = "no node at step '" + step + "' of " + path;
            return nullptr;
        }
        node = next;
    }
    return node;
}

bool isShownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

std::vector<Node*> visibleNodesInDrawingOrder(Node* root) {
    std::vector<Node*> out;
    if (root) collectVisible(root, out);
    return out;
}

// Only the direct parent is compared. A button and its image child with the same frame thus count
// once, as the button.
bool showsFrame(const Node* node, const std::string& frame) {
    if (node->getShownFrameName() != frame) return false;
    const Node* parent = node->getParent();
    return !parent || parent->getShownFrameName() != frame;
}

// An unknown property leaves `out` as it was. "scale" reports the horizontal scale alone.
bool readNodeProperty(Node* node, const std::string& property, std::string& out) {
    if (property == "visible") {
        out = node->isVisible() ? "true" : "false";
    } else if (property == "text") {
        return node->getShownText(out);
    } else if (property == "frame") {
        out = node->getShownFrameName();
    } else if (property == "x") {
        out = number(node->getPositionX());
    } else if (property == "y") {
        out = number(node->getPositionY());
    } else if (property == "opacity") {
        out = std::to_string(node->getOpacity());
    } else if (property == "enabled") {
        out = node->isShownEnabled() ? "true" : "false";
    } else if (property == "scale") {
        out = number(node->getScaleX());
    } else if (property == "color") {
        const auto& c = node->getColor();
        out = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    } else {
        return false;
    }
    return true;
}

bool propertyMatches(const std::string& property, const std::string& actual,
                     const std::string& expected) {
    if (property == "x" || property == "y" || property == "opacity" || property == "scale") {
        double a = 0, e = 0;
        if (!parseNumber(actual, a) || !parseNumber(expected, e)) return false;
        // The extra 1e-9 keeps a difference of exactly 0.01 from failing through binary rounding:
        // 10.01 matches 10, 10.02 does not.
        return std::fabs(a - e) <= 0.01 + 1e-9;
    }
    if (property == "color") {
        int a[3], e[3];
        if (!parseColor(actual, a) || !parseColor(expected, e)) return false;
        return a[0] == e[0] && a[1] == e[1] && a[2] == e[2];
    }
    return actual == expected;
}

// Maps the content box, from (0, 0) in the node's own space, into the world and takes the middle.
// A node without size gives its own origin. The result is always true.
bool nodeWorldCentre(Node* node, float& x, float& y) {
    const auto& size = node->getContentSize();
    pollen::Rect box = node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    x = box.getMidX();
    y = box.getMidY();
    return true;
}

nlohmann::json dumpNodeTree(Node* node) {
    nlohmann::json j;
    // The world position of the node's own (0, 0), not of its centre, which nodeWorldCentre gives.
    pollen::Vec2 world = node->convertToWorldSpace({0, 0});
    const auto& c = node->getColor();
    j["class"] = node->getClassName();
    j["tag"] = node->getTag();
    j["z"] = node->getZOrder();
    j["visible"] = node->isVisible();
    j["x"] = node->getPositionX();
    j["y"] = node->getPositionY();
    j["worldX"] = world.x;
    j["worldY"] = world.y;
    j["scaleX"] = node->getScaleX();
    j["scaleY"] = node->getScaleY();
    j["width"] = node->getContentSize().width;
    j["height"] = node->getContentSize().height;
    j["anchorX"] = node->getAnchorPoint().x;
    j["anchorY"] = node->getAnchorPoint().y;
    j["opacity"] = node->getOpacity();
    j["color"] = {c.r, c.g, c.b};
    std::string frame = node->getShownFrameName();
    // Frame, text and children are left out when there is nothing to show, so a reader must not
    // expect these keys.
    if (!frame.empty()) j["frame"] = frame;
    std::string text;
    if (node->getShownText(text)) j["text"] = text;
    j["enabled"] = node->isShownEnabled();
    // Sorted so that a child's place in the array is the N of its "#N" path step.
    node->sortAllChildren();
    if (node->getChildrenCount() > 0) {
        nlohmann::json children = nlohmann::json::array();
        for (Node* child : node->getChildren()) children.push_back(dumpNodeTree(child));
        j["children"] = std::move(children);
    }
    return j;
}

}  // namespace desktop
