/*
 * Connects the loop's hooks to the game clock, platform answers and application, telling the
 * recorder, if there is one, what happened. After attach() the loop drives the session until
 * quit(). Game time moves here only in frame() and on return from the background.
 */
#include "PlaySession.h"

#include <cmath>

#include "core/Application.h"

namespace desktop {
namespace {

double secondsBetween(const pollen::TimeValue& from, const pollen::TimeValue& to) {
    return static_cast<double>(to.seconds - from.seconds) +
           (to.microseconds - from.microseconds) / 1e6;
}

}  // namespace

PlaySession::PlaySession(pollen::VirtualClock& gameClock, const pollen::Clock& realClock,
                         DesktopUtils& platform, AppGetter application, SessionRecorder* recorder)
    : m_gameClock(gameClock),
      m_realClock(realClock),
      m_platform(platform),
      m_application(std::move(application)),
      m_recorder(recorder) {}

// The hooks capture this, so the session must stay alive and in place while the loop can call
// them.
void PlaySession::attach(pollen::FixedStepLoop& loop) {
    m_loop = &loop;
    loop.onBeforeStep = [this] { return beforeStep(); };
    loop.onInput = [this](const pollen::FrameInput& in) { input(in); };
    loop.onFrame = [this](double seconds) { frame(seconds); };
    loop.onBackground = [this] {
        if (auto* app = application()) app->applicationDidEnterBackground();
    };
    loop.onForeground = [this] {
        if (auto* app = application()) app->applicationWillEnterForeground();
    };
}

bool PlaySession::beforeStep() {
    // The launch's frame comes first, as in a script.
    if (!m_launchFrameRan) return true;
    ReadyAnswer answer;
    if (!m_platform.deliverReadyAnswer(answer)) return false;
    // Recorded only once delivered.
    if (m_recorder) m_recorder->answer(answer);
    return true;
}

void PlaySession::input(const pollen::FrameInput& in) {
    if (in.kind == pollen::FRAME_INPUT_KIND_BACKGROUND) {
        m_backgroundSince = m_realClock.now();
    } else if (in.kind == pollen::FRAME_INPUT_KIND_FOREGROUND) {
        // Whole seconds, so the script's `away` gives exactly this jump.
        const double away = secondsBetween(m_backgroundSince, m_realClock.now());
        // 7.9 s away counts as 7; a real clock set back meanwhile gives 0, so game time never
        // reverses.
        const int64_t seconds = away > 0 ? static_cast<int64_t>(std::floor(away)) : 0;
        m_gameClock.advance(static_cast<double>(seconds));
        if (m_recorder) m_recorder->away(seconds);
    }
    // Follows away(), so the recorder gets the absence before the return that ends it.
    if (m_recorder) m_recorder->input(in);
}

void PlaySession::frame(double seconds) {
    m_gameClock.advance(seconds);
    m_launchFrameRan = true;
    if (m_recorder) m_recorder->frameRan();
}

void PlaySession::quit() {
    if (m_quit) return;
    m_quit = true;
    // With no loop attached, the game counts as in the foreground. The background input is
    // recorded directly because this path bypasses the input hook.
    if (!m_loop || !m_loop->isInBackground()) {
        if (m_recorder) m_recorder->input({pollen::FRAME_INPUT_KIND_BACKGROUND, pollen::Vec2()});
        if (auto* app = application()) app->applicationDidEnterBackground();
    }
    if (m_recorder) m_recorder->finish();
}

}  // namespace desktop
