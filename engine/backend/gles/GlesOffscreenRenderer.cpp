/*
 * Lets a shared GlesRenderer draw into a texture of its own size and hands the result back as
 * straight RGBA rows from the top. beginFrame lends the renderer this target and endFrame gives
 * the former one back. Without a complete framebuffer no frame opens, and quads and read-backs are
 * ignored. The calls need the GL context to be current.
 */
#include "backend/gles/GlesOffscreenRenderer.h"

#include <algorithm>
#include <cstring>

#include "backend/gles/GlesRenderer.h"
#include "core/Log.h"

namespace pollen {

namespace {
// Largest width or height accepted; a side of 16385 makes the whole target 1x1.
constexpr int MAX_SIDE = 16384;
}  // namespace

GlesOffscreenRenderer::GlesOffscreenRenderer(GlesRenderer& renderer, int w, int h,
                                             const Size& designSize)
    : m_renderer(renderer) {
    resize(w, h, designSize);
}

GlesOffscreenRenderer::~GlesOffscreenRenderer() {
    releaseFramebuffer();
}

void GlesOffscreenRenderer::resize(int w, int h, const Size& designSize) {
    // The design size is tested with negated comparisons so that NaN counts as bad.
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || !(designSize.width > 0.f) ||
        !(designSize.height > 0.f)) {
        log("GlesOffscreenRenderer: bad size %dx%d for %gx%g points; using 1x1", w, h,
            designSize.width, designSize.height);
        w = h = 1;
    }
    m_designSize = designSize.width > 0.f && designSize.height > 0.f ? designSize : Size(1, 1);
    // The design size above is updated even when the pixel size is unchanged. After a failed
    // creation m_framebuffer is 0, so the next resize tries again.
    if (w == m_width && h == m_height && m_framebuffer) return;
    m_width = w;
    m_height = h;
    // The pixels are transparent black until the next readPixels.
    m_pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    releaseFramebuffer();
    createFramebuffer();
}

void GlesOffscreenRenderer::createFramebuffer() {
    glGenTextures(1, &m_colour);
    glBindTexture(GL_TEXTURE_2D, m_colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
    // Completeness can be asked only while the framebuffer is bound, so the unbinding follows.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("GlesOffscreenRenderer: a %dx%d framebuffer is not complete (0x%x); nothing drawn",
            m_width, m_height, status);
        releaseFramebuffer();
    }
}

void GlesOffscreenRenderer::releaseFramebuffer() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour) glDeleteTextures(1, &m_colour);
    m_framebuffer = 0;
    m_colour = 0;
}

void GlesOffscreenRenderer::contextLost() {
    // The old names died with their context. They are forgotten, not deleted, because the new
    // context may use the same numbers for other objects.
    m_framebuffer = 0;
    m_colour = 0;
    createFramebuffer();
}

void GlesOffscreenRenderer::beginFrame(const Color4B& clear) {
    // Decides for the whole frame whether drawQuad and endFrame do anything.
    m_inFrame = m_framebuffer != 0;
    if (!m_inFrame) return;
    m_savedTarget = m_renderer.getTarget();
    GlesRenderer::Target target;
    target.framebuffer = m_framebuffer;
    target.width = m_width;
    target.height = m_height;
    target.viewport = Rect(0, 0, static_cast<float>(m_width), static_cast<float>(m_height));
    target.designSize = m_designSize;
    m_renderer.setTarget(target);
    m_renderer.beginFrame(clear);
}

void GlesOffscreenRenderer::endFrame() {
    if (!m_inFrame) return;
    // The renderer finishes its frame while this target is still set; only then does the saved one
    // return.
    m_renderer.endFrame();
    m_renderer.setTarget(m_savedTarget);
    m_inFrame = false;
    if (m_readEachFrame) readPixels();
}

void GlesOffscreenRenderer::readPixels() {
    if (!m_framebuffer) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    // GL rows start at the bottom; ours at the top.
    const size_t stride = static_cast<size_t>(m_width) * 4;
    m_rowScratch.resize(stride);
    // Swaps rows from the outside in: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = m_pixels.data() + top * stride;
        uint8_t* b = m_pixels.data() + bottom * stride;
        std::memcpy(m_rowScratch.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, m_rowScratch.data(), stride);
    }
    // Blending leaves premultiplied colour where the target was see-through; ours is straight.
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        const uint32_t a = m_pixels[i + 3];
        // Full alpha needs no change, and zero would divide by zero.
        if (a == 255 || a == 0) continue;
        // Divides the colour by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. A colour above its alpha would pass 255, so the result is capped.
        for (int c = 0; c < 3; ++c)
            m_pixels[i + c] =
                static_cast<uint8_t>(std::min<uint32_t>((m_pixels[i + c] * 255 + a / 2) / a, 255));
    }
}

void GlesOffscreenRenderer::drawQuad(const Texture2D* texture, const Quad& quad) {
    if (m_inFrame) m_renderer.drawQuad(texture, quad);
}

void GlesOffscreenRenderer::pushScissor(const Rect& worldRect) {
    // Passed on even when no frame is open, unlike drawQuad; popScissor does the same, so pushes
    // and pops stay paired.
    m_renderer.pushScissor(worldRect);
}

void GlesOffscreenRenderer::popScissor() {
    m_renderer.popScissor();
}

Rect GlesOffscreenRenderer::currentScissor() const {
    return m_renderer.currentScissor();
}

}  // namespace pollen
