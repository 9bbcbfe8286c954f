#pragma once
/// Draws into an RGBA8 pixel buffer in memory (straight alpha, rows from the top): the
/// headless backend's renderer for screenshots and off-screen targets. Design points map to
/// pixels by a scale per axis, design origin bottom left, pixel origin top left.
///
/// Quads wait until the frame ends or its pixels are read: drawn then, each skips the pixels
/// that a later quad covers with opaque texels, which gives the same bytes as drawing every
/// quad whole, in order.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/RenderTexture.h"
#include "core/Renderer.h"
#include "core/Types.h"

namespace pollen {

class Texture2D;

class SoftwareRenderer : public OffscreenRenderer {
public:
    /// Auto filters pictures that are scaled down, rotated or scaled by fractions and samples
    /// the nearest texel where each texel covers whole pixels (the same look, far cheaper).
    enum class Filter { FILTER_AUTO, FILTER_NEAREST, FILTER_BILINEAR };

    /// A buffer of (design size × zoom) pixels, rounded.
    SoftwareRenderer(const Size& designSize, float zoom);
    /// A buffer of exactly w × h pixels showing `designSize` points (stretched if need be).
    SoftwareRenderer(int pixelsWide, int pixelsHigh, const Size& designSize);

    /// The factory that RenderTexture uses.
    static std::unique_ptr<OffscreenRenderer> createOffscreen(int w, int h, Size designSize);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // --- Renderer -------------------------------------------------------------------------
    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawQuad(const Texture2D* texture, const Quad& quad) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    Rect currentScissor() const override;

    // --- Result ---------------------------------------------------------------------------
    int getPixelsWide() const override { return m_width; }
    int getPixelsHigh() const override { return m_height; }
    const std::vector<uint8_t>& getPixels() const override;
    /// Pixel (x, y) from the top left; transparent black outside the buffer.
    Color4B getPixel(int x, int y) const;
    /// The pixel that covers a design point.
    Color4B getPixelAtPoint(const Vec2& designPoint) const;
    /// A design point in pixel coordinates (top left origin, not rounded).
    Vec2 pointToPixel(const Vec2& designPoint) const;

    const Size& getDesignSize() const { return m_designSize; }
    void setFilter(Filter filter) { m_filter = filter; }
    Filter getFilter() const { return m_filter; }
    /// Spans four pixels at a time where the processor has the instructions (the default).
    /// Off, the scalar steps draw exactly the same pixels, more slowly.
    void setVectorSpans(bool on) { m_vectorSpans = on; }
    bool hasVectorSpans() const;
    /// A picture that shows one colour wherever a quad reads it (a stretched plain piece of a
    /// panel) is drawn as a solid of that colour (the default). Off, it is sampled like any
    /// other: exactly the same pixels, more slowly.
    void setPlainPictureShortcut(bool on) { m_plainPictureShortcut = on; }
    /// Skipping what later opaque quads hide (the default). Off, every quad is drawn whole
    /// as it arrives: exactly the same pixels, more slowly.
    void setOcclusion(bool on);

    /// Quads drawn and quads skipped (outside the clip, invisible or bad) since beginFrame.
    unsigned int getQuadsDrawn() const { return m_quadsDrawn; }
    unsigned int getQuadsSkipped() const { return m_quadsSkipped; }
    /// Pixels of drawn quads left out because a later quad hid them, since beginFrame.
    uint64_t getPixelsHidden() const { return m_pixelsHidden; }

private:
    /// Pixels whose centres lie in [x0, x1) × [y0, y1).
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };

    struct QuadOutline;
    struct QuadPaint;
    struct PendingQuad;
    /// A piece of a quad's row still to draw: pixels [lo, hi) of `row`, sampled as the row's
    /// piece that starts at `base` would sample them.
    struct PendingSpan {
        int32_t row, lo, hi, base;
        int32_t map;
    };
    /// Pixels [x0, x1) of a row that later opaque quads paint.
    struct Cover {
        int32_t x0, x1;
    };
    static constexpr int COVERS_PER_ROW = 8;
    /// The opaque pixels found for the last row a quad covered, and what they depend on.
    struct OpaqueRowCache {
        static constexpr int MOST = 8;
        const PendingQuad* quad = nullptr;
        int r0 = 0, r1 = 0, lo = 0, hi = 0, map = 0;
        int64_t u0 = 0;
        int count = 0;
        Cover covers[MOST];
    };

    PixelRect toPixelRect(const Rect& worldRect) const;
    const PixelRect& clip() const;
    void logBadInputOnce(const char* what);
    /// False (nothing to draw) for a quad outside the clip, without area or not a number.
    bool outlineQuad(const Quad& quad, const PixelRect& box, QuadOutline& out);
    /// False for a texture without pixels or a picture squashed to nothing.
    bool paintTexture(const Texture2D& texture, const Quad& quad, const QuadOutline& outline,
                      QuadPaint& paint);
    /// Calls `piece(row, yc, lo, hi, map)` for each run of pixels inside the outline.
    template <typename Piece>
    void forEachPiece(const QuadOutline& outline, const QuadPaint& paint, Piece&& piece) const;
    void fillOutline(const QuadOutline& outline, const QuadPaint& paint);
    void drawSpan(const QuadPaint& paint, const PendingSpan& span);
    /// Draws the waiting quads, each without what later ones hide.
    void flush();
    void dropPending();
    void hidePending(PendingQuad& quad);
    /// Adds the pixels of [lo, hi) in `row` where the quad paints opaque texels to the cover.
    void coverOpaque(const PendingQuad& quad, int row, double yc, int lo, int hi, int map);
    void addCover(int row, int x0, int x1);

    int m_width = 0;
    int m_height = 0;
    Size m_designSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    Filter m_filter = Filter::FILTER_AUTO;
    bool m_vectorSpans = true;
    bool m_plainPictureShortcut = true;
    bool m_occlusion = true;
    std::vector<uint8_t> m_pixels;

    std::vector<PendingQuad> m_pending;
    std::vector<PendingSpan> m_spans;
    std::vector<Cover> m_covers;         ///< COVERS_PER_ROW per row, sorted, apart
    std::vector<uint8_t> m_coverCounts;  ///< per row
    OpaqueRowCache m_opaqueRowCache;

    std::vector<Rect> m_scissorRects;        ///< intersected, world space
    std::vector<PixelRect> m_scissorPixels;  ///< the same, in pixels
    PixelRect m_fullRect;

    unsigned int m_quadsDrawn = 0;
    unsigned int m_quadsSkipped = 0;
    uint64_t m_pixelsHidden = 0;
    bool m_loggedBadInput = false;
};

}  // namespace pollen
