#pragma once
/// Draws through an SDL_Renderer: quads as SDL geometry, scissors as clip rectangles. Pictures
/// are uploaded on first use and kept in the texture's backend handle until the drawing
/// context is lost. The SDL_Renderer is not owned.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/Renderer.h"
#include "core/Types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pollen {

class GLView;
class Texture2D;

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Design points to output pixels: the design area lands on `viewport` (output pixels,
    /// origin top left), bars outside it stay the clear colour.
    void setViewport(const Rect& viewport, const Size& designSize);
    /// Follows the view's policy: its viewport in frame pixels, scaled to the output size.
    void syncWithView(const GLView& view);

    void beginFrame(const Color4B& clear) override;
    /// Presents the frame.
    void endFrame() override;
    void drawQuad(const Texture2D* texture, const Quad& quad) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    Rect currentScissor() const override;

    /// Drops every uploaded picture (the device or its targets were reset); each is uploaded
    /// again on its next draw.
    void contextLost();
    size_t getUploadedTextureCount() const { return m_owners.size(); }

private:
    SDL_Texture* textureFor(const Texture2D* texture);
    void applyClip();
    static void deleteHandle(void* handle);

    SDL_Renderer* m_renderer = nullptr;
    Rect m_viewport;  ///< output pixels, origin top left
    Size m_designSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    std::vector<Rect> m_scissors;  ///< intersected, world space
    void destroyUpload(SDL_Texture* texture);

    /// Uploads both ways, so an upload whose handle was cleared elsewhere is still found.
    std::unordered_map<SDL_Texture*, const Texture2D*> m_owners;
    std::unordered_map<const Texture2D*, SDL_Texture*> m_uploads;
    bool m_loggedGeometryError = false;
};

}  // namespace pollen
