/*
 * Collects quads into a CPU-side batch and sends it to GL when the texture changes, the batch is
 * full, the scissor stack changes or the frame ends. beginFrame sets the GL state that the later
 * draws rely on, drawQuad culls a quad and appends its four vertices, and flush streams them into
 * the frame's vertex buffer and draws. Textures are uploaded from inside drawQuad, so cached names
 * such as m_boundTexture must follow each bind made here. Scissors are kept twice, in design
 * points for culling and in whole pixels for glScissor, and the two stacks grow and shrink
 * together.
 */
#include "backend/gles/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/gles/GlesShaders.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/QuadSampling.h"
#include "core/Texture2D.h"

namespace pollen {

namespace {

// 2048 quads have 8192 vertices, so the highest index is 8191 and fits a GLushort.
constexpr size_t MAX_BATCH_QUADS = 2048;              ///< indices stay 16-bit
constexpr size_t BUFFER_QUADS = 4 * MAX_BATCH_QUADS;  ///< one frame's vertices, usually
constexpr const char* ATTRIBUTES[] = {"a_position", "a_texCoord", "a_color",
                                      "a_bounds",   "a_nearest",  nullptr};
// The order must match ATTRIBUTES: GlesProgram::build binds the name at index i to location i, and
// flush addresses the attributes by these values.
enum Attribute { ATTR_POSITION, ATTR_TEX_COORD, ATTR_COLOR, ATTR_BOUNDS, ATTR_NEAREST };

// Texture handles are deleted through a plain function; it needs the renderer in use.
GlesRenderer* s_active = nullptr;

// The GL name itself is stored as the pointer value, so name 0 becomes a null handle, which
// textureFor reads as not uploaded yet.
void* handleOf(GLuint name) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(name));
}

GLuint nameOf(void* handle) {
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle));
}

// The clamp comes before the cast because converting a double outside the range of int is
// undefined behaviour.
inline int roundToInt(double v, int lo, int hi) {
    double r = std::round(v);
    if (!(r > lo)) return lo;  // also catches NaN
    return r > hi ? hi : static_cast<int>(r);
}

/// x * y / 255, rounded, as the software renderer premultiplies.
inline uint8_t mul255(uint32_t x, uint32_t y) {
    // Divides by 255 without a division: for 200 and 128, t is 25728, t >> 8 is 100, and (25728 +
    // 100) >> 8 gives 100, the rounded value of 100.39.
    uint32_t t = x * y + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

GlesRenderer::ShaderSources GlesRenderer::defaultShaders() {
    return {gles::QUAD_VERTEX_SHADER, gles::QUAD_FRAGMENT_SHADER};
}

GlesRenderer::GlesRenderer(ShaderSources shaders) : m_shaders(shaders) {
    // Sized for a full batch up front, so drawQuad can write by index without growing the vector.
    m_vertices.resize(MAX_BATCH_QUADS * 4);
    m_scissors.reserve(16);
    m_scissorPixels.reserve(16);
    createObjects();
    // The newest renderer takes over handle deletion; the destructor checks for this before it
    // clears the deleter.
    s_active = this;
    Texture2D::setBackendHandleDeleter(&GlesRenderer::deleteHandle);
}

GlesRenderer::~GlesRenderer() {
    for (auto& entry : m_uploads) glDeleteTextures(1, &entry.first);
    m_uploads.clear();
    Texture2D::forgetAllBackendHandles();
    for (GLuint& buffer : m_vertexBuffers) {
        if (buffer) glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
    if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
    m_program.release();
    // If a later renderer has become active, its deleter registration must survive this
    // destructor.
    if (s_active == this) {
        s_active = nullptr;
        Texture2D::setBackendHandleDeleter(nullptr);
    }
}

// Returns before making buffers or the white texture when the program fails. The names then stay
// zero, and isReady keeps drawQuad and flush from using them.
void GlesRenderer::createObjects() {
    if (!m_shaders.vertex || !m_shaders.fragment ||
        !m_program.build(m_shaders.vertex, m_shaders.fragment, ATTRIBUTES)) {
        log("GlesRenderer: no shader program; frames draw nothing");
        return;
    }
    m_transformLocation = m_program.uniform("u_transform");
    m_textureSizeLocation = m_program.uniform("u_textureSize");
    m_samplerLocation = m_program.uniform("u_texture");

    glGenBuffers(BUFFER_COUNT, m_vertexBuffers);
    for (GLuint buffer : m_vertexBuffers) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Reserves storage without data; flush fills it piece by piece with glBufferSubData.
        glBufferData(GL_ARRAY_BUFFER, BUFFER_QUADS * 4 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    }
    std::vector<GLushort> indices(MAX_BATCH_QUADS * 6);
    for (size_t q = 0; q < MAX_BATCH_QUADS; ++q) {
        // Corners BL, BR, TL, TR: triangles BL-BR-TL and BR-TR-TL.
        const GLushort base = static_cast<GLushort>(q * 4);
        // Quad 1 has base 4 and gets the indices 4, 5, 6, 5, 7, 6. The pattern does not change
        // between frames, so one static index buffer serves all batches.
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3),
                                  static_cast<GLushort>(base + 2)};
        std::memcpy(&indices[q * 6], quad, sizeof(quad));
    }
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(),
                 GL_STATIC_DRAW);

    // Solid quads sample one white texel, so they share the shader (and batch) with pictures.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    // The default minification filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    m_boundTexture = m_whiteTexture;
}

// Drops the names without any GL delete call: a new context can hand out the same numbers, and
// deleting an old one could destroy a new object.
void GlesRenderer::forgetObjects() {
    m_program.forget();
    for (GLuint& buffer : m_vertexBuffers) buffer = 0;
    m_indexBuffer = 0;
    m_whiteTexture = 0;
    m_boundTexture = 0;
    m_uploads.clear();
    Texture2D::forgetAllBackendHandles();
}

void GlesRenderer::contextLost() {
    // Quads still waiting in the batch refer to texture names of the lost context, so they are
    // dropped rather than flushed.
    m_batchQuads = 0;
    m_inFrame = false;
    forgetObjects();
    // Cleared so that a failure in the new context is logged again.
    m_loggedNotReady = false;
    createObjects();
    log("GlesRenderer: drawing context made again; pictures upload on their next draw");
}

// With no active renderer there is nobody to delete the name, and the call does nothing.
void GlesRenderer::deleteHandle(void* handle) {
    if (s_active) s_active->forgetUpload(nameOf(handle), true);
}

void GlesRenderer::forgetUpload(GLuint name, bool deleteName) {
    auto it = m_uploads.find(name);
    // A name that is not in m_uploads is left alone, so a second call for the same handle deletes
    // nothing.
    if (it == m_uploads.end()) return;
    m_uploads.erase(it);
    if (deleteName) glDeleteTextures(1, &name);
    // GL unbinds a deleted texture and may reuse its name. A stale value here would make flush
    // skip the bind that the new texture needs.
    if (m_boundTexture == name) m_boundTexture = 0;
}

void GlesRenderer::setTarget(const Target& t) {
    // The comparisons are written as !(x > 0) so that NaN is rejected along with zero and negative
    // sizes, which would spoil the scales below.
    if (t.width <= 0 || t.height <= 0 || !(t.designSize.width > 0.f) ||
        !(t.designSize.height > 0.f) || !(t.viewport.size.width > 0.f) ||
        !(t.viewport.size.height > 0.f)) {
        log("GlesRenderer: bad target %dx%d for %gx%g points; keeping the previous one", t.width,
            t.height, t.designSize.width, t.designSize.height);
        return;
    }
    m_target = t;
    // A viewport 960 pixels wide that shows 480 points gives a scale of 2 pixels per point.
    m_scaleX = t.viewport.size.width / t.designSize.width;
    m_scaleY = t.viewport.size.height / t.designSize.height;
}

void GlesRenderer::syncWithView(const GLView& view, int drawableWidth, int drawableHeight) {
    const Size& frame = view.getFrameSize();
    const Size& design = view.getDesignResolutionSize();
    if (!(frame.width > 0.f) || !(frame.height > 0.f) || !(design.width > 0.f)) return;
    // The view's rectangle is in frame units. With a frame 800 wide and a drawable of 1600 pixels,
    // kx is 2 and a viewport edge at 100 moves to pixel 200.
    const float kx = drawableWidth / frame.width, ky = drawableHeight / frame.height;
    const Rect& vp = view.getViewPortRect();
    // Starting from the current target keeps its framebuffer; the other fields are replaced.
    Target t = m_target;
    t.width = drawableWidth;
    t.height = drawableHeight;
    t.viewport =
        Rect(vp.getMinX() * kx, vp.getMinY() * ky, vp.size.width * kx, vp.size.height * ky);
    t.designSize = design;
    setTarget(t);
}

GlesRenderer::PixelRect GlesRenderer::toPixelRect(const Rect& r) const {
    // Scissor edges snap to whole pixels, as the software renderer's do.
    const int w = static_cast<int>(std::lround(m_target.viewport.size.width));
    const int h = static_cast<int>(std::lround(m_target.viewport.size.height));
    PixelRect p;
    p.x0 = roundToInt(static_cast<double>(r.getMinX()) * m_scaleX, 0, w);
    p.x1 = roundToInt(static_cast<double>(r.getMaxX()) * m_scaleX, 0, w);
    // Design y grows upwards and pixel rows grow downwards, so the top edge gives y0. With a
    // height of 320 points and a scale of 2, a rectangle from y 10 to 50 becomes rows 540 to 620.
    p.y0 = roundToInt((m_target.designSize.height - static_cast<double>(r.getMaxY())) * m_scaleY, 0,
                      h);
    p.y1 = roundToInt((m_target.designSize.height - static_cast<double>(r.getMinY())) * m_scaleY, 0,
                      h);
    // Keeps the rectangle from turning inside out; glScissor raises an error for a negative width
    // or height.
    p.x1 = std::max(p.x1, p.x0);
    p.y1 = std::max(p.y1, p.y0);
    return p;
}

// Uses the innermost scissor, or the whole design area when the stack is empty, and moves it to
// where the viewport lies in the target.
void GlesRenderer::applyScissor() {
    PixelRect p =
        m_scissorPixels.empty()
            ? toPixelRect(Rect(0, 0, m_target.designSize.width, m_target.designSize.height))
            : m_scissorPixels.back();
    const int left = static_cast<int>(std::lround(m_target.viewport.getMinX()));
    const int top = static_cast<int>(std::lround(m_target.viewport.getMaxY()));
    // glScissor counts from the bottom left. For a viewport from 0 to 640, rows 540 to 620 start
    // at 640 - 620 = 20 and are 80 pixels high.
    glScissor(left + p.x0, top - p.y1, p.x1 - p.x0, p.y1 - p.y0);
}

void GlesRenderer::beginFrame(const Color4B& clear) {
    if (!m_scissors.empty()) {
        log("GlesRenderer: %zu scissor(s) left pushed at the start of a frame", m_scissors.size());
        m_scissors.clear();
        m_scissorPixels.clear();
    }
    m_stats = FrameStats();
    m_batchQuads = 0;
    m_inFrame = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.framebuffer);
    glViewport(0, 0, m_target.width, m_target.height);
    // glClear obeys the scissor test, so a rectangle left over from earlier drawing would confine
    // the clear to a part of the target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Checked after the clear, so a frame without a program still shows the clear colour.
    if (!isReady()) {
        logOnce(m_loggedNotReady, "frames draw nothing without a shader program");
        return;
    }
    // Whoever shares the context (the platform's own drawing) may have changed any of this.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    // The source factor is GL_ONE because upload has already multiplied the colours by their
    // alpha; GL_SRC_ALPHA would apply it twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program.id());
    // Scale and shift from design points to clip space. With a scale of 2, a target 960 pixels
    // wide and a viewport at 0, sx is 4 / 960, so point 480 lands at 2 - 1 = 1, the right edge.
    const float sx = 2.f * m_scaleX / m_target.width;
    const float sy = 2.f * m_scaleY / m_target.height;
    glUniform4f(m_transformLocation, sx, sy,
                2.f * m_target.viewport.getMinX() / m_target.width - 1.f,
                2.f * m_target.viewport.getMinY() / m_target.height - 1.f);
    glUniform1i(m_samplerLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    // Others may have bound any texture since the last frame; the first batch binds its own.
    m_boundTexture = 0;
    m_batchTexture = m_whiteTexture;
    m_batchTextureSize = Size(1.f, 1.f);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // Taking the buffers in turn avoids writing into one that the GPU may still be reading for the
    // previous frame.
    m_bufferIndex = (m_bufferIndex + 1) % BUFFER_COUNT;
    m_bufferOffset = 0;
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffers[m_bufferIndex]);
    // The arrays are enabled once here; their pointers are set in flush, because they depend on
    // the offset of the batch.
    for (GLuint a = ATTR_POSITION; a <= ATTR_NEAREST; ++a) glEnableVertexAttribArray(a);
    // Without a scissor the design area clips, so nothing spills into letterbox bars.
    glEnable(GL_SCISSOR_TEST);
    applyScissor();
}

void GlesRenderer::endFrame() {
    // Must come before the scissor state is dropped, since the waiting quads belong to the scissor
    // that is still set.
    flush();
    if (!m_scissors.empty()) {
        log("GlesRenderer: %zu scissor(s) left pushed at the end of a frame", m_scissors.size());
        m_scissors.clear();
        m_scissorPixels.clear();
    }
    m_inFrame = false;
    // Uploads come in bursts (launch, a new screen, a lost context); the copy is not kept.
    if (m_stats.uploads) std::vector<uint8_t>().swap(m_uploadScratch);
    glDisable(GL_SCISSOR_TEST);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && !m_loggedGlError) {
        m_loggedGlError = true;
        log("GlesRenderer: GL error 0x%x during a frame (later ones are not logged)", error);
    }
    // GL can hold several error flags. They are drained here because upload checks glGetError and
    // would take a leftover one for its own failure in the next frame.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GlesRenderer::logOnce(bool& flag, const char* what) {
    if (flag) return;
    flag = true;
    log("GlesRenderer: %s", what);
}

// Makes a GL texture from premultiplied pixels and stores its name as the texture's handle. On
// failure it returns 0 and sets no handle, so drawQuad skips the quad and a later draw tries
// again.
GLuint GlesRenderer::upload(const Texture2D* texture) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const std::vector<uint8_t>& px = texture->getPixels();
    // The size_t cast keeps the product from being computed in int, where a large picture could
    // overflow.
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h * 4) {
        logOnce(m_loggedBadQuad, "a texture without pixels; skipped");
        return 0;
    }
    // Premultiplied once here, rounded as the software renderer rounds.
    m_uploadScratch.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < m_uploadScratch.size(); i += 4) {
        const uint32_t a = px[i + 3];
        m_uploadScratch[i] = a == 255 ? px[i] : mul255(px[i], a);
        m_uploadScratch[i + 1] = a == 255 ? px[i + 1] : mul255(px[i + 1], a);
        m_uploadScratch[i + 2] = a == 255 ? px[i + 2] : mul255(px[i + 2], a);
        m_uploadScratch[i + 3] = static_cast<uint8_t>(a);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // This bind can happen while a batch with another texture is still waiting; recording it makes
    // flush bind that batch's texture again.
    m_boundTexture = name;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2.0 needs clamping for sizes that are not powers of two; with repeat such a
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are w * 4 bytes with no padding, which an alignment of 4 fits; other users of the
    // context may have set another value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_uploadScratch.data());
    const GLenum error = glGetError();
    if (name == 0 || error != GL_NO_ERROR) {
        if (!m_loggedUpload) {
            m_loggedUpload = true;
            log("GlesRenderer: cannot upload %s (%dx%d, GL error 0x%x)", texture->getPath().c_str(),
                w, h, error);
        }
        if (name) glDeleteTextures(1, &name);
        m_boundTexture = 0;
        return 0;
    }
    ++m_stats.uploads;
    m_uploads[name] = texture;
    // The texture is const to the drawing code, and its handle is changed here as a cache.
    const_cast<Texture2D*>(texture)->setBackendHandle(handleOf(name));
    return name;
}

GLuint GlesRenderer::textureFor(const Texture2D* texture) {
    if (void* handle = texture->getBackendHandle()) return nameOf(handle);
    return upload(texture);
}

// Works out how many texels one pixel step covers and lets the sampling helper decide whether this
// is a whole-number enlargement. Quads that are not parallelograms or have almost no area answer
// false and are filtered.
bool GlesRenderer::prefersNearest(const Quad& quad, int tw, int th) const {
    // Pixel-space positions (origin top left) and texel coordinates of BL, BR, TL, TR.
    double px[4], py[4], u[4], v[4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad.corners[i];
        px[i] = static_cast<double>(c.position.x) * m_scaleX;
        py[i] = (static_cast<double>(m_target.designSize.height) - c.position.y) * m_scaleY;
        u[i] = static_cast<double>(c.u) * tw;
        v[i] = static_cast<double>(c.v) * th;
    }
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.01; };
    // The fourth corner must equal BR + TL - BL, within 0.01 of a pixel or texel; otherwise the
    // two triangles map the texture differently and one set of steps cannot describe both.
    const bool parallelogram = near(px[3], px[1] + px[2] - px[0]) &&
                               near(py[3], py[1] + py[2] - py[0]) &&
                               near(u[3], u[1] + u[2] - u[0]) && near(v[3], v[1] + v[2] - v[0]);
    if (!parallelogram) return false;
    // The affine map of the BL-BR-TL triangle: texels per pixel along x and y.
    const double e1x = px[1] - px[0], e1y = py[1] - py[0];
    const double e2x = px[2] - px[0], e2y = py[2] - py[0];
    const double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-9) return false;
    const double inv = 1.0 / det;
    // The inverse of the edge matrix: s and t are the shares of the BL-BR and BL-TL edges gained
    // per pixel in x and y. For 16 texels across an upright quad 32 pixels wide, sx is 1/32 and
    // du1 * sx is 0.5 texel per pixel.
    const double sx = e2y * inv, sy = -e2x * inv, tx = -e1y * inv, ty = e1x * inv;
    const double du1 = u[1] - u[0], du2 = u[2] - u[0], dv1 = v[1] - v[0], dv2 = v[2] - v[0];
    return sampling::isWholeMagnification(du1 * sx + du2 * tx, du1 * sy + du2 * ty,
                                          dv1 * sx + dv2 * tx, dv1 * sy + dv2 * ty);
}

void GlesRenderer::drawQuad(const Texture2D* texture, const Quad& quad) {
    // A quad with zero alpha adds nothing under source-over blending, so it is dropped before it
    // can cause an upload or end a batch.
    if (!m_inFrame || !isReady() || quad.color.a == 0) return;
    float minX = quad.corners[0].position.x, maxX = minX;
    float minY = quad.corners[0].position.y, maxY = minY;
    for (const QuadVertex& c : quad.corners) {
        // NaN makes comparisons false, so it could slip through the minimum and maximum below and
        // defeat the culling.
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y) || !std::isfinite(c.u) ||
            !std::isfinite(c.v)) {
            logOnce(m_loggedBadQuad, "a quad with a corner that is not a number; skipped");
            return;
        }
        minX = std::min(minX, c.position.x);
        maxX = std::max(maxX, c.position.x);
        minY = std::min(minY, c.position.y);
        maxY = std::max(maxY, c.position.y);
    }
    // What the clip hides costs nothing, and does not break a batch.
    const Rect clip = currentScissor();
    // Tests the bounding box, so a rotated quad may pass although its corners miss the clip. A box
    // that merely touches an edge counts as outside.
    if (clip.size.width <= 0.f || clip.size.height <= 0.f || maxX <= clip.getMinX() ||
        minX >= clip.getMaxX() || maxY <= clip.getMinY() || minY >= clip.getMaxY())
        return;

    // The defaults describe a solid quad: the white texture is one texel in size, with its centre
    // at 0.5, so sampling stays on that texel whatever u and v hold.
    GLuint name = m_whiteTexture;
    Size size(1.f, 1.f);
    float bounds[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float nearest = 1.f;
    if (texture) {
        name = textureFor(texture);
        // The upload failed or there were no pixels, and the waiting batch is left as it was.
        if (name == 0) return;
        const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
        size = Size(static_cast<float>(tw), static_cast<float>(th));
        double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
        for (const QuadVertex& c : quad.corners) {
            uMin = std::min(uMin, static_cast<double>(c.u) * tw);
            uMax = std::max(uMax, static_cast<double>(c.u) * tw);
            vMin = std::min(vMin, static_cast<double>(c.v) * th);
            vMax = std::max(vMax, static_cast<double>(c.v) * th);
        }
        const sampling::TexelRange columns = sampling::texelRange(uMin, uMax, tw);
        const sampling::TexelRange rows = sampling::texelRange(vMin, vMax, th);
        // Bounds lie on texel centres, because a linear sample there takes no weight from the
        // neighbouring texel. With first 8 in a texture 64 wide, the left bound is 8.5 / 64 =
        // 0.1328.
        bounds[0] = (columns.first + 0.5f) / tw;
        bounds[1] = (rows.first + 0.5f) / th;
        bounds[2] = (columns.last + 0.5f) / tw;
        bounds[3] = (rows.last + 0.5f) / th;
        nearest = prefersNearest(quad, tw, th) ? 1.f : 0.f;
    }
    // The full check comes before the write, so the four vertices below fit in m_vertices. The
    // name and size change after the flush, which still needs the old ones.
    if (name != m_batchTexture || m_batchQuads == MAX_BATCH_QUADS) {
        flush();
        m_batchTexture = name;
        m_batchTextureSize = size;
    }
    Vertex* out = &m_vertices[m_batchQuads * 4];
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad.corners[i];
        Vertex& v = out[i];
        v.x = c.position.x;
        v.y = c.position.y;
        v.u = c.u;
        v.v = c.v;
        // The quad has one tint, repeated at its four corners so that interpolation leaves it
        // constant.
        v.color[0] = quad.color.r;
        v.color[1] = quad.color.g;
        v.color[2] = quad.color.b;
        v.color[3] = quad.color.a;
        std::memcpy(v.bounds, bounds, sizeof(bounds));
        v.nearest = nearest;
    }
    ++m_batchQuads;
    ++m_stats.quads;
}

// Sends the batch to GL and empties it. It relies on the program, buffers and enabled arrays that
// beginFrame set up.
void GlesRenderer::flush() {
    if (m_batchQuads == 0 || !isReady()) {
        m_batchQuads = 0;
        return;
    }
    const size_t bytes = m_batchQuads * 4 * sizeof(Vertex);
    // The buffer holds four full batches, so a fifth one in the same frame starts again at offset
    // 0.
    if (m_bufferOffset + bytes > BUFFER_QUADS * 4 * sizeof(Vertex)) {
        // A frame larger than the buffer: start it over on fresh storage.
        glBufferData(GL_ARRAY_BUFFER, BUFFER_QUADS * 4 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
        m_bufferOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m_bufferOffset),
                    static_cast<GLsizeiptr>(bytes), m_vertices.data());
    const auto at = [this](size_t field) {
        // The index buffer starts at vertex 0 for each batch, so the batch is selected by moving
        // the attribute pointers by m_bufferOffset.
        return reinterpret_cast<const void*>(m_bufferOffset + field);
    };
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(ATTR_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes, so a tint of 255 reaches the shader as 1.0.
    glVertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(Vertex, color)));
    glVertexAttribPointer(ATTR_BOUNDS, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, bounds)));
    glVertexAttribPointer(ATTR_NEAREST, 1, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Vertex, nearest)));
    if (m_boundTexture != m_batchTexture) {
        glBindTexture(GL_TEXTURE_2D, m_batchTexture);
        m_boundTexture = m_batchTexture;
        ++m_stats.textureBinds;
    }
    // Set for each draw, because batches with different textures share this one uniform.
    glUniform2f(m_textureSizeLocation, m_batchTextureSize.width, m_batchTextureSize.height);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_batchQuads * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++m_stats.drawCalls;
    m_stats.vertices += static_cast<unsigned int>(m_batchQuads * 4);
    m_bufferOffset += bytes;
    m_batchQuads = 0;
}

void GlesRenderer::pushScissor(const Rect& worldRect) {
    Rect r = worldRect;
    const bool finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
                        std::isfinite(r.size.width) && std::isfinite(r.size.height);
    // A bad rectangle is replaced by an empty one and still pushed, so the caller's matching
    // popScissor removes the right entry.
    if (!finite || r.size.width < 0 || r.size.height < 0) {
        log("GlesRenderer: bad scissor (%g, %g, %g, %g); nothing drawn inside it", r.origin.x,
            r.origin.y, r.size.width, r.size.height);
        r = Rect(0, 0, 0, 0);
    }
    // The waiting quads were added under the old scissor and must be drawn before it changes.
    flush();
    PixelRect px = toPixelRect(r);
    if (!m_scissorPixels.empty()) {
        const PixelRect& outer = m_scissorPixels.back();
        px.x0 = std::max(px.x0, outer.x0);
        px.y0 = std::max(px.y0, outer.y0);
        // Disjoint rectangles end up empty, not negative: an outer range of 0 to 100 and an inner
        // one of 150 to 200 give x0 = 150 and x1 = max(150, 100) = 150.
        px.x1 = std::max(px.x0, std::min(px.x1, outer.x1));
        px.y1 = std::max(px.y0, std::min(px.y1, outer.y1));
    }
    // currentScissor is read before the push, so this intersects with the enclosing scissor.
    m_scissors.push_back(currentScissor().intersection(r));
    m_scissorPixels.push_back(px);
    // Outside a frame GL is left untouched; beginFrame applies its own scissor.
    if (m_inFrame) applyScissor();
}

void GlesRenderer::popScissor() {
    if (m_scissors.empty()) {
        log("GlesRenderer: popScissor without a pushed scissor; ignored");
        return;
    }
    // Draws the quads added inside the scissor while it is still in force.
    flush();
    m_scissors.pop_back();
    m_scissorPixels.pop_back();
    if (m_inFrame) applyScissor();
}

// drawQuad culls against this rectangle, and with an empty stack it is the whole design area,
// matching the fallback in applyScissor.
Rect GlesRenderer::currentScissor() const {
    if (m_scissors.empty())
        return Rect(0, 0, m_target.designSize.width, m_target.designSize.height);
    return m_scissors.back();
}

}  // namespace pollen
