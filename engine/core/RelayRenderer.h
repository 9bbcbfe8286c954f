#pragma once
/// A renderer that hands every call on to another one, which the subclass owns and may make
/// again (when the design size changes, or the context is lost). Without one, frames draw
/// nothing and nothing can show through the clip.

#include "core/Renderer.h"

namespace pollen {

class RelayRenderer : public Renderer {
public:
    void beginFrame(const Color4B& clear) override {
        if (Renderer* r = relayTarget()) r->beginFrame(clear);
    }
    void endFrame() override {
        if (Renderer* r = relayTarget()) r->endFrame();
    }
    void drawQuad(const Texture2D* texture, const Quad& quad) override {
        if (Renderer* r = relayTarget()) r->drawQuad(texture, quad);
    }
    void pushScissor(const Rect& worldRect) override {
        if (Renderer* r = relayTarget()) r->pushScissor(worldRect);
    }
    void popScissor() override {
        if (Renderer* r = relayTarget()) r->popScissor();
    }
    Rect currentScissor() const override {
        const Renderer* r = relayTarget();
        return r ? r->currentScissor() : Rect(0, 0, 0, 0);
    }

protected:
    /// Where the calls go now; null while there is nowhere to draw.
    virtual Renderer* relayTarget() const = 0;
};

}  // namespace pollen
