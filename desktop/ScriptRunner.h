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
    friend const std::vector<ScriptCommand>& scriptCommands();

    bool runLine(const ScriptLine& line, std::string& failure);
    // The handlers of the commands, one each (the table is in ScriptCommands.cpp).
    bool runClock(const ScriptLine& line, std::string& failure);
    bool runAdvance(const ScriptLine& line, std::string& failure);
    bool runAway(const ScriptLine& line, std::string& failure);
    bool runTap(const ScriptLine& line, std::string& failure);
    bool runTapNode(const ScriptLine& line, std::string& failure);
    bool runTapFrame(const ScriptLine& line, std::string& failure);
    bool runDown(const ScriptLine& line, std::string& failure);
    bool runMove(const ScriptLine& line, std::string& failure);
    bool runUp(const ScriptLine& line, std::string& failure);
    bool runCancel(const ScriptLine& line, std::string& failure);
    bool runBack(const ScriptLine& line, std::string& failure);
    bool runBackground(const ScriptLine& line, std::string& failure);
    bool runForeground(const ScriptLine& line, std::string& failure);
    bool runContextLost(const ScriptLine& line, std::string& failure);
    bool runDialog(const ScriptLine& line, std::string& failure);
    bool runPurchase(const ScriptLine& line, std::string& failure);
    bool runSnsClose(const ScriptLine& line, std::string& failure);
    bool runReward(const ScriptLine& line, std::string& failure);
    bool runAdsClose(const ScriptLine& line, std::string& failure);
    bool runScreenshot(const ScriptLine& line, std::string& failure);
    bool runDump(const ScriptLine& line, std::string& failure);
    bool expectStore(const ScriptLine& line, std::string& failure);
    bool expectNode(const ScriptLine& line, std::string& failure);
    bool expectFrame(const ScriptLine& line, std::string& failure);
    bool expectText(const ScriptLine& line, std::string& failure);
    bool expectLog(const ScriptLine& line, std::string& failure);
    bool expectCall(const ScriptLine& line, std::string& failure);
    bool expectSound(const ScriptLine& line, std::string& failure);
    bool expectScene(const ScriptLine& line, std::string& failure);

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
