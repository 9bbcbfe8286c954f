#pragma once
/// Drawing for runs without a window: installs the software renderer as the engine's
/// off-screen renderer and captures the running scene to a picture file.

#include <string>

namespace pollen {

class HeadlessBackend {
public:
    /// Makes RenderTexture draw with the software renderer, keeping the other installed
    /// services; safe to call more than once.
    static void install();

    /// Pixels per design point of captured frames (1 unless set); bad values are ignored.
    static void setZoom(float zoom);
    static float getZoom();

    /// Draws the running scene at design size × zoom and writes it as PNG (JPEG when the name
    /// ends in .jpg). False (logged) without a running scene or when writing fails.
    static bool captureScreenshot(const std::string& path);
};

}  // namespace pollen
