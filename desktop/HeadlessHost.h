#pragma once
/// Runs the engine without a window: a virtual clock that moves one frame (1/60 s) at a time,
/// the store and files in the data folder, recorded audio and touches in design points.

#include <memory>
#include <string>

#include "CommandLine.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/Clock.h"

namespace pollen {
class Application;
class GLView;
}  // namespace pollen

namespace desktop {

class HeadlessHost {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    explicit HeadlessHost(const Options& options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    /// Engine services up, nothing launched. False (with a reason) when the data folder is
    /// unusable.
    bool prepare(std::string& error);
    /// Starts the application (owned by the host from now on); its first scene runs on the next
    /// frame.
    void launch(std::unique_ptr<pollen::Application> app);
    bool isLaunched() const { return m_app != nullptr; }
    pollen::Application* getApplication() const { return m_app.get(); }

    pollen::VirtualClock& clock() { return m_clock; }
    pollen::RecordingAudioBackend& audio() { return m_audio; }

    /// Whole frames at 60 fps covering `seconds` (at least one when seconds > 0).
    void runFor(double seconds);
    void runFrame();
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
    /// The drawing surface was created again: textures reload, listeners hear of it.
    void contextLost();

    /// Stops the application and the engine's services (the store is flushed by the game).
    void shutDown();

private:
    void touch(int phase, float x, float y);

    Options m_options;
    pollen::VirtualClock m_clock;
    pollen::RecordingAudioBackend m_audio;
    std::unique_ptr<pollen::GLView> m_view;
    std::unique_ptr<pollen::Application> m_app;
    bool m_touchDown = false;
    float m_lastX = 0.f;
    float m_lastY = 0.f;
};

}  // namespace desktop
