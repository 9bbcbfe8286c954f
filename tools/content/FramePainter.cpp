/*
 * Draws the picture for a frame record on a cairo context, in vector shapes laid out from the
 * frame's width and height. paintFrame first offers the record to paintSceneFrame and, when that
 * declines, looks its kind up in the table of painters() and calls the function found there. Those
 * functions read their options by position through arg() and share pieces such as buttonBody,
 * cardBase, captionStyle and paintPanel. Cairo keeps the current path, colour, line width and dash
 * between calls, so the order of path, fill and stroke matters throughout. Some painters also pass
 * their main boxes to recordBox under a label.
 */
#include "content/FramePainter.h"

#include "content/PaintedRegions.h"

#include <cmath>
#include <map>

#include "content/BeePainter.h"
#include "content/ItemPainter.h"
#include "content/ScenePainter.h"

namespace content {

namespace {

const Rgb kInk = hex(0x5a3a1e);
const Rgb kCream = hex(0xfff6e0);
const Rgb kHoneyLine = hex(0xb8741c);

// [SECTION] shared helpers ------------------------------------------------------------------

const double kCardInsetX = 3.5, kCardInsetY = 1.5;

// Weighs the channels by how bright they look, so that different hues keep their relative
// brightness, then goes halfway to a fixed light grey. A red of 1 with no green or blue gives a
// grey of 0.3 before the mix.
Rgb greyed(const Rgb& c) {
    double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return mix(Rgb{l, l, l}, hex(0xc8c4c0), 0.5);
}

// White text whose outline grows with its size but never drops below 1.2: size 10 gives 1.4, while
// size 8 would give 1.12 and gets 1.2. Callers that want plain text set outlineWidth to 0
// afterwards.
TextStyle captionStyle(double size, const Rgb& outline) {
    TextStyle s;
    s.size = size;
    s.color = hex(0xffffff);
    s.outline = outline;
    s.outlineWidth = std::max(1.2, size * 0.14);
    return s;
}

/// A raised pill or box button body. Returns the vertical shift of its face.
double buttonBody(cairo_t* cr, double w, double h, Rgb color, const std::string& state,
                  double radius) {
    // Only "d" and "unable" change the look; other states draw as a normal raised button. color is
    // a copy, so greying it here leaves the caller's colour as it was, and callers grey theirs
    // again for a matching caption outline.
    bool down = state == "d";
    if (state == "unable") color = greyed(color);
    Rgb line = darker(color, 0.55);
    // At a height of 50 the base shows 4 points, the face is 50 - 4 - 3 = 43 high and a press
    // moves it down by 3.2, leaving 0.8 of the base in sight. The inset of 1.5 leaves room for the
    // outer half of the 2.5 line.
    double depth = std::max(2.0, h * 0.08);
    double inset = 1.5;
    double faceH = h - depth - inset * 2;
    double shift = down ? depth * 0.8 : 0;
    // Base (the side of the key).
    roundRectPath(cr, inset, inset + depth, w - inset * 2, faceH, radius);
    fillStroke(cr, darker(color, 0.3), line, 2.5);
    // Face.
    roundRectPath(cr, inset, inset + shift, w - inset * 2, faceH, radius);
    Rgb top = down ? color : lighter(color, 0.3);
    Rgb bottom = down ? darker(color, 0.15) : color;
    fillVertical(cr, inset + shift, top, inset + shift + faceH, bottom);
    setColor(cr, line);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (!down) shine(cr, inset, inset + shift, w - inset * 2, faceH, radius, 0.5);
    return shift;
}

// Leaves the triangle, pointing right, as the current path; the caller fills or strokes it. It is
// s high and 0.8 s wide.
void arrowPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s * 0.35, cy - s * 0.5);
    cairo_line_to(cr, cx + s * 0.45, cy);
    cairo_line_to(cr, cx - s * 0.35, cy + s * 0.5);
    cairo_close_path(cr);
}

// [SECTION] symbols -------------------------------------------------------------------------

void speaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.16);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.05, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.22, cy + s * 0.16);
    cairo_line_to(cr, cx - s * 0.45, cy + s * 0.16);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xffffff), kInk, 2);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            // Without a new sub-path, cairo_arc would join the end of the first arc to the start
            // of the second with a straight line. The radii come to 0.23 s and 0.41 s.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + s * 0.05, cy, s * 0.18 * i + s * 0.05, -0.8, 0.8);
        }
        setColor(cr, kInk);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    } else {
        double x = cx + s * 0.3;
        cairo_move_to(cr, x - s * 0.12, cy - s * 0.12);
        cairo_line_to(cr, x + s * 0.12, cy + s * 0.12);
        cairo_move_to(cr, x + s * 0.12, cy - s * 0.12);
        cairo_line_to(cr, x - s * 0.12, cy + s * 0.12);
        setColor(cr, hex(0xe2473f));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// Draws the named symbol around (cx, cy), scaled by s. A name it does not know draws nothing and
// reports no error.
void symbol(cairo_t* cr, const std::string& name, double cx, double cy, double s) {
    TextStyle st = captionStyle(s * 0.55, kInk);
    if (name == "howto") {
        st.size = s * 0.7;
        drawText(cr, "?", cx, cy, st);
    } else if (name == "tw") {
        // A little bird.
        ellipsePath(cr, cx, cy + s * 0.04, s * 0.28, s * 0.22);
        ellipsePath(cr, cx + s * 0.18, cy - s * 0.14, s * 0.14, s * 0.13);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.1, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.42, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.24, cy + s * 0.12);
        cairo_close_path(cr);
        cairo_fill(cr);
        // This triangle is left open: cairo_fill closes open sub-paths by itself.
        cairo_move_to(cr, cx + s * 0.3, cy - s * 0.18);
        cairo_line_to(cr, cx + s * 0.42, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.08);
        cairo_fill(cr);
    } else if (name == "fb") {
        st.size = s * 0.7;
        st.outlineWidth = 0;
        drawText(cr, "f", cx + s * 0.04, cy + s * 0.02, st);
    } else if (name == "line") {
        roundRectPath(cr, cx - s * 0.34, cy - s * 0.26, s * 0.68, s * 0.46, s * 0.2);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.1, cy + s * 0.16);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.34);
        cairo_line_to(cr, cx + s * 0.08, cy + s * 0.18);
        cairo_fill(cr);
        TextStyle t = captionStyle(s * 0.2, hex(0x4cc764));
        t.color = hex(0x2f9a44);
        t.outlineWidth = 0;
        drawText(cr, "LINE", cx, cy - s * 0.03, t);
    } else if (name == "sound_on" || name == "sound_off") {
        speaker(cr, cx, cy, s * 0.8, name == "sound_on");
    }
}

// [SECTION] recipes -------------------------------------------------------------------------

void button(cairo_t* cr, const FrameSpec& f) {
    Rgb c = paletteColor(f.arg(0));
    std::string state = f.arg(1, "u");
    double shift = buttonBody(cr, f.width, f.height, c, state, f.height * 0.45);
    Rgb outline = darker(state == "unable" ? greyed(c) : c, 0.6);
    // Works out the base depth as buttonBody does, so that the caption sits in the middle of the
    // face: the face starts at 1.5 + shift and is height - depth - 3 high, which puts its centre
    // at (height - depth) / 2 + shift. Change both together.
    double depth = std::max(2.0, f.height * 0.08);
    drawTextFit(cr, f.arg(2), f.width / 2, (f.height - depth) / 2 + shift, f.width - 20,
                captionStyle(f.height * 0.42, outline));
}

// The round counterpart of buttonBody, which draws rounded rectangles. Only "d" changes the
// picture here; any other state, "unable" too, draws the raised form. The symbol follows a press
// because it is drawn at cy.
void roundIcon(cairo_t* cr, const FrameSpec& f) {
    Rgb c = paletteColor(f.arg(0));
    std::string state = f.arg(1, "u");
    double w = f.width, h = f.height;
    bool down = state == "d";
    // In a 40 by 40 frame r is 17: the raised face is centred at y 18.5 and the base at 21.5,
    // whose lower edge ends at 38.5, 1.5 inside the frame. Pressed, the face drops 2.4 to 20.9.
    double depth = 3, r = (std::min(w, h) - depth) / 2 - 1.5;
    double cx = w / 2, cy = r + 1.5 + (down ? depth * 0.8 : 0);
    ellipsePath(cr, cx, r + 1.5 + depth, r, r);
    fillStroke(cr, darker(c, 0.3), darker(c, 0.55), 2.5);
    ellipsePath(cr, cx, cy, r, r);
    fillVertical(cr, cy - r, down ? c : lighter(c, 0.3), cy + r, down ? darker(c, 0.15) : c);
    setColor(cr, darker(c, 0.55));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (!down) {
        ellipsePath(cr, cx, cy - r * 0.45, r * 0.6, r * 0.32);
        setColor(cr, hex(0xffffff), 0.45);
        cairo_fill(cr);
    }
    symbol(cr, f.arg(2), cx, cy, r * 1.6);
}

// Arguments are colour, state, icon and caption. The icon is placed at 34 % of the height and the
// caption near 72 %, both moved by the shift that buttonBody returns so that they go down with the
// face. An icon name that matches none leaves just the caption.
void menuButton(cairo_t* cr, const FrameSpec& f) {
    Rgb c = paletteColor(f.arg(0));
    std::string state = f.arg(1, "u");
    double shift = buttonBody(cr, f.width, f.height, c, state, 12);
    std::string icon = f.arg(2);
    double w = f.width, h = f.height;
    double iconSize = h * 0.5;
    double icx = w / 2, icy = h * 0.34 + shift;
    cairo_save(cr);
    // A disabled icon is drawn into a group and then painted once at 45 %. Fading each shape by
    // itself would let the ones underneath show through. The pop below must run under the same
    // condition as this push.
    if (state == "unable") cairo_push_group(cr);
    if (icon == "home") {
        cairo_move_to(cr, icx - iconSize * 0.45, icy);
        cairo_line_to(cr, icx, icy - iconSize * 0.45);
        cairo_line_to(cr, icx + iconSize * 0.45, icy);
        cairo_close_path(cr);
        fillStroke(cr, hex(0xe8743b), kInk, 2);
        roundRectPath(cr, icx - iconSize * 0.32, icy, iconSize * 0.64, iconSize * 0.4, 2);
        fillStroke(cr, kCream, kInk, 2);
    } else if (icon == "shop") {
        roundRectPath(cr, icx - iconSize * 0.38, icy - iconSize * 0.2, iconSize * 0.76,
                      iconSize * 0.6, 3);
        fillStroke(cr, kCream, kInk, 2);
        cairo_new_sub_path(cr);
        // Cairo raises the end angle until it passes the start, so M_PI to 0 runs on to a full
        // turn; with y pointing down that is the upper half of the circle.
        cairo_arc(cr, icx, icy - iconSize * 0.2, iconSize * 0.2, M_PI, 0);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        paintHoneyIcon(cr, icx, icy + iconSize * 0.1, iconSize * 0.35);
    } else if (icon == "make") {
        paintBee(cr, 2, false, BeePart::Whole, icx - iconSize * 0.7, icy - iconSize * 0.62,
                 iconSize * 1.4);
    } else if (icon == "book") {
        roundRectPath(cr, icx - iconSize * 0.4, icy - iconSize * 0.36, iconSize * 0.8,
                      iconSize * 0.72, 3);
        fillStroke(cr, hex(0xe2473f), kInk, 2);
        roundRectPath(cr, icx - iconSize * 0.26, icy - iconSize * 0.24, iconSize * 0.52,
                      iconSize * 0.3, 2);
        fillStroke(cr, kCream, kInk, 1.5);
    } else if (icon == "help") {
        ellipsePath(cr, icx, icy, iconSize * 0.38, iconSize * 0.38);
        fillStroke(cr, kCream, kInk, 2);
        TextStyle st = captionStyle(iconSize * 0.55, kCream);
        st.color = hex(0x4c8ee8);
        st.outlineWidth = 0;
        drawText(cr, "i", icx, icy, st);
    }
    if (state == "unable") {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
    cairo_restore(cr);
    Rgb outline = darker(state == "unable" ? greyed(c) : c, 0.6);
    drawTextFit(cr, f.arg(3), w / 2, h * 0.72 + shift - 2, w - 6, captionStyle(10.5, outline));
}

void closeTab(cairo_t* cr, const FrameSpec& f) {
    Rgb c = hex(0xff7a6a);
    std::string state = f.arg(0, "u");
    double shift = buttonBody(cr, f.width, f.height, c, state, 9);
    double cx = f.width / 2, cy = (f.height - 3) / 2 + shift, s = 7;
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_move_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx - s, cy + s);
    setColor(cr, darker(state == "unable" ? greyed(c) : c, 0.6));
    // Two strokes of one path make an outlined cross: 7 wide in the dark colour, then 3.5 in
    // white, leaving 1.75 of dark on each side.
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

void arrowButton(cairo_t* cr, const FrameSpec& f) {
    std::string state = f.arg(0, "u");
    Rgb c = hex(0xffb347);
    double shift = buttonBody(cr, f.width, f.height, c, state, 10);
    arrowPath(cr, f.width / 2, (f.height - 3) / 2 + shift, 16);
    fillStroke(cr, hex(0xffffff), darker(state == "unable" ? greyed(c) : c, 0.6), 2.5);
}

void tabPiece(cairo_t* cr, const FrameSpec& f) {
    // The shape is 8 points taller than the frame, so its lower rounded corners, with a radius of
    // 7, fall below the frame and the bottom edge looks cut straight.
    roundRectPath(cr, 0.5, 0.5, f.width - 1, f.height + 8, 7);
    if (f.arg(0) == "black") {
        setColor(cr, hex(0x000000), 0.35);
        cairo_fill(cr);
    } else {
        setColor(cr, hex(0x8a6a4a), 0.55);
        cairo_fill(cr);
    }
}

void tab(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // The path runs down to h + 11.5 and the clip cuts it at h, which leaves the tab open at the
    // bottom: no lower border and no lower corners.
    roundRectPath(cr, 1.5, 1.5, w - 3, h + 10, 8);
    fillVertical(cr, 0, hex(0xfff2c4), h, hex(0xffd36a));
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    std::string icon = f.arg(1);
    double iconX = 16;
    if (icon == "honey") paintHoneyIcon(cr, iconX, h / 2 + 1, 18);
    if (icon == "diamond") paintDiamondIcon(cr, iconX, h / 2 + 1, 16);
    if (icon == "bee") paintBee(cr, 2, false, BeePart::Whole, iconX - 12, h / 2 - 11, 24);
    if (icon == "item") paintItem(cr, 4, iconX - 9, h / 2 - 8, 18);
    TextStyle st = captionStyle(12, hex(0x9a5a10));
    // For a tab 80 wide the caption is centred at 52 with 50 points to fit in, so it spans 27 to
    // 77 at most, to the right of an 18 point icon that ends at 25. The same space stays free when
    // there is no icon.
    drawTextFit(cr, f.arg(0), (w + 24) / 2, h / 2 + 1, w - 30, st);
}

// A pill with one mark: honey, diamond and room stand 11 points from the left, rate at the right
// end. Another name leaves the pill empty, without an error.
void statusBox(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    recordBox(cr, 1, 1, w - 2, h - 2, "status");
    roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    fillStroke(cr, hex(0x7a5230), hex(0x4a2e14), 2);
    std::string icon = f.arg(0);
    double cy = h / 2;
    if (icon == "honey") paintHoneyIcon(cr, 11, cy, 18);
    if (icon == "diamond") paintDiamondIcon(cr, 11, cy, 15);
    if (icon == "room") {
        hexPath(cr, 11, cy, 15, 16);
        fillStroke(cr, hex(0xffd36a), kHoneyLine, 1.5);
    }
    if (icon == "rate") {
        // Light on the dark box, as the number beside it.
        TextStyle st;
        st.size = 11;
        st.color = hex(0xffffff);
        drawText(cr, "%", w - 10, cy, st);
        // The socket the medal fills from 50 % on (the medal stands 46 points left of the
        // number's right edge, 3 points in from the box's).
        ellipsePath(cr, w - 3 - 46, cy, 7, 7);
        setColor(cr, hex(0x4a2e14));
        cairo_fill_preserve(cr);
        const double dash[] = {2, 2};
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, hex(0xc8a070));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The dash pattern belongs to the context and would carry over to later strokes, so it is
        // switched back to solid.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// Horizontal positions are fixed and only the height follows the frame: the switch runs from 47 to
// 68 and its text is centred at 57.5, so the frame has to be a little wider than 68 points.
void bulk(cairo_t* cr, const FrameSpec& f) {
    bool on = f.arg(0) == "on";
    Rgb c = on ? hex(0xff8a4a) : hex(0xb8b0a8);
    double w = f.width, h = f.height;
    roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    fillVertical(cr, 0, lighter(c, 0.3), h, c);
    setColor(cr, darker(c, 0.55));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawText(cr, "まとめて", 27, h / 2, captionStyle(9.5, darker(c, 0.6)));
    roundRectPath(cr, 47, 4, 21, h - 8, (h - 8) / 2);
    fillStroke(cr, on ? hex(0xffffff) : hex(0x8a847e), darker(c, 0.55), 1.5);
    TextStyle st = captionStyle(8, hex(0xffffff));
    st.outlineWidth = 0;
    st.color = on ? hex(0xe2473f) : hex(0xffffff);
    drawText(cr, on ? "ON" : "OFF", 57.5, h / 2, st);
}

/// The rounded outline of a list card. The lists step cards 74 points apart (rows 70 or 88)
/// while the cards are 80 wide: the outline stays inside 3.5 points at the sides and 1.5 at
/// the top and bottom, so neighbours never overlap.
void cardOutlinePath(cairo_t* cr, double w, double h) {
    // The extra 1.25 is half of the 2.5 line, so the stroke's outer edge lands on the insets. A
    // card 80 wide gets a path 70.5 wide and measures 73 with its line, 1 less than the step of
    // 74.
    roundRectPath(cr, kCardInsetX + 1.25, kCardInsetY + 1.25, w - 2 * kCardInsetX - 2.5,
                  h - 2 * kCardInsetY - 2.5, 8);
}

void cardBase(cairo_t* cr, double w, double h, const Rgb& fill, const Rgb& band, double bandH) {
    recordBox(cr, kCardInsetX, kCardInsetY, w - 2 * kCardInsetX, h - 2 * kCardInsetY, "card");
    cardOutlinePath(cr, w, h);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, 0, 0, w, bandH);
    setColor(cr, band);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// The first argument "2" adds the item strip; the second, "new", swaps the warm colours for blue
// ones and adds the star. The item strip gets no icon here.
void cardMake(cairo_t* cr, const FrameSpec& f) {
    bool withItem = f.arg(0) == "2";
    bool isNew = f.arg(1) == "new";
    double w = f.width, h = f.height;
    cardBase(cr, w, h, isNew ? hex(0xeef4ff) : kCream, isNew ? hex(0x7fa8e0) : hex(0xffb84a), 22);
    // Picture window behind the species.
    ellipsePath(cr, 40, 30, 24, 14);
    setColor(cr, hex(0xffffff), 0.7);
    cairo_fill(cr);
    // Cost rows: honey (and item) on pale strips.
    double rowY = h - 29.5;
    recordBox(cr, 6, rowY - 7, w - 12, 14, "cost");
    roundRectPath(cr, 6, rowY - 7, w - 12, 14, 5);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    paintHoneyIcon(cr, 14, rowY, 12);
    if (withItem) {
        // Both strips are placed from the bottom. They are 14 high with centres 15 apart, which
        // leaves 1 point between them. The honey strip keeps its place on cards without an item
        // strip.
        double itemY = h - 14.5;
        recordBox(cr, 6, itemY - 7, w - 12, 14, "items");
        roundRectPath(cr, 6, itemY - 7, w - 12, 14, 5);
        setColor(cr, hex(0xfff0d0));
        cairo_fill(cr);
    }
    if (isNew) {
        // Not met yet: a small star in the band, left of the corner where the bulk count
        // prints.
        starPath(cr, 30, 11, 6, 2.6, 5);
        fillStroke(cr, hex(0xffffff), hex(0x4a6aa8), 1.5);
    }
}

void cardBook(cairo_t* cr, const FrameSpec& f) {
    bool item = f.arg(0) == "item";
    bool none = f.arg(1) == "none";
    double w = f.width, h = f.height;
    // none wins over item: a card not found yet is grey for both kinds.
    Rgb fill = none ? hex(0xe8e2da) : (item ? hex(0xf0fae8) : kCream);
    Rgb band = none ? hex(0xb8b0a8) : (item ? hex(0x7fc87a) : hex(0xffb84a));
    cardBase(cr, w, h, fill, band, 20);
    // The window behind the picture; a card not found yet shows the black silhouette in it
    // and "？？？" under it.
    ellipsePath(cr, 40, h - 40, 26, 15);
    setColor(cr, hex(0xffffff), none ? 0.4 : 0.7);
    cairo_fill(cr);
}

void cardOverlay(cairo_t* cr, const FrameSpec& f) {
    // Uses the path of the card border, so the veil follows the rounded corners and leaves the gap
    // to the neighbours clear. As a plain fill it ends at the middle of the border line.
    cardOutlinePath(cr, f.width, f.height);
    if (f.arg(0) == "black")
        setColor(cr, hex(0x000000), 0.35);
    else
        setColor(cr, hex(0xffffff), 0.6);
    cairo_fill(cr);
}

/// A card's picture around (cx, cy). Its captions stay in the upper half: a locked card's lock
/// and its turned text cover the lower half.
void shopPicture(cairo_t* cr, const std::string& what, double cx, double cy) {
    if (what == "room") {
        hexPath(cr, cx, cy, 34, 32);
        fillStroke(cr, hex(0xffd36a), kHoneyLine, 2.5);
        TextStyle st = captionStyle(16, hex(0x2f9a44));
        drawText(cr, "+", cx + 14, cy - 10, st);
    } else if (what == "home") {
        for (int i = 0; i < 3; ++i) {
            hexPath(cr, cx - 12 + i * 12, cy + (i == 1 ? -8 : 6), 18, 18);
            fillStroke(cr, hex(0xffd36a), kHoneyLine, 2);
        }
        TextStyle st = captionStyle(14, hex(0xe8743b));
        drawText(cr, "UP", cx + 16, cy - 12, st);
    } else if (what == "flower") {
        // Five petals 72 degrees apart go into one path that a single fillStroke draws; the yellow
        // centre then covers the place where they meet.
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            ellipsePath(cr, cx + std::cos(a) * 9, cy + std::sin(a) * 9, 7, 7);
        }
        fillStroke(cr, hex(0xff9ec0), kInk, 2);
        ellipsePath(cr, cx, cy, 6, 6);
        fillStroke(cr, hex(0xffd23f), kInk, 2);
    } else if (what == "reward") {
        roundRectPath(cr, cx - 18, cy - 12, 36, 26, 4);
        fillStroke(cr, hex(0x4c5a7a), kInk, 2);
        arrowPath(cr, cx + 1, cy + 1, 14);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        paintHoneyIcon(cr, cx + 16, cy + 12, 14);
    } else if (what == "diamond") {
        paintDiamondIcon(cr, cx, cy - 2, 28);
        TextStyle st = captionStyle(11, hex(0x3a6aa8));
        drawText(cr, "×1", cx + 17, cy - 12, st);
    } else if (what == "honey1" || what == "honey2") {
        paintHoneyIcon(cr, cx - (what == "honey2" ? 8 : 0), cy, 30);
        if (what == "honey2") paintHoneyIcon(cr, cx + 10, cy + 4, 26);
    } else if (what == "speed") {
        ellipsePath(cr, cx, cy, 16, 16);
        fillStroke(cr, hex(0xffffff), kInk, 2.5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - 11);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 8, cy + 3);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        TextStyle st = captionStyle(11, hex(0x3a6aa8));
        drawText(cr, "×2", cx + 15, cy - 12, st);
    } else if (what == "itemboost") {
        paintItem(cr, 4, cx - 16, cy - 14, 26);
        paintItem(cr, 21, cx - 4, cy - 8, 24);
        TextStyle st = captionStyle(11, hex(0x3a6aa8));
        drawText(cr, "×2", cx + 15, cy - 12, st);
    } else if (what == "energy") {
        roundRectPath(cr, cx - 8, cy - 16, 16, 32, 5);
        fillStroke(cr, hex(0x7fd6a8), kInk, 2.5);
        starPath(cr, cx, cy + 2, 7, 3, 5);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    } else if (what.rfind("recipe", 0) == 0) {
        // atoi reads the digits after the six letters of "recipe": recipe2 gives n = 2 and species
        // 25. No number, or one outside 1 to 3, leaves the sheet without a bee.
        int n = std::atoi(what.c_str() + 6);
        int species[] = {14, 25, 34};
        roundRectPath(cr, cx - 20, cy - 14, 40, 30, 4);
        fillStroke(cr, hex(0xfff2c0), kHoneyLine, 2);
        if (n >= 1 && n <= 3) {
            cairo_push_group(cr);
            paintBee(cr, species[n - 1], false, BeePart::Whole, cx - 14, cy - 14, 28);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.9);
        }
        TextStyle st = captionStyle(8.5, hex(0x8a2a6a));
        drawText(cr, "ひみつ", cx, cy - 15, st);
    } else if (what.rfind("purchase", 0) == 0) {
        int n = std::atoi(what.c_str() + 8);
        int amounts[] = {5, 30, 70, 160};
        // A number outside 1 to 4 falls back to 1, which keeps the index into amounts in range.
        // purchase3 draws three diamonds at -10, 0 and +10 around cx, the middle one 4 points
        // lower, with the caption ×70.
        int count = n >= 1 && n <= 4 ? n : 1;
        for (int i = 0; i < count; ++i)
            paintDiamondIcon(cr, cx - (count - 1) * 5 + i * 10, cy - 4 + (i % 2) * 4, 22);
        TextStyle st = captionStyle(11, hex(0x3a6aa8));
        drawText(cr, "×" + std::to_string(amounts[count - 1]), cx, cy + 16, st);
    }
}

void cardShop(cairo_t* cr, const FrameSpec& f) {
    std::string currency = f.arg(0);
    double w = f.width, h = f.height;
    // The violet is for diamond and also for any other text. Only honey and diamond get an icon in
    // the price strip below; for the rest it stays blank.
    Rgb band = currency == "honey"   ? hex(0xffb84a)
               : currency == "store" ? hex(0x7fa8e0)
               : currency == "free"  ? hex(0x7fd6a8)
                                     : hex(0x9a8ae0);
    cardBase(cr, w, h, kCream, band, 8);
    // The 40 is the middle of a card 80 wide; it does not follow f.width.
    ellipsePath(cr, 40, 30, 30, 20);
    setColor(cr, hex(0xffffff), 0.8);
    cairo_fill(cr);
    shopPicture(cr, f.arg(1), 40, 30);
    double rowY = h - 15;
    recordBox(cr, 6, rowY - 7, w - 12, 14, "price");
    roundRectPath(cr, 6, rowY - 7, w - 12, 14, 5);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    if (currency == "honey") paintHoneyIcon(cr, 14, rowY, 12);
    if (currency == "diamond") paintDiamondIcon(cr, 14, rowY, 11);
}

void lockMark(cairo_t* cr, const FrameSpec& f) {
    // Only the width is used: heights are fixed, with the body from 19 to 45. The arc passes over
    // the top and its ends stop at 20, so the body, drawn later, hides them.
    double cx = f.width / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, 20, 11, M_PI, 0);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xb8c0cc));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundRectPath(cr, cx - 17, 19, 34, 26, 5);
    fillStroke(cr, hex(0xffc83a), kInk, 2.5);
    ellipsePath(cr, cx, 30, 3.5, 3.5);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 1.5, 31, 3, 8);
    cairo_fill(cr);
}

void noneMark(cairo_t* cr, const FrameSpec& f) {
    double cx = f.width / 2, cy = f.height / 2, r = f.width / 2 - 4;
    ellipsePath(cr, cx, cy, r, r);
    setColor(cr, hex(0xffffff), 0.85);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xe2473f));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // At 0.7 r in each direction the ends lie 0.99 r from the centre, so the slash just reaches
    // the ring. It uses the colour and width still set from the ring's stroke.
    cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
    cairo_stroke(cr);
}

/// No free room in the nest: a room with a red bar across its door.
void fullMark(cairo_t* cr, const FrameSpec& f) {
    double cx = f.width / 2, cy = f.height / 2;
    ellipsePath(cr, cx, cy, f.width / 2 - 3, f.height / 2 - 3);
    setColor(cr, hex(0xffffff), 0.85);
    cairo_fill(cr);
    hexPath(cr, cx, cy, 34, 38);
    fillStroke(cr, hex(0xffd36a), kHoneyLine, 3);
    hexPath(cr, cx, cy + 1, 22, 26);
    setColor(cr, hex(0xb8741c));
    cairo_fill(cr);
    roundRectPath(cr, cx - 19, cy - 4, 38, 8, 4);
    fillStroke(cr, hex(0xe2473f), hex(0xffffff), 2);
}

/// Not enough to pay: an emptied coin with a red arrow down.
void shortMark(cairo_t* cr, const FrameSpec& f) {
    double cx = f.width / 2, cy = f.height / 2;
    ellipsePath(cr, cx, cy, f.width / 2 - 3, f.height / 2 - 3);
    setColor(cr, hex(0xffffff), 0.85);
    cairo_fill(cr);
    // The coin at i = 0 lies lower and is drawn first, so the second, 7 points higher, overlaps it
    // as in a stack.
    for (int i = 0; i < 2; ++i) {
        ellipsePath(cr, cx - 6, cy + 10 - i * 7, 14, 6);
        fillStroke(cr, hex(0xffd23f), hex(0xb8741c), 2);
    }
    cairo_move_to(cr, cx + 12, cy - 18);
    cairo_line_to(cr, cx + 12, cy + 2);
    setColor(cr, hex(0xe2473f));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 3, cy - 1);
    cairo_line_to(cr, cx + 12, cy + 11);
    cairo_line_to(cr, cx + 21, cy - 1);
    cairo_close_path(cr);
    setColor(cr, hex(0xe2473f));
    cairo_fill(cr);
}

void indicator(cairo_t* cr, const FrameSpec& f) {
    double cx = f.width / 2, cy = f.height / 2;
    for (int i = 0; i < 8; ++i) {
        // Eight dots 45 degrees apart, clockwise from the right because y points down. The opacity
        // climbs from 0.25 at i = 0 to 1 at i = 7, with about 0.57 at i = 3.
        double a = i * M_PI / 4;
        ellipsePath(cr, cx + std::cos(a) * 10, cy + std::sin(a) * 10, 2.6, 2.6);
        setColor(cr, hex(0xb8741c), 0.25 + 0.75 * i / 7.0);
        cairo_fill(cr);
    }
}

void badge(cairo_t* cr, const FrameSpec& f) {
    // A missing colour gives red, but a name the palette lacks gives honey yellow, the fallback of
    // paletteColor.
    Rgb c = paletteColor(f.arg(1, "red"));
    double w = f.width, h = f.height;
    roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    fillVertical(cr, 0, lighter(c, 0.25), h, c);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    TextStyle st = captionStyle(h * 0.58, darker(c, 0.5));
    st.outlineWidth = 0.8;
    drawTextFit(cr, f.arg(0), w / 2, h / 2, w - 6, st);
}

void medal(cairo_t* cr, const FrameSpec& f) {
    // Compact: the status panel stands its two medals 34 points apart at full size.
    int n = f.number;
    // 3 is gold and 2 is silver; any other number, also the -1 of a line without a range, gives
    // bronze.
    Rgb c = n == 3 ? hex(0xffd23f) : n == 2 ? hex(0xd8dce4) : hex(0xe0a070);
    // The disc sits at the lower edge: cy leaves 2 points under it, enough for the outer half of
    // the 2.5 line. The ribbon is drawn first and narrows from 20 to 6 points down to the disc's
    // centre, so the disc hides its end.
    double cx = f.width / 2, r = f.width / 2 - 4, cy = f.height - r - 2;
    cairo_move_to(cr, cx - 10, 1);
    cairo_line_to(cr, cx - 3, cy);
    cairo_line_to(cr, cx + 3, cy);
    cairo_line_to(cr, cx + 10, 1);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xe2473f), kInk, 2);
    ellipsePath(cr, cx, cy, r, r);
    fillVertical(cr, cy - r, lighter(c, 0.4), cy + r, c);
    setColor(cr, darker(c, 0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    starPath(cr, cx, cy + 1, r * 0.56, r * 0.25, 5);
    setColor(cr, hex(0xffffff), 0.85);
    cairo_fill(cr);
}

void stars(cairo_t* cr, const FrameSpec& f) {
    // There are always five stars, with centres at 8, 24, 40, 56 and 72, which fits a frame 80
    // wide. A number of 3 fills the first three; without a number (-1) all five are grey.
    for (int i = 0; i < 5; ++i) {
        starPath(cr, 8 + i * 16, f.height / 2 + 0.5, 7, 3.2, 5);
        if (i < f.number)
            fillStroke(cr, hex(0xffd23f), hex(0xb8741c), 1.5);
        else
            fillStroke(cr, hex(0xe0d8cc), hex(0xa89a8a), 1.5);
    }
}

Rgb rarityColor(int rare) {
    switch (rare) {
        case 1:
            return hex(0xb8d89a);
        case 2:
            return hex(0x8ec8f0);
        case 3:
            return hex(0xc8a0f0);
        case 4:
            return hex(0xffa860);
        default:
            return hex(0xffd23f);
    }
}

void rarityFrame(cairo_t* cr, const FrameSpec& f) {
    Rgb c = rarityColor(f.number);
    // The wider stroke reaches r + 4, which is 1 point inside the frame's edge. The 5 wide one on
    // top leaves a darker rim of 1.5 on both sides.
    double cx = f.width / 2, cy = f.height / 2, r = f.width / 2 - 5;
    ellipsePath(cr, cx, cy, r, r);
    setColor(cr, darker(c, 0.4));
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < f.number; ++i) {
        // -M_PI / 2 is straight up, and the stars spread evenly around it, 0.32 radians apart:
        // three stand at -0.32, 0 and 0.32, two at -0.16 and 0.16.
        double a = -M_PI / 2 + (i - (f.number - 1) / 2.0) * 0.32;
        starPath(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 6, 2.6, 5);
        fillStroke(cr, hex(0xfff6a0), hex(0xb8741c), 1.2);
    }
}

// Draws what stays the same on a details card: panel, boxes, captions and a few marks. A kind
// other than the four below gives the bare panel. Boxes come before the captions that stand on
// them, since they would cover them otherwise.
void detailCard(cairo_t* cr, const FrameSpec& f) {
    std::string kind = f.arg(0);
    double w = f.width, h = f.height;
    paintPanel(cr, 2, 2, w - 4, h - 4, 0);
    TextStyle st = captionStyle(10, hex(0xb8741c));
    // A copy of st, so it keeps the outline width of 1.4 worked out for size 10.
    TextStyle small = st;
    small.size = 9;
    auto box = [cr](double x, double y, double bw, double bh, double r, Rgb color) {
        recordBox(cr, x, y, bw, bh, "detail");
        roundRectPath(cr, x, y, bw, bh, r);
        setColor(cr, color);
        cairo_fill(cr);
    };
    if (kind == "bee") {
        // Number and name band at the top, picture on the left, values on the right; below,
        // the recipe on the left and the items brought back on the right, then the comment.
        // Rows follow the labels the detail view places (card centre at (w / 2, h / 2)): the
        // band holds the name and the stars under it, the comment box two wrapped lines.
        box(10, 4, w - 20, 36, 10, hex(0xffd36a));
        ellipsePath(cr, 25, 19, 13, 13);
        setColor(cr, hex(0xe8a030));
        cairo_fill(cr);
        box(10, 46, 110, 124, 12, hex(0xffffff));
        box(126, 46, w - 136, 98, 10, hex(0xfff6e0));
        const char* rows[] = {"ハニー", "アイテム", "スピード", "ラッキー", "帰還数"};
        // Five rows 17 apart, from 66 to 134, in the box that spans 46 to 144; a sixth would not
        // fit.
        for (int i = 0; i < 5; ++i) drawText(cr, rows[i], 155, 66 + i * 17, small);
        box(10, 176, 116, 60, 10, hex(0xfff6e0));
        drawText(cr, "レシピ", 40, 189, st);
        paintHoneyIcon(cr, 22, 207, 12);
        box(130, 148, w - 140, 88, 10, hex(0xfff6e0));
        drawText(cr, "もってくるアイテム", 195, 157, small);
        box(10, 238, w - 20, 34, 8, hex(0xffffff));
    } else if (kind == "item") {
        // The view places the picture 40 points above the centre, the counts 76 and 49 above
        // it and the experience at its height, and the comment from 49 below it down.
        box(10, 4, w - 20, 36, 10, hex(0xffd36a));
        ellipsePath(cr, 25, 19, 13, 13);
        setColor(cr, hex(0xe8a030));
        cairo_fill(cr);
        box(10, 44, 114, 122, 12, hex(0xffffff));
        box(130, 44, w - 140, 122, 10, hex(0xfff6e0));
        box(10, 198, w - 20, 74, 8, hex(0xffffff));
        const struct {
            const char* caption;
            double y;
        } rows[] = {{"もっている数", 64}, {"みつけた数", 91}, {"けいけんち", 141}};
        for (const auto& row : rows) drawText(cr, row.caption, 170, row.y, small);
    } else if (kind == "status") {
        // One band per value row of the status panel; the values are right-aligned labels whose
        // bottoms sit at these heights, with their small details 45 points further right. The
        // card is wider and taller than the rows need: the first posting button stands 116
        // points right of the centre and the close button reaches 165.5 below it.
        const double top = (h - 330) / 2, left = (w - 270) / 2;
        // The band is tall enough for the posting buttons that stand on it.
        box(10, top + 4, w - 20, 54, 10, hex(0xffd36a));
        TextStyle title = captionStyle(15, hex(0xb8741c));
        drawText(cr, "ステータス", left + 62, top + 31, title);
        // Plain ink: an outline would fill these small letters in.
        TextStyle tiny;
        tiny.size = 8.5;
        tiny.color = hex(0xb8741c);
        struct Row {
            const char* caption;
            const char* detail;
            double top, height;
        };
        const Row rows[] = {
            {"バズキンずかん", "", 64, 30},
            {"アイテムずかん", "", 98, 30},
            {"レベル", "つぎまで", 136, 23},
            {"すのレベル", "へや", 160, 23},
            {"おはなばたけ", "ボーナス", 184, 23},
            {"ダイヤ", "かけら", 215, 23},
            {"ハニー", "", 239, 20},
            {"プレイじかん", "", 264, 24},
        };
        int i = 0;
        for (const Row& row : rows) {
            // The bands span the card's width, while the captions keep to a 270 by 330 block
            // centred in it. In a card 300 wide and 350 high, top is 10 and left 15, so the first
            // band starts at y 74 and its caption is centred at x 67. The counter makes the bands
            // alternate, starting with white.
            box(12, top + row.top, w - 24, row.height, 6, i++ % 2 ? hex(0xfff6e0) : hex(0xffffff));
            drawText(cr, row.caption, left + 52, top + row.top + row.height / 2, small);
            if (*row.detail) drawText(cr, row.detail, left + 243, top + row.top + 4.5, tiny);
        }
    } else if (kind == "newbee") {
        // Number and name band with the posting buttons standing on it, the picture in the
        // middle; the announcement above the card carries the title.
        box(10, 6, w - 20, 38, 10, hex(0xffd36a));
        ellipsePath(cr, 25, 24, 13, 13);
        setColor(cr, hex(0xe8a030));
        cairo_fill(cr);
        box(w / 2 - 60, 48, 120, 126, 12, hex(0xffffff));
    }
}

void daily(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    paintPanel(cr, 2, 2, w - 4, h - 4, 0);
    roundRectPath(cr, 10, 8, w - 20, 26, 10);
    setColor(cr, hex(0xffd36a));
    cairo_fill(cr);
    TextStyle title = captionStyle(14, hex(0xb8741c));
    drawText(cr, "ログインボーナス", w / 2, 21, title);
    // The stamps stand around the centre (the dialog places them so); the card is tall
    // enough that the OK button, 43 points over its bottom, stays clear of the second row.
    double cx = w / 2, cy = h / 2;
    for (int i = 0; i < 10; ++i) {
        // The third column sits on cx: the offsets are -106, -53, 0, 53 and 106. The first row
        // lies 15 below the centre, the second 70.
        double x = cx + (i % 5) * 53 - 106, y = cy + (i / 5) * 55 + 15;
        ellipsePath(cr, x, y, 22, 22);
        fillStroke(cr, hex(0xfff6e0), hex(0xe8c890), 2);
        // Dark on the pale circle: white letters with a pale outline did not read.
        TextStyle t;
        t.size = 9.5;
        t.color = hex(0x9a6a30);
        drawText(cr, std::to_string(i + 1) + "日め", x, y + 13, t);
        if (i == 4 || i == 9)
            paintDiamondIcon(cr, x, y - 3, 16);
        else
            paintDiamondIcon(cr, x - 3, y - 3, 10);
    }
}

void stamp(cairo_t* cr, const FrameSpec& f) {
    double cx = f.width / 2, cy = f.height / 2;
    cairo_save(cr);
    // Moving the origin to the centre before turning makes the rotation pivot there, so the shapes
    // below are given around (0, 0). -0.25 radians is about 14 degrees counter-clockwise.
    // cairo_restore takes both back.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.25);
    ellipsePath(cr, 0, 0, 20, 20);
    setColor(cr, hex(0xe2473f), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    ellipsePath(cr, 0, 0, 16, 16);
    setColor(cr, hex(0xe2473f), 0.25);
    cairo_fill(cr);
    heartPath(cr, 0, 2, 22);
    setColor(cr, hex(0xe2473f), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

void gift(cairo_t* cr, const FrameSpec& f) {
    int type = std::atoi(f.arg(0).c_str());
    // The picture lies over the whole dialog; its drawing sits on the upper left, beside the
    // gift text the dialog writes 222 points over its bottom.
    double cx = 90, cy = f.height - 212;
    ellipsePath(cr, cx, cy, 34, 24);
    setColor(cr, hex(0xfff2c0));
    cairo_fill(cr);
    // Types 1 and 2 give one and two diamonds, 3 and 4 one and two shards. An argument that is
    // missing or no number reads as 0 and gives one diamond.
    bool piece = type >= 3;
    int count = (type == 2 || type == 4) ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        double x = cx + (count == 2 ? (i ? 12 : -12) : 0), y = cy + (i ? 3 : -2);
        if (piece) {
            cairo_move_to(cr, x - 9, y - 4);
            cairo_line_to(cr, x + 2, y - 12);
            cairo_line_to(cr, x + 10, y + 2);
            cairo_line_to(cr, x - 2, y + 11);
            cairo_close_path(cr);
            fillStroke(cr, hex(0x9ad8ff), hex(0x3a6aa8), 2);
        } else {
            paintDiamondIcon(cr, x, y, 30);
        }
    }
    starPath(cr, cx + 30, cy - 16, 6, 2.5, 4);
    starPath(cr, cx - 30, cy + 14, 5, 2, 4);
    setColor(cr, hex(0xffd23f));
    cairo_fill(cr);
}

void dialog(cairo_t* cr, const FrameSpec& f) {
    paintPanel(cr, 2, 2, f.width - 4, f.height - 4, 0);
}

void currency(cairo_t* cr, const FrameSpec& f) {
    if (f.arg(0) == "honey")
        paintHoneyIcon(cr, f.width / 2, f.height / 2, f.width - 4);
    else
        paintDiamondIcon(cr, f.width / 2, f.height / 2, f.width - 6);
}

void expBubble(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    recordBox(cr, 1.5, 1.5, w - 3, h - 3, "result");
    roundRectPath(cr, 1.5, 1.5, w - 3, h - 3, 10);
    setColor(cr, hex(0xffffff), 0.92);
    cairo_fill_preserve(cr);
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Honey row at y 36 from the bottom, experience 10 below.
    paintHoneyIcon(cr, 12, h - 36, 12);
    TextStyle st = captionStyle(8, hex(0x2f8a54));
    st.color = hex(0xffffff);
    roundRectPath(cr, 4, h - 26 - 5, 18, 10, 4);
    setColor(cr, hex(0x4cc764));
    cairo_fill(cr);
    drawText(cr, "EXP", 13, h - 26, st);
}

void balloon(cairo_t* cr, const FrameSpec& f) {
    bool right = f.arg(0) == "right";
    double w = f.width, h = f.height;
    // The tail takes 8 points of the width on the right or 7 of the height at the bottom, and the
    // text is centred in what is left, not in the frame.
    double bodyW = right ? w - 8 : w, bodyH = right ? h : h - 7;
    roundRectPath(cr, 1.5, 1.5, bodyW - 3, bodyH - 3, 9);
    if (right) {
        cairo_move_to(cr, bodyW - 4, h / 2 - 5);
        cairo_line_to(cr, w - 1, h / 2);
        cairo_line_to(cr, bodyW - 4, h / 2 + 5);
    } else {
        cairo_move_to(cr, w - 26, bodyH - 3);
        cairo_line_to(cr, w - 16, h - 1);
        cairo_line_to(cr, w - 14, bodyH - 3);
    }
    setColor(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xe2473f));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle st = captionStyle(11, hex(0xffffff));
    st.color = hex(0xe2473f);
    st.outlineWidth = 0;
    drawTextFit(cr, f.arg(1), bodyW / 2, bodyH / 2, bodyW - 10, st);
}

void comment(cairo_t* cr, const FrameSpec& f) {
    roundRectPath(cr, 1.5, 1.5, f.width - 3, f.height - 3, 10);
    // Same white, opacity, border colour and width as commentPoint, so that the two match as one
    // bubble; change them in both.
    setColor(cr, hex(0xffffff), 0.95);
    cairo_fill_preserve(cr);
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void commentPoint(cairo_t* cr, const FrameSpec& f) {
    // The path stays open along the top: the fill closes it by itself, but the stroke draws just
    // the two slanting sides, so no line runs across the pointer's wide end.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, f.width / 2, f.height - 1);
    cairo_line_to(cr, f.width, 0.5);
    setColor(cr, hex(0xffffff), 0.95);
    cairo_fill_preserve(cr);
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void statusPlate(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    recordBox(cr, 0, 0, w - 2, h - 2, "plate");
    // Starting at -12 pushes the left and top borders out of the frame, so only the right and
    // lower ones show, with the rounded corner between them. The right edge ends at -12 + w + 10 =
    // w - 2, as in the recorded box.
    roundRectPath(cr, -12, -12, w + 10, h + 10, 14);
    fillVertical(cr, 0, hex(0xfff6e0), h, hex(0xffe6b0));
    setColor(cr, kHoneyLine);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Level badge on the left, value wells on the right (labels are drawn at run time).
    TextStyle st = captionStyle(9, hex(0xb8741c));
    drawText(cr, "Lv.", 20, h - 30 - 6, st);
    roundRectPath(cr, 46, h - 36 - 4.5, 34, 9, 4);
    setColor(cr, hex(0x7a5230), 0.35);
    cairo_fill(cr);
    paintBee(cr, 1, false, BeePart::Whole, 4, h - 22, 18);
    for (int i = 0; i < 2; ++i) {
        // i = 0 is the upper well, with the diamond, and i = 1 the lower one, with honey, 19
        // points further down. Each well is 17 high from y - 2, so its middle is y + 6.5, where
        // the icon goes.
        double y = h - (i ? 11 : 30) - 7.5;
        roundRectPath(cr, 110, y - 2, 100, 17, 8);
        setColor(cr, hex(0xffffff), 0.8);
        cairo_fill(cr);
        if (i)
            paintHoneyIcon(cr, 120, y + 6.5, 13);
        else
            paintDiamondIcon(cr, 120, y + 6.5, 12);
    }
}

void timer(cairo_t* cr, const FrameSpec& f) {
    std::string kind = f.arg(0);
    double cx = f.width / 2, cy = f.height / 2, r = f.width / 2 - 1.5;
    Rgb c = kind == "speed" ? hex(0x7cc6f0) : kind == "item" ? hex(0xffb347) : hex(0x7fd6a8);
    ellipsePath(cr, cx, cy, r, r);
    fillStroke(cr, c, darker(c, 0.55), 2);
    if (kind == "speed") {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - r * 0.6);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    } else if (kind == "item") {
        paintItem(cr, 21, cx - r * 0.8, cy - r * 0.8, r * 1.6);
    } else {
        starPath(cr, cx, cy, r * 0.65, r * 0.28, 5);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
}

void banner(cairo_t* cr, const FrameSpec& f) {
    double w = f.width, h = f.height;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, hex(0xb8844a), h, hex(0x8a5a2e));
    // fillVertical leaves the rectangle as the current path; without this it would be filled
    // together with the hexagons and the faint white would cover the whole banner.
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        hexPath(cr, 20 + i * 40, h / 2 + (i % 2 ? 4 : -4), 30, 30);
    }
    setColor(cr, hex(0xffffff), 0.07);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 3);
    setColor(cr, hex(0x5a3a1e));
    cairo_fill(cr);
}

void panelRecipe(cairo_t* cr, const FrameSpec& f) {
    // 31 is used when the argument is left out. Text that is no number reads as 0, which
    // paintPanel takes as no header.
    double header = std::atof(f.arg(0, "31").c_str());
    paintPanel(cr, 0, 0, f.width, f.height, header);
}

void whiteBox(cairo_t* cr, const FrameSpec& f) {
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    setColor(cr, hex(0xffffff), 0.85);
    cairo_fill(cr);
}

void scrollbar(cairo_t* cr, const FrameSpec& f) {
    roundRectPath(cr, 0, 0, f.width, f.height, f.width / 2);
    setColor(cr, hex(0x8a5a2e), 0.6);
    cairo_fill(cr);
}

using Painter = void (*)(cairo_t*, const FrameSpec&);

// Gives symbol the signature the table needs. The 1.5 lift puts it at the height of the raised
// face of roundIcon in a square frame: 40 by 40 gives 18.5 in both.
void symbolFrame(cairo_t* cr, const FrameSpec& f) {
    symbol(cr, f.arg(0), f.width / 2, f.height / 2 - 1.5, f.width * 0.75);
}

// The number picks the bee, so the line in the frame list needs a range; without one the number is
// -1.
void beeFrame(cairo_t* cr, const FrameSpec& f) {
    paintBee(cr, f.number, false, BeePart::Whole, 0, 0, std::min(f.width, f.height));
}

void itemFrame(cairo_t* cr, const FrameSpec& f) {
    paintItem(cr, f.number, 0, 0, std::min(f.width, f.height));
}

// Maps the kind word of a frame line to its function. Keys and function names often differ, as
// with panel and panelRecipe, and a new painter can be reached by paintFrame only once it has a
// row here. The table is built on the first call and shared after that.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> table = {
        {"button", button},
        {"roundicon", roundIcon},
        {"symbol", symbolFrame},
        {"menubtn", menuButton},
        {"close_tab", closeTab},
        {"arrow", arrowButton},
        {"panel", panelRecipe},
        {"tabpiece", tabPiece},
        {"tab", tab},
        {"status_box", statusBox},
        {"bulk", bulk},
        {"white_box", whiteBox},
        {"indicator", indicator},
        {"scrollbar", scrollbar},
        {"lock", lockMark},
        {"none_mark", noneMark},
        {"full_mark", fullMark},
        {"short_mark", shortMark},
        {"card_make", cardMake},
        {"card_book", cardBook},
        {"card_overlay", cardOverlay},
        {"card_shop", cardShop},
        {"badge", badge},
        {"medal", medal},
        {"stars", stars},
        {"rarity_frame", rarityFrame},
        {"detail_card", detailCard},
        {"daily", daily},
        {"stamp", stamp},
        {"gift", gift},
        {"dialog", dialog},
        {"currency", currency},
        {"exp", expBubble},
        {"balloon", balloon},
        {"comment", comment},
        {"comment_point", commentPoint},
        {"status_plate", statusPlate},
        {"timer", timer},
        {"banner", banner},
        {"bee", beeFrame},
        {"item", itemFrame},
    };
    return table;
}

}  // namespace

Rgb paletteColor(const std::string& name) {
    static const std::map<std::string, uint32_t> palette = {
        {"honey", 0xffc233}, {"orange", 0xff9a4a}, {"mint", 0x6fd3a0}, {"pink", 0xff94b8},
        {"sky", 0x6cc0f0},   {"cream", 0xffe9b8},  {"navy", 0x5a78c8}, {"green", 0x4cc764},
        {"grey", 0xbdb4aa},  {"red", 0xf0504a},
    };
    // A name that is not in the table, also an empty one, gives the honey yellow instead of an
    // error.
    auto it = palette.find(name);
    return hex(it == palette.end() ? 0xffc233 : it->second);
}

void paintHoneyIcon(cairo_t* cr, double cx, double cy, double s) {
    // A honey pot with a drip.
    double w = s * 0.8, h = s * 0.7;
    cairo_move_to(cr, cx - w * 0.35, cy - h * 0.42);
    cairo_curve_to(cr, cx - w * 0.7, cy - h * 0.2, cx - w * 0.65, cy + h * 0.5, cx, cy + h * 0.5);
    cairo_curve_to(cr, cx + w * 0.65, cy + h * 0.5, cx + w * 0.7, cy - h * 0.2, cx + w * 0.35,
                   cy - h * 0.42);
    cairo_close_path(cr);
    // The line scales with the icon but stays at least 1 point wide: size 20 gives 1.6, size 12
    // would give 0.96 and gets 1.
    fillStroke(cr, hex(0xffb020), hex(0x8a5010), std::max(1.0, s * 0.08));
    // The rim comes after the pot because it covers the pot's upper edge: it spans -0.6 h to -0.36
    // h and that edge lies at -0.42 h.
    roundRectPath(cr, cx - w * 0.42, cy - h * 0.6, w * 0.84, h * 0.24, s * 0.08);
    fillStroke(cr, hex(0xe08a20), hex(0x8a5010), std::max(1.0, s * 0.08));
    ellipsePath(cr, cx - w * 0.2, cy, w * 0.1, h * 0.18);
    setColor(cr, hex(0xffffff), 0.7);
    cairo_fill(cr);
}

void paintDiamondIcon(cairo_t* cr, double cx, double cy, double s) {
    double w = s * 0.9, h = s * 0.8;
    cairo_move_to(cr, cx - w * 0.3, cy - h * 0.4);
    cairo_line_to(cr, cx + w * 0.3, cy - h * 0.4);
    cairo_line_to(cr, cx + w * 0.5, cy - h * 0.12);
    cairo_line_to(cr, cx, cy + h * 0.5);
    cairo_line_to(cr, cx - w * 0.5, cy - h * 0.12);
    cairo_close_path(cr);
    fillStroke(cr, hex(0x8fd8ff), hex(0x2f5a9a), std::max(1.0, s * 0.08));
    // Facet lines only, drawn over the filled stone. The two slanting ones meet at 0.45 h, a
    // little short of the tip at 0.5 h, so they end inside the outline.
    cairo_move_to(cr, cx - w * 0.5, cy - h * 0.12);
    cairo_line_to(cr, cx + w * 0.5, cy - h * 0.12);
    cairo_move_to(cr, cx - w * 0.15, cy - h * 0.12);
    cairo_line_to(cr, cx, cy + h * 0.45);
    cairo_line_to(cr, cx + w * 0.15, cy - h * 0.12);
    setColor(cr, hex(0x2f5a9a), 0.6);
    cairo_set_line_width(cr, std::max(0.6, s * 0.04));
    cairo_stroke(cr);
    cairo_move_to(cr, cx - w * 0.3, cy - h * 0.4);
    cairo_line_to(cr, cx - w * 0.1, cy - h * 0.12);
    cairo_line_to(cr, cx - w * 0.45, cy - h * 0.12);
    cairo_close_path(cr);
    setColor(cr, hex(0xffffff), 0.7);
    cairo_fill(cr);
}

void paintPanel(cairo_t* cr, double x, double y, double w, double h, double header) {
    recordBox(cr, x, y, w, h, "panel");
    // Set in by half of the 3 point line, so the border's outer edge meets the box that was passed
    // in and recorded.
    roundRectPath(cr, x + 1.5, y + 1.5, w - 3, h - 3, 12);
    setColor(cr, hex(0xfff8e8));
    cairo_fill_preserve(cr);
    if (header > 0) {
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_rectangle(cr, x, y, w, header);
        fillVertical(cr, y, hex(0xffd36a), y + header, hex(0xffb833));
        cairo_new_path(cr);
        cairo_restore(cr);
        // cairo_save does not keep the path, so the outline is built again for the border stroke.
        // Without a header the path kept by the fill above still serves.
        roundRectPath(cr, x + 1.5, y + 1.5, w - 3, h - 3, 12);
    }
    setColor(cr, hex(0xb8741c));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundRectPath(cr, x + 5, y + 5, w - 10, h - 10, 9);
    setColor(cr, hex(0xffffff), 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

bool paintFrame(cairo_t* cr, const FrameSpec& desc, std::string& error) {
    // Scene recipes come first: a kind that paintSceneFrame accepts never reaches the table, even
    // if it has a row there.
    if (paintSceneFrame(cr, desc)) return true;
    auto it = painters().find(desc.kind);
    if (it == painters().end()) {
        error = "unknown recipe " + desc.kind + " for " + desc.name;
        return false;
    }
    it->second(cr, desc);
    return true;
}

}  // namespace content
