#pragma once
/// Every frame of the director drawn by the software renderer, as a phone draws each one: a
/// buffer of the design area × the headless zoom, made again when the design size changes.
/// The first frame each scene shows (a transition shows the scene it leads to) is logged with
/// the time of the system's monotonic clock, so that a launch can be timed from outside the
/// process to the moment its screen is drawn.

#include <memory>
#include <string>

#include "core/RelayRenderer.h"

namespace pollen {

class Scene;
class SoftwareRenderer;

class SoftwareFrameDrawing : public RelayRenderer {
public:
    SoftwareFrameDrawing();
    ~SoftwareFrameDrawing() override;

    /// The last frame; null before the first.
    const SoftwareRenderer* getRenderer() const { return m_renderer.get(); }

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;

private:
    Renderer* relayTarget() const override;
    void followDesignSize();
    void noteShownScene();

    std::unique_ptr<SoftwareRenderer> m_renderer;
    const Scene* m_shown = nullptr;
    std::string m_shownClass;
};

}  // namespace pollen
