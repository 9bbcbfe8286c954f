#pragma once
/// Draws the 36 buzzkin species, facing left, in a 100 × 100 unit box: the whole picture for
/// the atlases, or the body and the wings apart for the skeleton.

#include <cairo.h>

namespace content {

enum class BeePart { Whole, Body, WingFront, WingBack };

/// Draws species `id` (1..36) in the box (x, y, size × size) of the current user space.
void paintBee(cairo_t* cr, int id, bool baby, BeePart part, double x, double y, double size);

/// Rarity of a species (1..5), for ornaments and frames.
int beeRarity(int id);

}  // namespace content
