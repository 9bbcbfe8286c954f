#pragma once
/// Packs pictures into one page with a shelf packer and writes the page PNG and its index,
/// for every output folder at its scale (sd 1, hd 2): a sprite-frame property list (.plist)
/// or a skeleton atlas (.atlas). Packing is done once in points, so the hd page is exactly
/// twice the sd page.

#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

namespace content {

struct AtlasEntry {
    std::string name;
    double width = 0, height = 0;  ///< points
    bool trim = false;
    std::function<void(cairo_t*)> paint;  ///< draws in points, origin top left
};

struct PlacedEntry {
    std::string name;
    double width = 0, height = 0;  ///< the full picture, points
    double x = 0, y = 0;           ///< place of the kept part in the page, points
    double keptX = 0, keptY = 0;   ///< kept part inside the picture, points
    double keptW = 0, keptH = 0;
};

struct OutputFolder {
    std::string path;
    double scale = 1;
};

enum class AtlasIndex { PropertyList, SkeletonAtlas };

struct AtlasResult {
    std::vector<PlacedEntry> placed;
    double pageWidth = 0, pageHeight = 0;  ///< points
};

/// Writes stem.png and stem.plist (or stem.atlas) into every folder. False with `error`
/// when the pictures do not fit in maxWidth × maxHeight points or a file cannot be written.
bool buildAtlas(const std::string& stem, const std::vector<AtlasEntry>& entries,
                const std::vector<OutputFolder>& folders, AtlasIndex index, double maxWidth,
                double maxHeight, AtlasResult& result, std::string& error);

/// Formats a number without trailing zeros ("12", "12.5").
std::string formatNumber(double value);

}  // namespace content
