#include "backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backend/sdl/SdlDrawing.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"

namespace pollen {

namespace {
enum TouchPhase { TOUCH_PHASE_BEGIN, TOUCH_PHASE_MOVE, TOUCH_PHASE_END, TOUCH_PHASE_CANCEL };
constexpr int MOUSE_TOUCH_ID = 0;
// A long stall (a dragged window, a debugger) counts as one slow frame, not a jump in time.
constexpr double MAX_FRAME_SECONDS = 0.25;
}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const std::string& title, int frameWidth, int frameHeight, float zoom,
                     Drawing preferred) {
    if (m_window) close();
    if (frameWidth <= 0 || frameHeight <= 0 || !(zoom > 0.f) || zoom > 8.f) {
        log("SdlWindow: bad window size %dx%d at zoom %g", frameWidth, frameHeight, zoom);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlWindow: no display: %s", SDL_GetError());
        return false;
    }
    m_zoom = zoom;
    const int w = static_cast<int>(std::lround(frameWidth * zoom));
    const int h = static_cast<int>(std::lround(frameHeight * zoom));
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (preferred == Drawing::DRAWING_GLES) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        const char* problem = "";
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags | SDL_WINDOW_OPENGL);
        if (m_window) m_drawing = makeGlesDrawing(m_window, problem);
        if (!m_window) problem = SDL_GetError();
        if (m_drawing) {
            m_drawingKind = Drawing::DRAWING_GLES;
        } else {
            log("SdlWindow: no OpenGL ES 2.0 context (%s); drawing in software", problem);
            if (m_window) SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
    }
    if (!m_drawing) {
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags);
        if (!m_window) {
            log("SdlWindow: cannot open a window: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        m_drawing = makeSoftwareDrawing(m_window);
        m_drawingKind = Drawing::DRAWING_SOFTWARE;
    }
    m_quitRequested = false;
    m_quitNotified = false;
    m_inBackground = false;
    m_mouseDown = false;
    syncWithView();
    return true;
}

Renderer* SdlWindow::getRenderer() const {
    return m_drawing ? m_drawing->renderer() : nullptr;
}

GlesRenderer* SdlWindow::getGlesRenderer() const {
    return m_drawing ? m_drawing->glesRenderer() : nullptr;
}

void SdlWindow::installRenderer() {
    Renderer* renderer = getRenderer();
    if (Backend::installed().renderer == renderer &&
        Director::getInstance()->getRenderer() == renderer)
        return;
    BackendServices services = Backend::installed();
    services.renderer = renderer;
    Backend::install(services);
}

void SdlWindow::syncWithView() {
    if (!m_drawing) return;
    if (GLView* v = view()) m_drawing->syncWithView(*v);
    // The software drawing makes a new renderer when the window's pixels change.
    installRenderer();
}

void SdlWindow::present() {
    if (m_drawing) m_drawing->present();
}

bool SdlWindow::readPixels(std::vector<uint8_t>& out, int& w, int& h) {
    return m_drawing && m_drawing->readPixels(out, w, h);
}

void SdlWindow::close() {
    if (!m_window) return;
    if (m_mouseDown) {
        if (GLView* v = view()) v->cancelAllTouches();
        m_mouseDown = false;
    }
    if (Backend::installed().renderer && Backend::installed().renderer == getRenderer()) {
        BackendServices services = Backend::installed();
        services.renderer = nullptr;
        Backend::install(services);
    }
    m_drawing.reset();
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

GLView* SdlWindow::view() const {
    return m_view ? m_view : Director::getInstance()->getOpenGLView();
}

void SdlWindow::sendTouch(int phase, int windowX, int windowY) {
    GLView* v = view();
    if (!v) return;
    // Window coordinates to frame pixels: the window shows the frame at the zoom.
    int id = MOUSE_TOUCH_ID;
    float x = windowX / m_zoom, y = windowY / m_zoom;
    switch (phase) {
        case TOUCH_PHASE_BEGIN:
            v->handleTouchesBegin(1, &id, &x, &y);
            break;
        case TOUCH_PHASE_MOVE:
            v->handleTouchesMove(1, &id, &x, &y);
            break;
        case TOUCH_PHASE_END:
            v->handleTouchesEnd(1, &id, &x, &y);
            break;
        default:
            v->handleTouchesCancel(1, &id, &x, &y);
            break;
    }
}

void SdlWindow::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    if (m_mouseDown) {
        if (GLView* v = view()) v->cancelAllTouches();
        m_mouseDown = false;
    }
    if (onBackground) onBackground();
}

void SdlWindow::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    if (onForeground) onForeground();
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            m_quitRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !m_mouseDown && !m_inBackground) {
                m_mouseDown = true;
                sendTouch(TOUCH_PHASE_BEGIN, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_mouseDown) sendTouch(TOUCH_PHASE_MOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                m_mouseDown = false;
                sendTouch(TOUCH_PHASE_END, e.button.x, e.button.y);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                if (KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher()) {
                    keys->dispatchKeyBack();
                }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        default:
            break;
    }
}

bool SdlWindow::pumpEvents() {
    if (!m_window) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (m_quitRequested && !m_quitNotified) {
        m_quitNotified = true;
        if (onQuit) onQuit();
    }
    return !m_quitRequested;
}

void SdlWindow::run() {
    if (!m_window) {
        log("SdlWindow: run without an open window");
        return;
    }
    Director* director = Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    while (pumpEvents()) {
        uint64_t now = SDL_GetPerformanceCounter();
        double dt = std::min((now - last) / frequency, MAX_FRAME_SECONDS);
        last = now;
        if (onFrame) onFrame(static_cast<float>(dt));
        syncWithView();
        director->mainLoop(static_cast<float>(dt));
        // A stopped director drew nothing new to show.
        if (director->isAnimating()) present();

        double interval = director->getAnimationInterval();
        if (m_inBackground || !director->isAnimating()) interval = std::max(interval, 0.1);
        double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < interval) SDL_Delay(static_cast<uint32_t>((interval - spent) * 1000.0));
    }
}

}  // namespace pollen
