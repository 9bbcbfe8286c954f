#pragma once
/// The drawing surface as the engine sees it: the frame in pixels, the design resolution in
/// points and the policy that maps one onto the other, and the entry for the platform's
/// touches (frame pixels, origin top left), which it turns into Touch objects for the
/// director's touch dispatcher. The backend owns the view; the director only points at it.

#include <map>

#include "core/Ref.h"
#include "core/Touch.h"
#include "core/Types.h"

namespace pollen {

enum ResolutionPolicy {
    /// The design fills the frame, stretched on each axis on its own.
    RESOLUTION_POLICY_EXACT_FIT,
    /// The whole design shows at one scale, centred, with bars where the aspects differ.
    RESOLUTION_POLICY_SHOW_ALL,
};

class GLView {
public:
    GLView() = default;
    virtual ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    /// The process-wide view that the native start-up hands to the director.
    static GLView* sharedOpenGLView();

    /// Frame in pixels. Without a design resolution the design follows the frame 1:1.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// Both policies show the whole design: the visible area is the design area.
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    /// Where the design lands in the frame, in pixels, origin bottom left.
    const Rect& getViewPortRect() const { return m_viewPort; }
    /// Frame pixels per design point.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    /// Frame pixels (origin top left) to design points (origin bottom left), and back.
    Vec2 frameToDesign(const Vec2& framePixels) const;
    Vec2 designToFrame(const Vec2& designPoint) const;
    /// A design rectangle in frame pixels with origin bottom left, as a GL scissor box wants.
    Rect designRectToFramePixels(const Rect& designRect) const;

    /// The clipping rectangle in design points that a backend without world-space scissor
    /// reads; the renderers' own pushScissor is the usual way to clip.
    void setScissorInPoints(float x, float y, float width, float height);
    void disableScissor() { m_scissorEnabled = false; }
    bool isScissorEnabled() const { return m_scissorEnabled; }
    const Rect& getScissorRect() const { return m_scissorRect; }

    // --- Touches from the platform (frame pixels, origin top left) ------------------------
    void handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesMove(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys);
    /// Cancels every finger still down (the application leaves the foreground, for example).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return m_touches.size(); }

private:
    enum Phase { PHASE_MOVE, PHASE_END, PHASE_CANCEL };
    void updateViewPort();
    bool readPoint(float x, float y, Vec2& out) const;
    void handleTouchesEndOrMove(Phase phase, int count, const int* ids, const float* xs,
                                const float* ys);

    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = RESOLUTION_POLICY_EXACT_FIT;
    bool m_hasDesignResolution = false;
    Rect m_viewPort;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    bool m_scissorEnabled = false;
    Rect m_scissorRect;
    std::map<int, RefPtr<Touch>> m_touches;
};

}  // namespace pollen
