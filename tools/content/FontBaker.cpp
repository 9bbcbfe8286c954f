/*
 * Bakes one bitmap font: it measures each character with pango on a tiny scratch canvas, packs the
 * resulting cells in rows onto a page, draws the glyphs there and writes the page and its text
 * description to every folder. bakeFont runs these stages in order and hands a vector of Glyph
 * records from one to the next, since the page height is known only after packing. Characters with
 * ink are therefore laid out twice, through layoutFor with the same style both times, so that the
 * drawing matches the measured cell.
 */
#include "content/FontBaker.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/Canvas.h"

namespace content {

namespace {

// The cell on the page (x, y, w, h) and the placement values written to the .fnt. A w of 0 marks a
// character without ink, which is neither packed nor drawn but still gets a char line with its
// advance.
struct Glyph {
    char32_t code = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int xOffset = 0, yOffset = 0, advance = 0;
    double inkX = 0, inkY = 0;  ///< where the layout origin goes inside the cell
};

PangoLayout* layoutFor(cairo_t* cr, const FontStyle& style, const std::string& text) {
    return createTextLayout(cr, text, style.bold, style.pixelSize);
}

void drawGlyph(cairo_t* cr, PangoLayout* layout, const FontStyle& style) {
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
        cairo_set_source_rgba(cr, 0.23, 0.14, 0.06, 1);
        // The stroke is centred on the letter's edge, so twice the outline width puts
        // style.outline pixels outside it. The white fill comes afterwards and covers the inner
        // half.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

}  // namespace

bool bakeFont(const FontStyle& style, const Charset& characters,
              const std::vector<std::string>& folders, BakedFont& result, std::string& error) {
    Canvas scratch(4, 4, 1);
    cairo_t* measure = scratch.cr();

    // Line metrics from a sample of tall and deep characters.
    PangoLayout* sample = layoutFor(measure, style, "あ漢Agjy");
    PangoRectangle sampleLogical;
    pango_layout_get_pixel_extents(sample, nullptr, &sampleLogical);
    int baseline = pango_layout_get_baseline(sample) / PANGO_SCALE;
    g_object_unref(sample);
    // Ink extents leave the outline out, so each side of a cell gets its width rounded up plus one
    // spare pixel: an outline of 2 gives 3.
    int pad = static_cast<int>(std::ceil(style.outline)) + 1;
    int lineHeight = sampleLogical.height + static_cast<int>(std::ceil(style.outline));

    std::vector<Glyph> glyphs;
    for (char32_t code : characters) {
        PangoLayout* layout = layoutFor(measure, style, encodeUtf8(code));
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        bool unknown = pango_layout_get_unknown_glyphs_count(layout) > 0;
        g_object_unref(layout);
        Glyph g;
        g.code = code;
        if (unknown) {
            // No installed font draws it: keep a blank of the right width instead of a box.
            std::fprintf(stderr, "[content] %s: no font draws U+%04X; it stays blank\n",
                         style.name.c_str(), static_cast<unsigned>(code));
            ink.width = ink.height = 0;
        }
        g.advance =
            static_cast<int>(std::lround(logical.width / double(PANGO_SCALE) + style.outline));
        if (ink.width > 0 && ink.height > 0) {
            // Edges are widened outwards to whole pixels. With ink from 1.5 to 11.5 and a pad of
            // 3, x0 is 1 and x1 is 12, so w is 17, xOffset is -2 and inkX is 2; the ink then
            // starts 3.5 pixels into the cell.
            double x0 = std::floor(ink.x / double(PANGO_SCALE));
            double y0 = std::floor(ink.y / double(PANGO_SCALE));
            double x1 = std::ceil((ink.x + ink.width) / double(PANGO_SCALE));
            double y1 = std::ceil((ink.y + ink.height) / double(PANGO_SCALE));
            g.w = static_cast<int>(x1 - x0) + pad * 2;
            g.h = static_cast<int>(y1 - y0) + pad * 2;
            g.xOffset = static_cast<int>(x0) - pad;
            g.yOffset = static_cast<int>(y0) - pad;
            g.inkX = pad - x0;
            g.inkY = pad - y0;
        }
        glyphs.push_back(g);
    }

    // Shelf packing in code order (deterministic), one pixel apart.
    int x = 0, y = 0, shelf = 0, width = static_cast<int>(style.pageWidth);
    for (Glyph& g : glyphs) {
        if (g.w == 0) continue;
        if (x + g.w > width) {
            y += shelf + 1;
            x = 0, shelf = 0;
        }
        g.x = x, g.y = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    // Rounds the used height up to a multiple of 4: 61 becomes 64 and 64 stays 64. It is 0 when no
    // character has ink.
    int height = ((y + shelf + 3) / 4) * 4;
    if (height == 0) height = 4;

    Canvas page(width, height, 1);
    cairo_t* cr = page.cr();
    for (const Glyph& g : glyphs) {
        if (g.w == 0) continue;
        PangoLayout* layout = layoutFor(cr, style, encodeUtf8(g.code));
        cairo_save(cr);
        cairo_rectangle(cr, g.x, g.y, g.w, g.h);
        // The clip keeps ink inside its cell; cairo_restore lifts it again before the next glyph.
        cairo_clip(cr);
        cairo_move_to(cr, g.x + g.inkX, g.y + g.inkY);
        drawGlyph(cr, layout, style);
        cairo_restore(cr);
        g_object_unref(layout);
    }

    std::ostringstream fnt;
    fnt << "info face=\"" << kUiFontFamily << "\" size=" << static_cast<int>(style.pixelSize)
        << " bold=" << (style.bold ? 1 : 0) << " italic=0 charset=\"\" unicode=1 stretchH=100"
        << " smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
        << static_cast<int>(std::ceil(style.outline)) << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << baseline << " scaleW=" << width
        << " scaleH=" << height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << style.name << ".png\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        fnt << "char id=" << static_cast<uint32_t>(g.code) << " x=" << g.x << " y=" << g.y
            << " width=" << g.w << " height=" << g.h << " xoffset=" << g.xOffset
            << " yoffset=" << g.yOffset << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    for (const std::string& folder : folders) {
        std::ofstream out(folder + "/" + style.name + ".fnt", std::ios::binary);
        out << fnt.str();
        // Stops at the first folder that fails: folders done before it keep their new files, and
        // result stays untouched.
        if (!out || !page.writePng(folder + "/" + style.name + ".png")) {
            error = "cannot write " + style.name + " in " + folder;
            return false;
        }
    }
    result.glyphs = static_cast<int>(glyphs.size());
    result.pageWidth = width;
    result.pageHeight = height;
    return true;
}

}  // namespace content
