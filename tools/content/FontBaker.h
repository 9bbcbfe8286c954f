#pragma once
/// Renders a bitmap font in the AngelCode BMFont text format (.fnt with one .png page) from
/// the UI font through pango: white glyphs (labels tint them), optionally with a dark outline.

#include <string>
#include <vector>

#include "content/Charset.h"

namespace content {

struct FontStyle {
    std::string name;       ///< file stem, e.g. "fnt_24"
    double pixelSize = 24;  ///< em size in page pixels
    double outline = 0;     ///< outline width in pixels, 0 for none
    bool bold = false;
    double pageWidth = 1024;
};

struct BakedFont {
    int glyphs = 0;
    int pageWidth = 0, pageHeight = 0;
};

/// Writes name.fnt and name.png into each folder. False with `error` on a write failure.
bool bakeFont(const FontStyle& style, const Charset& characters,
              const std::vector<std::string>& folders, BakedFont& result, std::string& error);

}  // namespace content
