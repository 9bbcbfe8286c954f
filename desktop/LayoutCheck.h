#pragma once
/// The layout check of scripted runs: what a player would see as broken on the screen shown.
/// It fails when a visible label or button lies partly outside the screen, when a label or a
/// button runs outside the box or panel it stands on, when a label, button or caption painted
/// into a picture lies over another or is partly covered by a picture drawn over it, and when
/// a label's letters are drawn under 8 points tall.
///
/// It sees what is drawn: ink is the opaque part of each picture and glyph (turned glyphs keep
/// their shape), clipped by the scrolling lists; the captions and label boxes painted inside
/// the pictures come from the content generator's layout_regions.txt.
///
/// Not counted as overlaps: a button with the labels, badges and captions it carries; what a
/// picture drawn later hides wholly; what lies under a full-screen veil (a dialog's or a
/// detail view's) or a panel across the whole width, against what lies on it; and the few
/// intended overlaps listed with why in LayoutCheck.cpp.

#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

namespace pollen {
class Node;
}

namespace desktop {

/// A caption or label box painted into a picture, in points from the picture's top left.
struct PaintedRegion {
    bool isBox = false;
    pollen::Rect rect;
    std::string what;
};
/// By frame name.
using PaintedRegions = std::map<std::string, std::vector<PaintedRegion>>;

/// Reads the generator's file (`frame kind x y w h what`); false with `error` when it cannot
/// be read or a line is malformed.
bool readPaintedRegions(const std::string& path, PaintedRegions& out, std::string& error);

class LayoutCheck {
public:
    /// Letters smaller than this (the font's line height on screen, in design points) are not
    /// legible at 320 × 480.
    static constexpr float MIN_TEXT_POINTS = 8.f;

    explicit LayoutCheck(PaintedRegions regions);

    /// The problems of the screen under `scene` (design size `screen`), one line each.
    std::vector<std::string> check(pollen::Node* scene, const pollen::Size& screen) const;

private:
    PaintedRegions m_regions;
};

}  // namespace desktop
