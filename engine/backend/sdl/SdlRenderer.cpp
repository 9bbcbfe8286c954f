/*
 * Turns quads in design points, with y pointing up, into SDL geometry in output pixels, with y
 * pointing down. setViewport fixes the scale and offset that both drawQuad and applyClip use, so
 * pictures and clipping stay aligned. A frame runs from beginFrame through draws and balanced
 * scissor pushes and pops to endFrame. Each upload is recorded in the texture's handle and in two
 * maps, which have to change together. The renderer created last is the one that receives requests
 * to delete handles.
 */
#include "backend/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/GLView.h"
#include "core/Log.h"
#include "core/Texture2D.h"

namespace pollen {

namespace {
// Texture handles are destroyed through a plain function; it needs the renderer in use.
SdlRenderer* s_active = nullptr;
}  // namespace

// Starts with one design point per output pixel. The minimum of 1 keeps the design size valid, so
// setViewport accepts it even for a null renderer or an empty output.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    setViewport(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                Size(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))));
    s_active = this;
    Texture2D::setBackendHandleDeleter(&SdlRenderer::deleteHandle);
}

// Uploads are dropped while the deleter is still in place. A newer renderer that has since
// registered itself keeps its registration.
SdlRenderer::~SdlRenderer() {
    contextLost();
    if (s_active == this) {
        s_active = nullptr;
        Texture2D::setBackendHandleDeleter(nullptr);
    }
}

void SdlRenderer::deleteHandle(void* handle) {
    if (s_active) s_active->destroyUpload(static_cast<SDL_Texture*>(handle));
}

// Looks the pointer up before using it, so a handle whose upload is already gone is ignored and
// not destroyed twice.
void SdlRenderer::destroyUpload(SDL_Texture* texture) {
    auto it = m_owners.find(texture);
    if (it == m_owners.end()) return;
    m_uploads.erase(it->second);
    m_owners.erase(it);
    SDL_DestroyTexture(texture);
}

void SdlRenderer::setViewport(const Rect& viewport, const Size& designSize) {
    if (!(designSize.width > 0.f) || !(designSize.height > 0.f)) {
        log("SdlRenderer: bad design size %gx%g; keeping the previous one", designSize.width,
            designSize.height);
        return;
    }
    m_viewport = viewport;
    m_designSize = designSize;
    // A 1280 pixel wide viewport for a 640 point wide design gives a scale of 2. The axes are
    // independent, so a stretched picture is possible.
    m_scaleX = viewport.size.width / designSize.width;
    m_scaleY = viewport.size.height / designSize.height;
}

void SdlRenderer::syncWithView(const GLView& view) {
    const Size& frame = view.getFrameSize();
    const Size& design = view.getDesignResolutionSize();
    if (!m_renderer || !(frame.width > 0.f) || !(frame.height > 0.f) || !(design.width > 0.f))
        return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    // The view's viewport is in frame pixels with origin bottom left; the output may be
    // larger than the frame (window zoom, high-density screens).
    float kx = ow / frame.width, ky = oh / frame.height;
    const Rect& vp = view.getViewPortRect();
    // The viewport's upper edge becomes its y from the top. For a frame height of 480, an upper
    // edge at 440 and ky 2, that is (480 - 440) * 2 = 80.
    Rect out(vp.getMinX() * kx, (frame.height - vp.getMaxY()) * ky, vp.size.width * kx,
             vp.size.height * ky);
    setViewport(out, design);
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    if (!m_scissors.empty()) {
        log("SdlRenderer: %zu scissor(s) left pushed at the start of a frame", m_scissors.size());
        // Leftover scissors would otherwise go on clipping the new frame.
        m_scissors.clear();
    }
    if (!m_renderer) return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
    // Set only after the clear, so the bars receive the clear colour and later quads cannot paint
    // over them.
    applyClip();
}

void SdlRenderer::endFrame() {
    if (!m_scissors.empty()) {
        log("SdlRenderer: %zu scissor(s) left pushed at the end of a frame", m_scissors.size());
        m_scissors.clear();
    }
    if (!m_renderer) return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderPresent(m_renderer);
}

// Returns the existing upload without looking at the pixels, so changed pixels show only once the
// handle has been cleared. A handle counts only if m_owners knows it. Null means that the quad
// cannot be drawn.
SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    if (auto* cached = static_cast<SDL_Texture*>(texture->getBackendHandle())) {
        if (m_owners.count(cached)) return cached;
    }
    // Handles cleared without telling this renderer (a context reset handled elsewhere)
    // leave an old upload behind; replace it rather than keep both.
    auto old = m_uploads.find(texture);
    if (old != m_uploads.end()) destroyUpload(old->second);
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const std::vector<uint8_t>& px = texture->getPixels();
    // SDL_UpdateTexture reads h rows of w * 4 bytes, so a shorter buffer would be read past its
    // end. A 64x64 picture needs 16384 bytes.
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h * 4) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log("SdlRenderer: cannot upload %s (%dx%d): %s", texture->getPath().c_str(), w, h,
            SDL_GetError());
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory on little-endian machines: the texture's own order.
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    m_owners[t] = texture;
    m_uploads[texture] = t;
    // The handle is only a cache, so it is written even though the caller's texture is const.
    const_cast<Texture2D*>(texture)->setBackendHandle(t);
    return t;
}

void SdlRenderer::drawQuad(const Texture2D* texture, const Quad& quad) {
    if (!m_renderer || quad.color.a == 0) return;
    // An empty scissor hides everything, so the quad is dropped before its picture is uploaded.
    Rect clip = currentScissor();
    if (clip.size.width <= 0.f || clip.size.height <= 0.f) return;
    SDL_Texture* t = nullptr;
    // A null texture means a plain coloured quad. A texture that cannot be uploaded skips the
    // quad, which would otherwise appear as a solid block.
    if (texture) {
        t = textureFor(texture);
        if (!t) return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad.corners[i];
        v[i].position.x = m_viewport.getMinX() + c.position.x * m_scaleX;
        // Flips y within the design area. With a design height of 320, scale 2 and a viewport top
        // of 40, y = 320 lands on 40 and y = 0 on 680.
        v[i].position.y = m_viewport.getMinY() + (m_designSize.height - c.position.y) * m_scaleY;
        v[i].color = SDL_Color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
        v[i].tex_coord.x = c.u;
        v[i].tex_coord.y = c.v;
    }
    // Two triangles sharing the edge between corners 1 and 2, so corners 0 and 3 have to lie
    // opposite each other.
    static const int INDICES[6] = {0, 1, 2, 1, 3, 2};
    if (SDL_RenderGeometry(m_renderer, t, v, 4, INDICES, 6) != 0 && !m_loggedGeometryError) {
        m_loggedGeometryError = true;
        log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
}

void SdlRenderer::pushScissor(const Rect& worldRect) {
    bool ok = std::isfinite(worldRect.origin.x) && std::isfinite(worldRect.origin.y) &&
              worldRect.size.width >= 0.f && worldRect.size.height >= 0.f;
    if (!ok) log("SdlRenderer: bad scissor; nothing drawn inside it");
    m_scissors.push_back(ok ? currentScissor().intersection(worldRect) : Rect(0, 0, 0, 0));
    applyClip();
}

void SdlRenderer::popScissor() {
    if (m_scissors.empty()) {
        log("SdlRenderer: popScissor without a pushed scissor; ignored");
        return;
    }
    // Entries are stored already intersected, so the one beneath is the complete outer clip and
    // needs no recalculation.
    m_scissors.pop_back();
    applyClip();
}

Rect SdlRenderer::currentScissor() const {
    if (m_scissors.empty()) return Rect(0, 0, m_designSize.width, m_designSize.height);
    return m_scissors.back();
}

void SdlRenderer::applyClip() {
    if (!m_renderer) return;
    // Without a scissor the design area itself clips, as a GL viewport does: nothing spills
    // into the bars of a letterboxed frame.
    const Rect r = currentScissor();
    // Edges are rounded, not widths, so neighbouring areas meet without gap or overlap. At scale
    // 1.5 with no offset, 0..1 and 1..2 become 0..2 and 2..3.
    int x0 = static_cast<int>(std::lround(m_viewport.getMinX() + r.getMinX() * m_scaleX));
    int x1 = static_cast<int>(std::lround(m_viewport.getMinX() + r.getMaxX() * m_scaleX));
    // The larger world y is the upper edge on screen, so getMaxY gives the top and getMinY the
    // bottom.
    int y0 = static_cast<int>(
        std::lround(m_viewport.getMinY() + (m_designSize.height - r.getMaxY()) * m_scaleY));
    int y1 = static_cast<int>(
        std::lround(m_viewport.getMinY() + (m_designSize.height - r.getMinY()) * m_scaleY));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::contextLost() {
    // Destroys directly, because destroyUpload erases from the map this loop is walking. The
    // textures' handles are forgotten last, so that none keeps pointing to a destroyed upload.
    for (auto& entry : m_owners) SDL_DestroyTexture(entry.first);
    m_owners.clear();
    m_uploads.clear();
    Texture2D::forgetAllBackendHandles();
}

}  // namespace pollen
