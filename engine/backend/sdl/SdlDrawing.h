#pragma once
/// How the desktop window draws: through the OpenGL ES renderer on an OpenGL ES 2.0 context
/// (what the phone draws), or, where no such context can be had, through the software renderer
/// copied to the window's surface. Internal to the SDL backend; the window owns one.

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Window;

namespace pollen {

class GLView;
class GlesRenderer;
class Renderer;
class SoftwareRenderer;

class SdlDrawing {
public:
    virtual ~SdlDrawing() = default;
    /// The director's renderer.
    virtual Renderer* renderer() = 0;
    /// Before a frame: the view's policy on the window's current pixels.
    virtual void syncWithView(const GLView& view) = 0;
    /// Shows the frame the director just drew.
    virtual void present() = 0;
    /// The window's pixels, RGBA rows from the top, as last presented.
    virtual bool readPixels(std::vector<uint8_t>& out, int& w, int& h) = 0;
    virtual GlesRenderer* glesRenderer() { return nullptr; }
};

/// An OpenGL ES 2.0 context on a window made with SDL_WINDOW_OPENGL; null (and `problem` set)
/// when SDL or the driver gives none.
std::unique_ptr<SdlDrawing> makeGlesDrawing(SDL_Window* window, const char*& problem);
/// The software renderer, copied to the window's surface each frame.
std::unique_ptr<SdlDrawing> makeSoftwareDrawing(SDL_Window* window);

}  // namespace pollen
