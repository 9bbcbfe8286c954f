#pragma once
/// Headless drawing on the OpenGL ES path: a context without a display, the GLES renderer and
/// a framebuffer of the design area × zoom. Installed as the headless host's frame renderer,
/// every frame is drawn on the GPU path; screenshots read the framebuffer back.

#include <memory>
#include <string>
#include <vector>

#include "backend/gles/EglHeadlessContext.h"
#include "core/RelayRenderer.h"

namespace pollen {

class GlesOffscreenRenderer;
class GlesRenderer;

class GlesHeadlessDrawing : public RelayRenderer {
public:
    GlesHeadlessDrawing();
    ~GlesHeadlessDrawing() override;

    /// Makes the context, renderer and framebuffer. False with a reason.
    bool start(std::string& error);
    /// Pixels per design point (bad values are ignored).
    void setZoom(float zoom);

    /// Draws the running scene now and reads it back; false without a scene.
    bool drawRunningScene();
    /// drawRunningScene, then writes PNG (JPEG when the name ends in .jpg). False (logged)
    /// without a running scene or when writing fails.
    bool captureScreenshot(const std::string& path);
    int getPixelsWide() const;
    int getPixelsHigh() const;
    const std::vector<uint8_t>& getPixels() const;

    /// The context is thrown away and made again, as a phone's is when its surface is lost.
    bool contextLost(std::string& error);

    GlesRenderer* getRenderer() const { return m_renderer.get(); }

    // --- Renderer (frames of the director) ------------------------------------------------
    void beginFrame(const Color4B& clear) override;

private:
    Renderer* relayTarget() const override;
    void followDesignSize();

    EglHeadlessContext m_context;
    std::unique_ptr<GlesRenderer> m_renderer;
    std::unique_ptr<GlesOffscreenRenderer> m_target;
    float m_zoom = 1.f;
};

}  // namespace pollen
