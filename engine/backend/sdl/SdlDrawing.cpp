/*
 * Puts finished frames on an SDL window in one of two ways behind a common interface. The OpenGL
 * ES variant draws straight into the window's context and swaps buffers; the software variant
 * draws into memory and copies that to the window surface. For each frame syncWithView comes
 * first, then the drawing, then present. Neither variant owns the window, which must outlive it.
 * makeGlesDrawing reports failure with a null result and a reason, so the caller can choose the
 * software variant.
 */
#include "backend/sdl/SdlDrawing.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/gles/GlesRenderer.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/GLView.h"
#include "core/Log.h"

namespace pollen {

namespace {

class GlesDrawing : public SdlDrawing {
public:
    // The renderer is built right here, so the context has to be current already; makeGlesDrawing
    // sees to that. The context is owned from now on.
    GlesDrawing(SDL_Window* window, SDL_GLContext context)
        : m_window(window), m_context(context), m_renderer(std::make_unique<GlesRenderer>()) {}
    ~GlesDrawing() override {
        // The renderer must go while its context exists and is current, so that GL objects it
        // deletes are looked up in the right context.
        SDL_GL_MakeCurrent(m_window, m_context);
        m_renderer.reset();
        SDL_GL_DeleteContext(m_context);
    }
    bool isReady() const { return m_renderer->isReady(); }

    Renderer* renderer() override { return m_renderer.get(); }
    GlesRenderer* glesRenderer() override { return m_renderer.get(); }

    void syncWithView(const GLView& view) override {
        int w = 0, h = 0;
        // Drawable pixels, which on high-density screens can outnumber the window's own units. A
        // size of zero leaves the renderer as it was.
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        if (w > 0 && h > 0) m_renderer->syncWithView(view, w, h);
    }

    void present() override { SDL_GL_SwapWindow(m_window); }

    bool readPixels(std::vector<uint8_t>& out, int& w, int& h) override {
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        if (w <= 0 || h <= 0) return false;
        out.resize(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // RGBA rows are a multiple of four bytes long, so this alignment adds no padding and the
        // rows fit the buffer exactly.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        const size_t stride = static_cast<size_t>(w) * 4;
        std::vector<uint8_t> row(stride);
        // GL delivers the bottom row first, so rows are swapped from the outside in. With five
        // rows, 0 and 4 change places, then 1 and 3, and row 2 stays.
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), &out[top * stride], stride);
            std::memcpy(&out[top * stride], &out[bottom * stride], stride);
            std::memcpy(&out[bottom * stride], row.data(), stride);
        }
        return glGetError() == GL_NO_ERROR;
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    std::unique_ptr<GlesRenderer> m_renderer;
};

// Has no renderer until syncWithView has seen usable sizes, and replaces it when the size changes.
// Fetch renderer() again after each sync and expect null before the first.
class SoftwareDrawing : public SdlDrawing {
public:
    explicit SoftwareDrawing(SDL_Window* window) : m_window(window) {}
    ~SoftwareDrawing() override {
        if (m_wrapper) SDL_FreeSurface(m_wrapper);
    }

    Renderer* renderer() override { return m_renderer.get(); }

    void syncWithView(const GLView& view) override {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        const Size& frame = view.getFrameSize();
        const Size& design = view.getDesignResolutionSize();
        // Written as !(x > 0) so that NaN is refused along with zero and negatives. The previous
        // renderer and position then stay in use.
        if (ww <= 0 || wh <= 0 || !(frame.width > 0.f) || !(frame.height > 0.f) ||
            !(design.width > 0.f))
            return;
        // The view's viewport is in frame pixels, origin bottom left; the window may be zoomed.
        const float kx = ww / frame.width, ky = wh / frame.height;
        const Rect& vp = view.getViewPortRect();
        const int w = std::max(1, static_cast<int>(std::lround(vp.size.width * kx)));
        const int h = std::max(1, static_cast<int>(std::lround(vp.size.height * ky)));
        m_left = static_cast<int>(std::lround(vp.getMinX() * kx));
        // Turns the bottom-left origin into a distance from the top. With a frame height of 600, a
        // viewport from 50 to 550 and ky 2, the picture starts at (600 - 550) * 2 = 100.
        m_top = static_cast<int>(std::lround((frame.height - vp.getMaxY()) * ky));
        // The position was updated above, so a viewport that only moved keeps its renderer and
        // pixels.
        if (m_renderer && m_renderer->getPixelsWide() == w && m_renderer->getPixelsHigh() == h &&
            m_design.width == design.width && m_design.height == design.height)
            return;
        m_design = design;
        m_renderer = std::make_unique<SoftwareRenderer>(w, h, design);
        // The wrapper points into the old renderer's pixels and must not outlive them in use;
        // present builds a new one. Freeing it does not touch the pixels, which SDL does not own
        // here.
        if (m_wrapper) SDL_FreeSurface(m_wrapper);
        m_wrapper = nullptr;
    }

    void present() override {
        // Asked for on every frame, because resizing the window invalidates the earlier surface.
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface || !m_renderer) return;
        if (!m_wrapper) {
            // No pixels are copied: the surface reads the renderer's buffer directly, so that
            // buffer must stay at the same address as long as the wrapper is used.
            m_wrapper = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(m_renderer->getPixels().data()), m_renderer->getPixelsWide(),
                m_renderer->getPixelsHigh(), 32, m_renderer->getPixelsWide() * 4,
                SDL_PIXELFORMAT_ABGR8888);
            // Copies pixels as they are; blending would mix them with the black fill according to
            // their alpha.
            if (m_wrapper) SDL_SetSurfaceBlendMode(m_wrapper, SDL_BLENDMODE_NONE);
        }
        if (!m_wrapper) return;
        // Blackens the bars around the picture, which the blit does not cover.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect at{m_left, m_top, m_renderer->getPixelsWide(), m_renderer->getPixelsHigh()};
        SDL_BlitSurface(m_wrapper, nullptr, surface, &at);
        SDL_UpdateWindowSurface(m_window);
    }

    bool readPixels(std::vector<uint8_t>& out, int& w, int& h) override {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface) return false;
        w = surface->w;
        h = surface->h;
        out.resize(static_cast<size_t>(w) * h * 4);
        // Surface rows already run from the top, so nothing is flipped. The pitch accounts for any
        // padding at the end of a row.
        return SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                 SDL_PIXELFORMAT_ABGR8888, out.data(), w * 4) == 0;
    }

private:
    SDL_Window* m_window;
    std::unique_ptr<SoftwareRenderer> m_renderer;
    Size m_design;
    SDL_Surface* m_wrapper = nullptr;  ///< the renderer's pixels seen as an SDL surface
    int m_left = 0;
    int m_top = 0;
};

}  // namespace

std::unique_ptr<SdlDrawing> makeGlesDrawing(SDL_Window* window, const char*& problem) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        // This points to SDL's own message buffer, which a later SDL error can overwrite, so the
        // caller should use it promptly.
        problem = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // Frames are paced by the window's own timer; vsync where the driver offers it.
    SDL_GL_SetSwapInterval(1);
    // From here the drawing owns the context, so the failure return below also deletes it.
    auto drawing = std::make_unique<GlesDrawing>(window, context);
    if (!drawing->isReady()) {
        problem = "the OpenGL ES shaders do not build";
        return nullptr;
    }
    return drawing;
}

std::unique_ptr<SdlDrawing> makeSoftwareDrawing(SDL_Window* window) {
    return std::make_unique<SoftwareDrawing>(window);
}

}  // namespace pollen
