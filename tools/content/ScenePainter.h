#pragma once
/// Paints the home field's pieces (sky, ground, tree, nest, rooms, pot) and the title and
/// how-to pictures.

#include <cairo.h>

#include "content/FrameList.h"

namespace content {

/// True when the recipe is one of the scene recipes (and was painted).
bool paintSceneFrame(cairo_t* cr, const FrameSpec& desc);

}  // namespace content
