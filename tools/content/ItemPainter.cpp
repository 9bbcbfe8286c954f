/*
 * Draws small item pictures as cairo vector shapes, picked by a numeric id. paintItem maps a 100
 * by 100 design box onto the caller's square, and paintOne then draws inside that box, so the
 * coordinates below are independent of the final size. Shapes are layered back to front: a path is
 * built, then painted through blob with the shared ink outline, or filled or stroked directly for
 * details without one. The cairo context is the only state passed between the steps, so the
 * colour, line width and transform left by one step carry into the next until a restore.
 */
#include "content/ItemPainter.h"

#include <cmath>

#include "content/Canvas.h"

namespace content {

namespace {

// Outline colour shared by blob and the "?" of the fallback picture, and reused for inner lines
// such as the shell ribs and the bamboo joints.
const Rgb kInk = hex(0x5a3a1e);
const double kLine = 4.5;

// Paints the path built so far, so several subpaths added before one call share a fill colour and
// each get their own outline.
void blob(cairo_t* cr, const Rgb& c) {
    fillStroke(cr, c, kInk, kLine);
}

// Builds the leaf along the positive x axis from its base at (x, y), then lets the rotation aim
// it. With y pointing down, a negative angle tilts the tip upwards and -M_PI / 2 is straight up.
// The control points at 0.35 of the length make each side bulge by about 0.26 of it, so a leaf of
// length 20 is roughly 10.5 wide.
void leaf(cairo_t* cr, double x, double y, double len, double angle, const Rgb& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.35, len * 0.7, -len * 0.35, len, 0);
    cairo_curve_to(cr, len * 0.7, len * 0.35, len * 0.3, len * 0.35, 0, 0);
    // Painted before the restore, so the outline is drawn under the same transform as the path and
    // the caller gets its own axes back.
    blob(cr, c);
    cairo_restore(cr);
}

// Expects the 100 by 100 box set up by paintItem. The order of the calls within a case is the
// stacking order, so moving a blob changes what covers what. Each case must end with its save and
// restore calls balanced, because paintItem's own restore pops just one level.
void paintOne(cairo_t* cr, int id) {
    switch (id) {
        case 1:  // carrot
            // The leaves go first so that the carrot body covers them where they cross its top.
            // Angle -1.2 puts the first tip near (74, 9.5).
            leaf(cr, 66, 30, 22, -1.2, hex(0x6cc24a));
            leaf(cr, 66, 30, 22, -0.4, hex(0x6cc24a));
            cairo_move_to(cr, 74, 26);
            cairo_curve_to(cr, 62, 40, 34, 70, 22, 84);
            cairo_curve_to(cr, 40, 78, 70, 54, 82, 36);
            cairo_close_path(cr);
            blob(cr, hex(0xff8a2a));
            break;
        case 2:  // necktie
            cairo_move_to(cr, 40, 14);
            cairo_line_to(cr, 60, 14);
            cairo_line_to(cr, 56, 28);
            cairo_line_to(cr, 66, 74);
            cairo_line_to(cr, 50, 90);
            cairo_line_to(cr, 34, 74);
            cairo_line_to(cr, 44, 28);
            cairo_close_path(cr);
            blob(cr, hex(0xe2473f));
            // The stripe ends follow the slanted sides of the tie: at y 46 the left edge is at
            // about x 40.1, and at y 56 the right edge is at about 62.1.
            cairo_move_to(cr, 40, 46);
            cairo_line_to(cr, 62, 56);
            cairo_move_to(cr, 38, 64);
            cairo_line_to(cr, 64, 74);
            setColor(cr, hex(0xffd0c8));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case 3:  // jelly
            cairo_move_to(cr, 24, 80);
            cairo_curve_to(cr, 22, 50, 30, 26, 50, 26);
            cairo_curve_to(cr, 70, 26, 78, 50, 76, 80);
            cairo_close_path(cr);
            blob(cr, hex(0x9fd8f5));
            ellipsePath(cr, 50, 26, 10, 6);
            blob(cr, hex(0xff6b8a));
            ellipsePath(cr, 38, 48, 5, 10);
            setColor(cr, hex(0xffffff), 0.8);
            cairo_fill(cr);
            break;
        case 4:  // apple
            ellipsePath(cr, 50, 58, 30, 28);
            blob(cr, hex(0xe8463c));
            // Unlike the carrot's, this leaf is painted after the body. Its base at y 30 lies on
            // the top edge of the apple, which is 58 - 28.
            leaf(cr, 52, 30, 20, -0.6, hex(0x6cc24a));
            ellipsePath(cr, 38, 48, 6, 9);
            setColor(cr, hex(0xffffff), 0.6);
            cairo_fill(cr);
            break;
        case 5:  // shuriken
            starPath(cr, 50, 50, 38, 12, 4, M_PI / 4);
            blob(cr, hex(0x8a94a8));
            ellipsePath(cr, 50, 50, 7, 7);
            blob(cr, hex(0xffffff));
            break;
        case 6:  // hat
            ellipsePath(cr, 50, 72, 40, 12);
            blob(cr, hex(0xf0c060));
            cairo_move_to(cr, 28, 72);
            cairo_curve_to(cr, 28, 30, 72, 30, 72, 72);
            cairo_close_path(cr);
            blob(cr, hex(0xf0c060));
            roundRectPath(cr, 29, 58, 42, 9, 3);
            blob(cr, hex(0xe2473f));
            break;
        case 7:  // bone
            roundRectPath(cr, 26, 42, 48, 16, 8);
            // Gives the knob centres (24, 42), (24, 58), (76, 42) and (76, 58), all in the same
            // path as the shaft.
            for (int i = 0; i < 4; ++i) ellipsePath(cr, i < 2 ? 24 : 76, (i % 2) ? 58 : 42, 10, 10);
            blob(cr, hex(0xfff8e8));
            // The first blob also outlines the parts of the knobs and shaft that overlap. This
            // slightly smaller bar, filled in the same colour and without an outline, hides those
            // inner lines along the shaft.
            roundRectPath(cr, 26, 44, 48, 12, 6);
            setColor(cr, hex(0xfff8e8));
            cairo_fill(cr);
            break;
        case 8:  // candle
            roundRectPath(cr, 36, 40, 28, 48, 4);
            blob(cr, hex(0xfff2f8));
            cairo_move_to(cr, 50, 14);
            cairo_curve_to(cr, 62, 26, 58, 38, 50, 38);
            cairo_curve_to(cr, 42, 38, 38, 26, 50, 14);
            blob(cr, hex(0xffb000));
            break;
        case 9:  // bread
            cairo_move_to(cr, 16, 74);
            cairo_curve_to(cr, 12, 36, 88, 36, 84, 74);
            cairo_close_path(cr);
            blob(cr, hex(0xe0a050));
            // Three slanted cuts starting at x 34, 48 and 62, collected into one path and stroked
            // once.
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, 34 + i * 14, 48);
                cairo_line_to(cr, 40 + i * 14, 60);
            }
            setColor(cr, hex(0xfff0c8));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case 10:  // sunglasses
            roundRectPath(cr, 12, 38, 34, 26, 10);
            roundRectPath(cr, 54, 38, 34, 26, 10);
            blob(cr, hex(0x2a2a33));
            cairo_move_to(cr, 46, 46);
            cairo_line_to(cr, 54, 46);
            // The bridge sets a colour but no width, so it is stroked with the line width the
            // context holds at this point.
            setColor(cr, kInk);
            cairo_stroke(cr);
            ellipsePath(cr, 24, 46, 5, 3);
            setColor(cr, hex(0xffffff), 0.7);
            cairo_fill(cr);
            break;
        case 11:  // talisman
            roundRectPath(cr, 32, 12, 36, 76, 3);
            blob(cr, hex(0xfff2c0));
            // Rows start at y 26, 40, 54 and 68, and their right ends alternate down and up by 4,
            // giving 30, 36, 58 and 64.
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, 42, 26 + i * 14);
                cairo_line_to(cr, 58, 26 + i * 14 + (i % 2 ? -4 : 4));
            }
            setColor(cr, hex(0xd8343a));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case 12:  // cucumber
            cairo_save(cr);
            // Moves the origin to the middle of the box so the body and its dots can be laid out
            // straight and turned together; -0.7 radians raises the right end.
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, -0.7);
            roundRectPath(cr, -38, -12, 76, 24, 12);
            blob(cr, hex(0x4aa84a));
            for (int i = 0; i < 5; ++i) {
                ellipsePath(cr, -24 + i * 12, (i % 2) ? 4 : -4, 1.8, 1.8);
                setColor(cr, hex(0xc8f0a0));
                cairo_fill(cr);
            }
            cairo_restore(cr);
            break;
        case 13:  // ice cream
            cairo_move_to(cr, 32, 48);
            cairo_line_to(cr, 50, 92);
            cairo_line_to(cr, 68, 48);
            cairo_close_path(cr);
            blob(cr, hex(0xe8b060));
            ellipsePath(cr, 50, 40, 22, 20);
            blob(cr, hex(0xffc4dc));
            ellipsePath(cr, 50, 20, 6, 6);
            blob(cr, hex(0xe8463c));
            break;
        case 14:  // grass
            // Blades fan out from one root at (50, 88), from 0.7 radians left of vertical to 0.7
            // right in steps of 0.35. Their lengths alternate 60, 46, 60, 46, 60, and later blades
            // overlap earlier ones.
            for (int i = 0; i < 5; ++i)
                leaf(cr, 50, 88, 60 - (i % 2) * 14, -M_PI / 2 + (i - 2) * 0.35, hex(0x6cc24a));
            break;
        case 15:  // shell
            cairo_move_to(cr, 50, 84);
            cairo_line_to(cr, 14, 50);
            cairo_curve_to(cr, 14, 10, 86, 10, 86, 50);
            cairo_close_path(cr);
            blob(cr, hex(0xffc0a8));
            // Ribs spread from just above the bottom point to x 20, 35, 50, 65 and 80. The abs
            // term lowers the outer ends, giving y 38, 32, 26, 32 and 38, to follow the curved
            // rim.
            for (int i = -2; i <= 2; ++i) {
                cairo_move_to(cr, 50, 80);
                cairo_line_to(cr, 50 + i * 15, 26 + std::abs(i) * 6);
            }
            setColor(cr, kInk);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 16:  // seed
            ellipsePath(cr, 50, 56, 20, 28);
            blob(cr, hex(0xb07a40));
            // Angle -1.9 is past straight up (about -1.57), so the sprout leans left.
            leaf(cr, 50, 30, 20, -1.9, hex(0x6cc24a));
            break;
        case 17:  // playing card
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, 0.15);
            roundRectPath(cr, -24, -34, 48, 68, 6);
            blob(cr, hex(0xffffff));
            heartPath(cr, 0, 2, 30);
            setColor(cr, hex(0xe2473f));
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case 18:  // bamboo
            // The second stalk starts 10 lower and is 10 shorter, so both end at y 90. Each joint
            // line spans the 16 units of its own stalk.
            for (int i = 0; i < 2; ++i) {
                roundRectPath(cr, 30 + i * 24, 10 + i * 10, 16, 80 - i * 10, 5);
                blob(cr, hex(0x8ccc5a));
                cairo_move_to(cr, 30 + i * 24, 40 + i * 6);
                cairo_line_to(cr, 46 + i * 24, 40 + i * 6);
                setColor(cr, kInk);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            break;
        case 19:  // chocolate
            roundRectPath(cr, 22, 16, 56, 70, 5);
            blob(cr, hex(0x7a4a2a));
            // Squares start at x 28 and 52 and at y 22, 43 and 64, which leaves gaps of 4 both
            // ways and keeps them inside the bar.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c) roundRectPath(cr, 28 + c * 24, 22 + r * 21, 20, 17, 3);
            setColor(cr, hex(0x9a6a44));
            cairo_fill(cr);
            break;
        case 20:  // rocket
            cairo_move_to(cr, 50, 8);
            cairo_curve_to(cr, 70, 24, 70, 56, 64, 74);
            cairo_line_to(cr, 36, 74);
            cairo_curve_to(cr, 30, 56, 30, 24, 50, 8);
            blob(cr, hex(0xf4f4f8));
            // The fins are open subpaths: cairo closes them when filling, but a stroke leaves the
            // side against the body without a line.
            cairo_move_to(cr, 36, 58);
            cairo_line_to(cr, 22, 80);
            cairo_line_to(cr, 38, 74);
            cairo_move_to(cr, 64, 58);
            cairo_line_to(cr, 78, 80);
            cairo_line_to(cr, 62, 74);
            blob(cr, hex(0xe2473f));
            ellipsePath(cr, 50, 38, 8, 8);
            blob(cr, hex(0x7fc8f8));
            cairo_move_to(cr, 42, 76);
            cairo_line_to(cr, 50, 94);
            cairo_line_to(cr, 58, 76);
            blob(cr, hex(0xffb000));
            break;
        case 21:  // candy
            cairo_move_to(cr, 30, 50);
            cairo_line_to(cr, 10, 36);
            cairo_line_to(cr, 10, 64);
            cairo_close_path(cr);
            cairo_move_to(cr, 70, 50);
            cairo_line_to(cr, 90, 36);
            cairo_line_to(cr, 90, 64);
            cairo_close_path(cr);
            blob(cr, hex(0xffd23f));
            // Spans x 28 to 72, so it covers the inner tips of the two wrapper triangles at x 30
            // and 70.
            ellipsePath(cr, 50, 50, 22, 18);
            blob(cr, hex(0xff7ab0));
            cairo_move_to(cr, 40, 36);
            cairo_curve_to(cr, 52, 44, 48, 56, 60, 64);
            setColor(cr, hex(0xffffff));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case 22:  // banana
            cairo_move_to(cr, 20, 30);
            cairo_curve_to(cr, 24, 74, 70, 86, 86, 60);
            cairo_curve_to(cr, 66, 70, 36, 62, 30, 28);
            cairo_close_path(cr);
            blob(cr, hex(0xffe04a));
            break;
        case 23:  // shoe
            cairo_move_to(cr, 18, 30);
            cairo_line_to(cr, 44, 30);
            cairo_curve_to(cr, 48, 50, 84, 50, 86, 70);
            cairo_line_to(cr, 86, 78);
            cairo_line_to(cr, 16, 78);
            cairo_close_path(cr);
            blob(cr, hex(0x4c8ee8));
            roundRectPath(cr, 14, 74, 74, 10, 4);
            blob(cr, hex(0xffffff));
            break;
        case 24:  // macaron
            ellipsePath(cr, 50, 38, 32, 15);
            blob(cr, hex(0xb8e89a));
            roundRectPath(cr, 22, 46, 56, 9, 4);
            blob(cr, hex(0xfff6e8));
            // Starts at y 49 and so overlaps the filling, which runs from 46 to 55 and itself
            // overlaps the upper shell.
            ellipsePath(cr, 50, 64, 32, 15);
            blob(cr, hex(0xb8e89a));
            break;
        case 25:  // donut
            ellipsePath(cr, 50, 52, 36, 32);
            blob(cr, hex(0xe0a050));
            ellipsePath(cr, 50, 48, 30, 24);
            setColor(cr, hex(0xff9ec0));
            cairo_fill(cr);
            ellipsePath(cr, 50, 52, 11, 9);
            blob(cr, hex(0xffffff));
            // Cuts a real transparent hole, which also erases whatever was on the surface beneath
            // it. The cleared ellipse is smaller than the one just outlined, so the ink ring
            // around the hole remains.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            ellipsePath(cr, 50, 52, 8.5, 6.5);
            cairo_fill(cr);
            // Needed before the sprinkles, since under the clear operator their strokes would
            // erase instead of paint.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            for (int i = 0; i < 6; ++i) {
                // Sprinkles sit 60 degrees apart on an ellipse of radii 20 and 16 around the
                // icing's centre. The first starts near (69.1, 52.7).
                double a = i * M_PI / 3 + 0.3;
                cairo_move_to(cr, 50 + std::cos(a) * 20, 48 + std::sin(a) * 16);
                cairo_rel_line_to(cr, 4, 2);
            }
            setColor(cr, hex(0xffffff));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case 26:  // sword
            cairo_save(cr);
            cairo_translate(cr, 50, 50);
            // The sword is drawn upright around the origin and turned 45 degrees clockwise, which
            // takes the tip from (0, -44) to about (81, 19) in the box.
            cairo_rotate(cr, M_PI / 4);
            cairo_move_to(cr, -7, 14);
            cairo_line_to(cr, -7, -32);
            cairo_line_to(cr, 0, -44);
            cairo_line_to(cr, 7, -32);
            cairo_line_to(cr, 7, 14);
            cairo_close_path(cr);
            blob(cr, hex(0xdce4f0));
            roundRectPath(cr, -20, 14, 40, 8, 3);
            blob(cr, hex(0xffd23f));
            roundRectPath(cr, -5, 22, 10, 20, 3);
            blob(cr, hex(0x8a4a2a));
            cairo_restore(cr);
            break;
        case 27:  // cake
            cairo_move_to(cr, 14, 80);
            cairo_line_to(cr, 14, 50);
            cairo_line_to(cr, 86, 34);
            cairo_line_to(cr, 86, 80);
            cairo_close_path(cr);
            blob(cr, hex(0xfff6e8));
            // The icing reuses the slice's sloping top edge and repeats it 10 units lower, so both
            // sets of points must change together.
            cairo_move_to(cr, 14, 50);
            cairo_line_to(cr, 86, 34);
            cairo_line_to(cr, 86, 44);
            cairo_line_to(cr, 14, 60);
            cairo_close_path(cr);
            blob(cr, hex(0xff9ec0));
            ellipsePath(cr, 44, 34, 9, 9);
            blob(cr, hex(0xe8463c));
            break;
        case 28:  // meat on the bone
            ellipsePath(cr, 44, 46, 28, 24);
            blob(cr, hex(0xc0603a));
            roundRectPath(cr, 62, 56, 22, 10, 5);
            blob(cr, hex(0xfff8e8));
            ellipsePath(cr, 86, 56, 6, 6);
            ellipsePath(cr, 86, 68, 6, 6);
            blob(cr, hex(0xfff8e8));
            ellipsePath(cr, 38, 40, 8, 5);
            setColor(cr, hex(0xffffff), 0.5);
            cairo_fill(cr);
            break;
        case 29:  // egg
            cairo_move_to(cr, 50, 12);
            cairo_curve_to(cr, 80, 14, 84, 84, 50, 88);
            cairo_curve_to(cr, 16, 84, 20, 14, 50, 12);
            blob(cr, hex(0xfff6dc));
            // Spots land at (38, 44), (50, 60) and (62, 44).
            for (int i = 0; i < 3; ++i) {
                ellipsePath(cr, 38 + i * 12, 44 + (i % 2) * 16, 5, 5);
                setColor(cr, hex(0xffb6c8));
                cairo_fill(cr);
            }
            break;
        case 30:  // crown
            cairo_move_to(cr, 14, 76);
            cairo_line_to(cr, 14, 30);
            cairo_line_to(cr, 32, 50);
            cairo_line_to(cr, 50, 20);
            cairo_line_to(cr, 68, 50);
            cairo_line_to(cr, 86, 30);
            cairo_line_to(cr, 86, 76);
            cairo_close_path(cr);
            blob(cr, hex(0xffd23f));
            ellipsePath(cr, 50, 60, 7, 7);
            blob(cr, hex(0xe8463c));
            ellipsePath(cr, 28, 64, 5, 5);
            ellipsePath(cr, 72, 64, 5, 5);
            blob(cr, hex(0x4c8ee8));
            break;
        // Reached for any id outside 1 to 30, zero and negatives included, so a bad id gives a
        // visible placeholder rather than an error.
        default: {  // unknown
            ellipsePath(cr, 50, 50, 38, 38);
            blob(cr, hex(0xd8d0c4));
            TextStyle st;
            st.size = 54;
            st.color = hex(0xffffff);
            st.outline = kInk;
            st.outlineWidth = 2.5;
            drawText(cr, "?", 50, 52, st);
            break;
        }
    }
}

}  // namespace

// Draws the item in the square whose top left corner is (x, y). With x 10, y 20 and size 50, the
// box centre (50, 50) lands at (35, 45). The size must not be zero, because cairo rejects such a
// scale and the context stays in an error state. Start with no path pending: cairo_save does not
// set the current path aside, so leftovers could be painted with the first shape.
void paintItem(cairo_t* cr, int id, double x, double y, double size) {
    cairo_save(cr);
    // Must come before the scale, otherwise x and y would be multiplied by size / 100 as well.
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 100.0, size / 100.0);
    paintOne(cr, id);
    // Also undoes the colour, line width and operator changes made while painting, so the caller's
    // settings survive.
    cairo_restore(cr);
}

}  // namespace content
