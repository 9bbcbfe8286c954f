#include "backend/headless/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backend/headless/SoftwareSpans.h"
#include "backend/headless/SoftwareSpansVector.h"
#include "core/Log.h"
#include "core/QuadSampling.h"
#include "core/Texture2D.h"
#include "core/TextureOpacity.h"

namespace pollen {

// [SECTION] pixel arithmetic
// [SECTION] shape setup: edges and texture maps
// [SECTION] SoftwareRenderer

namespace {

using namespace spans;

// ----------------------------------------------------------------------------------------------
// [SECTION] pixel arithmetic

constexpr int MAX_SIDE = 16384;
constexpr int LARGE_SIDE = 16;  ///< pixels

inline int clampToInt(double value, int lo, int hi) {
    if (!(value > lo)) return lo;  // also catches NaN
    if (value > hi) return hi;
    return static_cast<int>(value);
}

// ----------------------------------------------------------------------------------------------
// [SECTION] shape setup: edges and texture maps

struct PointD {
    double x = 0, y = 0;
};

/// A quad's corners in the order that walks its outline: BL, BR, TR, TL.
constexpr int OUTLINE_ORDER[4] = {0, 1, 3, 2};

/// One side of a convex shape: inside where a*x + b*y + c > 0, or == 0 on inclusive edges.
/// Endpoints are taken in a fixed order, so two shapes that share an edge compute exactly
/// opposite functions and every pixel centre on it goes to exactly one of them.
struct Edge {
    double a = 0, b = 0, c = 0;
    bool inclusive = false;

    bool insideAt(double rowC, int i) const {
        double f = a * (i + 0.5) + rowC;
        return f > 0 || (f == 0 && inclusive);
    }
};

bool makeEdge(const PointD& p, const PointD& q, double orientation, Edge& out) {
    bool swapped = q.x < p.x || (q.x == p.x && q.y < p.y);
    const PointD& c0 = swapped ? q : p;
    const PointD& c1 = swapped ? p : q;
    double a = c1.y - c0.y;
    double b = c0.x - c1.x;
    if (a == 0 && b == 0) return false;
    double c = -(a * c0.x + b * c0.y);
    double sign = (swapped ? 1.0 : -1.0) * (orientation > 0 ? 1.0 : -1.0);
    out.a = a * sign;
    out.b = b * sign;
    out.c = c * sign;
    // Left and top edges own the pixel centres that fall exactly on them.
    out.inclusive = out.a > 0 || (out.a == 0 && out.b > 0);
    return true;
}

/// Narrows [lo, hi) to the pixels of row `yc` inside the edge.
void clipSpan(const Edge& e, double yc, int& lo, int& hi) {
    if (lo >= hi) return;
    double rowC = e.b * yc + e.c;
    if (e.a == 0) {
        if (!(rowC > 0 || (rowC == 0 && e.inclusive))) hi = lo;
        return;
    }
    double cross = -rowC / e.a - 0.5;
    if (e.a > 0) {
        int k = clampToInt(std::ceil(cross), lo, hi);
        while (k > lo && e.insideAt(rowC, k - 1)) --k;
        while (k < hi && !e.insideAt(rowC, k)) ++k;
        lo = k;
    } else {
        int k = clampToInt(std::floor(cross) + 1.0, lo, hi);
        while (k < hi && e.insideAt(rowC, k)) ++k;
        while (k > lo && !e.insideAt(rowC, k - 1)) --k;
        hi = k;
    }
}

/// The index in [lo, hi) where the edge splits the row: pixels on the inside are [k, hi) when
/// a > 0 and [lo, k) when a < 0. Returns whether the inside is the right-hand part.
bool splitSpan(const Edge& e, double yc, int lo, int hi, int& k) {
    int l = lo, h = hi;
    clipSpan(e, yc, l, h);
    if (e.a > 0) {
        k = l;
        return true;
    }
    if (e.a < 0) {
        k = h;
        return false;
    }
    k = (l < h) ? lo : hi;  // the whole row on one side
    return true;
}

double orientationOf(const PointD* pts, int n) {
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const PointD& p = pts[i];
        const PointD& q = pts[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5;
}

/// Texture coordinates in texels as affine functions of the pixel position.
struct TexMap {
    double ua = 0, ub = 0, uc = 0;
    double va = 0, vb = 0, vc = 0;
};

bool makeTexMap(const PointD p[3], const double u[3], const double v[3], TexMap& out) {
    double e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
    double e2x = p[2].x - p[0].x, e2y = p[2].y - p[0].y;
    double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-9) return false;
    double inv = 1.0 / det;
    double sx = e2y * inv, sy = -e2x * inv;  // ds/dx, ds/dy
    double tx = -e1y * inv, ty = e1x * inv;  // dt/dx, dt/dy
    double du1 = u[1] - u[0], du2 = u[2] - u[0];
    double dv1 = v[1] - v[0], dv2 = v[2] - v[0];
    out.ua = du1 * sx + du2 * tx;
    out.ub = du1 * sy + du2 * ty;
    out.uc = u[0] - out.ua * p[0].x - out.ub * p[0].y;
    out.va = dv1 * sx + dv2 * tx;
    out.vb = dv1 * sy + dv2 * ty;
    out.vc = v[0] - out.va * p[0].x - out.vb * p[0].y;
    return true;
}

bool isWholeMagnification(const TexMap& m) {
    return sampling::isWholeMagnification(m.ua, m.ub, m.va, m.vb);
}

template <TintKind TINT>
SpanFn spanFor(bool bilinear, bool vector) {
#if POLLEN_HAVE_VECTOR_SPANS
    if (vector) return bilinear ? texturedSpanVector<true, TINT> : texturedSpanVector<false, TINT>;
#else
    (void)vector;
#endif
    return bilinear ? texturedSpan<true, TINT> : texturedSpan<false, TINT>;
}

SpanFn chooseSpan(TintKind kind, bool bilinear, bool vector) {
    switch (kind) {
        case TintKind::TINT_NONE:
            return spanFor<TintKind::TINT_NONE>(bilinear, vector);
        case TintKind::TINT_ALPHA:
            return spanFor<TintKind::TINT_ALPHA>(bilinear, vector);
        case TintKind::TINT_COLOR:
            break;
    }
    return spanFor<TintKind::TINT_COLOR>(bilinear, vector);
}

ConstantSpanFn chooseConstantSpan(bool vector) {
#if POLLEN_HAVE_VECTOR_SPANS
    if (vector) return constantSpanVector;
#else
    (void)vector;
#endif
    return constantSpan;
}

/// Whether every texel the sampler may read equals the first (`texel`): the quad then shows
/// one colour, whatever its filtering, as a stretched plain piece of a nine-slice panel does.
bool oneTexelEverywhere(const Sampler& s, uint32_t& texel) {
    texel = s.texel(s.tx0, s.ty0);
    const int columns = s.tx1 - s.tx0 + 1;
    for (int y = s.ty0; y <= s.ty1; ++y) {
        const uint8_t* row = s.pixels + (static_cast<size_t>(y) * s.width + s.tx0) * 4;
        for (int x = 0; x < columns; ++x) {
            if (loadWord(row + x * 4) != texel) return false;
        }
    }
    return true;
}

/// floor(n / d) and ceil(n / d) for d > 0.
inline int64_t floorDiv(int64_t n, int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline int64_t ceilDiv(int64_t n, int64_t d) {
    return -floorDiv(-n, d);
}

inline int64_t toFixed(double texels) {
    // Far outside any picture; keeps the fixed-point steps from overflowing.
    const double scaled = std::max(-1e9, std::min(1e9, texels)) * FIXED_ONE;
    // Rounded half away from zero, as llround does, without the library call: the part
    // after the point comes off exactly.
    const int64_t whole = static_cast<int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// [SECTION] SoftwareRenderer

namespace {
/// Points × zoom in whole pixels; 0 (refused later) when not a sensible number.
int pixelsFor(float points, float zoom) {
    double px = std::round(static_cast<double>(points) * zoom);
    return (px >= 1.0 && px <= MAX_SIDE) ? static_cast<int>(px) : 0;
}
}  // namespace

SoftwareRenderer::SoftwareRenderer(const Size& designSize, float zoom)
    : SoftwareRenderer(pixelsFor(designSize.width, zoom), pixelsFor(designSize.height, zoom),
                       designSize) {}

SoftwareRenderer::SoftwareRenderer(int pixelsWide, int pixelsHigh, const Size& designSize) {
    bool goodPixels =
        pixelsWide > 0 && pixelsHigh > 0 && pixelsWide <= MAX_SIDE && pixelsHigh <= MAX_SIDE;
    bool goodDesign = designSize.width > 0 && designSize.height > 0 &&
                      std::isfinite(designSize.width) && std::isfinite(designSize.height);
    if (!goodPixels || !goodDesign) {
        log("SoftwareRenderer: bad size %dx%d pixels for %gx%g points; using 1x1", pixelsWide,
            pixelsHigh, designSize.width, designSize.height);
        pixelsWide = pixelsHigh = 1;
    }
    m_width = pixelsWide;
    m_height = pixelsHigh;
    m_designSize = goodDesign ? designSize : Size(1.f, 1.f);
    m_scaleX = m_width / m_designSize.width;
    m_scaleY = m_height / m_designSize.height;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    m_fullRect = {0, 0, m_width, m_height};
    m_covers.resize(static_cast<size_t>(m_height) * COVERS_PER_ROW);
    m_coverCounts.assign(static_cast<size_t>(m_height), 0);
}

SoftwareRenderer::~SoftwareRenderer() {
    dropPending();
}

std::unique_ptr<OffscreenRenderer> SoftwareRenderer::createOffscreen(int w, int h,
                                                                     Size designSize) {
    return std::make_unique<SoftwareRenderer>(w, h, designSize);
}

bool SoftwareRenderer::hasVectorSpans() const {
#if POLLEN_HAVE_VECTOR_SPANS
    return m_vectorSpans;
#else
    return false;
#endif
}

void SoftwareRenderer::beginFrame(const Color4B& clear) {
    if (!m_scissorRects.empty()) {
        log("SoftwareRenderer: %zu scissor(s) left pushed at the start of a frame",
            m_scissorRects.size());
        m_scissorRects.clear();
        m_scissorPixels.clear();
    }
    // Whatever waits would be cleared away.
    dropPending();
    m_quadsDrawn = 0;
    m_quadsSkipped = 0;
    m_pixelsHidden = 0;
    const uint8_t px[4] = {clear.r, clear.g, clear.b, clear.a};
    uint8_t* dst = m_pixels.data();
    const size_t count = static_cast<size_t>(m_width) * m_height;
    size_t i = 0;
#if POLLEN_HAVE_VECTOR_SPANS
    const simd::Pixels4 four = simd::splatWord(loadWord(px));
    for (; i + 4 <= count; i += 4) simd::store4(dst + i * 4, four);
#endif
    for (; i < count; ++i) std::memcpy(dst + i * 4, px, 4);
}

void SoftwareRenderer::endFrame() {
    flush();
    if (!m_scissorRects.empty()) {
        log("SoftwareRenderer: %zu scissor(s) left pushed at the end of a frame",
            m_scissorRects.size());
        m_scissorRects.clear();
        m_scissorPixels.clear();
    }
}

void SoftwareRenderer::logBadInputOnce(const char* what) {
    if (m_loggedBadInput) return;
    m_loggedBadInput = true;
    log("SoftwareRenderer: %s; skipped (further ones are skipped silently)", what);
}

SoftwareRenderer::PixelRect SoftwareRenderer::toPixelRect(const Rect& r) const {
    // Scissor edges snap to whole pixels, as a hardware scissor does.
    auto snap = [](double v, int limit) { return clampToInt(std::round(v), 0, limit); };
    PixelRect p;
    p.x0 = snap(static_cast<double>(r.getMinX()) * m_scaleX, m_width);
    p.x1 = snap(static_cast<double>(r.getMaxX()) * m_scaleX, m_width);
    p.y0 = snap((m_designSize.height - static_cast<double>(r.getMaxY())) * m_scaleY, m_height);
    p.y1 = snap((m_designSize.height - static_cast<double>(r.getMinY())) * m_scaleY, m_height);
    if (p.x1 < p.x0) p.x1 = p.x0;
    if (p.y1 < p.y0) p.y1 = p.y0;
    return p;
}

const SoftwareRenderer::PixelRect& SoftwareRenderer::clip() const {
    return m_scissorPixels.empty() ? m_fullRect : m_scissorPixels.back();
}

void SoftwareRenderer::pushScissor(const Rect& worldRect) {
    Rect r = worldRect;
    bool finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
                  std::isfinite(r.size.width) && std::isfinite(r.size.height);
    if (!finite || r.size.width < 0 || r.size.height < 0) {
        log("SoftwareRenderer: bad scissor (%g, %g, %g, %g); nothing drawn inside it", r.origin.x,
            r.origin.y, r.size.width, r.size.height);
        r = Rect(0, 0, 0, 0);
    }
    Rect world = currentScissor().intersection(r);
    PixelRect px = toPixelRect(r);
    const PixelRect& outer = clip();
    px.x0 = std::max(px.x0, outer.x0);
    px.y0 = std::max(px.y0, outer.y0);
    px.x1 = std::max(px.x0, std::min(px.x1, outer.x1));
    px.y1 = std::max(px.y0, std::min(px.y1, outer.y1));
    m_scissorRects.push_back(world);
    m_scissorPixels.push_back(px);
}

void SoftwareRenderer::popScissor() {
    if (m_scissorRects.empty()) {
        log("SoftwareRenderer: popScissor without a pushed scissor; ignored");
        return;
    }
    m_scissorRects.pop_back();
    m_scissorPixels.pop_back();
}

Rect SoftwareRenderer::currentScissor() const {
    if (m_scissorRects.empty()) return Rect(0, 0, m_designSize.width, m_designSize.height);
    return m_scissorRects.back();
}

Vec2 SoftwareRenderer::pointToPixel(const Vec2& p) const {
    return {p.x * m_scaleX, (m_designSize.height - p.y) * m_scaleY};
}

void SoftwareRenderer::setOcclusion(bool on) {
    flush();
    m_occlusion = on;
}

const std::vector<uint8_t>& SoftwareRenderer::getPixels() const {
    // A read finishes what waits; the pixels are the same as if each quad had been drawn at once.
    const_cast<SoftwareRenderer*>(this)->flush();
    return m_pixels;
}

Color4B SoftwareRenderer::getPixel(int x, int y) const {
    const_cast<SoftwareRenderer*>(this)->flush();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SoftwareRenderer::getPixelAtPoint(const Vec2& designPoint) const {
    Vec2 px = pointToPixel(designPoint);
    return getPixel(static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)));
}

/// A quad's corners in pixel space and the pixel rows and columns it can reach within the clip.
struct SoftwareRenderer::QuadOutline {
    PointD pts[4];  ///< walked around the outline: BL, BR, TR, TL
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Edge edges[4];
    int edgeCount = 0;
};

/// What of a quad hides what was drawn under it.
enum class Hides { NOTHING, EVERY_PIXEL, OPAQUE_TEXELS };

/// How each pixel inside the outline gets its colour.
struct SoftwareRenderer::QuadPaint {
    Sampler sampler;
    TexMap maps[2];
    bool split = false;  ///< two triangles along the BR-TL diagonal
    Edge diagonal;
    SpanFn spanFn = nullptr;
    int64_t steps[2][2] = {};  ///< per map: u and v steps along a row, fixed point
    Tint tint;
    bool filtered = false;  ///< bilinear: each pixel reads four texels, else its nearest one
    bool constant = false;  ///< one colour everywhere: constantSource
    uint64_t constantSource = 0;
};

bool SoftwareRenderer::outlineQuad(const Quad& quad, const PixelRect& box, QuadOutline& out) {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad.corners[OUTLINE_ORDER[i]];
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y) || !std::isfinite(c.u) ||
            !std::isfinite(c.v)) {
            logBadInputOnce("a quad with a corner that is not a number");
            return false;
        }
        out.pts[i].x = static_cast<double>(c.position.x) * m_scaleX;
        out.pts[i].y = (static_cast<double>(m_designSize.height) - c.position.y) * m_scaleY;
        minX = std::min(minX, out.pts[i].x);
        maxX = std::max(maxX, out.pts[i].x);
        minY = std::min(minY, out.pts[i].y);
        maxY = std::max(maxY, out.pts[i].y);
    }
    // Pixel centres (i + 0.5) that the bounding box can reach, within the clip.
    out.x0 = clampToInt(std::ceil(minX - 0.5), box.x0, box.x1);
    out.x1 = clampToInt(std::floor(maxX - 0.5) + 1.0, box.x0, box.x1);
    out.y0 = clampToInt(std::ceil(minY - 0.5), box.y0, box.y1);
    out.y1 = clampToInt(std::floor(maxY - 0.5) + 1.0, box.y0, box.y1);
    if (out.x0 >= out.x1 || out.y0 >= out.y1) return false;
    const double area = orientationOf(out.pts, 4);
    if (std::fabs(area) < 1e-9) return false;
    out.edgeCount = 0;
    for (int i = 0; i < 4; ++i) {
        if (makeEdge(out.pts[i], out.pts[(i + 1) % 4], area, out.edges[out.edgeCount]))
            ++out.edgeCount;
    }
    return true;
}

bool SoftwareRenderer::paintTexture(const Texture2D& texture, const Quad& quad,
                                    const QuadOutline& outline, QuadPaint& paint) {
    const int tw = texture.getPixelsWide(), th = texture.getPixelsHigh();
    const std::vector<uint8_t>& px = texture.getPixels();
    if (tw <= 0 || th <= 0 || px.size() < static_cast<size_t>(tw) * th * 4) {
        logBadInputOnce("a texture without pixels");
        return false;
    }
    Sampler& sampler = paint.sampler;
    sampler.pixels = px.data();
    sampler.width = tw;
    double u[4], v[4];
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& c = quad.corners[OUTLINE_ORDER[i]];
        u[i] = static_cast<double>(c.u) * tw;
        v[i] = static_cast<double>(c.v) * th;
        uMin = std::min(uMin, u[i]);
        uMax = std::max(uMax, u[i]);
        vMin = std::min(vMin, v[i]);
        vMax = std::max(vMax, v[i]);
    }
    // Reads stay inside the quad's own frame, so atlas neighbours never bleed in.
    const sampling::TexelRange columns = sampling::texelRange(uMin, uMax, tw);
    const sampling::TexelRange rows = sampling::texelRange(vMin, vMax, th);
    sampler.tx0 = columns.first;
    sampler.tx1 = columns.last;
    sampler.ty0 = rows.first;
    sampler.ty1 = rows.last;

    // Triangles BL-BR-TL and TR-TL-BR (outline indices 0,1,3 and 2,3,1).
    const PointD* pts = outline.pts;
    PointD t1[3] = {pts[0], pts[1], pts[3]};
    double u1[3] = {u[0], u[1], u[3]}, v1[3] = {v[0], v[1], v[3]};
    PointD t2[3] = {pts[2], pts[3], pts[1]};
    double u2[3] = {u[2], u[3], u[1]}, v2[3] = {v[2], v[3], v[1]};
    const bool ok1 = makeTexMap(t1, u1, v1, paint.maps[0]);
    const bool ok2 = makeTexMap(t2, u2, v2, paint.maps[1]);
    if (!ok1 && !ok2) return false;
    if (!ok1) paint.maps[0] = paint.maps[1];
    if (!ok2) paint.maps[1] = paint.maps[0];
    // Quads from nodes are parallelograms with one affine map; anything else is drawn as
    // two triangles split along the BR-TL diagonal.
    auto near = [](double a, double b, double tol) { return std::fabs(a - b) <= tol; };
    const bool parallelogram = near(pts[2].x, pts[1].x + pts[3].x - pts[0].x, 0.01) &&
                               near(pts[2].y, pts[1].y + pts[3].y - pts[0].y, 0.01) &&
                               near(u[2], u[1] + u[3] - u[0], 0.01) &&
                               near(v[2], v[1] + v[3] - v[0], 0.01);
    if (!parallelogram && ok1 && ok2) {
        paint.split = makeEdge(pts[1], pts[3], orientationOf(t1, 3), paint.diagonal);
    }

    const Color4B& c = quad.color;
    paint.tint = {c.r, c.g, c.b, c.a};
    const bool white = c.r == 255 && c.g == 255 && c.b == 255;
    bool bilinear = m_filter == Filter::FILTER_BILINEAR;
    if (m_filter == Filter::FILTER_AUTO)
        bilinear = !(paint.split ? false : isWholeMagnification(paint.maps[0]));
    const TintKind kind = white && c.a == 255 ? TintKind::TINT_NONE
                          : white             ? TintKind::TINT_ALPHA
                                              : TintKind::TINT_COLOR;
    paint.spanFn = chooseSpan(kind, bilinear, m_vectorSpans);
    paint.filtered = bilinear;

    // Worth a look only where the picture is much smaller than its place on screen.
    const int64_t texels =
        static_cast<int64_t>(sampler.tx1 - sampler.tx0 + 1) * (sampler.ty1 - sampler.ty0 + 1);
    const int64_t pixels =
        static_cast<int64_t>(outline.x1 - outline.x0) * (outline.y1 - outline.y0);
    uint32_t texel = 0;
    if (m_plainPictureShortcut && texels * 4 <= pixels && oneTexelEverywhere(sampler, texel)) {
        paint.constant = true;
        paint.constantSource = applyTint(premultiplied(texel), kind, paint.tint);
    }
    return true;
}

struct SoftwareRenderer::PendingQuad {
    QuadOutline outline;
    QuadPaint paint;
    const Texture2D* texture = nullptr;  ///< held until drawn
    Hides hides = Hides::NOTHING;
    /// The pixels the quads before this one may draw: its covers matter only there.
    PixelRect under;
    size_t spanBegin = 0, spanEnd = 0;
};

template <typename Piece>
void SoftwareRenderer::forEachPiece(const QuadOutline& outline, const QuadPaint& paint,
                                    Piece&& piece) const {
    // Each edge narrows a row to the pixels on its inside, which do not depend on the order of
    // the edges; an upright edge (b == 0) cuts every row at the same place, so its cut is found
    // once.
    int columnsLo = outline.x0, columnsHi = outline.x1;
    Edge rowEdges[4];
    int rowEdgeCount = 0;
    for (int e = 0; e < outline.edgeCount; ++e) {
        const Edge& edge = outline.edges[e];
        if (edge.b == 0 && edge.a != 0) {
            clipSpan(edge, 0.5, columnsLo, columnsHi);
        } else {
            rowEdges[rowEdgeCount++] = edge;
        }
    }
    if (columnsLo >= columnsHi) return;

    for (int j = outline.y0; j < outline.y1; ++j) {
        const double yc = j + 0.5;
        int lo = columnsLo, hi = columnsHi;
        for (int e = 0; e < rowEdgeCount && lo < hi; ++e) clipSpan(rowEdges[e], yc, lo, hi);
        if (lo >= hi) continue;
        if (!paint.split) {
            piece(j, yc, lo, hi, 0);
            continue;
        }
        int k = lo;
        const bool firstOnRight = splitSpan(paint.diagonal, yc, lo, hi, k);
        if (firstOnRight) {
            if (lo < k) piece(j, yc, lo, k, 1);
            if (k < hi) piece(j, yc, k, hi, 0);
        } else {
            if (lo < k) piece(j, yc, lo, k, 0);
            if (k < hi) piece(j, yc, k, hi, 1);
        }
    }
}

void SoftwareRenderer::drawSpan(const QuadPaint& paint, const PendingSpan& span) {
    uint8_t* dst = m_pixels.data() + static_cast<size_t>(span.row) * m_width * 4 +
                   static_cast<size_t>(span.lo) * 4;
    const int count = span.hi - span.lo;
    if (paint.constant) {
        chooseConstantSpan(m_vectorSpans)(dst, count, paint.constantSource);
        return;
    }
    // The piece's first pixel fixes where sampling starts; a span that begins further in steps
    // on from there, so it samples exactly as the whole piece would.
    const TexMap& m = paint.maps[span.map];
    const double xc = span.base + 0.5, yc = span.row + 0.5;
    const int64_t du = paint.steps[span.map][0], dv = paint.steps[span.map][1];
    const int64_t skipped = span.lo - span.base;
    const int64_t u = toFixed(m.ua * xc + m.ub * yc + m.uc) + skipped * du;
    const int64_t v = toFixed(m.va * xc + m.vb * yc + m.vc) + skipped * dv;
    paint.spanFn(dst, count, u, v, du, dv, paint.sampler, paint.tint);
}

void SoftwareRenderer::fillOutline(const QuadOutline& outline, const QuadPaint& paint) {
    forEachPiece(outline, paint, [&](int j, double, int lo, int hi, int map) {
        drawSpan(paint, PendingSpan{j, lo, hi, lo, map});
    });
}

void SoftwareRenderer::addCover(int row, int x0, int x1) {
    // Narrow strips hide little and would crowd out wide ones.
    constexpr int NARROWEST = 8;
    if (x1 - x0 < NARROWEST) return;
    Cover* covers = &m_covers[static_cast<size_t>(row) * COVERS_PER_ROW];
    const int count = m_coverCounts[row];
    Cover merged[COVERS_PER_ROW + 1];
    int n = 0;
    bool placed = false;
    for (int i = 0; i < count; ++i) {
        const Cover& c = covers[i];
        if (c.x1 < x0) {
            merged[n++] = c;
        } else if (c.x0 > x1) {
            if (!placed) merged[n++] = {x0, x1};
            placed = true;
            merged[n++] = c;
        } else {
            x0 = std::min(x0, c.x0);
            x1 = std::max(x1, c.x1);
        }
    }
    if (!placed) merged[n++] = {x0, x1};
    if (n > COVERS_PER_ROW) {
        // Forgetting a cover only draws pixels that are painted over later.
        int narrowest = 0;
        for (int i = 1; i < n; ++i) {
            if (merged[i].x1 - merged[i].x0 < merged[narrowest].x1 - merged[narrowest].x0)
                narrowest = i;
        }
        std::copy(merged + narrowest + 1, merged + n, merged + narrowest);
        --n;
    }
    std::copy(merged, merged + n, covers);
    m_coverCounts[row] = static_cast<uint8_t>(n);
}

void SoftwareRenderer::coverOpaque(const PendingQuad& quad, int row, double yc, int lo, int hi,
                                   int map) {
    if (quad.hides == Hides::EVERY_PIXEL) {
        addCover(row, lo, hi);
        return;
    }
    const QuadPaint& paint = quad.paint;
    const int64_t du = paint.steps[map][0];
    if (paint.steps[map][1] != 0) return;  // texel rows change along the row: not worth it
    const Sampler& s = paint.sampler;
    const TexMap& m = paint.maps[map];
    const double xc = lo + 0.5;
    const int64_t u0 = toFixed(m.ua * xc + m.ub * yc + m.uc);
    const int64_t v = toFixed(m.va * xc + m.vb * yc + m.vc);
    // A filtered sample at (u, v) reads the texel rows and columns around (u - half,
    // v - half) and the next ones, a nearest sample the texel at (u, v) alone, clamped to the
    // frame. A pixel hides what is under it when every texel it reads is opaque.
    const int64_t half = paint.filtered ? FIXED_ONE / 2 : 0;
    const int reach = paint.filtered ? 1 : 0;
    const int64_t top = (v - half) >> 16;
    const int r0 = clampTexel(top, s.ty0, s.ty1), r1 = clampTexel(top + reach, s.ty0, s.ty1);
    // Rows of an upright quad that read the same texel rows hide the same pixels.
    OpaqueRowCache& cache = m_opaqueRowCache;
    if (cache.quad == &quad && cache.r0 == r0 && cache.r1 == r1 && cache.lo == lo &&
        cache.hi == hi && cache.u0 == u0 && cache.map == map) {
        for (int i = 0; i < cache.count; ++i) addCover(row, cache.covers[i].x0, cache.covers[i].x1);
        return;
    }
    cache.quad = &quad;
    cache.r0 = r0;
    cache.r1 = r1;
    cache.lo = lo;
    cache.hi = hi;
    cache.map = map;
    cache.u0 = u0;
    cache.count = 0;
    // An atlas row holds the runs of many pictures: start at the frame's first column.
    const auto firstInFrame = [&s](const TextureOpacity::Run* begin,
                                   const TextureOpacity::Run* end) {
        return std::lower_bound(begin, end, s.tx0,
                                [](const TextureOpacity::Run& run, int x) { return run.end <= x; });
    };
    const TextureOpacity& opacity = quad.texture->getOpacity();
    const TextureOpacity::Run* aEnd = opacity.rowEnd(r0);
    const TextureOpacity::Run* bEnd = opacity.rowEnd(r1);
    const TextureOpacity::Run* a = firstInFrame(opacity.rowBegin(r0), aEnd);
    const TextureOpacity::Run* b = firstInFrame(opacity.rowBegin(r1), bEnd);
    const int count = hi - lo;
    const bool oneRow = r0 == r1;
    while (a != aEnd && a->begin <= s.tx1 && (oneRow || (b != bEnd && b->begin <= s.tx1))) {
        // Texels [begin, end) are opaque in both rows.
        int begin = std::max(a->begin, s.tx0), end = std::min(a->end, s.tx1 + 1);
        if (oneRow) {
            ++a;
        } else {
            begin = std::max(begin, b->begin);
            end = std::min(end, b->end);
            if (a->end < b->end) {
                ++a;
            } else {
                ++b;
            }
        }
        if (begin >= end) continue;
        // Pixel lo + k reads the columns from (u - half) >> 16 to `reach` further, where
        // u = u0 + k * du. Columns at the frame's edges need no bound.
        const bool lowerBound = begin > s.tx0, upperBound = end - 1 < s.tx1;
        const int64_t lowest = (static_cast<int64_t>(begin) << 16) + half;
        const int64_t highest = (static_cast<int64_t>(end - reach) << 16) + half;
        int64_t k0 = 0, k1 = count;  // lowest <= u < highest for k in [k0, k1)
        if (du > 0) {
            if (lowerBound) k0 = ceilDiv(lowest - u0, du);
            if (upperBound) k1 = ceilDiv(highest - u0, du);
        } else if (du < 0) {
            if (lowerBound) k1 = floorDiv(u0 - lowest, -du) + 1;
            if (upperBound) k0 = floorDiv(u0 - highest, -du) + 1;
        } else if ((lowerBound && u0 < lowest) || (upperBound && u0 >= highest)) {
            continue;
        }
        k0 = std::max<int64_t>(k0, 0);
        k1 = std::min<int64_t>(k1, count);
        if (k0 >= k1) continue;
        const Cover cover{lo + static_cast<int>(k0), lo + static_cast<int>(k1)};
        addCover(row, cover.x0, cover.x1);
        if (cache.count < OpaqueRowCache::MOST) {
            cache.covers[cache.count++] = cover;
        } else {
            cache.quad = nullptr;  // too many to keep
        }
    }
}

void SoftwareRenderer::hidePending(PendingQuad& quad) {
    quad.spanBegin = m_spans.size();
    const PixelRect& under = quad.under;
    const bool addsCovers = quad.hides != Hides::NOTHING && !under.empty();
    forEachPiece(quad.outline, quad.paint, [&](int j, double yc, int lo, int hi, int map) {
        const Cover* covers = &m_covers[static_cast<size_t>(j) * COVERS_PER_ROW];
        const int count = m_coverCounts[j];
        const size_t spansBefore = m_spans.size();
        int x = lo;
        for (int i = 0; i < count && x < hi; ++i) {
            const Cover& c = covers[i];
            if (c.x1 <= x) continue;
            if (c.x0 >= hi) break;
            if (c.x0 > x) m_spans.push_back({j, x, c.x0, lo, map});
            m_pixelsHidden += static_cast<uint64_t>(std::min(c.x1, hi) - std::max(c.x0, x));
            x = c.x1;
        }
        if (x < hi) m_spans.push_back({j, x, hi, lo, map});
        // A piece hidden whole adds nothing to what already covers it.
        const bool seen = m_spans.size() != spansBefore;
        if (addsCovers && seen && j >= under.y0 && j < under.y1 && lo < under.x1 && hi > under.x0)
            coverOpaque(quad, j, yc, lo, hi, map);
    });
    quad.spanEnd = m_spans.size();
}

void SoftwareRenderer::flush() {
    if (m_pending.empty()) return;
    m_opaqueRowCache.quad = nullptr;
    // Last to first, each quad keeps the pixels that no later opaque one paints; then first
    // to last, each draws what it kept.
    m_spans.clear();
    std::fill(m_coverCounts.begin(), m_coverCounts.end(), 0);
    PixelRect under{m_width, m_height, 0, 0};  // nothing yet
    for (PendingQuad& quad : m_pending) {
        quad.under = under;
        const QuadOutline& o = quad.outline;
        under = {std::min(under.x0, o.x0), std::min(under.y0, o.y0), std::max(under.x1, o.x1),
                 std::max(under.y1, o.y1)};
    }
    for (size_t i = m_pending.size(); i-- > 0;) hidePending(m_pending[i]);
    for (const PendingQuad& quad : m_pending) {
        for (size_t s = quad.spanBegin; s < quad.spanEnd; ++s) drawSpan(quad.paint, m_spans[s]);
    }
    dropPending();
}

void SoftwareRenderer::dropPending() {
    for (PendingQuad& quad : m_pending) {
        if (quad.texture) const_cast<Texture2D*>(quad.texture)->release();
    }
    m_pending.clear();
}

void SoftwareRenderer::drawQuad(const Texture2D* texture, const Quad& quad) {
    const PixelRect& box = clip();
    QuadOutline outline;
    QuadPaint paint;
    if (box.empty() || quad.color.a == 0 || !outlineQuad(quad, box, outline)) {
        ++m_quadsSkipped;
        return;
    }
    if (texture) {
        if (!paintTexture(*texture, quad, outline, paint)) {
            ++m_quadsSkipped;
            return;
        }
    } else {
        // Solid quads draw their colour.
        paint.constant = true;
        paint.constantSource = solidSource(quad.color);
    }
    for (int map = 0; map < 2; ++map) {
        paint.steps[map][0] = toFixed(paint.maps[map].ua);
        paint.steps[map][1] = toFixed(paint.maps[map].va);
    }
    ++m_quadsDrawn;
    if (!m_occlusion) {
        fillOutline(outline, paint);
        return;
    }
    m_pending.emplace_back();
    PendingQuad& pending = m_pending.back();
    pending.outline = outline;
    pending.paint = paint;
    // Small quads (letters, icons) hide too little to pay for working out what they hide.
    const bool large =
        outline.x1 - outline.x0 >= LARGE_SIDE && outline.y1 - outline.y0 >= LARGE_SIDE;
    if (!large) {
        pending.hides = Hides::NOTHING;
    } else if (paint.constant) {
        pending.hides = (paint.constantSource >> 48) >= 255 ? Hides::EVERY_PIXEL : Hides::NOTHING;
    } else {
        pending.hides = paint.tint.a == 255 ? Hides::OPAQUE_TEXELS : Hides::NOTHING;
    }
    if (texture) {
        pending.texture = texture;
        const_cast<Texture2D*>(texture)->retain();
    }
}

}  // namespace pollen
