#include "ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "NativeInit.h"
#include "SceneQuery.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/TransitionScene.h"
#include "core/UserDefault.h"

namespace desktop {
namespace {

// "sound/a.ogg" gives "a.ogg"; a path without a slash comes back whole.
std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The parser has checked every number against its command's range; these only convert.
float toFloat(const std::string& text) {
    double v = 0;
    parseNumber(text, v);
    return static_cast<float>(v);
}

double toSeconds(const std::string& text) {
    double v = 0;
    parseNumber(text, v);
    return v;
}

// A whole number in int's range, or 0 (a line that did not come through the parser).
int toInt(const std::string& text) {
    double v = 0;
    // The range test comes before the cast because converting an out-of-range double to int is
    // undefined. 2147483648 gives 0, and a fraction is cut off.
    if (!parseNumber(text, v) || v < -2147483648.0 || v > 2147483647.0) return 0;
    return static_cast<int>(v);
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

bool storeValueMatches(const pollen::StoreValue& value, const std::string& expected) {
    if (value.type == pollen::STORE_TYPE_DOUBLE) {
        double e = 0;
        return parseNumber(expected, e) &&
               std::fabs(value.real - e) <= 1e-6 * std::max(1.0, std::fabs(e));
    }
    return value.toString() == expected;
}

}  // namespace

// Screenshots go to the headless backend unless setScreenshotWriter replaces the writer. A surface
// hook already set on the host is kept.
ScriptRunner::ScriptRunner(pollen::HeadlessHost& host, PlatformStandIn& platform,
                           AppFactory factory)
    : m_host(host),
      m_platform(platform),
      m_factory(std::move(factory)),
      m_screenshot(pollen::HeadlessBackend::captureScreenshot) {
    m_logSink =
        pollen::addLogSink([this](const std::string& line) { m_logSinceExpect.push_back(line); });
    // A new surface takes the game's second native-init path, as on the phone.
    if (!m_host.onSurfaceRecreated) m_host.onSurfaceRecreated = NativeInit::contextRecreated;
}

// The sink's lambda holds this, so it must be removed before the log buffer it writes to is gone.
ScriptRunner::~ScriptRunner() {
    pollen::removeLogSink(m_logSink);
}

// Asks the host rather than a flag of its own, so an application launched before run() is not
// launched a second time.
void ScriptRunner::launchIfNeeded() {
    if (m_host.isLaunched()) return;
    m_host.launch(m_factory());
    // The first scene starts on the first frame, as on the phone.
    m_host.runFrame();
}

// Presses and releases at one point with no frame run in between by this method. It always returns
// true, so tap handlers can return its result directly.
bool ScriptRunner::tapAt(float x, float y) {
    m_host.touchDown(x, y);
    m_host.touchUp(x, y);
    return true;
}

// A line counts as one failure at most, even when its layout check finds several problems.
int ScriptRunner::run(const std::vector<ScriptLine>& lines) {
    int failures = 0;
    for (const auto& line : lines) {
        // Clock lines do not launch, so a script that opens with one sets the time the application
        // starts with.
        if (line.command != "clock") launchIfNeeded();
        std::string failure;
        if (!runLine(line, failure)) {
            ++failures;
            std::fprintf(stderr, "line %d: %s: %s\n", line.number, line.command.c_str(),
                         failure.c_str());
        }
        // Collected after every line, failed or not, so expect-call can look back over all lines
        // since the previous expect-call.
        auto calls = m_platform.takeCalls();
        m_callsSinceExpect.insert(m_callsSinceExpect.end(), calls.begin(), calls.end());
    }
    return failures;
}

bool ScriptRunner::runLine(const ScriptLine& line, std::string& failure) {
    // A line built without the parser has no row and is looked up by name here.
    const ScriptCommand* command = line.row ? line.row : findScriptCommand(line.command);
    if (!command) {
        failure = "unknown command";
        return false;
    }
    return (this->*command->run)(line, failure);
}

// --- Time, input and lifecycle -----------------------------------------------------------------

bool ScriptRunner::runClock(const ScriptLine& line, std::string&) {
    long long t = 0;
    // The result is not tested because checkClock has already parsed the same words.
    parseClockValue(line.args, t);
    m_host.clock().setSeconds(t);
    return true;
}

// The layout is checked once, after all the frames of the line have run, so a problem that comes
// and goes within one advance is not seen. The time has passed even when the line fails.
bool ScriptRunner::runAdvance(const ScriptLine& line, std::string& failure) {
    m_host.runFor(toSeconds(line.args[0]));
    return checkLayout(failure);
}

bool ScriptRunner::runAway(const ScriptLine& line, std::string&) {
    m_host.away(toSeconds(line.args[0]));
    return true;
}

bool ScriptRunner::runTap(const ScriptLine& line, std::string&) {
    return tapAt(toFloat(line.args[0]), toFloat(line.args[1]));
}

// Finds the node by path and taps its centre in world coordinates, so the script need not know
// where the layout puts it.
bool ScriptRunner::runTapNode(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    pollen::Node* node = scene ? resolveNodePath(scene, a[0], failure) : nullptr;
    if (!node) {
        // An empty reason means the path was never looked up because there was no scene; otherwise
        // the lookup's own reason is kept.
        if (failure.empty()) failure = "no running scene";
        return false;
    }
    // A hidden node is refused, so a script cannot tap what is not on screen.
    if (!isShownOnScreen(node)) {
        failure = a[0] + " is not visible";
        return false;
    }
    float x = 0, y = 0;
    nodeWorldCentre(node, x, y);
    return tapAt(x, y);
}

// Taps the Nth visible node showing the frame, counted in drawing order; without a number, the
// first.
bool ScriptRunner::runTapFrame(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    const int ordinal = a.size() > 1 ? toInt(a[1]) : 1;
    const size_t wanted = ordinal > 0 ? static_cast<size_t>(ordinal) : 1;
    size_t seen = 0;
    for (pollen::Node* node :
         visibleNodesInDrawingOrder(pollen::Director::getInstance()->getRunningScene())) {
        // The counter moves only for nodes that show the frame, because || skips it for the
        // others. With an ordinal of 2 the first match makes seen 1 and is passed over, and the
        // second is tapped.
        if (!showsFrame(node, a[0]) || ++seen != wanted) continue;
        float x = 0, y = 0;
        nodeWorldCentre(node, x, y);
        return tapAt(x, y);
    }
    failure = "no visible node shows " + a[0];
    return false;
}

// Down, move and up are separate commands so that a script can hold or drag with advance lines in
// between, which tapAt cannot do.
bool ScriptRunner::runDown(const ScriptLine& line, std::string&) {
    m_host.touchDown(toFloat(line.args[0]), toFloat(line.args[1]));
    return true;
}

bool ScriptRunner::runMove(const ScriptLine& line, std::string&) {
    m_host.touchMove(toFloat(line.args[0]), toFloat(line.args[1]));
    return true;
}

bool ScriptRunner::runUp(const ScriptLine& line, std::string&) {
    m_host.touchUp(toFloat(line.args[0]), toFloat(line.args[1]));
    return true;
}

bool ScriptRunner::runCancel(const ScriptLine&, std::string&) {
    m_host.touchCancel();
    return true;
}

// Runs one frame after the key. SessionRecorder relies on this: it does not count the frame after
// a back line, so changing it here would shift recorded sessions.
bool ScriptRunner::runBack(const ScriptLine&, std::string&) {
    m_host.pressBack();
    m_host.runFrame();
    return true;
}

// Runs no frame, unlike foreground; the recorder writes both lines on that assumption.
bool ScriptRunner::runBackground(const ScriptLine&, std::string&) {
    m_host.enterBackground();
    return true;
}

bool ScriptRunner::runForeground(const ScriptLine&, std::string&) {
    m_host.enterForeground();
    m_host.runFrame();
    return true;
}

bool ScriptRunner::runContextLost(const ScriptLine&, std::string&) {
    m_host.contextLost();
    m_host.runFrame();
    return true;
}

// --- Answers of the platform -------------------------------------------------------------------

bool ScriptRunner::runDialog(const ScriptLine& line, std::string& failure) {
    // When the platform refuses the answer it gives the reason and no frame runs. The purchase,
    // sns-close, reward and ads-close handlers keep the same order.
    if (!m_platform.answerDialog(line.args[0] == "yes", failure)) return false;
    m_host.runFrame();
    return true;
}

bool ScriptRunner::runPurchase(const ScriptLine& line, std::string& failure) {
    if (!m_platform.endPurchase(line.args[0] == "ok", failure)) return false;
    m_host.runFrame();
    return true;
}

bool ScriptRunner::runSnsClose(const ScriptLine&, std::string& failure) {
    if (!m_platform.closeSnsPost(failure)) return false;
    m_host.runFrame();
    return true;
}

bool ScriptRunner::runReward(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    // Without a number the points are 0; checkReward allows that only for fail.
    const int points = a.size() > 1 ? toInt(a[1]) : 0;
    if (!m_platform.reward(a[0] == "ok", points, failure)) return false;
    m_host.runFrame();
    return true;
}

bool ScriptRunner::runAdsClose(const ScriptLine&, std::string& failure) {
    if (!m_platform.closeAds(failure)) return false;
    m_host.runFrame();
    return true;
}

// --- Output ------------------------------------------------------------------------------------

bool ScriptRunner::runScreenshot(const ScriptLine& line, std::string& failure) {
    // The writer may be empty, and calling an empty std::function would throw.
    if (!m_screenshot || !m_screenshot(line.args[0])) {
        failure = "could not write " + line.args[0];
        return false;
    }
    return true;
}

bool ScriptRunner::runDump(const ScriptLine& line, std::string& failure) {
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    std::ofstream out(line.args[0]);
    if (!scene || !out) {
        // Either test may have failed; if there is a scene, it was the file.
        failure = scene ? "cannot write " + line.args[0] : "no running scene";
        return false;
    }
    out << dumpNodeTree(scene).dump(2) << "\n";
    return true;
}

// Passes when no check is set. New problems are joined into one failure text, one per line.
bool ScriptRunner::checkLayout(std::string& failure) {
    if (!m_layoutCheck) return true;
    auto* director = pollen::Director::getInstance();
    pollen::Scene* scene = director->getRunningScene();
    // A cross-fade shows two screens at once; the check waits for the one that stays.
    if (!scene || dynamic_cast<pollen::TransitionScene*>(scene)) return true;
    std::string problems;
    for (const std::string& problem : m_layoutCheck->check(scene, director->getWinSize())) {
        // insert() reports false for a text already seen. The set is never cleared, so a problem
        // is reported once per runner, even if it goes away and returns.
        if (!m_layoutProblemsSeen.insert(problem).second) continue;
        problems += (problems.empty() ? "layout: " : "\n  layout: ") + problem;
    }
    if (problems.empty()) return true;
    failure = problems;
    return false;
}

// --- Expectations ------------------------------------------------------------------------------

bool ScriptRunner::expectStore(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    pollen::StoreValue value;
    // A missing key fails with its own message, apart from a wrong value.
    if (!pollen::UserDefault::getInstance()->getValue(a[0], value)) {
        failure = "no value under " + a[0];
        return false;
    }
    if (!storeValueMatches(value, a[1])) {
        failure = a[0] + " holds " + value.toString() + ", expected " + a[1];
        return false;
    }
    return true;
}

// Fails in three steps, each with its own message: the path finds no node, the node has no such
// property, or the value differs.
bool ScriptRunner::expectNode(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    pollen::Node* node = scene ? resolveNodePath(scene, a[0], failure) : nullptr;
    if (!node) {
        if (failure.empty()) failure = "no running scene";
        return false;
    }
    std::string actual;
    if (!readNodeProperty(node, a[1], actual)) {
        failure = a[0] + " has no " + a[1];
        return false;
    }
    if (!propertyMatches(a[1], actual, a[2])) {
        failure = a[0] + " " + a[1] + " is " + actual + ", expected " + a[2];
        return false;
    }
    return true;
}

bool ScriptRunner::expectFrame(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    bool shown = false;
    for (pollen::Node* node : visibleNodesInDrawingOrder(scene))
        shown = shown || showsFrame(node, a[0]);
    // Both sides are booleans: "absent" makes the right side false, so the line fails exactly when
    // a visible node shows the frame.
    if (shown != (a[1] == "shown")) {
        failure = a[0] + (shown ? " is shown" : " is not shown");
        return false;
    }
    return true;
}

bool ScriptRunner::expectText(const ScriptLine& line, std::string& failure) {
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    std::string text;
    // The whole text of one visible label must match, unlike expect-log, which looks for a part of
    // a line.
    for (pollen::Node* node : visibleNodesInDrawingOrder(scene))
        if (node->getShownText(text) && text == line.args[0]) return true;
    failure = "no visible label shows \"" + line.args[0] + "\"";
    return false;
}

bool ScriptRunner::expectLog(const ScriptLine& line, std::string& failure) {
    std::vector<std::string> lines;
    // The buffer is emptied before the search, whether or not a line matches. Of two expect-log
    // lines in a row, the second sees nothing the first one searched.
    lines.swap(m_logSinceExpect);
    for (const auto& l : lines)
        if (l.find(line.args[0]) != std::string::npos) return true;
    failure = "no log line contains \"" + line.args[0] + "\"";
    return false;
}

// Matches the call's name and its leading arguments; further arguments are ignored. Wanting "a"
// accepts a call with "a" and "b", and a name alone accepts any call of that name.
bool ScriptRunner::expectCall(const ScriptLine& line, std::string& failure) {
    const auto& a = line.args;
    // run() collects calls only after a line ends, so those made by a launch on this same line
    // have to be fetched here.
    auto more = m_platform.takeCalls();
    m_callsSinceExpect.insert(m_callsSinceExpect.end(), more.begin(), more.end());
    std::vector<RecordedCall> calls;
    calls.swap(m_callsSinceExpect);
    std::vector<std::string> wanted(a.begin() + 1, a.end());
    for (const auto& call : calls) {
        // The size test also keeps std::equal from reading past the call's arguments.
        if (call.name != a[0] || call.args.size() < wanted.size()) continue;
        if (std::equal(wanted.begin(), wanted.end(), call.args.begin())) return true;
    }
    failure = "no call " + joined(a);
    return false;
}

// Looks only at sound calls made since the last expect-sound and compares file names without their
// folders.
bool ScriptRunner::expectSound(const ScriptLine& line, std::string& failure) {
    const auto& calls = m_host.audio().getCalls();
    std::string file = m_platform.effectFileForId(toInt(line.args[0]));
    bool played = false;
    for (size_t i = m_audioMark; i < calls.size(); ++i) {
        if (calls[i].kind == pollen::AUDIO_CALL_KIND_PLAY_EFFECT && !file.empty() &&
            fileNameOf(calls[i].path) == fileNameOf(file))
            played = true;
    }
    // Moved on failure too. With the mark at 3 and 7 calls, entries 3 to 6 are searched and the
    // next line starts at 7.
    m_audioMark = calls.size();
    if (!played) {
        failure = "effect " + line.args[0] +
                  (file.empty() ? " is unknown" : " (" + file + ") was not played");
        return false;
    }
    return true;
}

bool ScriptRunner::expectScene(const ScriptLine& line, std::string& failure) {
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    // The class name is turned into the platform's name for the scene, and that is what the script
    // must give.
    std::string name = scene ? m_platform.sceneName(scene->getClassName()) : "(none)";
    if (name != line.args[0]) {
        failure = "the running scene is " + name;
        return false;
    }
    return true;
}

}  // namespace desktop
