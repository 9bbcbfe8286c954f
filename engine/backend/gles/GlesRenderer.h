#pragma once
/// Draws through OpenGL ES 2.0 into whatever framebuffer is bound when a frame begins (the
/// phone's surface, a desktop window, an off-screen target). One shader pair for textured and
/// solid quads; consecutive quads that share a picture and a scissor go out as one draw call
/// from a streamed vertex buffer; pictures are uploaded on first use and kept in the texture's
/// backend handle. Same pixels as the software renderer: premultiplied source over, tints
/// multiplied, the quad's atlas frame never left, the nearest texel where texels cover whole
/// pixels and filtering elsewhere.
///
/// Needs a current context when made, drawn with and destroyed. Steady frames allocate nothing.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <GLES2/gl2.h>

#include "backend/gles/GlesProgram.h"
#include "core/Renderer.h"
#include "core/Types.h"

namespace pollen {

class GLView;
class Texture2D;

class GlesRenderer : public Renderer {
public:
    struct ShaderSources {
        const char* vertex = nullptr;
        const char* fragment = nullptr;
    };
    /// What a frame sent to the driver.
    struct FrameStats {
        unsigned int quads = 0;
        unsigned int drawCalls = 0;
        unsigned int textureBinds = 0;
        unsigned int vertices = 0;
        unsigned int uploads = 0;
    };

    static ShaderSources defaultShaders();

    /// Builds the program and buffers in the current context; see isReady().
    explicit GlesRenderer(ShaderSources shaders = defaultShaders());
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// False when the shaders did not compile or link (logged once): frames then draw nothing.
    bool isReady() const { return m_program.isValid(); }

    /// Where frames go: a framebuffer (0: the context's own surface), its size in pixels and
    /// where the design area lands on it (its pixels, origin bottom left). Outside the area
    /// stays the clear colour.
    struct Target {
        GLuint framebuffer = 0;
        int width = 1;
        int height = 1;
        Rect viewport{0, 0, 1, 1};
        Size designSize{1.f, 1.f};
    };
    void setTarget(const Target& target);
    const Target& getTarget() const { return m_target; }
    /// Follows the view's policy on a drawable of w × h pixels (a window may have more pixels
    /// than the view's frame).
    void syncWithView(const GLView& view, int drawableWidth, int drawableHeight);

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawQuad(const Texture2D* texture, const Quad& quad) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    Rect currentScissor() const override;

    /// The context was lost and a new one is current: the old names died with it, so they are
    /// forgotten (never deleted); the program and buffers are made again and every picture is
    /// uploaded again on its next draw.
    void contextLost();

    const FrameStats& getFrameStats() const { return m_stats; }
    size_t getUploadedTextureCount() const { return m_uploads.size(); }

private:
    struct Vertex {
        float x, y;        ///< design points
        float u, v;        ///< 0..1
        uint8_t color[4];  ///< straight-alpha tint
        float bounds[4];   ///< texel-centre bounds of the frame, as u0, v0, u1, v1
        float nearest;     ///< 1: sample the nearest texel
    };
    /// Pixels whose centres lie in [x0, x1) × [y0, y1), origin top left of the design area.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    void createObjects();
    void forgetObjects();
    GLuint textureFor(const Texture2D* texture);
    GLuint upload(const Texture2D* texture);
    void flush();
    void applyScissor();
    PixelRect toPixelRect(const Rect& worldRect) const;
    bool prefersNearest(const Quad& quad, int textureWidth, int textureHeight) const;
    void logOnce(bool& flag, const char* what);
    static void deleteHandle(void* handle);
    void forgetUpload(GLuint name, bool deleteName);

    ShaderSources m_shaders;
    GlesProgram m_program;
    GLint m_transformLocation = -1;
    GLint m_textureSizeLocation = -1;
    GLint m_samplerLocation = -1;
    static constexpr int BUFFER_COUNT = 3;  ///< vertex buffers used in turn, one per frame
    GLuint m_vertexBuffers[BUFFER_COUNT] = {};
    int m_bufferIndex = 0;
    size_t m_bufferOffset = 0;  ///< bytes of the current buffer used this frame
    GLuint m_indexBuffer = 0;
    GLuint m_whiteTexture = 0;

    Target m_target;
    float m_scaleX = 1.f;  ///< pixels per design point
    float m_scaleY = 1.f;

    std::vector<Vertex> m_vertices;  ///< the batch being built; capacity fixed at construction
    size_t m_batchQuads = 0;
    GLuint m_batchTexture = 0;
    Size m_batchTextureSize;
    GLuint m_boundTexture = 0;
    bool m_inFrame = false;

    std::vector<Rect> m_scissors;  ///< intersected, world space
    std::vector<PixelRect> m_scissorPixels;

    std::unordered_map<GLuint, const Texture2D*> m_uploads;
    std::vector<uint8_t> m_uploadScratch;
    FrameStats m_stats;
    bool m_loggedNotReady = false;
    bool m_loggedGlError = false;
    bool m_loggedBadQuad = false;
    bool m_loggedUpload = false;
};

}  // namespace pollen
