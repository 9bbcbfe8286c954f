#pragma once
/// The floor a software frame is measured against: every quad's pixel box (its bounding box in
/// pixels, inside the clip, as the software renderer finds it) copied row by row from its
/// texture, starting at the quad's first texel; solid quads fill their box. Nothing is
/// sampled, blended or filtered, so no renderer that writes each covered pixel once can do
/// better. Header-only: each benchmark file is an executable of its own.
///
/// FrameRecorder passes a frame to the software renderer, timing its drawing alone (not the
/// walk over the tree), and keeps the frame's quads so that CopyFloor can copy them after it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Renderer.h"
#include "core/Texture2D.h"

namespace bench {

/// One call of a frame, as the renderer got it.
struct FrameCall {
    enum Kind { BEGIN, QUAD, PUSH_SCISSOR, POP_SCISSOR } kind = QUAD;
    const pollen::Texture2D* texture = nullptr;
    pollen::Quad quad;
    pollen::Rect rect;
    pollen::Color4B clear;
};

class FrameRecorder : public pollen::Renderer {
public:
    explicit FrameRecorder(pollen::SoftwareRenderer& inner) : m_inner(inner) {}

    void beginFrame(const pollen::Color4B& clear) override {
        m_calls.clear();
        FrameCall call;
        call.kind = FrameCall::BEGIN;
        call.clear = clear;
        m_calls.push_back(call);
        const auto start = Clock::now();
        m_inner.beginFrame(clear);
        m_drawSeconds += seconds(start);
        ++m_frames;
    }
    void endFrame() override {
        // The renderer draws the frame's waiting quads here.
        const auto start = Clock::now();
        m_inner.endFrame();
        m_drawSeconds += seconds(start);
        m_hiddenPixels += m_inner.getPixelsHidden();
    }
    void drawQuad(const pollen::Texture2D* texture, const pollen::Quad& quad) override {
        FrameCall call;
        call.texture = texture;
        call.quad = quad;
        m_calls.push_back(call);
        countArea(quad);
        const auto start = Clock::now();
        m_inner.drawQuad(texture, quad);
        m_drawSeconds += seconds(start);
    }
    void pushScissor(const pollen::Rect& worldRect) override {
        FrameCall call;
        call.kind = FrameCall::PUSH_SCISSOR;
        call.rect = worldRect;
        m_calls.push_back(call);
        m_inner.pushScissor(worldRect);
    }
    void popScissor() override {
        FrameCall call;
        call.kind = FrameCall::POP_SCISSOR;
        m_calls.push_back(call);
        m_inner.popScissor();
    }
    pollen::Rect currentScissor() const override { return m_inner.currentScissor(); }

    /// The last frame's calls.
    const std::vector<FrameCall>& calls() const { return m_calls; }
    /// Seconds spent inside the software renderer since the start.
    double drawSeconds() const { return m_drawSeconds; }
    /// Covered area over the screen's, per frame.
    double overdraw() const { return m_frames ? m_area / SCREEN_AREA / m_frames : 0.0; }
    double fullScreenQuads() const { return m_frames ? double(m_fullScreenQuads) / m_frames : 0.0; }
    /// Pixels left out because later opaque quads hid them, in screens per frame.
    double hiddenScreens(int screenPixels) const {
        return m_frames ? double(m_hiddenPixels) / screenPixels / m_frames : 0.0;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr double SCREEN_AREA = 320.0 * 480.0;

    static double seconds(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    void countArea(const pollen::Quad& quad) {
        float x0 = quad.corners[0].position.x, x1 = x0;
        float y0 = quad.corners[0].position.y, y1 = y0;
        for (const pollen::QuadVertex& corner : quad.corners) {
            x0 = std::min(x0, corner.position.x);
            x1 = std::max(x1, corner.position.x);
            y0 = std::min(y0, corner.position.y);
            y1 = std::max(y1, corner.position.y);
        }
        const pollen::Rect clip = m_inner.currentScissor();
        const double w = std::min(x1, clip.getMaxX()) - std::max(x0, clip.getMinX());
        const double h = std::min(y1, clip.getMaxY()) - std::max(y0, clip.getMinY());
        const double area = w > 0 && h > 0 ? w * h : 0.0;
        m_area += area;
        if (area >= 0.9 * SCREEN_AREA) ++m_fullScreenQuads;
    }

    pollen::SoftwareRenderer& m_inner;
    std::vector<FrameCall> m_calls;
    double m_drawSeconds = 0;
    double m_area = 0;
    size_t m_fullScreenQuads = 0;
    uint64_t m_hiddenPixels = 0;
    size_t m_frames = 0;
};

/// Copies recorded frames into a buffer of the software renderer's size.
class CopyFloor {
public:
    CopyFloor(const pollen::Size& designSize, float zoom)
        : m_width(static_cast<int>(std::lround(designSize.width * zoom))),
          m_height(static_cast<int>(std::lround(designSize.height * zoom))),
          m_designHeight(designSize.height),
          m_scale(zoom),
          m_pixels(static_cast<size_t>(m_width) * m_height) {}

    void copy(const std::vector<FrameCall>& calls) {
        m_clips.clear();
        m_clips.push_back({0, 0, m_width, m_height});
        for (const FrameCall& call : calls) {
            switch (call.kind) {
                case FrameCall::BEGIN:
                    std::fill(m_pixels.begin(), m_pixels.end(), word(call.clear));
                    break;
                case FrameCall::QUAD:
                    copyQuad(call.texture, call.quad);
                    break;
                case FrameCall::PUSH_SCISSOR:
                    pushClip(call.rect);
                    break;
                case FrameCall::POP_SCISSOR:
                    if (m_clips.size() > 1) m_clips.pop_back();
                    break;
            }
        }
    }
    /// Pixels written, so the copying cannot be left out.
    uint32_t checksum() const { return m_pixels[m_pixels.size() / 2] ^ m_pixels.back(); }

private:
    struct Box {
        int x0, y0, x1, y1;
    };

    static uint32_t word(const pollen::Color4B& c) {
        const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
        uint32_t w;
        std::memcpy(&w, bytes, 4);
        return w;
    }
    static int clampTo(double v, int lo, int hi) {
        if (!(v > lo)) return lo;
        return v > hi ? hi : static_cast<int>(v);
    }

    void pushClip(const pollen::Rect& r) {
        const Box& outer = m_clips.back();
        auto snap = [](double v, int limit) { return clampTo(std::round(v), 0, limit); };
        Box b{snap(r.getMinX() * m_scale, m_width),
              snap((m_designHeight - r.getMaxY()) * m_scale, m_height),
              snap(r.getMaxX() * m_scale, m_width),
              snap((m_designHeight - r.getMinY()) * m_scale, m_height)};
        b.x0 = std::max(b.x0, outer.x0);
        b.y0 = std::max(b.y0, outer.y0);
        b.x1 = std::max(b.x0, std::min(b.x1, outer.x1));
        b.y1 = std::max(b.y0, std::min(b.y1, outer.y1));
        m_clips.push_back(b);
    }

    void copyQuad(const pollen::Texture2D* texture, const pollen::Quad& quad) {
        if (quad.color.a == 0) return;
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        double uMin = 1e300, vMin = 1e300;
        for (const pollen::QuadVertex& c : quad.corners) {
            const double x = c.position.x * m_scale;
            const double y = (m_designHeight - c.position.y) * m_scale;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            uMin = std::min(uMin, static_cast<double>(c.u));
            vMin = std::min(vMin, static_cast<double>(c.v));
        }
        const Box& clip = m_clips.back();
        const int x0 = clampTo(std::ceil(minX - 0.5), clip.x0, clip.x1);
        const int x1 = clampTo(std::floor(maxX - 0.5) + 1.0, clip.x0, clip.x1);
        const int y0 = clampTo(std::ceil(minY - 0.5), clip.y0, clip.y1);
        const int y1 = clampTo(std::floor(maxY - 0.5) + 1.0, clip.y0, clip.y1);
        if (x0 >= x1 || y0 >= y1) return;
        const size_t w = static_cast<size_t>(x1 - x0);
        if (!texture) {
            const uint32_t fill = word(quad.color);
            for (int j = y0; j < y1; ++j)
                std::fill_n(m_pixels.data() + static_cast<size_t>(j) * m_width + x0, w, fill);
            return;
        }
        const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
        const uint8_t* texels = texture->getPixels().data();
        const int tx = clampTo(std::floor(uMin * tw), 0, tw - 1);
        const int ty = clampTo(std::floor(vMin * th), 0, th - 1);
        for (int j = y0; j < y1; ++j) {
            const int row = ty + (j - y0) % (th - ty);
            const uint8_t* src = texels + (static_cast<size_t>(row) * tw + tx) * 4;
            uint32_t* dst = m_pixels.data() + static_cast<size_t>(j) * m_width + x0;
            // A box wider than the rest of the texture's row takes it again from the start.
            for (size_t done = 0; done < w;) {
                const size_t n = std::min(w - done, static_cast<size_t>(tw - tx));
                std::memcpy(dst + done, src, n * 4);
                done += n;
            }
        }
    }

    int m_width, m_height;
    float m_designHeight, m_scale;
    std::vector<uint32_t> m_pixels;
    std::vector<Box> m_clips;
};

}  // namespace bench
