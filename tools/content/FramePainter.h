#pragma once
/// Paints one frame of the frame list by its recipe into a canvas of the frame's size
/// (user space in points, origin top left).

#include <cairo.h>

#include <string>

#include "content/Canvas.h"
#include "content/FrameList.h"

namespace content {

/// False (with `error` set) for an unknown recipe.
bool paintFrame(cairo_t* cr, const FrameSpec& desc, std::string& error);

/// The named palette colours the frame list uses ("honey", "mint", ...); honey when unknown.
Rgb paletteColor(const std::string& name);

/// Small shared symbols (also used by the scene and skeleton painters).
void paintHoneyIcon(cairo_t* cr, double cx, double cy, double size);
void paintDiamondIcon(cairo_t* cr, double cx, double cy, double size);
/// A rounded panel with a honey-coloured outline and an optional header band.
void paintPanel(cairo_t* cr, double x, double y, double w, double h, double header);

}  // namespace content
