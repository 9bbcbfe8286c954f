#pragma once
/// What `buzzkin play` runs beside the window's fixed steps: the game's clock, which moves
/// 1/60 s with each frame and jumps by the whole seconds spent in the background; the answers
/// of the desktop's Java stand-in, delivered one per step between frames; the application's
/// lifecycle; and, when one is made, the recording of it all. The first step is the launch's
/// own frame (as in a script), so no input or answer comes before it.

#include <cstdint>
#include <functional>

#include "DesktopUtils.h"
#include "SessionRecorder.h"
#include "core/Clock.h"
#include "core/FixedStepLoop.h"

namespace pollen {
class Application;
}

namespace desktop {

class PlaySession {
public:
    using AppGetter = std::function<pollen::Application*()>;

    /// `gameClock` is the clock installed for the game; `realClock` tells the time spent in the
    /// background. None is owned; `recorder` may be null.
    PlaySession(pollen::VirtualClock& gameClock, const pollen::Clock& realClock,
                DesktopUtils& platform, AppGetter application, SessionRecorder* recorder);

    /// Sets the loop's hooks (not owned; it outlives the session's use).
    void attach(pollen::FixedStepLoop& loop);
    /// The window closes: the game saves as on going to the background (unless it is there
    /// already) and the recording ends.
    void quit();

private:
    bool beforeStep();
    void input(const pollen::FrameInput& input);
    void frame(double seconds);
    pollen::Application* application() const { return m_application ? m_application() : nullptr; }

    pollen::VirtualClock& m_gameClock;
    const pollen::Clock& m_realClock;
    DesktopUtils& m_platform;
    AppGetter m_application;
    SessionRecorder* m_recorder;
    pollen::FixedStepLoop* m_loop = nullptr;
    bool m_launchFrameRan = false;
    pollen::TimeValue m_backgroundSince;  ///< real time
    bool m_quit = false;
};

}  // namespace desktop
