/*
 * Sets up a cairo image whose user space is measured in points and supplies the shape, paint and
 * caption helpers that draw on it. A shape usually takes two calls: a path function appends an
 * outline to the context's current path, then a paint function fills it and either keeps or clears
 * that path. Captions go from a pango layout to a glyph path, and drawText also reports their
 * bounds through recordRegion. The helpers share nothing but the cairo context passed to them, so
 * a path left over from one call is still there for the next.
 */
#include "content/Canvas.h"

#include <pango/pangocairo.h>

#include "content/PaintedRegions.h"

#include <algorithm>
#include <cmath>

namespace content {

const char* const kUiFontFamily = "MotoyaLMaru";

// Bits above the low 24 are ignored, so an alpha byte has no effect; 0xff8000 becomes about (1,
// 0.502, 0).
Rgb hex(uint32_t v) {
    return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The target is a warm near-black instead of pure black, so shades keep a brown tint: white at
// 0.25 gives (0.775, 0.7625, 0.75).
Rgb darker(const Rgb& c, double amount) {
    return mix(c, Rgb{0.1, 0.05, 0.0}, amount);
}
Rgb lighter(const Rgb& c, double amount) {
    return mix(c, Rgb{1, 1, 1}, amount);
}

Canvas::Canvas(double widthPts, double heightPts, double scale)
    : m_width(widthPts), m_height(heightPts), m_scale(scale) {
    // Rounds to whole pixels and keeps at least one, since an image without pixels cannot be drawn
    // on; 33.3 points at scale 1.5 is 49.95 and becomes 50.
    m_pixelWidth = std::max(1, static_cast<int>(std::lround(widthPts * scale)));
    m_pixelHeight = std::max(1, static_cast<int>(std::lround(heightPts * scale)));
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight);
    m_cr = cairo_create(m_surface);
    // From here on callers draw in points, and line widths scale along with the shapes.
    cairo_scale(m_cr, scale, scale);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap; a 100 × 20 box
    // asked for 30 gets 10, which gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would join its start to the current point with a stray
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by zero would put the cairo context into a lasting error state, after which it
    // ignores all drawing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of the saved state, so the ellipse survives the restore while the
    // uneven scale goes away; a later stroke therefore has an even width.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top and alternates outer and inner corners; with 5 points there are 10
        // corners, 36 degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    // Begins at the bottom tip, rises along the left lobe to the notch at cy - 0.3 s, and the
    // second curve mirrors the first back to the tip.
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

void hexPath(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 4);
    cairo_line_to(cr, cx + w / 2, cy + h / 4);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy + h / 4);
    cairo_line_to(cr, cx - w / 2, cy - h / 4);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void fillStroke(cairo_t* cr, const Rgb& fill, const Rgb& outline, double lineWidth, double alpha) {
    setColor(cr, fill, alpha);
    if (lineWidth > 0) {
        // The stroke needs the same path, so this fill keeps it; both branches leave the path
        // empty. Half the outline lies over the fill, and with alpha below 1 the fill shows
        // through there.
        cairo_fill_preserve(cr);
        setColor(cr, outline, alpha);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void fillVertical(cairo_t* cr, double y0, const Rgb& top, double y1, const Rgb& bottom,
                  double alpha) {
    // y0 and y1 are user space positions, not offsets within the shape; beyond them the end
    // colours continue.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(p);
}

void shine(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    // The box spans 8% to 46% of the height, and the gradient reaches zero alpha at that same 46%,
    // so the lower edge is invisible. A path still pending in the context would be filled too, so
    // clear one kept by fillVertical first.
    roundRectPath(cr, x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.38, r * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.46);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

PangoLayout* createTextLayout(cairo_t* cr, const std::string& utf8, bool bold, double size) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Keep glyph outlines independent of the output resolution so sd and hd match.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout has to be told that its context's font options changed, or it may go on using
    // measurements made with the old ones.
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, kUiFontFamily);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size bypasses the conversion from typographic points by screen resolution; 12 is
    // passed as 12 × 1024 pango units.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    return layout;
}

namespace {

PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
    PangoLayout* layout = createTextLayout(cr, utf8, style.bold, style.size);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    return layout;
}

}  // namespace

// Centres the logical box, not the ink, so captions of the same font and line count share a
// baseline whether or not they have descenders. The returned width leaves out the outline.
double drawText(cairo_t* cr, const std::string& utf8, double cx, double cy,
                const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, utf8, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double w = logical.width / double(PANGO_SCALE);
    double h = logical.height / double(PANGO_SCALE);
    const double left = cx - w / 2 - logical.x / double(PANGO_SCALE), top = cy - h / 2;
    // The outline reaches this far beyond the glyphs on each side, so the recorded ink box grows
    // by it.
    const double pad = style.outlineWidth;
    recordRegion(cr, PaintedRegion::TEXT, left + ink.x / double(PANGO_SCALE) - pad,
                 top + ink.y / double(PANGO_SCALE) - pad, ink.width / double(PANGO_SCALE) + 2 * pad,
                 ink.height / double(PANGO_SCALE) + 2 * pad, utf8);
    cairo_save(cr);
    cairo_move_to(cr, left, top);
    pango_cairo_layout_path(cr, layout);
    if (style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // A stroke is centred on the glyph edge and the fill painted afterwards covers its inner
        // half, so the width is doubled to leave outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.color);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
    return ink.width / double(PANGO_SCALE);
}

void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth,
                 TextStyle style) {
    // Shrinks by 8% per try, on a private copy of the style: a caption 200 wide without outline,
    // for a limit of 150, goes to about 184, 169, 156 and 143. The outline width stays as it is.
    // Twelve tries bound the loop, at about 37% of the starting size.
    for (int i = 0; i < 12; ++i) {
        PangoLayout* layout = makeLayout(cr, utf8, style);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        if (logical.width / double(PANGO_SCALE) + style.outlineWidth * 2 <= maxWidth) break;
        style.size *= 0.92;
    }
    drawText(cr, utf8, cx, cy, style);
}

}  // namespace content
