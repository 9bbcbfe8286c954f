#pragma once
/// Runs the engine without a window: a virtual clock that moves one frame (1/60 s) at a time,
/// the store and files in the data folder, recorded audio and touches in design points. The
/// headless backend's frame loop, used by scripted runs, the demo and tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/headless/RecordingAudioBackend.h"
#include "core/Clock.h"
#include "core/FixedStepLoop.h"

namespace pollen {

class Application;
class GLView;
class Renderer;

struct HeadlessOptions {
    std::string dataDir;      ///< the writable folder (store, screenshot); created when missing
    std::string resourceDir;  ///< the content folder
    int frameWidth = 320;     ///< the phone's surface, in pixels
    int frameHeight = 480;
    std::optional<uint32_t> seed;  ///< seeds the random source when set
};

class HeadlessHost {
public:
    /// The window's step too, so a session played there replays frame for frame.
    static constexpr double FRAME_SECONDS = FixedStepLoop::STEP_SECONDS;

    explicit HeadlessHost(const HeadlessOptions& options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    /// Engine services up, nothing launched. False (with a reason) when the data folder is
    /// unusable.
    bool prepare(std::string& error);
    /// Starts the application (owned by the host from now on); its first scene runs on the next
    /// frame.
    void launch(std::unique_ptr<Application> app);
    bool isLaunched() const { return m_app != nullptr; }
    Application* getApplication() const { return m_app.get(); }

    VirtualClock& clock() { return m_clock; }
    RecordingAudioBackend& audio() { return m_audio; }
    GLView* view() const { return m_view.get(); }

    /// Draws every frame with `renderer` (not owned; null: frames are not drawn, the default).
    void setFrameRenderer(Renderer* renderer);

    /// Whole frames at 60 fps covering `seconds` (at least one when seconds > 0).
    void runFor(double seconds);
    /// The same with frames of `frameSeconds` each: for runs that need the game's clocks and
    /// timers but not smooth motion (the game's timers fire once per interval passed, whatever
    /// the frame's length).
    void runFor(double seconds, double frameSeconds);
    void runFrame();
    void runFrame(double frameSeconds);
    /// The wall clock jumps; no frame runs.
    void away(double seconds);

    /// Touch phases in design points (origin bottom left); each runs one frame.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void touchCancel();
    bool isTouchDown() const { return m_touchDown; }
    void pressBack();

    void enterBackground();
    void enterForeground();
    /// The drawing surface was created again: `onSurfaceRecreated` runs (the application's
    /// second native-init path: textures reload, listeners hear of it).
    void contextLost();
    std::function<void()> onSurfaceRecreated;

    /// Stops the application and the engine's services (the store is flushed by the game).
    void shutDown();

private:
    void touch(int phase, float x, float y);
    void installServices();

    HeadlessOptions m_options;
    VirtualClock m_clock;
    RecordingAudioBackend m_audio;
    Renderer* m_frameRenderer = nullptr;
    std::unique_ptr<GLView> m_view;
    std::unique_ptr<Application> m_app;
    bool m_touchDown = false;
    float m_lastX = 0.f;
    float m_lastY = 0.f;
};

}  // namespace pollen
