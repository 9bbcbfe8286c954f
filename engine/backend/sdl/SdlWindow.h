#pragma once
/// The desktop window: opens an SDL window of frame size × zoom that draws the director's frames
/// through the OpenGL ES renderer (the phone's drawing; the software renderer where no OpenGL ES
/// 2.0 context can be had), turns mouse, keys and window events into touches (in design points),
/// the Back key and the application's lifecycle, and runs the frames in fixed 1/60 s steps paced
/// in real time (frames()), which deliver that input between steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedStepLoop.h"

struct SDL_Window;
union SDL_Event;

namespace pollen {

class GLView;
class GlesRenderer;
class Renderer;
class SdlDrawing;

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    enum class Drawing { DRAWING_GLES, DRAWING_SOFTWARE };

    /// Opens a window of (frameWidth × zoom) by (frameHeight × zoom) pixels and installs its
    /// renderer in the director. Without an OpenGL ES 2.0 context (or with `preferred`
    /// DRAWING_SOFTWARE) it draws in software, saying so in one log line. False (logged) when
    /// there is no display or SDL fails.
    bool open(const std::string& title, int frameWidth, int frameHeight, float zoom = 1.f,
              Drawing preferred = Drawing::DRAWING_GLES);
    void close();
    bool isOpen() const { return m_window != nullptr; }

    /// Turns every waiting event into queued input (see frames()); false once the window was
    /// asked to close.
    bool pumpEvents();
    /// One fixed step of frames() for the window's view; returns whether a frame ran.
    bool step();
    /// Steps paced in real time until quit (window closed, SIGTERM or requestQuit), showing the
    /// last frame of each batch; a slow stretch is caught up in steps. No step runs while the
    /// window is minimised.
    void run();
    void requestQuit() { m_quitRequested = true; }
    bool isQuitRequested() const { return m_quitRequested; }

    /// Touches go to this view (frame pixels); without one, to the director's view.
    void setView(GLView* view) { m_view = view; }
    Drawing getDrawing() const { return m_drawingKind; }
    /// The renderer frames go through; follows the view (see syncWithView).
    Renderer* getRenderer() const;
    /// Null when drawing in software.
    GlesRenderer* getGlesRenderer() const;
    SDL_Window* getSdlWindow() const { return m_window; }
    float getZoom() const { return m_zoom; }

    /// The view's policy on the window's pixels; run before each frame (run() does).
    void syncWithView();
    /// Shows the frame the director drew (run() does after each frame).
    void present();
    /// The window's pixels as last presented, RGBA rows from the top.
    bool readPixels(std::vector<uint8_t>& out, int& w, int& h);

    /// The steps and their input; the front end sets its hooks (lifecycle, frames, input).
    FixedStepLoop& frames() { return m_frames; }
    /// Set by the front end: the window is closing (once).
    std::function<void()> onQuit;

private:
    void handleEvent(const SDL_Event& event);
    void postTouch(FrameInputKind kind, int windowX, int windowY);
    GLView* view() const;

    void installRenderer();

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlDrawing> m_drawing;
    Drawing m_drawingKind = Drawing::DRAWING_SOFTWARE;
    GLView* m_view = nullptr;
    float m_zoom = 1.f;
    FixedStepLoop m_frames;
    bool m_mouseDown = false;
    bool m_quitRequested = false;
    bool m_quitNotified = false;
};

}  // namespace pollen
