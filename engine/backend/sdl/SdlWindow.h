#pragma once
/// The desktop window: opens an SDL window of frame size × zoom with a renderer for the
/// director, turns mouse, keys and window events into touches, the Back key and application
/// lifecycle hooks, and runs the frames at the director's interval in real time.

#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace pollen {

class GLView;
class SdlRenderer;

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens a window of (frameWidth × zoom) by (frameHeight × zoom) pixels and installs its
    /// renderer in the director. False (logged) when there is no display or SDL fails.
    bool open(const std::string& title, int frameWidth, int frameHeight, float zoom = 1.f);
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
    SdlRenderer* getRenderer() const { return m_renderer.get(); }
    SDL_Window* getSdlWindow() const { return m_window; }
    float getZoom() const { return m_zoom; }

    /// Hooks the front end sets: minimised, restored, closing, the drawing context lost (after
    /// the textures were dropped), and once per frame before the director runs (dt seconds).
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onQuit;
    std::function<void()> onContextLost;
    std::function<void(float dt)> onFrame;

private:
    void handleEvent(const SDL_Event& event);
    void sendTouch(int phase, int windowX, int windowY);
    void enterBackground();
    void enterForeground();
    GLView* view() const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    GLView* m_view = nullptr;
    float m_zoom = 1.f;
    bool m_mouseDown = false;
    bool m_inBackground = false;
    bool m_quitRequested = false;
    bool m_quitNotified = false;
};

}  // namespace pollen
