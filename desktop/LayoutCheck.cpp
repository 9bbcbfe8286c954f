#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <vector>

#include "Utils/ScrollSprite.h"
#include "core/Director.h"
#include "core/LabelBMFont.h"
#include "core/LayerColor.h"
#include "core/MenuItem.h"
#include "core/Node.h"
#include "core/Scale9Sprite.h"
#include "core/Sprite.h"
#include "core/Texture2D.h"

// [SECTION] Tolerances and the intended overlaps

namespace desktop {
namespace {

using pollen::Node;
using pollen::Rect;
using pollen::Vec2;

/// A pixel counts as ink from this alpha on: antialiased fringes and soft shadows do not.
constexpr uint8_t kInkAlpha = 96;
/// Overlaps and overhangs up to this many points are outlines touching, not a fault.
constexpr float kSlack = 1.5f;
/// A colour layer over the whole screen at least this opaque is a modal veil.
constexpr uint8_t kVeilOpacity = 60;
/// Below this opacity a node is fading in or out and not judged.
constexpr uint8_t kShownOpacity = 128;

enum ItemKind { ITEM_LABEL, ITEM_BUTTON, ITEM_CAPTION };

/// Overlaps the game means. Each side matches an item by substring of its text (a label's
/// text, a button's frame name, a painted caption and its picture) or of the classes of the
/// nodes it sits in ("HNYGameInfoLayer/ResultSprite/BitmapFontLabel").
struct IntendedOverlap {
    const char* first;
    const char* second;
    const char* why;
};

// clang-format off
const std::vector<IntendedOverlap> kIntendedOverlaps = {
    {"painted in game_new.png", "game_list_tab_",
     "a tab's new badge is pinned on the tab's upper edge, above the tab's own caption"},
};
// clang-format on

// [SECTION] Geometry

bool isEmpty(const Rect& r) {
    return !(r.size.width > 0.f) || !(r.size.height > 0.f);
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect unite(const Rect& a, const Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

/// `inner` lies inside `outer`, give or take the slack.
bool liesInside(const Rect& inner, const Rect& outer) {
    return inner.getMinX() >= outer.getMinX() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool overlapsBeyondSlack(const Rect& a, const Rect& b) {
    const Rect both = intersect(a, b);
    return both.size.width > kSlack && both.size.height > kSlack;
}

Rect boundsOf(const Vec2* points, int count) {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

/// Four corners in turn round a parallelogram: the ink of a turned glyph is no box.
struct Corners {
    Vec2 p[4];
};

Corners cornersOf(const Rect& r) {
    return {{Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
             Vec2(r.getMaxX(), r.getMaxY()), Vec2(r.getMinX(), r.getMaxY())}};
}

/// The shapes overlap by more than the slack along every axis that could part them.
bool cornersOverlap(const Corners& a, const Corners& b) {
    for (const Corners* shape : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 edge = shape->p[(i + 1) % 4] - shape->p[i];
            const float length = edge.length();
            if (length < 1e-4f) continue;
            const Vec2 axis(-edge.y / length, edge.x / length);
            float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
            for (int k = 0; k < 4; ++k) {
                const float pa = a.p[k].x * axis.x + a.p[k].y * axis.y;
                const float pb = b.p[k].x * axis.x + b.p[k].y * axis.y;
                minA = std::min(minA, pa), maxA = std::max(maxA, pa);
                minB = std::min(minB, pb), maxB = std::max(maxB, pb);
            }
            if (std::min(maxA, maxB) - std::max(minA, minB) <= kSlack) return false;
        }
    }
    return true;
}

std::string describeRect(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f, %.0f)-(%.0f, %.0f)", r.getMinX(), r.getMinY(),
                  r.getMaxX(), r.getMaxY());
    return buffer;
}

// [SECTION] Ink: the opaque part of what a sprite draws

/// The opaque pixels of texture regions, found once per region.
class InkCache {
public:
    /// Bounds of the ink of the sprite under `toWorld`, in world space; empty when none. With
    /// `shape`, also the ink's own four corners.
    Rect inkOf(const pollen::Sprite* sprite, const pollen::AffineTransform& toWorld,
               Corners* shape = nullptr) {
        pollen::Quad quad;
        if (!sprite->computeQuad(toWorld, quad)) return Rect();
        const pollen::Texture2D* texture = sprite->getTexture();
        const int texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
        const auto& c = quad.corners;
        float u0 = c[0].u, u1 = c[0].u, v0 = c[0].v, v1 = c[0].v;
        for (const auto& corner : c) {
            u0 = std::min(u0, corner.u), u1 = std::max(u1, corner.u);
            v0 = std::min(v0, corner.v), v1 = std::max(v1, corner.v);
        }
        const int px0 = std::clamp(static_cast<int>(std::lround(u0 * texW)), 0, texW);
        const int px1 = std::clamp(static_cast<int>(std::lround(u1 * texW)), 0, texW);
        const int py0 = std::clamp(static_cast<int>(std::lround(v0 * texH)), 0, texH);
        const int py1 = std::clamp(static_cast<int>(std::lround(v1 * texH)), 0, texH);
        int ix0, iy0, ix1, iy1;
        if (!opaquePixels(texture, px0, py0, px1, py1, ix0, iy0, ix1, iy1)) return Rect();

        // Texture coordinates to world space: an affine map fixed by three corners.
        const float du1 = c[1].u - c[0].u, dv1 = c[1].v - c[0].v;
        const float du2 = c[2].u - c[0].u, dv2 = c[2].v - c[0].v;
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-12f) return Rect();
        const Vec2 e1 = c[1].position - c[0].position, e2 = c[2].position - c[0].position;
        auto toWorldPoint = [&](float u, float v) {
            const float du = u - c[0].u, dv = v - c[0].v;
            const float s = (du * dv2 - du2 * dv) / det, t = (du1 * dv - du * dv1) / det;
            return c[0].position + e1 * s + e2 * t;
        };
        const float iu0 = float(ix0) / texW, iu1 = float(ix1) / texW;
        const float iv0 = float(iy0) / texH, iv1 = float(iy1) / texH;
        const Vec2 corners[4] = {toWorldPoint(iu0, iv0), toWorldPoint(iu1, iv0),
                                 toWorldPoint(iu1, iv1), toWorldPoint(iu0, iv1)};
        if (shape) std::copy(corners, corners + 4, shape->p);
        return boundsOf(corners, 4);
    }

private:
    using Key = std::tuple<const pollen::Texture2D*, int, int, int, int>;
    struct Found {
        bool any = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    bool opaquePixels(const pollen::Texture2D* texture, int px0, int py0, int px1, int py1, int& x0,
                      int& y0, int& x1, int& y1) {
        const Key key{texture, px0, py0, px1, py1};
        auto it = m_found.find(key);
        if (it == m_found.end()) {
            Found found;
            const auto& pixels = texture->getPixels();
            const int texW = texture->getPixelsWide();
            found.x0 = px1, found.y0 = py1, found.x1 = px0, found.y1 = py0;
            for (int y = py0; y < py1; ++y) {
                const uint8_t* row = pixels.data() + (static_cast<size_t>(y) * texW) * 4;
                for (int x = px0; x < px1; ++x) {
                    if (row[x * 4 + 3] < kInkAlpha) continue;
                    found.any = true;
                    found.x0 = std::min(found.x0, x), found.x1 = std::max(found.x1, x + 1);
                    found.y0 = std::min(found.y0, y), found.y1 = std::max(found.y1, y + 1);
                }
            }
            it = m_found.emplace(key, found).first;
        }
        const Found& f = it->second;
        x0 = f.x0, y0 = f.y0, x1 = f.x1, y1 = f.y1;
        return f.any;
    }

    std::map<Key, Found> m_found;
};

InkCache& inkCache() {
    static InkCache cache;
    return cache;
}

// [SECTION] What the screen shows

struct Item {
    ItemKind kind = ITEM_LABEL;
    Rect ink;                    ///< world space
    Rect shown;                  ///< ink within the scrolling lists' clips
    std::vector<Corners> parts;  ///< labels: each glyph's ink (a turned label is no box)
    Node* node = nullptr;
    std::string what;     ///< the text or the frame name, for messages and the intended list
    std::string path;     ///< tags from the scene
    std::string classes;  ///< class names from the scene
    int order = 0;
    int stratum = 0;
    float textPoints = 0.f;  ///< labels: the line height on screen
};

/// A surface that holds labels and hides what was drawn before it: a painted box or a
/// nine-slice sprite.
struct Box {
    Rect rect;
    Node* owner = nullptr;
    int order = 0;
    int stratum = 0;
    std::string what;
};

struct Screen {
    std::vector<Item> items;
    std::vector<Box> boxes;
    int order = 0;
    int stratum = 0;
};

float verticalScale(const pollen::AffineTransform& t) {
    return std::sqrt(t.c * t.c + t.d * t.d);
}

std::string tagPath(const Node* node) {
    std::string path;
    for (; node && node->getParent(); node = node->getParent())
        path = std::to_string(node->getTag()) + (path.empty() ? "" : "/" + path);
    return path;
}

std::string classPath(const Node* node) {
    std::string path;
    for (; node && node->getParent(); node = node->getParent())
        path = node->getClassName() + (path.empty() ? "" : "/" + path);
    return path;
}

class ScreenReader {
public:
    ScreenReader(const PaintedRegions& regions, const Rect& screenRect)
        : m_regions(regions), m_screenRect(screenRect) {}

    Screen read(Node* scene) {
        walk(scene, pollen::AffineTransform::IDENTITY, Rect(-1e6f, -1e6f, 2e6f, 2e6f), false);
        return std::move(m_screen);
    }

private:
    void walk(Node* node, const pollen::AffineTransform& parentToWorld, Rect clip,
              bool insideButton) {
        if (!node->isVisible()) return;
        const pollen::AffineTransform toWorld = node->nodeToParentTransform().concat(parentToWorld);
        if (auto* scroll = dynamic_cast<ScrollSprite*>(node)) {
            const pollen::Size& view = scroll->getViewSize();
            clip = intersect(clip, toWorld.applyToRect(Rect(0.f, 0.f, view.width, view.height)));
        }
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
            walk(children[i], toWorld, clip, insideButton);
        const bool isButton = visitSelf(node, toWorld, clip, insideButton);
        for (; i < children.size(); ++i) walk(children[i], toWorld, clip, insideButton || isButton);
    }

    /// Notes what the node itself shows; true when it is a button.
    bool visitSelf(Node* node, const pollen::AffineTransform& toWorld, const Rect& clip,
                   bool insideButton) {
        const int order = m_screen.order++;
        const bool shown = node->getDisplayedOpacity() >= kShownOpacity;
        if (auto* layer = dynamic_cast<pollen::LayerColor*>(node)) {
            const Rect area = toWorld.applyToRect(Rect(Vec2(), layer->getContentSize()));
            if (layer->getDisplayedOpacity() >= kVeilOpacity && liesInside(m_screenRect, area))
                ++m_screen.stratum;
            return false;
        }
        if (auto* label = dynamic_cast<pollen::LabelBMFont*>(node)) {
            if (shown) addLabel(label, toWorld, clip, order);
            return false;
        }
        if (auto* item = dynamic_cast<pollen::MenuItemSprite*>(node)) {
            if (shown) addButton(item, toWorld, clip, order);
            return true;
        }
        if (auto* nine = dynamic_cast<pollen::Scale9Sprite*>(node)) {
            // Stretched: the painted regions no longer apply, the whole slice box holds labels.
            const Rect area = toWorld.applyToRect(Rect(Vec2(), nine->getContentSize()));
            if (!shown || isEmpty(area)) return false;
            // A panel across the whole screen lies over the home field like a veil.
            if (area.size.width >= m_screenRect.size.width - kSlack) ++m_screen.stratum;
            m_screen.boxes.push_back(
                {area, node, order, m_screen.stratum, "nine-slice " + nine->getShownFrameName()});
            return false;
        }
        if (auto* sprite = dynamic_cast<pollen::Sprite*>(node)) {
            if (shown) addPainted(sprite, toWorld, clip, order, insideButton);
        }
        return false;
    }

    void addLabel(pollen::LabelBMFont* label, const pollen::AffineTransform& toWorld,
                  const Rect& clip, int order) {
        std::string text;
        if (!label->getShownText(text) || text.empty()) return;
        Rect ink;
        Item item;
        for (pollen::Sprite* glyph : label->getGlyphSprites()) {
            if (!glyph->isVisible()) continue;
            Corners shape;
            const Rect glyphInk =
                inkCache().inkOf(glyph, glyph->nodeToParentTransform().concat(toWorld), &shape);
            if (isEmpty(glyphInk)) continue;
            ink = unite(ink, glyphInk);
            // A glyph a scrolling list cuts shows only its part inside.
            const Rect part = intersect(glyphInk, clip);
            if (isEmpty(part)) continue;
            item.parts.push_back(liesInside(glyphInk, part) ? shape : cornersOf(part));
        }
        if (isEmpty(ink)) return;
        item.kind = ITEM_LABEL;
        item.ink = ink;
        item.shown = intersect(ink, clip);
        item.node = label;
        item.what = text;
        item.path = tagPath(label);
        item.classes = classPath(label);
        item.order = order;
        item.stratum = m_screen.stratum;
        if (pollen::BMFontConfiguration* config = label->getConfiguration()) {
            const float contentScale = pollen::Director::getInstance()->getContentScaleFactor();
            item.textPoints = config->getLineHeight() / contentScale * verticalScale(toWorld);
        }
        m_screen.items.push_back(item);
    }

    void addButton(pollen::MenuItemSprite* button, const pollen::AffineTransform& toWorld,
                   const Rect& clip, int order) {
        auto* image = dynamic_cast<pollen::Sprite*>(button->getShownImage());
        if (!image) return;  // a veil or an empty item: not a button the player reads
        const Rect ink = inkCache().inkOf(image, image->nodeToParentTransform().concat(toWorld));
        if (isEmpty(ink)) return;
        Item item;
        item.kind = ITEM_BUTTON;
        item.ink = ink;
        item.shown = intersect(ink, clip);
        item.node = button;
        item.what = image->getShownFrameName();
        item.path = tagPath(button);
        item.classes = classPath(button);
        item.order = order;
        item.stratum = m_screen.stratum;
        m_screen.items.push_back(item);
    }

    void addPainted(pollen::Sprite* sprite, const pollen::AffineTransform& toWorld,
                    const Rect& clip, int order, bool insideButton) {
        const std::string frame = sprite->getShownFrameName();
        auto found = m_regions.find(frame);
        if (found == m_regions.end()) return;
        const pollen::Size size = sprite->getContentSize();
        for (const PaintedRegion& region : found->second) {
            // Painted from the top left; the node's space runs from the bottom left.
            float x = region.rect.getMinX();
            if (sprite->isFlipX()) x = size.width - region.rect.getMaxX();
            float y = size.height - region.rect.getMaxY();
            if (sprite->isFlipY()) y = region.rect.getMinY();
            const Rect area =
                toWorld.applyToRect(Rect(x, y, region.rect.size.width, region.rect.size.height));
            if (region.isBox) {
                m_screen.boxes.push_back({area, sprite, order, m_screen.stratum, frame});
                continue;
            }
            Item item;
            item.kind = ITEM_CAPTION;
            item.ink = area;
            item.shown = intersect(area, clip);
            // A button's own caption is part of the button.
            item.node = insideButton && sprite->getParent() ? sprite->getParent() : sprite;
            item.what = "\"" + region.what + "\" painted in " + frame;
            item.path = tagPath(sprite);
            item.classes = classPath(sprite);
            item.order = order;
            item.stratum = m_screen.stratum;
            m_screen.items.push_back(item);
        }
    }

    const PaintedRegions& m_regions;
    Rect m_screenRect;
    Screen m_screen;
};

// [SECTION] The rules

/// Where two items overlap beyond the slack, glyph by glyph for labels; empty when they do not.
Rect overlapOf(const Item& a, const Item& b) {
    if (!overlapsBeyondSlack(a.shown, b.shown)) return Rect();
    const std::vector<Corners> whole[2] = {{cornersOf(a.shown)}, {cornersOf(b.shown)}};
    const std::vector<Corners>& pa = a.parts.empty() ? whole[0] : a.parts;
    const std::vector<Corners>& pb = b.parts.empty() ? whole[1] : b.parts;
    Rect both;
    for (const Corners& x : pa)
        for (const Corners& y : pb)
            if (cornersOverlap(x, y))
                both = unite(both, intersect(boundsOf(x.p, 4), boundsOf(y.p, 4)));
    return both;
}

std::string describe(const Item& item) {
    switch (item.kind) {
        case ITEM_LABEL:
            return "label \"" + item.what + "\" [" + item.path + "]";
        case ITEM_BUTTON:
            return "button " + item.what + " [" + item.path + "]";
        case ITEM_CAPTION:
        default:
            return "caption " + item.what + " [" + item.path + "]";
    }
}

bool matches(const char* pattern, const Item& item) {
    return std::string(pattern) == "*" || item.what.find(pattern) != std::string::npos ||
           item.classes.find(pattern) != std::string::npos;
}

bool isIntended(const Item& a, const Item& b) {
    for (const IntendedOverlap& o : kIntendedOverlaps) {
        if ((matches(o.first, a) && matches(o.second, b)) ||
            (matches(o.first, b) && matches(o.second, a)))
            return true;
    }
    return false;
}

bool isAncestorOrSelf(const Node* ancestor, const Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

/// A button carries its own labels, badges and caption; a label and its own picture's
/// caption are one thing.
bool belongTogether(const Item& a, const Item& b) {
    if (a.node == b.node) return true;
    if (a.kind == ITEM_BUTTON && isAncestorOrSelf(a.node, b.node)) return true;
    if (b.kind == ITEM_BUTTON && isAncestorOrSelf(b.node, a.node)) return true;
    return false;
}

/// The box a label or button stands on: of the pictures drawn before it on its stratum whose
/// boxes hold its middle, the last drawn; of that picture's boxes, the smallest.
const Box* holderOf(const Item& item, const std::vector<Box>& boxes) {
    const Vec2 middle(item.ink.getMidX(), item.ink.getMidY());
    const Box* best = nullptr;
    for (const Box& box : boxes) {
        if (box.order >= item.order || box.stratum != item.stratum) continue;
        if (isAncestorOrSelf(item.node, box.owner)) continue;
        if (!box.rect.containsPoint(middle)) continue;
        if (!best || box.order > best->order ||
            (box.order == best->order && box.rect.size.width * box.rect.size.height <
                                             best->rect.size.width * best->rect.size.height))
            best = &box;
    }
    return best;
}

/// The box is drawn after the item, on its stratum, and is not the item's own picture or one
/// of the pictures it stands on.
bool coversLater(const Box& box, const Item& item) {
    if (box.order <= item.order || box.stratum != item.stratum) return false;
    if (!overlapsBeyondSlack(box.rect, item.shown)) return false;
    return !isAncestorOrSelf(box.owner, item.node) && !isAncestorOrSelf(item.node, box.owner);
}

bool isIntendedCover(const Item& item, const Box& box) {
    for (const IntendedOverlap& o : kIntendedOverlaps) {
        const bool boxMatches = std::string(o.second) == "*" ||
                                box.what.find(o.second) != std::string::npos ||
                                classPath(box.owner).find(o.second) != std::string::npos;
        if (matches(o.first, item) && boxMatches) return true;
    }
    return false;
}

}  // namespace

// [SECTION] Reading the painted regions

bool readPaintedRegions(const std::string& path, PaintedRegions& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string frame, kind;
        float x = 0, y = 0, w = 0, h = 0;
        if (!(fields >> frame >> kind >> x >> y >> w >> h) || (kind != "text" && kind != "box")) {
            error = path + ":" + std::to_string(number) + ": malformed line";
            return false;
        }
        std::string what;
        std::getline(fields >> std::ws, what);
        out[frame].push_back({kind == "box", Rect(x, y, w, h), what});
    }
    return true;
}

// [SECTION] The check

LayoutCheck::LayoutCheck(PaintedRegions regions) : m_regions(std::move(regions)) {}

std::vector<std::string> LayoutCheck::check(Node* scene, const pollen::Size& screenSize) const {
    std::vector<std::string> problems;
    if (!scene) return problems;
    const Rect screenRect(0.f, 0.f, screenSize.width, screenSize.height);
    ScreenReader reader(m_regions, screenRect);
    const Screen screen = reader.read(scene);

    std::vector<const Item*> seen;
    for (const Item& item : screen.items) {
        if (isEmpty(item.shown) || isEmpty(intersect(item.shown, screenRect))) continue;
        const Box* cover = nullptr;
        bool hidden = false;
        for (const Box& box : screen.boxes) {
            if (!coversLater(box, item)) continue;
            if (liesInside(item.shown, box.rect)) {
                hidden = true;
                break;
            }
            if (!cover) cover = &box;
        }
        if (hidden) continue;  // under a picture drawn later: not seen at all
        seen.push_back(&item);
        if (cover && !isIntendedCover(item, *cover))
            problems.push_back(describe(item) + " is partly covered by " + cover->what + " at " +
                               describeRect(intersect(item.shown, cover->rect)));
        if (item.kind != ITEM_CAPTION && !liesInside(item.shown, screenRect))
            problems.push_back(describe(item) + " lies partly outside the screen at " +
                               describeRect(item.shown));
        if (item.kind == ITEM_CAPTION) continue;
        if (item.kind == ITEM_LABEL && item.textPoints > 0.f &&
            item.textPoints < LayoutCheck::MIN_TEXT_POINTS) {
            char size[32];
            std::snprintf(size, sizeof size, "%.1f", item.textPoints);
            problems.push_back(describe(item) + " is drawn " + size + " points tall");
        }
        if (const Box* holder = holderOf(item, screen.boxes);
            holder && !liesInside(item.shown, holder->rect))
            problems.push_back(describe(item) + " at " + describeRect(item.shown) +
                               " runs outside its box in " + holder->what + " at " +
                               describeRect(holder->rect));
    }
    // `seen` is in drawing order: in each pair `lower` is drawn first and `upper` over it.
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Item& lower = *seen[i];
            const Item& upper = *seen[j];
            if (lower.stratum != upper.stratum || belongTogether(lower, upper)) continue;
            const Rect both = overlapOf(lower, upper);
            if (isEmpty(both) || isIntended(lower, upper)) continue;
            problems.push_back(describe(upper) + " lies over " + describe(lower) + " at " +
                               describeRect(both));
        }
    }
    return problems;
}

}  // namespace desktop
