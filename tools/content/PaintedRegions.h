#pragma once
/// What a picture carries that the game's layout check must know but cannot see in the node
/// tree: the captions painted into it and the boxes painted to hold the game's labels. While
/// a recorder is set, drawText notes every caption and recordBox every box, in device points
/// (the painter's own translations and rotations applied), so a frame painted on its own at
/// scale 1 records in points from its top left.

#include <cairo.h>

#include <string>
#include <vector>

namespace content {

struct PaintedRegion {
    enum Kind { TEXT, BOX };
    Kind kind = TEXT;
    double x = 0, y = 0, w = 0, h = 0;  ///< points, origin top left, y downwards
    std::string what;                   ///< the caption, or a name for the box
};

struct FrameRegions {
    std::string frame;
    std::vector<PaintedRegion> regions;
};

/// Regions are added to `out` until the recorder is set to null.
void setRegionRecorder(std::vector<PaintedRegion>* out);

/// The bounding box, in device points, of the user-space rectangle, recorded when a recorder
/// is set.
void recordRegion(cairo_t* cr, PaintedRegion::Kind kind, double x, double y, double w, double h,
                  const std::string& what);
/// A box the game's labels are meant to stay inside.
inline void recordBox(cairo_t* cr, double x, double y, double w, double h,
                      const std::string& what) {
    recordRegion(cr, PaintedRegion::BOX, x, y, w, h, what);
}

/// Writes one line per region: `frame kind x y w h what` (kind "text" or "box", numbers in
/// points with two decimals). False when the file cannot be written.
bool writeRegions(const std::string& path, const std::vector<FrameRegions>& frames);

}  // namespace content
