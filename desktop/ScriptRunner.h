#pragma once
/// Plays a parsed script against a headless host: input, time, lifecycle, answers of the
/// platform stand-in, and the expectations, each failure reported with its line number.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"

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
    /// Checks the screen after every advance line; each problem fails the line where it first
    /// shows.
    void setLayoutCheck(std::unique_ptr<LayoutCheck> check) { m_layoutCheck = std::move(check); }

    /// Runs every line; returns the number of failed expectations and commands.
    int run(const std::vector<ScriptLine>& lines);

private:
    bool runLine(const ScriptLine& line, std::string& failure);
    bool expectation(const ScriptLine& line, std::string& failure);
    void launchIfNeeded();
    bool tapAt(float x, float y);
    bool checkLayout(std::string& failure);

    pollen::HeadlessHost& m_host;
    PlatformStandIn& m_platform;
    AppFactory m_factory;
    ScreenshotWriter m_screenshot;
    int m_logSink = 0;
    std::vector<std::string> m_logSinceExpect;
    size_t m_audioMark = 0;
    std::vector<RecordedCall> m_callsSinceExpect;
    std::unique_ptr<LayoutCheck> m_layoutCheck;
    std::set<std::string> m_layoutProblemsSeen;
};

}  // namespace desktop
