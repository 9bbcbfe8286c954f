/*
 * Collects the caption and box rectangles that painters report while a recorder vector is
 * installed, and writes finished lists out as a text file. The vector is borrowed through one
 * pointer shared by the whole program, so it must outlive the painting, and whoever installs it
 * resets it to null afterwards. Writing takes its own lists of frames and doesn't look at the
 * recorder.
 */
#include "content/PaintedRegions.h"

#include <algorithm>
#include <cstdio>

namespace content {
namespace {

std::vector<PaintedRegion>* s_recorder = nullptr;

}  // namespace

void setRegionRecorder(std::vector<PaintedRegion>* out) {
    s_recorder = out;
}

void recordRegion(cairo_t* cr, PaintedRegion::Kind kind, double x, double y, double w, double h,
                  const std::string& what) {
    if (!s_recorder || w <= 0 || h <= 0) return;
    double xs[4] = {x, x + w, x, x + w};
    double ys[4] = {y, y, y + h, y + h};
    // All four corners are mapped because a rotation can make any of them the outermost: a 10 × 20
    // box turned by a quarter comes out as 20 × 10.
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    PaintedRegion region;
    region.kind = kind;
    region.x = *std::min_element(xs, xs + 4);
    region.y = *std::min_element(ys, ys + 4);
    region.w = *std::max_element(xs, xs + 4) - region.x;
    region.h = *std::max_element(ys, ys + 4) - region.y;
    region.what = what;
    // One line per region in the file: a caption over two lines reads as one.
    std::replace(region.what.begin(), region.what.end(), '\n', ' ');
    s_recorder->push_back(region);
}

bool writeRegions(const std::string& path, const std::vector<FrameRegions>& frames) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out,
                 "# Captions and label boxes painted into the pictures, for the layout check.\n"
                 "# frame kind x y w h what (points from the picture's top left; kind text|box)\n");
    for (const FrameRegions& f : frames) {
        for (const PaintedRegion& r : f.regions) {
            std::fprintf(out, "%s %s %.2f %.2f %.2f %.2f %s\n", f.frame.c_str(),
                         r.kind == PaintedRegion::BOX ? "box" : "text", r.x, r.y, r.w, r.h,
                         r.what.empty() ? "-" : r.what.c_str());
        }
    }
    // Buffered text may reach the disk only here, so a failed close counts as a failed write.
    return std::fclose(out) == 0;
}

}  // namespace content
