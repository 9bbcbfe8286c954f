#pragma once
/// Plays a parsed script against a headless host: input, time, lifecycle, answers of the
/// platform stand-in, and the expectations, each failure reported with its line number.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformStandIn.h"
#include "Script.h"

namespace pollen {
class Application;
class HeadlessHost;
}  // namespace pollen

namespace desktop {

class ScriptRunner {
public:
    using AppFactory = std::function<std::unique_ptr<pollen::Application>()>;
    /// Writes the running frame as a PNG; false when it could not.
    using ScreenshotWriter = std::function<bool(const std::string& path)>;

    ScriptRunner(pollen::HeadlessHost& host, PlatformStandIn& platform, AppFactory factory);
    ~ScriptRunner();
    void setScreenshotWriter(ScreenshotWriter writer) { m_screenshot = std::move(writer); }

    /// Runs every line; returns the number of failed expectations and commands.
    int run(const std::vector<ScriptLine>& lines);

private:
    bool runLine(const ScriptLine& line, std::string& failure);
    bool expectation(const ScriptLine& line, std::string& failure);
    void launchIfNeeded();
    bool tapAt(float x, float y);

    pollen::HeadlessHost& m_host;
    PlatformStandIn& m_platform;
    AppFactory m_factory;
    ScreenshotWriter m_screenshot;
    int m_logSink = 0;
    std::vector<std::string> m_logSinceExpect;
    size_t m_audioMark = 0;
    std::vector<RecordedCall> m_callsSinceExpect;
};

}  // namespace desktop
