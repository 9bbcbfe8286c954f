/*
 * Paints the pieces of the home field and two full-screen pictures with cairo, choosing the
 * painter by the recipe's kind. The painters work in points with y downwards from the top left of
 * their own picture, so a caller that wants a piece elsewhere translates first. The title and
 * how-to pictures are built from the same sky, ground, flower and pot painters, laid down from
 * back to front. Paths and source colours live in the shared cairo context, so a painter has to
 * leave no stray path or dash pattern for the next one.
 */
#include "content/ScenePainter.h"

#include <cmath>
#include <string>

#include "content/BeePainter.h"
#include "content/Canvas.h"
#include "content/FramePainter.h"
#include "content/ItemPainter.h"

namespace content {

namespace {

const Rgb kInk = hex(0x5a3a1e);
const Rgb kWax = hex(0xffc94a);
const Rgb kWaxLine = hex(0xb8741c);

// Full-screen pictures are 320 × 568; on a 480-point screen the middle 480 show.
const double kScreenW = 320, kScreenH = 568;

/// Deterministic pseudo-random numbers for scattered decoration.
struct Scatter {
    uint32_t state;
    explicit Scatter(uint32_t seed) : state(seed) {}
    // One step of a linear congruential generator; the unsigned product wraps at 2^32 on purpose.
    // The low 8 bits repeat quickly and are dropped, and the other 24 give a value from 0 up to
    // but not including 1. Seed 7 first gives state 1025555898, then 4006077 / 16777216, about
    // 0.239. An added or removed call shifts all the values after it and so moves the rest of the
    // decoration.
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    }
};

// Types 1 and 2 have their own colours and any other number gets the dark gradient, but the stars
// and the moon are painted for type 3 only.
void skyGradient(cairo_t* cr, int type) {
    Rgb top, bottom;
    if (type == 1)
        top = hex(0x6cc4f4), bottom = hex(0xe4f6ff);
    else if (type == 2)
        top = hex(0xf08a6a), bottom = hex(0xffe0a0);
    else
        top = hex(0x1e2a5a), bottom = hex(0x5a5aa0);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    // The fade is over at 0.62 × 568, about 352 points, close to where the meadow's edge starts in
    // ground().
    fillVertical(cr, 0, top, kScreenH * 0.62, bottom);
    cairo_new_path(cr);
    if (type == 3) {
        Scatter rnd(7);
        // Five numbers are drawn per star in a fixed order: x, y, radius, then opacity. Stars keep
        // to the upper 60 % of the screen, down to about 341 points.
        for (int i = 0; i < 60; ++i) {
            double x = rnd.next() * kScreenW, y = rnd.next() * kScreenH * 0.6;
            double r = 0.6 + rnd.next() * 1.4;
            ellipsePath(cr, x, y, r, r);
            setColor(cr, hex(0xfff8d0), 0.5 + rnd.next() * 0.5);
            cairo_fill(cr);
        }
        ellipsePath(cr, 250, 90, 18, 18);
        setColor(cr, hex(0xfff2b0));
        cairo_fill(cr);
        // A slightly smaller disc in the sky's top colour, moved 8 right and 6 up, cuts the moon
        // to a crescent. Its colour has to follow the night gradient's top colour, or the cut
        // shows as a spot.
        ellipsePath(cr, 258, 84, 16, 16);
        setColor(cr, hex(0x1e2a5a));
        cairo_fill(cr);
    }
    if (type == 2) {
        // The sun spans y 260 to 340. The far hills of ground() stand at about y 303 here, so
        // painted over this sky they hide its lower half.
        ellipsePath(cr, 70, 300, 40, 40);
        setColor(cr, hex(0xffd070), 0.8);
        cairo_fill(cr);
    }
}

// The four puffs are one path filled once, so they read as a single silhouette. At s = 1 the cloud
// reaches 36 left, 38 right, 21 up and 14 down from (x, y).
void cloudShape(cairo_t* cr, double x, double y, double s) {
    ellipsePath(cr, x, y, 26 * s, 14 * s);
    ellipsePath(cr, x - 20 * s, y + 4 * s, 16 * s, 10 * s);
    ellipsePath(cr, x + 20 * s, y + 3 * s, 18 * s, 11 * s);
    ellipsePath(cr, x + 4 * s, y - 9 * s, 16 * s, 12 * s);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

void ground(cairo_t* cr) {
    // Far hills, then the meadow from the horizon down.
    cairo_move_to(cr, 0, 330);
    cairo_curve_to(cr, 60, 290, 120, 300, 170, 318);
    cairo_curve_to(cr, 220, 296, 280, 290, 320, 316);
    cairo_line_to(cr, 320, 568);
    cairo_line_to(cr, 0, 568);
    cairo_close_path(cr);
    // The hills need colour only down to 400, since the meadow painted next covers them from about
    // 350 on.
    fillVertical(cr, 290, hex(0xa8dc8a), 400, hex(0x8ccc6a));
    // fillVertical leaves the path in place, as the outline strokes after it elsewhere rely on, so
    // the hills must be dropped before the meadow is begun.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 350);
    cairo_curve_to(cr, 80, 330, 220, 330, 320, 352);
    cairo_line_to(cr, 320, 568);
    cairo_line_to(cr, 0, 568);
    cairo_close_path(cr);
    fillVertical(cr, 330, hex(0x9ad46e), 568, hex(0x6cb84a));
    cairo_new_path(cr);
    Scatter rnd(11);
    // All 70 tufts go into one path and are stroked together. A single stroke lays its 0.6 opacity
    // down once, so crossing blades don't turn darker.
    for (int i = 0; i < 70; ++i) {
        double x = rnd.next() * 320, y = 360 + rnd.next() * 200;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 2, y - 5);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 2, y - 6);
    }
    setColor(cr, hex(0x4a9a3a), 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The dots go on with the tufts' number sequence, so another number of tufts moves them too.
    // They are filled one by one because the colour alternates.
    for (int i = 0; i < 24; ++i) {
        double x = rnd.next() * 320, y = 350 + rnd.next() * 210;
        ellipsePath(cr, x, y, 1.8, 1.8);
        setColor(cr, i % 2 ? hex(0xffffff) : hex(0xfff07a), 0.9);
        cairo_fill(cr);
    }
}

// A clump of level + 2 flowers, with heads that grow with the level. The level must be at least 1,
// because it indexes the petal table as (level - 1) % 5; level 6 starts again with the white
// petals.
void flower(cairo_t* cr, int level, double w, double h) {
    static const uint32_t petals[] = {0xffffff, 0xff9ec0, 0xffd23f, 0xc8a0f0, 0xff7a6a};
    Rgb petal = hex(petals[(level - 1) % 5]);
    int count = 2 + level;
    Scatter rnd(100 + level);
    for (int i = 0; i < count; ++i) {
        // The width less 8 points at either side is split into equal shares, and a stalk stands in
        // the middle of its share, give or take 3 points. With w = 84 and level 1 a share is 68 /
        // 3, so the first stalk is near x = 19.
        double x = 8 + (w - 16) * (i + 0.5) / count + (rnd.next() - 0.5) * 6;
        // The heads stand in the picture's top 30 points: on a short screen the picture drops
        // 44 points and everything below that sits behind the menu buttons and the banner.
        double top = 9 + rnd.next() * 9 + (i % 2) * 4;
        // Stalks end 50 points above the picture's bottom, which leaves that strip transparent.
        cairo_move_to(cr, x, h - 50);
        cairo_curve_to(cr, x - 3, top + 30, x + 3, top + 15, x, top);
        setColor(cr, hex(0x4a9a3a));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        double r = 4 + level * 0.9;
        for (int p = 0; p < 5; ++p) {
            // Petals stand 72 degrees apart, and adding i radians turns neighbouring heads
            // differently. Petal centres are about 1.18 r apart while a petal is 1.5 r wide, so
            // the ring closes without gaps.
            double a = p * 2 * M_PI / 5 + i;
            ellipsePath(cr, x + std::cos(a) * r, top + std::sin(a) * r, r * 0.75, r * 0.75);
        }
        fillStroke(cr, petal, darker(petal, 0.45), 1.2);
        ellipsePath(cr, x, top, r * 0.55, r * 0.55);
        fillStroke(cr, level == 3 ? hex(0xe8743b) : hex(0xffd23f), kInk, 1);
    }
}

// The trunk is measured up from the bottom edge and the canopy down from the top. They join only
// when h - 300, the trunk's top, lies under the canopy, whose lowest blob ends at about y 237.
void tree(cairo_t* cr, double w, double h) {
    // Trunk from the bottom left, canopy above it.
    cairo_move_to(cr, 8, h);
    cairo_curve_to(cr, 18, h - 120, 14, h - 220, 26, h - 300);
    cairo_line_to(cr, 56, h - 300);
    cairo_curve_to(cr, 60, h - 220, 62, h - 120, 78, h);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xa8703a), hex(0x6a4220), 3);
    cairo_move_to(cr, 34, h - 40);
    cairo_curve_to(cr, 30, h - 120, 40, h - 200, 38, h - 280);
    setColor(cr, hex(0x8a5a2e));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double blobs[][3] = {{20, 150, 48}, {70, 120, 52}, {110, 160, 36},
                               {40, 200, 44}, {90, 195, 40}, {10, 100, 34}};
    // The outline goes round the canopy as a whole: each blob is outlined twice as wide first,
    // then all are filled over it, leaving only the outer edge.
    for (const auto& b : blobs) ellipsePath(cr, b[0], b[1], b[2], b[2] * 0.85);
    setColor(cr, hex(0x3f8a3a));
    cairo_set_line_width(cr, 6);
    // The path has to survive the stroke for the fill below. That fill hides the inner half of the
    // 6-point line and leaves 3 points showing outside.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0x7cc45a));
    cairo_fill(cr);
    for (const auto& b : blobs)
        ellipsePath(cr, b[0] - b[2] * 0.2, b[1] - b[2] * 0.3, b[2] * 0.5, b[2] * 0.35);
    setColor(cr, hex(0xa8e07a), 0.7);
    cairo_fill(cr);
    Scatter rnd(5);
    for (int i = 0; i < 5; ++i) {
        paintItem(cr, 4, 10 + rnd.next() * 100, 120 + rnd.next() * 80, 12);
    }
}

// Measured up from the bottom like the trunk. The branch begins at x 50, just inside the trunk's
// right edge at that height, so it joins the tree when both pictures share their bottom left
// corner.
void branch(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 50, h - 250);
    cairo_curve_to(cr, 80, h - 262, 110, h - 262, 136, h - 276);
    cairo_line_to(cr, 136, h - 268);
    cairo_curve_to(cr, 110, h - 252, 80, h - 246, 52, h - 238);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xa8703a), hex(0x6a4220), 2.5);
    const double leaves[][2] = {{96, 250}, {118, 262}, {134, 276}, {76, 262}};
    // The second number of a leaf is its height above the bottom, and 6 more points lift it off
    // the wood: the first leaf is centred at h - 256.
    for (const auto& l : leaves) ellipsePath(cr, l[0], h - l[1] - 6, 11, 8);
    fillStroke(cr, hex(0x7cc45a), hex(0x3f8a3a), 2);
}

// The pot comes in two layers so that something can be painted between them: first the body and
// its opening, then the rim and label. Both take their measures from the same centre and rim
// height, so they fit when drawn at one origin with one width, as howtoPicture does.
void pot(cairo_t* cr, bool front, double w, double h) {
    // The pot stands on the home button, whose top crosses its picture 41 points from the top:
    // the whole pot and its label sit above that line.
    double cx = w / 2;
    const double rim = 10, bottom = 44;
    if (!front) {
        cairo_move_to(cr, cx - 20, rim);
        cairo_curve_to(cr, cx - 34, rim + 8, cx - 32, bottom - 2, cx, bottom);
        cairo_curve_to(cr, cx + 32, bottom - 2, cx + 34, rim + 8, cx + 20, rim);
        cairo_close_path(cr);
        fillVertical(cr, rim - 2, hex(0xffc84a), bottom, hex(0xe08a20));
        // The body's path is still there after fillVertical, and this stroke outlines it without
        // building it again.
        setColor(cr, hex(0x8a5010));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        ellipsePath(cr, cx, rim, 22, 6);
        fillStroke(cr, hex(0x8a4a10), hex(0x8a5010), 2.5);
        ellipsePath(cr, cx, rim + 1, 18, 4);
        setColor(cr, hex(0xffb020));
        cairo_fill(cr);
    } else {
        // The rim and the label stay in front of a buzzkin that throws its load in.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, rim, 22, 0, M_PI);
        cairo_arc_negative(cr, cx, rim, 22, M_PI, 0);
        roundRectPath(cr, cx - 24, rim, 48, 8, 4);
        fillStroke(cr, hex(0xe08a20), hex(0x8a5010), 2.5);
        roundRectPath(cr, cx - 17, rim + 13, 34, 15, 5);
        fillStroke(cr, hex(0xfff6e0), hex(0x8a5010), 2);
        TextStyle st;
        st.size = 8;
        st.color = hex(0xb8741c);
        // The label box runs from rim + 13 to rim + 28, so rim + 20.5 is its middle.
        drawText(cr, "HONEY", cx, rim + 20.5, st);
        cairo_move_to(cr, cx + 8, rim + 8);
        cairo_curve_to(cr, cx + 9, rim + 14, cx + 12, rim + 14, cx + 12, rim + 10);
        setColor(cr, hex(0xffb020));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// Grid cells in the order the nest's pieces take them, each of the 20 cells once. nest() cuts
// consecutive runs out of this list, so moving an entry moves a cell to another piece: piece 2 has
// entries 4 to 6, which are cells 8, 12 and 13.
const int kRoomCells[20] = {2, 3, 6, 7, 8, 12, 13, 1, 5, 11, 4, 9, 14, 16, 17, 18, 0, 10, 15, 19};

/// Centre of a room cell inside the nest picture (300 × 200, the nest centre in the middle).
void cellCentre(int cell, double& x, double& y) {
    // Cells count from the left in rows of five, and odd rows are shifted by half a cell width. dy
    // points upwards, so row 0 is the lowest. Cell 7 is column 2 of row 1: dx = -105 + 96 + 24 =
    // 15 and dy = 65 + 32 - 99 = -2, which puts it at (165, 102).
    int col = cell % 5, row = cell / 5;
    double dx = -105 + 48 * col + (row % 2 ? 24 : 0);
    double dy = 65 + 32 * row - 99;
    x = 150 + dx;
    y = 100 - dy;
}

void nest(cairo_t* cr, int piece) {
    int first = 0, last = 0;
    // first and last are inclusive positions in kRoomCells. Pieces 61 and the default split the
    // last four cells into two pairs, and the default also catches the 0 that atoi gives for text
    // that isn't a number.
    switch (piece) {
        case 1:
            first = 0, last = 3;
            break;
        case 2:
            first = 4, last = 6;
            break;
        case 3:
            first = 7, last = 9;
            break;
        case 4:
            first = 10, last = 12;
            break;
        case 5:
            first = 13, last = 15;
            break;
        case 61:
            first = 16, last = 17;
            break;
        default:
            first = 18, last = 19;
            break;
    }
    // All rims are painted before the first wax face. Done cell by cell, the rim of a later cell
    // would cut across the face of its neighbour; this way the faces, 54 wide but only 48 apart in
    // a row, melt into one comb.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = first; i <= last; ++i) {
            double x, y;
            cellCentre(kRoomCells[i], x, y);
            hexPath(cr, x, y, pass ? 54 : 60, pass ? 52 : 58);
            if (pass == 0)
                fillStroke(cr, hex(0xe8a030), hex(0x9a5a14), 3);
            else
                fillVertical(cr, y - 26, lighter(kWax, 0.2), y + 26, kWax);
            cairo_new_path(cr);
        }
    }
    if (piece == 1) {
        // A honey drip under the first cells.
        double x, y;
        // Cell 2 is centred at (141, 134). The drip starts 26 lower, at the bottom edge of the
        // 52-point face.
        cellCentre(kRoomCells[0], x, y);
        cairo_move_to(cr, x - 6, y + 26);
        cairo_curve_to(cr, x - 6, y + 38, x + 4, y + 38, x + 4, y + 26);
        fillStroke(cr, hex(0xffb020), hex(0x9a5a14), 2);
    }
}

// Paints a free place as a dashed outline, and any other kind as a built cell. The kinds away and
// back add a sign to the cell, and an unknown kind gives the cell without one.
void room(cairo_t* cr, const std::string& kind, double w, double h) {
    double cx = w / 2, cy = h / 2;
    if (kind == "none") {
        hexPath(cr, cx, cy, w - 6, h - 4);
        setColor(cr, hex(0x9a5a14), 0.25);
        cairo_fill_preserve(cr);
        const double dash[] = {3, 3};
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, hex(0x9a5a14), 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The dash pattern stays in the context after the stroke, so it is cleared here or later
        // outlines would come out dashed.
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    hexPath(cr, cx, cy, w - 4, h - 2);
    fillStroke(cr, hex(0xffe08a), hex(0xb8741c), 2.5);
    hexPath(cr, cx, cy + 1, w - 16, h - 14);
    // Dark above and light below makes the inside look hollow.
    fillVertical(cr, cy - h / 2, hex(0xb8741c), cy + h / 2, hex(0xe8a030));
    cairo_new_path(cr);
    if (kind == "away" || kind == "back") {
        // The sign stands in the lower part: the progress gauge runs across the upper part.
        bool back = kind == "back";
        cairo_move_to(cr, cx, cy + 10);
        cairo_line_to(cr, cx, cy + 17);
        setColor(cr, hex(0x6a4220));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The board comes after its post and covers the post's top point. Its 38 points leave 2
        // free on either side of a text fitted to 34.
        roundRectPath(cr, cx - 19, cy - 3, 38, 14, 4);
        fillStroke(cr, back ? hex(0xff9ec0) : hex(0xfff6e0), hex(0x6a4220), 2);
        TextStyle st;
        st.size = 8.5;
        st.color = back ? hex(0xffffff) : hex(0x8a5a2e);
        st.outline = hex(0xc0506a);
        st.outlineWidth = back ? 1 : 0;
        drawTextFit(cr, back ? "おかえり" : "おでかけ", cx, cy + 4, 34, st);
    }
}

void barFrame(cairo_t* cr, double w, double h) {
    // The half-point inset keeps the 1-point line wholly inside the picture, between 0 and 1 from
    // the edge.
    roundRectPath(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
    setColor(cr, hex(0x5a3a1e));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Two rings for a touch. The outer line is 5 wide on an inset of 4, so it stays 1.5 points clear
// of the picture's edge. Width and height must exceed 24, or the inner ring has no radius left.
void ripple(cairo_t* cr, double w, double h) {
    ellipsePath(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    setColor(cr, hex(0xffffff), 0.9);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    ellipsePath(cr, w / 2, h / 2, w / 2 - 12, h / 2 - 12);
    setColor(cr, hex(0xfff2a0), 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void logo(cairo_t* cr, double cx, double cy) {
    TextStyle small;
    small.size = 22;
    small.color = hex(0xffffff);
    small.outline = hex(0xe8743b);
    small.outlineWidth = 3.5;
    drawText(cr, "あつめて！", cx - 40, cy - 34, small);
    TextStyle big;
    big.size = 46;
    big.color = hex(0xffd23f);
    big.outline = hex(0x8a4a10);
    big.outlineWidth = 5;
    drawText(cr, "バズキン", cx, cy + 10, big);
    // The name is painted a second time, lighter and without outline, through a band from cy - 20
    // to cy + 4. The text is centred on cy + 10, so only its upper part is lit. Both passes need
    // the same size and place.
    big.color = hex(0xffe87a);
    big.outlineWidth = 0;
    // A clip can only be narrowed, so save and restore are what lift it for the painting that
    // follows.
    cairo_save(cr);
    cairo_rectangle(cr, 0, cy - 20, kScreenW, 24);
    cairo_clip(cr);
    drawText(cr, "バズキン", cx, cy + 10, big);
    cairo_restore(cr);
}

void topPicture(cairo_t* cr) {
    skyGradient(cr, 1);
    cloudShape(cr, 60, 90, 1.1);
    cloudShape(cr, 260, 150, 0.9);
    cloudShape(cr, 200, 60, 0.6);
    ground(cr);
    // Honeycomb band behind the logo.
    for (int i = 0; i < 9; ++i) {
        hexPath(cr, 20 + i * 36, 150 + (i % 2) * 18, 34, 34);
        setColor(cr, hex(0xffe08a), 0.35);
        cairo_fill(cr);
    }
    logo(cr, 160, 150);
    const int shown[] = {2, 4, 10, 28, 36, 14, 22};
    // Kept clear of the button rows, the icon row and the version label.
    const double places[][3] = {{18, 200, 54}, {196, 212, 50}, {118, 238, 40}, {262, 240, 42},
                                {64, 252, 34}, {160, 262, 28}, {8, 420, 40}};
    // The two arrays run in parallel, a number in shown with the x, y and size in places. The
    // bound 7 has to change with both.
    for (int i = 0; i < 7; ++i)
        paintBee(cr, shown[i], false, BeePart::Whole, places[i][0], places[i][1], places[i][2]);
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        // flower() starts at its own origin, so the context is moved for each clump. The stalks
        // end at 338 + 120 = 458 on the screen, and the last clump runs past the right edge on
        // purpose of spacing: it starts at 254 and is 84 wide.
        cairo_translate(cr, -10 + i * 66, kScreenH - 230);
        flower(cr, 1 + i, 84, 170);
        cairo_restore(cr);
    }
}

void panelBox(cairo_t* cr, double x, double y, double w, double h, int n, const char* caption) {
    roundRectPath(cr, x, y, w, h, 12);
    setColor(cr, hex(0xfff8e8), 0.95);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xb8741c));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    ellipsePath(cr, x + 14, y + 14, 11, 11);
    fillStroke(cr, hex(0xff9a4a), hex(0xffffff), 2);
    TextStyle num;
    num.size = 13;
    num.color = hex(0xffffff);
    drawText(cr, std::to_string(n), x + 14, y + 14.5, num);
    TextStyle st;
    st.size = 10.5;
    st.color = hex(0x5a3a1e);
    // The caption may hold a line break. It is centred 26 points above the panel's bottom and
    // fitted to the width less 5 points at either side, 136 for the 146-point panels here.
    drawTextFit(cr, caption, x + w / 2, y + h - 26, w - 10, st);
}

/// A hand pointing up with its index finger, the fingertip at (x, y).
void pointingHand(cairo_t* cr, double x, double y) {
    const Rgb skin = hex(0xffe0c8), line = hex(0x8a5a2e);
    // The fist below the finger, with three folded fingers and the thumb over them.
    roundRectPath(cr, x - 4, y + 24, 30, 28, 9);
    fillStroke(cr, skin, line, 2);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x + 6 + i * 7, y + 26);
        cairo_line_to(cr, x + 6 + i * 7, y + 34);
        setColor(cr, line, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    ellipsePath(cr, x + 2, y + 38, 9, 5);
    fillStroke(cr, skin, line, 2);
    // The index finger with its nail.
    roundRectPath(cr, x - 5, y - 2, 11, 34, 5.5);
    fillStroke(cr, skin, line, 2);
    roundRectPath(cr, x - 2.5, y + 1, 6, 7, 2.5);
    fillStroke(cr, hex(0xfff4ee), line, 1);
    // Lines of motion: the tap.
    for (int i = 0; i < 3; ++i) {
        // The angles are -2.4, -1.85 and -1.3 radians. With y downwards negative angles point up,
        // so the three strokes fan out above the fingertip, from 10 to 16 points away.
        const double a = -2.4 + i * 0.55;
        cairo_move_to(cr, x + std::cos(a) * 10, y + std::sin(a) * 10);
        cairo_line_to(cr, x + std::cos(a) * 16, y + std::sin(a) * 16);
    }
    setColor(cr, hex(0xe8743b));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

/// The book open on two pages: a buzzkin found on the left, a silhouette still to find on the
/// right, in the box (x, y, w, h).
void openBook(cairo_t* cr, double x, double y, double w, double h) {
    const Rgb cover = hex(0xe2473f), coverLine = hex(0x8a2a2a), page = hex(0xfff6e0);
    roundRectPath(cr, x, y + 4, w, h - 4, 5);
    fillStroke(cr, cover, coverLine, 2);
    const double mid = x + w / 2;
    for (int side = 0; side < 2; ++side) {
        // The pages keep 4 points of cover outside and 1 point on either side of the fold. For x =
        // 174 and w = 72 the fold is at 210 and the pages run from 178 to 209 and from 211 to 242.
        const double left = side ? mid + 1 : x + 4, right = side ? x + w - 4 : mid - 1;
        cairo_move_to(cr, left, y + 2);
        cairo_curve_to(cr, left + (right - left) * 0.3, y - 1, right - (right - left) * 0.3, y + 1,
                       right, y + 3);
        cairo_line_to(cr, right, y + h - 4);
        cairo_curve_to(cr, right - (right - left) * 0.3, y + h - 6, left + (right - left) * 0.3,
                       y + h - 8, left, y + h - 5);
        cairo_close_path(cr);
        fillStroke(cr, page, coverLine, 1.5);
    }
    cairo_move_to(cr, mid, y + 2);
    cairo_line_to(cr, mid, y + h - 4);
    setColor(cr, coverLine);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    paintBee(cr, 1, false, BeePart::Whole, x + 6, y + 5, w / 2 - 12);
    // The one still to find: a dark shape and a question mark.
    ellipsePath(cr, mid + w / 4, y + h / 2 - 2, w / 8, h / 6);
    setColor(cr, hex(0x4a3a30), 0.75);
    cairo_fill(cr);
    TextStyle q;
    q.size = 11;
    q.color = hex(0xffffff);
    drawText(cr, "?", mid + w / 4, y + h / 2 - 2, q);
    for (int side = 0; side < 2; ++side) {
        const double left = side ? mid + 6 : x + 9;
        cairo_move_to(cr, left, y + h - 13);
        cairo_line_to(cr, left + w / 2 - 15, y + h - 13);
    }
    setColor(cr, coverLine, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void howtoPicture(cairo_t* cr) {
    skyGradient(cr, 1);
    ground(cr);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    // A thin white veil pales the landscape so that the panels stand out. It has to come after the
    // backdrop and before the panels.
    setColor(cr, hex(0xffffff), 0.35);
    cairo_fill(cr);
    TextStyle title;
    title.size = 24;
    title.color = hex(0xffd23f);
    title.outline = hex(0x8a4a10);
    title.outlineWidth = 3.5;
    drawText(cr, "あそびかた", 160, 72, title);
    // Two columns and two rows with 8 points between them: 10 + 146 = 156 against 164, and 94 +
    // 160 = 254 against 262. The right column ends at 310, which leaves the same 10-point margin
    // as on the left.
    double w = 146, h = 160, x0 = 10, x1 = 164, y0 = 94, y1 = 262;
    panelBox(cr, x0, y0, w, h, 1, "レシピで\nバズキンをつくろう");
    panelBox(cr, x1, y0, w, h, 2, "そだつと おでかけして\nハニーをあつめるよ");
    panelBox(cr, x0, y1, w, h, 3, "かえってきたら タップ！\nハニーをゲット");
    panelBox(cr, x1, y1, w, h, 4, "レベルアップで レシピ解放\nずかんをコンプリート！");
    // 1: a recipe card and a new baby.
    roundRectPath(cr, x0 + 20, y0 + 28, 50, 60, 8);
    fillStroke(cr, hex(0xfff6e0), hex(0xb8741c), 2);
    paintBee(cr, 3, false, BeePart::Whole, x0 + 24, y0 + 32, 42);
    paintHoneyIcon(cr, x0 + 32, y0 + 80, 12);
    paintBee(cr, 3, true, BeePart::Whole, x0 + 86, y0 + 50, 44);
    // 2: flying out over flowers.
    paintBee(cr, 2, false, BeePart::Whole, x1 + 40, y0 + 26, 54);
    cairo_move_to(cr, x1 + 20, y0 + 90);
    cairo_curve_to(cr, x1 + 40, y0 + 40, x1 + 90, y0 + 100, x1 + 120, y0 + 40);
    const double dash[] = {4, 4};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, hex(0xb8741c), 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, x1 + 30 + i * 40, y0 + 110, 6, 6);
        fillStroke(cr, hex(0xff9ec0), hex(0xc0506a), 1.5);
    }
    // 3: a finger taps a buzzkin that is back, honey goes to the pot.
    paintBee(cr, 2, false, BeePart::Whole, x0 + 60, y1 + 28, 50);
    ellipsePath(cr, x0 + 94, y1 + 70, 14, 14);
    setColor(cr, hex(0xffffff), 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    pointingHand(cr, x0 + 98, y1 + 72);
    cairo_save(cr);
    // The pot is drawn for a 64-point picture, which puts its centre at x0 + 34, left of the
    // tapped buzzkin.
    cairo_translate(cr, x0 + 2, y1 + 56);
    pot(cr, false, 64, 64);
    pot(cr, true, 64, 64);
    cairo_restore(cr);
    // 4: level up and the book, open on a buzzkin found and one still to find.
    openBook(cr, x1 + 10, y1 + 30, 72, 50);
    paintBee(cr, 36, false, BeePart::Whole, x1 + 84, y1 + 28, 52);
    TextStyle up;
    up.size = 13;
    up.color = hex(0xffffff);
    up.outline = hex(0xe8743b);
    up.outlineWidth = 2.5;
    drawText(cr, "Lv UP!", x1 + 46, y1 + 96, up);
}

}  // namespace

// The kind is compared exactly. An unknown kind returns false before anything is drawn, so the
// context is left as it was.
bool paintSceneFrame(cairo_t* cr, const FrameSpec& f) {
    const std::string& k = f.kind;
    if (k == "sky")
        skyGradient(cr, f.number);
    else if (k == "cloud") {
        cloudShape(cr, 50, 70, 1.0);
        cloudShape(cr, 150, 110, 0.7);
        cloudShape(cr, 260, 60, 1.2);
        cloudShape(cr, 210, 150, 0.6);
    } else if (k == "ground")
        ground(cr);
    else if (k == "haze") {
        cairo_rectangle(cr, 0, 290, kScreenW, 90);
        // The mist is clear at 290 and 380 and strongest, at 0.28, in the middle at 335. Fading
        // out at both ends keeps the band from showing an edge.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 290, 0, 380);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.28);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern since cairo_set_source, so the one
        // from creation is given back here.
        cairo_pattern_destroy(p);
    } else if (k == "flower")
        flower(cr, f.number, f.width, f.height);
    else if (k == "tree")
        tree(cr, f.width, f.height);
    else if (k == "branch")
        branch(cr, f.width, f.height);
    else if (k == "pot")
        pot(cr, f.arg(0) == "front", f.width, f.height);
    else if (k == "nest")
        nest(cr, std::atoi(f.arg(0).c_str()));
    else if (k == "room")
        room(cr, f.arg(0), f.width, f.height);
    else if (k == "bar") {
        roundRectPath(cr, 0, 0, f.width, f.height, f.height / 2);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    } else if (k == "bar_frame")
        barFrame(cr, f.width, f.height);
    else if (k == "ripple")
        ripple(cr, f.width, f.height);
    else if (k == "top_bg")
        topPicture(cr);
    else if (k == "howto_bg")
        howtoPicture(cr);
    else
        return false;
    return true;
}

}  // namespace content
