#pragma once
/// Draws the 30 items (and 0, the unknown item) as simple icons in a 100 × 100 unit box.

#include <cairo.h>

namespace content {

void paintItem(cairo_t* cr, int id, double x, double y, double size);

}  // namespace content
