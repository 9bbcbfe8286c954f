/*
 * Draws cartoon bees with cairo, each id having its own colours, proportions, ears and accessory.
 * paintBee maps a 100 unit design square onto the wanted box, gets the Look from lookOf and paints
 * back wing, body and front wing in that order, or just one of them. The body code reads the Look
 * for whatever several bees share and tests the id itself for a few one-off details, so
 * renumbering a bee means changing both places. The face looks left, which puts stripes, stinger
 * and capes on the right. Later shapes cover earlier ones, so the order of the drawing calls
 * matters throughout.
 */
#include "content/BeePainter.h"

#include <cmath>

#include "content/Canvas.h"

namespace content {

namespace {

// Shared outline colour of body, ears and many accessories; wings, drop and crowns bring their
// own.
const Rgb kInk = hex(0x5a3a1e);

enum class Ears { None, Rabbit, Round, Cat, Floppy, Bear, Sheep, Horns, Mane };
enum class Hat {
    None,
    Tie,
    Drop,
    Mask,
    Cap,
    Ghost,
    Shades,
    Eboshi,
    Plate,
    Fin,
    Clown,
    Tiara,
    Helmet,
    Knight,
    Crown,
    Antenna,
    Patch,
    Mustache,
    BigCrown,
    Leaf
};

// Everything that sets one bee apart, apart from the details tied to an id in paintBody. Body and
// stripe have no default here, because lookOf fills them before its switch.
struct Look {
    Rgb body, stripe;
    int stripes = 2;
    Ears ears = Ears::None;
    Hat hat = Hat::None;
    double width = 1.0, height = 1.0;  ///< body proportions
    // Its use depends on the look: the inner ear for rabbit, cat, round and bear ears, the whole
    // ear for floppy ones, the mane, or the main colour of many hats.
    Rgb extra = hex(0xffffff);         ///< colour of ears or accessory
    bool eyePatches = false;
    bool metal = false;
};

// Starts from a golden bee with two brown stripes, and each case overrides what differs. Cases 9,
// 12 and 26 therefore keep the default colours, and an unknown id gives the same look as 2.
Look lookOf(int id) {
    Look l;
    l.body = hex(0xffd23f);
    l.stripe = hex(0x4a3520);
    switch (id) {
        case 1:
            // The little one: pale lemon with orange stripes, so that it never passes for the
            // golden, brown-striped バズキン (2) out in the field.
            l.width = 0.82, l.height = 0.82;
            l.body = hex(0xfff09a), l.stripe = hex(0xf09a30), l.stripes = 1;
            break;
        case 2:
            break;
        case 3:
            l.body = hex(0x9fd8f5), l.stripe = hex(0x6fb6e0), l.stripes = 0;
            break;
        case 4:
            l.body = hex(0xfff4f4), l.stripe = hex(0xf4a6b8), l.ears = Ears::Rabbit,
            l.extra = hex(0xffb6c8);
            break;
        case 5:
            l.body = hex(0xd9dde3), l.stripe = hex(0x3e4a66), l.hat = Hat::Tie,
            l.extra = hex(0xe2473f);
            break;
        case 6:
            l.body = hex(0x7fc8f8), l.stripe = hex(0x3f8fd0), l.hat = Hat::Drop,
            l.extra = hex(0xbfe8ff);
            break;
        case 7:
            l.body = hex(0xe8743b), l.stripe = hex(0x7a3a1c), l.ears = Ears::Round,
            l.extra = hex(0xfff0e0);
            break;
        case 8:
            l.body = hex(0x3d4a7a), l.stripe = hex(0x1e2748), l.hat = Hat::Mask,
            l.extra = hex(0xd8343a);
            break;
        case 9:
            l.hat = Hat::Cap, l.extra = hex(0xe8463c);
            break;
        case 10:
            l.body = hex(0xd9a066), l.stripe = hex(0x8a5a2e), l.ears = Ears::Floppy,
            l.extra = hex(0x8a5a2e);
            break;
        case 11:
            l.body = hex(0xf2eefa), l.stripe = hex(0xb9a8e0), l.stripes = 0, l.hat = Hat::Ghost,
            l.extra = hex(0xb9a8e0);
            break;
        case 12:
            l.width = 0.7, l.height = 1.15;
            break;
        case 13:
            l.body = hex(0x3a3a42), l.stripe = hex(0xffcc33), l.hat = Hat::Shades,
            l.extra = hex(0x111111);
            break;
        case 14:
            l.body = hex(0xb5b8c2), l.stripe = hex(0x6d707c), l.ears = Ears::Cat,
            l.extra = hex(0xffb6c8);
            break;
        case 15:
            l.body = hex(0xffffff), l.stripe = hex(0xd8343a), l.hat = Hat::Eboshi,
            l.extra = hex(0x2a2a33);
            break;
        case 16:
            l.body = hex(0x7cc96a), l.stripe = hex(0x3f8a3a), l.hat = Hat::Plate,
            l.extra = hex(0xfff7c0);
            break;
        case 17:
            l.body = hex(0xffffff), l.stripe = hex(0xd9d4c8);
            break;
        case 18:
            l.body = hex(0xfffaf0), l.stripe = hex(0xe8dcc4), l.ears = Ears::Sheep,
            l.extra = hex(0xc49a6c);
            break;
        case 19:
            l.body = hex(0x5cc8c0), l.stripe = hex(0x2f8f9a), l.hat = Hat::Fin,
            l.extra = hex(0xff9ec0);
            break;
        case 20:
            l.body = hex(0xf0c890), l.stripe = hex(0xfff6e8), l.ears = Ears::Round,
            l.extra = hex(0xffd0c0), l.width = 1.08;
            break;
        case 21:
            l.body = hex(0xfff1f1), l.stripe = hex(0x4c8ee8), l.hat = Hat::Clown,
            l.extra = hex(0xe8463c);
            break;
        case 22:
            l.body = hex(0xffffff), l.stripe = hex(0x2a2a2a), l.ears = Ears::Round,
            l.extra = hex(0x2a2a2a), l.eyePatches = true, l.stripes = 1;
            break;
        case 23:
            l.body = hex(0xc8ced8), l.stripe = hex(0x7a8494), l.metal = true, l.hat = Hat::Antenna,
            l.extra = hex(0x7a8494);
            break;
        case 24:
            l.body = hex(0x8e6ae0), l.stripe = hex(0x4a2e9a), l.hat = Hat::Helmet,
            l.extra = hex(0xc8f0ff);
            break;
        case 25:
            // The one case with both a hat value and ears. The patch is sewn onto the body, so it
            // doesn't collide with the ears.
            l.body = hex(0xf5c6a0), l.stripe = hex(0xd98a6a), l.hat = Hat::Patch,
            l.ears = Ears::Bear, l.extra = hex(0x8ec8e8);
            break;
        case 26:
            l.width = 1.18, l.height = 1.12, l.stripes = 3;
            break;
        case 27:
            l.body = hex(0x5a5560), l.stripe = hex(0x34303a), l.ears = Ears::Round,
            l.extra = hex(0xc8a88a), l.stripes = 0;
            break;
        case 28:
            l.body = hex(0xffc4dc), l.stripe = hex(0xf07aa8), l.hat = Hat::Tiara,
            l.extra = hex(0xffe066);
            break;
        case 29:
            l.width = 0.6, l.height = 0.6, l.body = hex(0xbff07a), l.stripe = hex(0x5a9a2e);
            break;
        case 30:
            l.body = hex(0x9a6438), l.stripe = hex(0x5a3418), l.ears = Ears::Bear,
            l.extra = hex(0xe8c8a0), l.width = 1.08;
            break;
        case 31:
            l.body = hex(0xb8c4d8), l.stripe = hex(0x3a5a9a), l.hat = Hat::Knight,
            l.extra = hex(0x9aa8bc), l.metal = true;
            break;
        case 32:
            l.body = hex(0x9a2e3a), l.stripe = hex(0x2a1a1a), l.hat = Hat::Mustache,
            l.extra = hex(0x2a1a1a), l.width = 1.12;
            break;
        case 33:
            l.body = hex(0xffc04a), l.stripe = hex(0xb86a20), l.ears = Ears::Mane,
            l.extra = hex(0xd9782a);
            break;
        case 34:
            l.body = hex(0x9ab0c0), l.stripe = hex(0x4a6070), l.hat = Hat::Antenna,
            l.extra = hex(0xe8463c), l.metal = true, l.stripes = 0;
            break;
        case 35:
            l.body = hex(0x5ab86a), l.stripe = hex(0xe8743b), l.ears = Ears::Horns,
            l.extra = hex(0xfff0c0), l.width = 1.1;
            break;
        case 36:
            l.body = hex(0xffd700), l.stripe = hex(0xb8860b), l.hat = Hat::BigCrown,
            l.extra = hex(0xd8343a), l.width = 1.1;
            break;
        default:
            break;
    }
    return l;
}

void sparkle(cairo_t* cr, double x, double y, double r) {
    starPath(cr, x, y, r, r * 0.3, 4);
    fillStroke(cr, hex(0xfff6a0), hex(0xffb000), 1.2);
}

// Body and highlight are drawn around the origin of a moved and turned frame, so the highlight
// follows the wing. A negative angle lifts the right end, as y points down.
void wing(cairo_t* cr, double cx, double cy, double rx, double ry, double angle, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    ellipsePath(cr, 0, 0, rx, ry);
    fillStroke(cr, hex(0xeefaff), hex(0x7aa8c8), 2.5, alpha);
    ellipsePath(cr, -rx * 0.25, -ry * 0.3, rx * 0.35, ry * 0.25);
    setColor(cr, hex(0xffffff), 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintWings(cairo_t* cr, const Look& l, bool baby, bool front) {
    double s = baby ? 0.7 : 1.0;
    // Follows the body's height so that a taller bee carries its wings higher. At height 1 this is
    // 20, which puts the front wing's centre at y = 22, just above the adult body's top at 26.
    double top = 50 - 30 * l.height;
    if (front)
        wing(cr, 60, top + 2, 17 * s, 11 * s, -0.7, 0.92);
    else
        wing(cr, 72, top + 6, 15 * s, 10 * s, -0.25, 0.85);
}

// Draws one ear at its base point (x, y), with side -1 for the left and 1 for the right so that
// tilts and tips mirror. The body is painted afterwards and hides the lower end, so shapes may
// reach into the head.
void ear(cairo_t* cr, const Look& l, double x, double y, double side) {
    switch (l.ears) {
        case Ears::Rabbit:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, side * 0.25);
            // Reaches from 34 above the base to 2 below it, which leaves no gap to the head. The
            // turn around the base leans the tip outwards.
            ellipsePath(cr, 0, -16, 7, 18);
            fillStroke(cr, l.body, kInk, 3);
            ellipsePath(cr, 0, -16, 3.5, 12);
            setColor(cr, l.extra);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        case Ears::Round:
        case Ears::Bear:
            ellipsePath(cr, x, y - 2, 9, 9);
            // Bear ears match the fur while round ears take the stripe colour, which gives bee 22
            // its dark ears on a white body.
            fillStroke(cr, l.ears == Ears::Bear ? l.body : l.stripe, kInk, 3);
            ellipsePath(cr, x, y - 2, 4.5, 4.5);
            setColor(cr, l.extra);
            cairo_fill(cr);
            break;
        case Ears::Cat:
            cairo_move_to(cr, x - 9, y + 4);
            cairo_line_to(cr, x + side * 2, y - 16);
            cairo_line_to(cr, x + 9, y + 4);
            cairo_close_path(cr);
            fillStroke(cr, l.body, kInk, 3);
            cairo_move_to(cr, x - 4, y + 2);
            cairo_line_to(cr, x + side * 1.5, y - 9);
            cairo_line_to(cr, x + 4, y + 2);
            cairo_close_path(cr);
            setColor(cr, l.extra);
            cairo_fill(cr);
            break;
        case Ears::Floppy:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, side * 0.6);
            ellipsePath(cr, 0, 8, 7, 14);
            fillStroke(cr, l.extra, kInk, 3);
            cairo_restore(cr);
            break;
        case Ears::Sheep:
            for (int i = 0; i < 2; ++i) {
                // Without a new sub-path cairo would join the first circle to the second with a
                // straight line.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y + 4, 9 - i * 4, 0, 2 * M_PI);
            }
            setColor(cr, l.extra);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case Ears::Horns:
            cairo_move_to(cr, x - 6, y + 4);
            cairo_curve_to(cr, x - 6, y - 8, x + side * 4, y - 14, x + side * 8, y - 18);
            cairo_curve_to(cr, x + side * 4, y - 8, x + 6, y - 4, x + 6, y + 4);
            cairo_close_path(cr);
            fillStroke(cr, l.extra, kInk, 3);
            break;
        // None draws nothing, and the mane is a ring around the whole head that paintBody paints
        // itself.
        default:
            break;
    }
}

/// A baby still sits in the lower half of its egg: a white shell with a zigzag rim.
void eggShell(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The shell is 3 units wider than the body on each side, so it covers the outline there. For a
    // baby of width and height 1 (cy 58, rx 30.36, ry 27) the rim lies at 69.34, and the six teeth
    // are 66.72 / 6 = 11.12 wide with tips 6 higher.
    const double rim = cy + ry * 0.42, bottom = cy + ry + 5, left = cx - rx - 3,
                 right = cx + rx + 3;
    const int teeth = 6;
    cairo_move_to(cr, left, rim);
    for (int i = 0; i < teeth; ++i) {
        const double x0 = left + (right - left) * i / teeth;
        const double x1 = left + (right - left) * (i + 1) / teeth;
        cairo_line_to(cr, (x0 + x1) / 2, rim - 6);
        cairo_line_to(cr, x1, rim);
    }
    cairo_curve_to(cr, right, bottom - 2, cx + rx * 0.6, bottom + 3, cx, bottom + 3);
    cairo_curve_to(cr, cx - rx * 0.6, bottom + 3, left, bottom - 2, left, rim);
    cairo_close_path(cr);
    // The gradient starts at the tips of the teeth, not at the rim. The stroke below draws the
    // same path again, so the path has to survive this fill.
    fillVertical(cr, rim - 6, hex(0xffffff), bottom, hex(0xeee6d6));
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    ellipsePath(cr, cx - rx * 0.45, rim + 8, 3, 2);
    setColor(cr, hex(0xd8c8a8));
    cairo_fill(cr);
}

// Paints from back to front: antennae, mane, ears and stinger, then the body with its patterns and
// outline, then face, egg shell and accessories. Most positions hang on cx, cy, rx, ry and top, so
// they move along with the body's proportions.
void paintBody(cairo_t* cr, int id, const Look& l, bool baby) {
    double rx = 33 * l.width, ry = 30 * l.height;
    double cx = 52, cy = 56;
    // A baby is smaller but sits on nearly the same ground line: at height 1 its lower edge is 58
    // + 27 = 85, against 56 + 30 = 86 for an adult.
    if (baby) rx *= 0.92, ry *= 0.9, cy = 58;
    double top = cy - ry;

    // Antennae and ears sit behind the head outline.
    if (l.ears == Ears::None || l.ears == Ears::Sheep || l.ears == Ears::Horns) {
        for (int side = 0; side < 2; ++side) {
            double bx = cx - 14 + side * 16, by = top + 6;
            cairo_move_to(cr, bx, by);
            cairo_curve_to(cr, bx - 2, by - 10, bx - 8 + side * 6, by - 16, bx - 10 + side * 6,
                           by - 20);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            ellipsePath(cr, bx - 10 + side * 6, by - 21, 4, 4);
            fillStroke(cr, l.stripe, kInk, 2);
        }
    }
    if (l.ears == Ears::Mane) {
        // The 14 discs of radius 11 sit about 13 units apart at width 1, so they overlap into a
        // closed ring. Its centre is moved left and up, towards the face.
        for (int i = 0; i < 14; ++i) {
            double a = i * 2 * M_PI / 14;
            ellipsePath(cr, cx - 6 + std::cos(a) * rx * 0.92, cy - 4 + std::sin(a) * ry * 0.92, 11,
                        11);
            fillStroke(cr, l.extra, kInk, 2.5);
        }
    }
    ear(cr, l, cx - 16, top + 6, -1);
    ear(cr, l, cx + 10, top + 4, 1);

    if (!baby && l.hat != Hat::Ghost) {
        // Stinger on the back (right side).
        cairo_move_to(cr, cx + rx - 4, cy - 5);
        cairo_line_to(cr, cx + rx + 11, cy + 2);
        cairo_line_to(cr, cx + rx - 4, cy + 9);
        cairo_close_path(cr);
        fillStroke(cr, l.stripe, kInk, 2.5);
    }

    // Body.
    if (l.hat == Hat::Ghost) {
        cairo_new_sub_path(cr);
        // From pi to 0 cairo counts the angle onwards to 2 pi, which passes over the top because y
        // points down. This gives the upper half circle, ending at the right edge where the
        // straight side begins.
        cairo_arc(cr, cx, cy, rx, M_PI, 0);
        double bottom = cy + ry;
        cairo_line_to(cr, cx + rx, bottom - 4);
        // Four scallops of rx / 2 each run from right to left and add up to the full width of 2
        // rx, so the last ends below the arc's start and the path closes with a straight side.
        for (int i = 0; i < 4; ++i) {
            double x0 = cx + rx - i * rx / 2;
            cairo_curve_to(cr, x0 - rx * 0.12, bottom + 6, x0 - rx * 0.38, bottom + 6, x0 - rx / 2,
                           bottom - 4);
        }
        cairo_close_path(cr);
    } else {
        ellipsePath(cr, cx, cy, rx, ry);
    }
    // The same shape is needed three times: for the fill, for the clip and for the outline. The
    // copy belongs to this function and is released after the outline.
    cairo_path_t* bodyPath = cairo_copy_path(cr);
    fillVertical(cr, top, lighter(l.body, 0.25), cy + ry, l.body);
    cairo_new_path(cr);

    // Stripes and patterns are clipped to the body.
    cairo_save(cr);
    cairo_append_path(cr, bodyPath);
    cairo_clip(cr);
    setColor(cr, l.stripe);
    // Stripes are 7 wide and 13 apart, at x = 58, 71 and 84, to the right of the face. They
    // overshoot the body by 5 at top and bottom, and the clip trims them to its curve.
    for (int i = 0; i < l.stripes; ++i) {
        double x = cx + 6 + i * 13;
        cairo_move_to(cr, x, top - 5);
        cairo_curve_to(cr, x + 5, cy - 10, x + 5, cy + 10, x, cy + ry + 5);
        cairo_line_to(cr, x + 7, cy + ry + 5);
        cairo_curve_to(cr, x + 12, cy + 10, x + 12, cy - 10, x + 7, top - 5);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Three rivets climbing to the right and a seam across the full width, whose ends the clip
    // cuts off at the body's edge.
    if (l.metal) {
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, cx + 14 + i * 7, cy + 14 - i * 10, 2.2, 2.2);
            setColor(cr, darker(l.body, 0.4));
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - rx, cy + 8);
        cairo_line_to(cr, cx + rx, cy + 8);
        setColor(cr, darker(l.body, 0.2));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    if (l.hat == Hat::Patch) {
        roundRectPath(cr, cx + 8, cy + 2, 16, 14, 3);
        setColor(cr, l.extra);
        cairo_fill_preserve(cr);
        const double dash[] = {2, 2};
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The dash pattern stays set on cr until changed, so it is cleared before anything else is
        // stroked.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // Painted after the stripes so that it covers them. Bee 20 needs its own colour here, as its
    // extra already colours the inner ears.
    if (id == 20 || id == 27) {  // pale belly and muzzle
        ellipsePath(cr, cx - 6, cy + 10, rx * 0.55, ry * 0.45);
        setColor(cr, id == 20 ? hex(0xfff6e8) : l.extra);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Drawn after the restore, since the clip would cut off the outer half of the line. It also
    // hides the edges of the patterns.
    cairo_append_path(cr, bodyPath);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    cairo_path_destroy(bodyPath);

    // Face, looking left.
    double ex = cx - rx * 0.42, ey = cy - 2;
    double eyeR = baby ? 5.5 : 4.6;
    for (int i = 0; i < 2; ++i) {
        double x = ex + i * 15;
        if (l.eyePatches) {
            ellipsePath(cr, x, ey, eyeR + 4, eyeR + 5);
            setColor(cr, hex(0x2a2a2a));
            cairo_fill(cr);
        }
        // The glasses painted later take the place of the eyes; cheeks and mouth are still drawn.
        if (l.hat == Hat::Shades) continue;
        ellipsePath(cr, x, ey, eyeR * 0.8, eyeR);
        // On dark patches the colours swap, a white eye with a dark spot, or the eye would vanish
        // in the patch.
        setColor(cr, l.eyePatches ? hex(0xffffff) : hex(0x2b1d12));
        cairo_fill(cr);
        ellipsePath(cr, x - 1.2, ey - 1.8, eyeR * 0.32, eyeR * 0.32);
        setColor(cr, l.eyePatches ? hex(0x2b1d12) : hex(0xffffff));
        cairo_fill(cr);
    }
    for (int i = 0; i < 2; ++i) {
        ellipsePath(cr, ex - 5 + i * 23, ey + 9, 4.5, 2.8);
        setColor(cr, hex(0xff8fa0), 0.7);
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    // With y pointing down, the angles from 0.2 to pi - 0.2 run along the lower side of the
    // circle, which makes a smile.
    cairo_arc(cr, ex + 7.5, ey + 6, 3.5, 0.2, M_PI - 0.2);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Comes after the face and before the accessories, so a hat or tie lies on top of the shell.
    if (baby) eggShell(cr, cx, cy, rx, ry);
    if (id == 14) {  // whiskers
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, ex - 6, ey + 7 + i * 3);
            cairo_line_to(cr, ex - 16, ey + 6 + i * 5);
        }
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    if (id == 21) {  // clown nose
        ellipsePath(cr, ex + 7.5, ey + 3, 4, 4);
        fillStroke(cr, l.extra, kInk, 1.5);
    }

    // Accessories.
    switch (l.hat) {
        case Hat::Tie:
            cairo_move_to(cr, cx - 6, cy + ry * 0.45);
            cairo_line_to(cr, cx - 1, cy + ry * 0.45);
            cairo_line_to(cr, cx + 1, cy + ry * 0.95);
            cairo_line_to(cr, cx - 3.5, cy + ry * 1.05);
            cairo_line_to(cr, cx - 8, cy + ry * 0.95);
            cairo_close_path(cr);
            fillStroke(cr, l.extra, kInk, 2);
            for (int i = 0; i < 2; ++i) {  // glasses
                roundRectPath(cr, ex - 6 + i * 15, ey - 6, 12, 10, 3);
            }
            setColor(cr, kInk);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            break;
        case Hat::Drop:
            cairo_move_to(cr, cx - 2, top - 22);
            cairo_curve_to(cr, cx + 8, top - 8, cx + 8, top + 4, cx - 2, top + 4);
            cairo_curve_to(cr, cx - 12, top + 4, cx - 12, top - 8, cx - 2, top - 22);
            fillStroke(cr, l.extra, hex(0x3f8fd0), 2.5);
            break;
        case Hat::Mask:
            // The band covers the eyes painted before, so two white holes are put back at the same
            // places.
            roundRectPath(cr, cx - rx - 2, ey - 7, rx * 1.5, 12, 5);
            fillStroke(cr, l.extra, kInk, 2.5);
            for (int i = 0; i < 2; ++i) {
                ellipsePath(cr, ex + i * 15, ey - 1, 3.5, 3);
                setColor(cr, hex(0xffffff));
                cairo_fill(cr);
            }
            cairo_move_to(cr, cx + rx * 0.5, ey - 2);
            cairo_line_to(cr, cx + rx + 10, ey - 10);
            cairo_move_to(cr, cx + rx * 0.5, ey);
            cairo_line_to(cr, cx + rx + 12, ey + 2);
            setColor(cr, l.extra);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            break;
        case Hat::Cap:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx - 2, top + 8, 18, M_PI, 0);
            cairo_close_path(cr);
            fillStroke(cr, l.extra, kInk, 2.5);
            // The peak points left, to the side the bee faces.
            roundRectPath(cr, cx - 34, top + 4, 22, 6, 3);
            fillStroke(cr, l.extra, kInk, 2.5);
            break;
        case Hat::Ghost:
            ellipsePath(cr, cx - 2, top - 8, 10, 4);
            setColor(cr, l.extra);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            break;
        case Hat::Shades:
            // The lenses span ex - 8 to ex + 6 and ex + 8 to ex + 22; the short line below bridges
            // the gap between them.
            roundRectPath(cr, ex - 8, ey - 6, 14, 10, 4);
            roundRectPath(cr, ex + 8, ey - 6, 14, 10, 4);
            fillStroke(cr, l.extra, kInk, 2);
            cairo_move_to(cr, ex + 6, ey - 2);
            cairo_line_to(cr, ex + 8, ey - 2);
            cairo_stroke(cr);
            break;
        case Hat::Eboshi:
            cairo_move_to(cr, cx - 14, top + 6);
            cairo_curve_to(cr, cx - 14, top - 20, cx + 2, top - 26, cx + 12, top - 24);
            cairo_curve_to(cr, cx + 8, top - 10, cx + 10, top, cx + 12, top + 6);
            cairo_close_path(cr);
            fillStroke(cr, l.extra, kInk, 2.5);
            // This hat also brings an upright strip on the body, outlined in the stripe colour.
            roundRectPath(cr, cx + rx * 0.2, cy - 2, 9, 22, 1);
            fillStroke(cr, hex(0xfff2c0), l.stripe, 1.5);
            break;
        case Hat::Plate:
            ellipsePath(cr, cx - 4, top + 2, 14, 5);
            fillStroke(cr, l.extra, kInk, 2.5);
            break;
        case Hat::Fin:
            ellipsePath(cr, cx - 16, top + 6, 5, 5);
            fillStroke(cr, l.extra, kInk, 2);
            ellipsePath(cr, cx - 6, top + 3, 6, 6);
            fillStroke(cr, hex(0xfff0f6), kInk, 2);
            break;
        case Hat::Clown:
            cairo_move_to(cr, cx - 16, top + 6);
            cairo_line_to(cr, cx - 2, top - 24);
            cairo_line_to(cr, cx + 12, top + 6);
            cairo_close_path(cr);
            fillStroke(cr, hex(0xffd23f), kInk, 2.5);
            ellipsePath(cr, cx - 2, top - 25, 5, 5);
            fillStroke(cr, l.extra, kInk, 2);
            break;
        case Hat::Tiara:
        case Hat::BigCrown: {
            // Both crowns share one zigzag, sized by w and h and centred on cx - 2. The middle
            // point is the tallest at 1.2 h, so the big crown rises 21.6 above its base. The gold
            // is fixed, and extra colours the gem and the cape.
            double w = l.hat == Hat::BigCrown ? 34 : 22;
            double h = l.hat == Hat::BigCrown ? 18 : 11;
            double x0 = cx - 2 - w / 2, y0 = top + 6;
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x0, y0 - h);
            cairo_line_to(cr, x0 + w * 0.25, y0 - h * 0.5);
            cairo_line_to(cr, x0 + w * 0.5, y0 - h * 1.2);
            cairo_line_to(cr, x0 + w * 0.75, y0 - h * 0.5);
            cairo_line_to(cr, x0 + w, y0 - h);
            cairo_line_to(cr, x0 + w, y0);
            cairo_close_path(cr);
            fillStroke(cr, hex(0xffe066), hex(0xb8860b), 2.5);
            ellipsePath(cr, x0 + w * 0.5, y0 - h * 0.45, 3, 3);
            setColor(cr, l.extra);
            cairo_fill(cr);
            if (l.hat == Hat::BigCrown) {  // cape
                cairo_move_to(cr, cx + rx * 0.3, top + 10);
                cairo_curve_to(cr, cx + rx + 14, cy - 10, cx + rx + 12, cy + ry, cx + rx * 0.6,
                               cy + ry + 2);
                setColor(cr, l.extra);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
            }
            break;
        }
        case Hat::Helmet:
            // Larger than the body by 8 on every side and painted over the finished face, which
            // shows through because the fill has an alpha of 0.35. The path is kept for the rim.
            ellipsePath(cr, cx, cy - 2, rx + 8, ry + 8);
            setColor(cr, l.extra, 0.35);
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x6a8aa8));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            ellipsePath(cr, cx - rx * 0.5, cy - ry * 0.6, 6, 4);
            setColor(cr, hex(0xffffff), 0.8);
            cairo_fill(cr);
            break;
        case Hat::Knight:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx - 2, top + 14, 22, M_PI, 0);
            cairo_close_path(cr);
            fillStroke(cr, l.extra, kInk, 2.5);
            cairo_move_to(cr, cx + 4, top - 8);
            cairo_curve_to(cr, cx + 14, top - 20, cx + 26, top - 16, cx + 30, top - 8);
            setColor(cr, hex(0xe8463c));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            break;
        case Hat::Antenna:
            // A mast on top of the head. Bees 23 and 34 have no ears, so they carry it in addition
            // to their two ordinary antennae.
            cairo_move_to(cr, cx - 2, top + 2);
            cairo_line_to(cr, cx - 2, top - 16);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            ellipsePath(cr, cx - 2, top - 18, 5, 5);
            fillStroke(cr, l.extra, kInk, 2);
            break;
        case Hat::Mustache:
            // Two mirrored strokes leave the middle of the face at ex + 7.5 and end 17.5 units
            // away on either side.
            cairo_move_to(cr, ex + 7.5, ey + 6);
            cairo_curve_to(cr, ex, ey + 2, ex - 8, ey + 12, ex - 10, ey + 4);
            cairo_move_to(cr, ex + 7.5, ey + 6);
            cairo_curve_to(cr, ex + 15, ey + 2, ex + 23, ey + 12, ex + 25, ey + 4);
            setColor(cr, l.extra);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            roundRectPath(cr, cx - 20, top - 12, 34, 16, 3);  // top hat
            fillStroke(cr, hex(0x2a1a1a), kInk, 2);
            // The brim comes after the crown of the hat and covers its lower edge.
            roundRectPath(cr, cx - 26, top + 2, 46, 5, 2);
            fillStroke(cr, hex(0x2a1a1a), kInk, 2);
            break;
        default:
            break;
    }
    if (id == 9) {  // school bag straps
        roundRectPath(cr, cx + rx * 0.35, cy - 8, 16, 20, 4);
        fillStroke(cr, hex(0x8a4a2a), kInk, 2);
    }
    if (id == 35) {  // dragon spikes along the back
        // Each spike stands 9 further right and 7 lower than the one before, following the slope
        // of the back.
        for (int i = 0; i < 3; ++i) {
            double x = cx + 10 + i * 9, y = top + 4 + i * 7;
            cairo_move_to(cr, x - 4, y + 2);
            cairo_line_to(cr, x + 4, y - 6);
            cairo_line_to(cr, x + 5, y + 5);
            cairo_close_path(cr);
            fillStroke(cr, l.stripe, kInk, 1.8);
        }
    }
}

}  // namespace

// Ids up to 8 are 1, up to 16 are 2, up to 22 are 3, up to 30 are 4, and anything above is 5. The
// tests must stay in rising order, because each one relies on the smaller ids having returned.
int beeRarity(int id) {
    if (id <= 8) return 1;
    if (id <= 16) return 2;
    if (id <= 22) return 3;
    if (id <= 30) return 4;
    return 5;
}

// Draws into the box whose top left corner is (x, y) and whose side is size. Each part uses the
// same transform, so wings and body drawn separately with equal arguments line up when laid over
// each other. The caller's cairo state is restored at the end.
void paintBee(cairo_t* cr, int id, bool baby, BeePart part, double x, double y, double size) {
    Look l = lookOf(id);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 100.0, size / 100.0);
    // Ears, hats and antennae reach above the body: leave them room inside the box.
    cairo_translate(cr, 50, 56);
    // Together these steps shrink the design to 86 % and move its middle from (50, 50) to (50,
    // 56). A point at height y lands at 56 + 0.86 (y - 50): the top of a normal body goes from 26
    // to 35.4, and there is room up to about y = -15 before the box ends.
    cairo_scale(cr, 0.86, 0.86);
    cairo_translate(cr, -50, -50);
    int rare = beeRarity(id);
    if (part == BeePart::Whole && rare >= 4) {
        // The glow fades from 0.9 to nothing at radius 50. Cairo continues the last stop outside
        // the circle, and as that stop is transparent the paint call leaves the rest untouched.
        cairo_pattern_t* glow = cairo_pattern_create_radial(52, 54, 10, 52, 54, 50);
        Rgb g = rare == 5 ? hex(0xffe27a) : hex(0xfff2c0);
        cairo_pattern_add_color_stop_rgba(glow, 0, g.r, g.g, g.b, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, g.r, g.g, g.b, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so ours can be dropped once it has
        // been painted.
        cairo_pattern_destroy(glow);
    }
    // The back wing must come before the body and the front wing after it, so that the body sits
    // between them.
    if (part == BeePart::Whole || part == BeePart::WingBack) paintWings(cr, l, baby, false);
    if (part == BeePart::Whole || part == BeePart::Body) paintBody(cr, id, l, baby);
    if (part == BeePart::Whole || part == BeePart::WingFront) paintWings(cr, l, baby, true);
    // One sparkle for rarity 3, two for 4 and three for 5, set near the corners. Like the glow
    // they belong to the whole picture and are left out of single parts.
    if (part == BeePart::Whole && rare >= 3) {
        sparkle(cr, 12, 16, 6);
        if (rare >= 4) sparkle(cr, 90, 84, 5);
        if (rare >= 5) sparkle(cr, 88, 14, 7);
    }
    cairo_restore(cr);
}

}  // namespace content
