#pragma once
/// The desktop window: opens an SDL window of frame size × zoom that draws the director's frames
/// through the OpenGL ES renderer (the phone's drawing; the software renderer where no OpenGL ES
/// 2.0 context can be had), turns mouse, keys and window events into touches, the Back key and
/// application lifecycle hooks, and runs the frames at the director's interval in real time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    /// Handles every waiting event; false once the window was asked to close.
    bool pumpEvents();
    /// Frames at the director's animation interval until quit (window closed or requestQuit).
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

    /// Hooks the front end sets: minimised, restored, closing, and once per frame before the
    /// director runs (dt seconds).
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onQuit;
    std::function<void(float dt)> onFrame;

private:
    void handleEvent(const SDL_Event& event);
    void sendTouch(int phase, int windowX, int windowY);
    void enterBackground();
    void enterForeground();
    GLView* view() const;

    void installRenderer();

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlDrawing> m_drawing;
    Drawing m_drawingKind = Drawing::DRAWING_SOFTWARE;
    GLView* m_view = nullptr;
    float m_zoom = 1.f;
    bool m_mouseDown = false;
    bool m_inBackground = false;
    bool m_quitRequested = false;
    bool m_quitNotified = false;
};

}  // namespace pollen
