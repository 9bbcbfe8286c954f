#pragma once
/// A cairo picture drawn in points and stored at `scale` pixels per point, plus the small
/// drawing vocabulary every painter shares (rounded shapes, outlines, captions in the UI font).

#include <cairo.h>

#include <cstdint>
#include <string>

// Pango's own declaration, so users of the canvas need not include pango.
typedef struct _PangoLayout PangoLayout;

namespace content {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

/// 0xRRGGBB to a colour.
Rgb hex(uint32_t value);
/// Mixes a towards b by t (0..1).
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb darker(const Rgb& c, double amount = 0.25);
Rgb lighter(const Rgb& c, double amount = 0.35);

/// The family used for captions and fonts.
extern const char* const kUiFontFamily;

/// A pango layout of `utf8` in the UI family at `size` pixels, with hinting off so that sd and
/// hd outlines match. The caller frees it with g_object_unref.
PangoLayout* createTextLayout(cairo_t* cr, const std::string& utf8, bool bold, double size);

class Canvas {
public:
    Canvas(double widthPts, double heightPts, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double scale() const { return m_scale; }
    bool writePng(const std::string& path) const;

private:
    double m_width, m_height, m_scale;
    int m_pixelWidth, m_pixelHeight;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// --- Paths ---------------------------------------------------------------------------------
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
/// A pointy-top hexagon of the given width and height.
void hexPath(cairo_t* cr, double cx, double cy, double w, double h);

// --- Paint ---------------------------------------------------------------------------------
void setColor(cairo_t* cr, const Rgb& c, double alpha = 1.0);
/// Fills the current path, then strokes it with the outline (width 0 skips the stroke).
void fillStroke(cairo_t* cr, const Rgb& fill, const Rgb& outline, double lineWidth,
                double alpha = 1.0);
/// Vertical gradient fill of the current path, keeping it.
void fillVertical(cairo_t* cr, double y0, const Rgb& top, double y1, const Rgb& bottom,
                  double alpha = 1.0);
/// A soft white shine in the upper part of a rounded box.
void shine(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.45);

// --- Text ----------------------------------------------------------------------------------
struct TextStyle {
    double size = 12;
    Rgb color = hex(0x333333);
    Rgb outline = hex(0xffffff);
    double outlineWidth = 0;  ///< points; 0 for none
    bool bold = true;
};
/// Draws a caption centred on (cx, cy); lines split on '\n'. Returns the ink width.
double drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
/// Like drawText but shrinks the size until the caption fits maxWidth.
void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth,
                 TextStyle style);

}  // namespace content
