#pragma once
/// Draws through a GlesRenderer into a framebuffer object of its own and reads the pixels
/// back (RGBA8 straight alpha, rows from the top): frames and screenshots of headless runs on
/// the GPU path. The renderer is not owned; its target is restored after each frame.

#include <cstdint>
#include <vector>

#include <GLES2/gl2.h>

#include "backend/gles/GlesRenderer.h"
#include "core/RenderTexture.h"

namespace pollen {

class GlesOffscreenRenderer : public OffscreenRenderer {
public:
    /// w × h pixels showing `designSize` points; needs the renderer's context to be current.
    GlesOffscreenRenderer(GlesRenderer& renderer, int w, int h, const Size& designSize);
    ~GlesOffscreenRenderer() override;
    GlesOffscreenRenderer(const GlesOffscreenRenderer&) = delete;
    GlesOffscreenRenderer& operator=(const GlesOffscreenRenderer&) = delete;

    /// False when the framebuffer could not be made (logged); frames then draw nothing.
    bool isComplete() const { return m_framebuffer != 0; }
    /// Another size; the framebuffer is made again when the pixels change.
    void resize(int w, int h, const Size& designSize);
    /// The context was lost and a new one is current: the old framebuffer is forgotten.
    void contextLost();
    /// Reads the pixels after each frame (the default), or only when asked by readPixels.
    void setReadEachFrame(bool on) { m_readEachFrame = on; }
    void readPixels();

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawQuad(const Texture2D* texture, const Quad& quad) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    Rect currentScissor() const override;

    int getPixelsWide() const override { return m_width; }
    int getPixelsHigh() const override { return m_height; }
    const std::vector<uint8_t>& getPixels() const override { return m_pixels; }

private:
    void createFramebuffer();
    void releaseFramebuffer();

    GlesRenderer& m_renderer;
    GlesRenderer::Target m_savedTarget;
    int m_width = 1;
    int m_height = 1;
    Size m_designSize;
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    bool m_readEachFrame = true;
    bool m_inFrame = false;
    std::vector<uint8_t> m_pixels;
    std::vector<uint8_t> m_rowScratch;
};

}  // namespace pollen
