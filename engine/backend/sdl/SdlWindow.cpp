/*
 * Opens an SDL window, hands its renderer to the backend and the director, and runs the frame
 * loop. Input flows one way: pumpEvents drains SDL's queue through handleEvent, which posts
 * touches, Back and lifecycle changes to m_frames, and the steps take them from there. run
 * alternates that pumping with the steps real time has made due, and presents at most once per
 * round. m_window and m_drawing live from open to close, while a quit request outlives close and
 * is cleared by the next successful open.
 */
#include "backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backend/sdl/SdlDrawing.h"
#include "core/Backend.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Log.h"

namespace pollen {

namespace {
// Minimised, the window only waits for its return.
constexpr uint32_t BACKGROUND_POLL_MS = 100;
}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const std::string& title, int frameWidth, int frameHeight, float zoom,
                     Drawing preferred) {
    // Closing comes before the size check, so a refused reopen still leaves the old window closed.
    if (m_window) close();
    // Written as !(zoom > 0) so that NaN is refused too; zoom <= 0 would be false for it.
    if (frameWidth <= 0 || frameHeight <= 0 || !(zoom > 0.f) || zoom > 8.f) {
        log("SdlWindow: bad window size %dx%d at zoom %g", frameWidth, frameHeight, zoom);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlWindow: no display: %s", SDL_GetError());
        return false;
    }
    m_zoom = zoom;
    // Rounded, not cut: a width of 333 at zoom 1.5 is 499.5 and becomes 500.
    const int w = static_cast<int>(std::lround(frameWidth * zoom));
    const int h = static_cast<int>(std::lround(frameHeight * zoom));
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (preferred == Drawing::DRAWING_GLES) {
        // SDL reads these attributes when it creates the window and context, so they have to be
        // set first.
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
            // This window was made for OpenGL, so it goes, and the software path below creates a
            // plain one.
            if (m_window) SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
    }
    // Reached with no drawing either because software was preferred or because OpenGL ES failed
    // above.
    if (!m_drawing) {
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags);
        if (!m_window) {
            log("SdlWindow: cannot open a window: %s", SDL_GetError());
            // Pairs with SDL_InitSubSystem here because close returns early when m_window is null.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        m_drawing = makeSoftwareDrawing(m_window);
        m_drawingKind = Drawing::DRAWING_SOFTWARE;
    }
    // Without this reset, a window reopened after a quit would end run at its first pump.
    m_quitRequested = false;
    m_quitNotified = false;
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

// Does nothing when both the backend and the director already hold this renderer, so it can run
// before every step. Otherwise it installs a copy of the current services with only the renderer
// changed, which keeps the others.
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

// The order matters: touches are cancelled first, then the renderer is withdrawn from the backend
// before m_drawing, which supplied it, is destroyed, and the SDL window goes last because the
// drawing was built on it. A second call returns at once.
void SdlWindow::close() {
    if (!m_window) return;
    if (GLView* v = view()) v->cancelAllTouches();
    m_mouseDown = false;
    // Another window may have installed its own renderer since; that one stays.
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

// Looked up on each call, so a change of the director's view is followed; may be null.
GLView* SdlWindow::view() const {
    return m_view ? m_view : Director::getInstance()->getOpenGLView();
}

// Drops the event when there is no view. At zoom 0.5, a click at window x 100 is frame pixel 200.
void SdlWindow::postTouch(FrameInputKind kind, int windowX, int windowY) {
    GLView* v = view();
    if (!v) return;
    // Window coordinates to frame pixels (the window shows the frame at the zoom), then design
    // points: the unit of scripts and recordings.
    const Vec2 frame(windowX / m_zoom, windowY / m_zoom);
    m_frames.post({kind, v->frameToDesign(frame)});
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            m_quitRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A second press while one is held is ignored, so there is one touch at a time.
            if (e.button.button == SDL_BUTTON_LEFT && !m_mouseDown) {
                postTouch(FRAME_INPUT_KIND_TOUCH_BEGIN, e.button.x, e.button.y);
                // Refused while minimised: the press is no touch at all.
                m_mouseDown = m_frames.isTouchDownQueued();
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_mouseDown) postTouch(FRAME_INPUT_KIND_TOUCH_MOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            // An end is posted only if the press was accepted, and the flag drops before posting.
            if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                m_mouseDown = false;
                postTouch(FRAME_INPUT_KIND_TOUCH_END, e.button.x, e.button.y);
            }
            break;
        case SDL_KEYDOWN:
            // Holding the key down gives one Back, not a stream of them.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                m_frames.post({FRAME_INPUT_KIND_BACK, Vec2()});
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    m_frames.post({FRAME_INPUT_KIND_BACKGROUND, Vec2()});
                    // Forgets the press, so a release arriving later posts no touch end.
                    m_mouseDown = false;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    m_frames.post({FRAME_INPUT_KIND_FOREGROUND, Vec2()});
                    break;
                default:
                    break;
            }
            break;
        // SDL sends these where the system itself suspends applications, as on phones; they are
        // treated like minimising and restoring.
        case SDL_APP_WILLENTERBACKGROUND:
            m_frames.post({FRAME_INPUT_KIND_BACKGROUND, Vec2()});
            m_mouseDown = false;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m_frames.post({FRAME_INPUT_KIND_FOREGROUND, Vec2()});
            break;
        default:
            break;
    }
}

// Empties the whole queue before looking at the quit flag, so requestQuit also reaches onQuit
// here, at the next pump. m_quitNotified keeps onQuit to one call per opening.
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

bool SdlWindow::step() {
    syncWithView();
    // Set before every step because the view may have changed since the last one.
    m_frames.setView(view());
    return m_frames.step();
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
        const uint64_t now = SDL_GetPerformanceCounter();
        const double elapsed = (now - last) / frequency;
        // Updated on background rounds too, so time spent minimised does not pile up into due
        // steps.
        last = now;
        bool drew = false;
        if (m_frames.isInBackground()) {
            // Only the return to the foreground comes through; its frame starts a new pace.
            drew = step();
            m_frames.resetPacing();
            if (!drew) {
                SDL_Delay(BACKGROUND_POLL_MS);
                continue;
            }
        } else {
            const int due = m_frames.addRealTime(elapsed);
            // step() stands left of || on purpose: the other way round, the first drawn frame
            // would short-circuit the remaining steps. A quit requested inside a step ends the
            // batch.
            for (int i = 0; i < due && !m_quitRequested; ++i) drew = step() || drew;
        }
        // A stopped director drew nothing new to show.
        if (drew && director->isAnimating()) present();
        const double wait = m_frames.getSecondsToNextStep();
        // Cut to whole milliseconds, so it asks for slightly less than the wait: 0.0166 s sleeps
        // 16 ms. At 1 ms or less the loop goes round without sleeping.
        if (wait > 0.001) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
    }
}

}  // namespace pollen
