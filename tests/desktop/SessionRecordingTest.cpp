// Recording a played session: the recorder's lines and numbers, and a session played through
// the window's fixed-step loop (answers of the platform, the background and the clock's jump
// included) that, replayed by the script runner, leaves the same store key by key.
#include "SessionRecorder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/GameReset.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "DesktopUtils.h"
#include "PlaySession.h"
#include "SceneQuery.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/FixedStepLoop.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "core/UserDefault.h"

namespace {

using desktop::ReadyAnswer;
using desktop::SessionRecorder;
using pollen::FrameInput;

// --- Numbers ----------------------------------------------------------------------------------

float readAsTheRunnerDoes(const std::string& text) {
    // Reads the text as a double and narrows it to float, the type that touch positions have.
    double v = 0;
    EXPECT_TRUE(desktop::parseNumber(text, v)) << text;
    return static_cast<float>(v);
}

TEST(SessionRecorderNumbers, PointsReadBackAsTheSameFloatAndStayShort) {
    struct Case {
        float value;
        const char* text;  ///< expected text, or null when only the round trip matters
    };
    const Case cases[] = {
        {160.f, "160"},          {0.5f, "0.5"},    {-3.25f, "-3.25"},
        {479.75f, "479.75"},     {0.f, "0"},       {1.f / 3.f, nullptr},
        {1080.f / 7.f, nullptr}, {1e-7f, nullptr}, {12345.678f, nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = SessionRecorder::formatPoint(c.value);
        // Compared exactly and not nearly: a touch that moved by the smallest step could fall on
        // the other side of a node's edge in the replay.
        EXPECT_EQ(readAsTheRunnerDoes(text), c.value) << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(SessionRecorderNumbers, FramesBecomeSecondsThatGiveTheSameFrameCount) {
    struct Case {
        long frames;
        const char* text;
    };
    // Four decimals are enough. One frame is 1/60 = 0.01667 seconds, written 0.0167, which is
    // 1.002 frames and rounds back to 1. The rounding is off by at most 0.00005 seconds, or 0.003
    // of a frame, whatever the length.
    const Case cases[] = {{1, "0.0167"},     {30, "0.5"},
                          {60, "1"},         {91, "1.5167"},
                          {3599, "59.9833"}, {SessionRecorder::MAX_FRAMES_PER_LINE, "600"}};
    for (const Case& c : cases) {
        const std::string text = SessionRecorder::formatFrames(c.frames);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::lround(readAsTheRunnerDoes(text) / pollen::HeadlessHost::FRAME_SECONDS),
                  c.frames)
            << text;
    }
}

// --- Lines ------------------------------------------------------------------------------------

std::vector<std::string> linesOf(const std::string& text) {
    // Splits at line ends without keeping them; the end of the last line does not add an empty
    // one.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SessionRecorderLines, InputsAndAnswersAreSeparatedByTheFramesBetweenThem) {
    std::ostringstream out;
    SessionRecorder recorder(out);
    SessionRecorder::Header header;
    header.seed = 42;
    header.platform = "ios";
    header.frameWidth = 640;
    header.frameHeight = 960;
    header.launchSeconds = 1775012400;
    header.scriptPath = "bug.script";
    recorder.begin(header);
    // Stands for the game loop, which tells the recorder of every frame that ran. The recorder
    // turns these counts into advance lines when the next input or answer comes.
    auto frames = [&](long n) {
        for (long i = 0; i < n; ++i) recorder.frameRan();
    };
    // The launch takes the first frame by itself, so 30 of the 31 are written, as advance 0.5.
    frames(31);  // the launch's frame, then half a second
    recorder.input({pollen::FRAME_INPUT_KIND_TOUCH_BEGIN, pollen::Vec2(10.5f, 20.f)});
    // A replayed touch runs one frame of its own, so this one is already accounted for and no
    // advance stands between down and move.
    frames(1);  // the touch's own frame
    recorder.input({pollen::FRAME_INPUT_KIND_TOUCH_MOVE, pollen::Vec2(11.f, 20.f)});
    // One frame belongs to the move; the other becomes advance 0.0167.
    frames(2);
    recorder.input({pollen::FRAME_INPUT_KIND_TOUCH_CANCEL, pollen::Vec2(11.f, 20.f)});
    frames(1);
    recorder.input({pollen::FRAME_INPUT_KIND_BACK, pollen::Vec2()});
    frames(1);
    recorder.answer({ReadyAnswer::KIND_DIALOG, false});
    // One frame goes to the dialog's answer. The rest is longer than a single line may hold and is
    // split into advance 600 and advance 1.
    frames(SessionRecorder::MAX_FRAMES_PER_LINE + 60 + 1);
    recorder.input({pollen::FRAME_INPUT_KIND_BACKGROUND, pollen::Vec2()});
    // No frame runs between background, away and foreground, so the three lines follow each other
    // directly.
    recorder.away(3600);
    recorder.input({pollen::FRAME_INPUT_KIND_FOREGROUND, pollen::Vec2()});
    frames(1);
    recorder.answer({ReadyAnswer::KIND_PURCHASE, true});
    frames(1);
    recorder.answer({ReadyAnswer::KIND_SNS_CLOSE, true});
    frames(1);
    recorder.answer({ReadyAnswer::KIND_ADS_CLOSE, true});
    // One frame for the closing of the advertisement and ten more, which finish() has to write out
    // as advance 0.1667, since no further input comes to do it.
    frames(11);
    recorder.finish();
    recorder.input({pollen::FRAME_INPUT_KIND_BACK, pollen::Vec2()});  // after the end: nothing

    const std::vector<std::string> lines = linesOf(out.str());
    // Needed before the header is cut off below, which steps three lines into the list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# buzzkin play --record: seed 42, platform ios, frame 640x960");
    // Searching backwards from position 0 can match at the very start only, so this tests how the
    // line begins and leaves its end open.
    EXPECT_EQ(lines[1].rfind("# replay: buzzkin script bug.script --seed 42 --platform ios "
                             "--frame 640x960",
                             0),
              0u)
        << lines[1];
    // The header is two comment lines and the clock line; what follows is the session itself.
    const std::vector<std::string> body(lines.begin() + 3, lines.end());
    EXPECT_EQ(body, (std::vector<std::string>{
                        "advance 0.5", "down 10.5 20", "move 11 20", "advance 0.0167", "cancel",
                        "back", "dialog no", "advance 600", "advance 1", "background", "away 3600",
                        "foreground", "purchase ok", "sns-close", "ads-close", "advance 0.1667"}));
    // Comments and the clock line are counted too.
    EXPECT_EQ(recorder.getLineCount(), static_cast<int>(lines.size()));
    EXPECT_TRUE(recorder.isGood());

    // What it wrote is a script, with the launch time in its clock line.
    const desktop::ScriptParseResult parsed = desktop::parseScript(out.str());
    ASSERT_EQ(parsed.errorLine, 0) << parsed.error;
    ASSERT_FALSE(parsed.lines.empty());
    EXPECT_EQ(parsed.lines[0].command, "clock");
    EXPECT_EQ(parsed.lines[0].args, std::vector<std::string>{"1775012400"});
}

TEST(SessionRecorderLines, AFailedWriteIsSaidOnceAndTheGameGoesOn) {
    std::ostringstream out;
    // With the bad bit set every write to the stream fails, as on a full disk.
    out.setstate(std::ios::badbit);
    std::vector<std::string> log;
    // The sink writes into a local list, so it is removed again before the list goes out of scope.
    const int sink = pollen::addLogSink([&](const std::string& l) { log.push_back(l); });
    SessionRecorder recorder(out);
    recorder.begin({});
    recorder.input({pollen::FRAME_INPUT_KIND_BACK, pollen::Vec2()});
    recorder.finish();
    pollen::removeLogSink(sink);
    EXPECT_FALSE(recorder.isGood());
    int said = 0;
    // Adds 1 for each message that holds the words. Begin, input and finish all meet the broken
    // stream, but one message has to do.
    for (const auto& l : log) said += l.find("recording cannot be written") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// --- A session through the window's loop, replayed ------------------------------------------

using StoreEntries = std::vector<std::pair<std::string, pollen::StoreValue>>;

constexpr int64_t LAUNCH_TIME = 1775012400;  // 2026-04-01 12:00:00 in Tokyo
constexpr uint32_t SEED = 5;

// Drops the game's managers and then what still waits in the autorelease pool, so that the second
// run in this process does not start with objects of the first.
void resetSingletons() {
    purgeGameManagers();
    pollen::AutoreleasePool::getInstance()->clear();
}

/// A player past the tutorial, as both runs start.
void seedStore() {
    auto* store = pollen::UserDefault::getInstance();
    store->setIntegerForKey("tutorialType", 1);
    store->setBoolForKey("isExplain", true);
    store->setIntegerForKey("money_money", 5000);
    // Writes the values out before the launch, so both games start from the same saved records.
    store->flush();
}

// One line for each entry with key, type and value. Compared as text, a mismatch shows which key
// differs, and a value that changed its type counts as a difference as well.
std::string describe(const StoreEntries& entries) {
    std::string out;
    for (const auto& [key, value] : entries)
        out +=
            key + "\t" + pollen::StoreValue::typeName(value.type) + "\t" + value.toString() + "\n";
    return out;
}

// Gives the two runs a common temporary folder, the same time zone and the same platform, and
// clears the game's singletons before and after.
class SessionRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        // An array and not a pointer to a literal, as mkdtemp writes the name it chose over the
        // X's.
        char pattern[] = "/tmp/buzzkin-recording-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        pollen::setLogToStdout(false);
        // Diamonds are sold through the store on iOS.
        pollen::Application::setTargetPlatform(pollen::TARGET_PLATFORM_IPHONE);
        resetSingletons();
    }
    void TearDown() override {
        resetSingletons();
        // The target platform and the log switch are global to the process, so they are set back
        // for the tests that follow.
        pollen::Application::setTargetPlatform(pollen::TARGET_PLATFORM_ANDROID);
        pollen::setLogToStdout(true);
        std::error_code ignored;
        // With the error code given, a folder that cannot be removed does not throw out of
        // TearDown.
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Each run gets its own subfolder, so the replay cannot read the store that the played session
    // left. The seed has to be the same in both, or chance would part them.
    pollen::HeadlessOptions options(const std::string& folder) const {
        desktop::Options o;
        o.dataDir = m_dir + "/" + folder;
        o.seed = SEED;
        return desktop::headlessOptions(o);
    }

    std::string m_dir;
};

/// Plays as the window does: input posted to the loop, steps run by it, the session's hooks.
class WindowStandIn {
public:
    explicit WindowStandIn(pollen::HeadlessHost& host)
        : m_real(pollen::TimeValue{LAUNCH_TIME, 300000}) {
        m_loop.setView(host.view());
    }
    // The wall clock of the pretended window, which is separate from the host's game clock. It
    // starts 0.3 seconds past the launch time, so that fractions of a second are part of the test.
    pollen::VirtualClock& realClock() { return m_real; }
    pollen::FixedStepLoop& loop() { return m_loop; }

    // Moves the real clock by one step after each step of the loop, as time passes for a window
    // that keeps up with its frames.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            m_loop.step();
            m_real.advance(pollen::FixedStepLoop::STEP_SECONDS);
        }
    }
    // Only queues the input; nothing reaches the game until steps() runs the loop.
    void post(pollen::FrameInputKind kind, float x = 0.f, float y = 0.f) {
        m_loop.post({kind, pollen::Vec2(x, y)});
    }
    void tap(float x, float y) {
        post(pollen::FRAME_INPUT_KIND_TOUCH_BEGIN, x, y);
        post(pollen::FRAME_INPUT_KIND_TOUCH_END, x, y);
        // One step for the finger going down and one for it going up.
        steps(2);
    }
    /// Taps the first visible node showing `frame`, as tap-frame does.
    void tapFrame(const std::string& frame) {
        // Looks at the scene as it is now, so the caller must first run enough steps for a panel
        // or a new scene to be there.
        pollen::Scene* scene = pollen::Director::getInstance()->getRunningScene();
        for (pollen::Node* node : desktop::visibleNodesInDrawingOrder(scene)) {
            if (!desktop::showsFrame(node, frame)) continue;
            float x = 0, y = 0;
            desktop::nodeWorldCentre(node, x, y);
            tap(x, y);
            return;
        }
        // Marks the test as failed but lets the session go on, so the later steps still run and
        // may fail in turn.
        ADD_FAILURE() << "nothing shows " << frame;
    }
    /// A finger over the waiting spots and the field: collects every buzzkin it crosses.
    void sweep() {
        // Three rows of eight points, x 20 to 300 in steps of 40, make 24 moves; with the touch's
        // beginning and end that is 26 inputs.
        post(pollen::FRAME_INPUT_KIND_TOUCH_BEGIN, 20.f, 155.f);
        for (float y : {155.f, 185.f, 215.f})
            for (float x = 20.f; x <= 300.f; x += 40.f)
                post(pollen::FRAME_INPUT_KIND_TOUCH_MOVE, x, y);
        post(pollen::FRAME_INPUT_KIND_TOUCH_END, 300.f, 215.f);
        // The count is taken once, before the first step empties the queue, and gives each input a
        // step of its own.
        steps(static_cast<int>(m_loop.getQueuedCount()));
    }

private:
    pollen::VirtualClock m_real;
    pollen::FixedStepLoop m_loop;
};

TEST_F(SessionRecordingTest, APlayedSessionReplaysToTheSameStore) {
    std::ostringstream recording;
    StoreEntries played;
    int diamondsBefore = 0, diamondsAfter = 0;
    std::vector<std::string> dialogs;
    {
        pollen::HeadlessHost host(options("played"));
        std::string error;
        ASSERT_TRUE(host.prepare(error)) << error;
        // After prepare(), which sets up the run's store, and before the launch, when the game
        // reads it.
        seedStore();
        host.clock().setSeconds(LAUNCH_TIME);
        auto utils = std::make_unique<desktop::DesktopUtils>();
        // The reference stays good after the object is handed over below, as moving the pointer
        // does not move the object. It ends when the shared utils are set to null.
        desktop::DesktopUtils& platform = *utils;
        platform.setInteractive(true);
        // Stands for the player at the native dialog: it notes the title and answers no. The
        // recorder must then write dialog no.
        platform.setDialogHook([&](const std::string& title, const std::string&, const std::string&,
                                   const std::string&) {
            dialogs.push_back(title);
            return false;
        });
        OsUtils::setSharedUtils(std::move(utils));

        SessionRecorder recorder(recording);
        SessionRecorder::Header header;
        // The header has to describe the run as it really is: the seed is the one in options(),
        // and the launch time is the one set on the host's clock.
        header.seed = SEED;
        header.platform = "ios";
        header.frameWidth = 320;
        header.frameHeight = 480;
        header.launchSeconds = LAUNCH_TIME;
        header.scriptPath = "played.script";
        recorder.begin(header);
        auto window = std::make_unique<WindowStandIn>(host);
        // The session gets both clocks: the game's, and the window's real one that tells how long
        // the game was away. The application is passed as a function because it does not exist
        // until the launch below.
        desktop::PlaySession session(
            host.clock(), window->realClock(), platform, [&host] { return host.getApplication(); },
            &recorder);
        // The hooks must be in place before the first step, or the inputs posted next would reach
        // the game without being recorded.
        session.attach(window->loop());

        host.launch(std::make_unique<AppDelegate>());
        // Input before the launch's frame waits for it.
        window->post(pollen::FRAME_INPUT_KIND_BACK);
        window->post(pollen::FRAME_INPUT_KIND_BACKGROUND);
        window->post(pollen::FRAME_INPUT_KIND_FOREGROUND);
        // These steps give the queued inputs their turn and let the title screen come up before
        // the tap on start.
        window->steps(60);
        window->tap(160, 138);  // start
        window->steps(90);
        window->tapFrame("game_btn_ok_u.png");  // the day's gift
        window->steps(30);
        // Two buzzkins from the recipe panel.
        window->tapFrame("game_btn_make_u.png");
        window->steps(30);
        window->tapFrame("game_list_make_01_u.png");
        window->tapFrame("game_list_make_01_u.png");
        window->steps(10);
        window->tapFrame("game_list_close_u.png");
        window->steps(30);
        // The native quit dialog, answered no in its box.
        window->post(pollen::FRAME_INPUT_KIND_BACK);
        window->steps(20);
        // Diamonds from the sandbox store.
        diamondsBefore = pollen::UserDefault::getInstance()->getIntegerForKey("dia_money", 0);
        window->tapFrame("game_btn_shop_u.png");
        window->steps(20);
        window->tapFrame("game_list_tab_shop_diamond_buy_u.png");
        window->steps(20);
        window->tapFrame("game_list_shop_purchase_01_u.png");
        // Leaves time for the store's answer, which comes some frames after the tap and is
        // recorded as a line of its own.
        window->steps(60);
        window->tapFrame("game_list_close_u.png");
        window->steps(20);
        // Two hours away; the buzzkins are back, and a sweep collects them.
        window->post(pollen::FRAME_INPUT_KIND_BACKGROUND);
        window->steps(3);
        // Only the real clock jumps; the game's clock has to be moved by the session on return.
        // The recording holds whole seconds, so 7200.7 seconds and the few steps around them
        // become away 7200.
        window->realClock().advance(7200.7);
        window->post(pollen::FRAME_INPUT_KIND_FOREGROUND);
        // Gives the returned buzzkins time to reach the places that the sweep passes over.
        window->steps(120);
        window->sweep();
        window->steps(240);
        // Home: the title's interstitial closes by itself.
        window->tapFrame("game_btn_home_u.png");
        window->steps(60);
        EXPECT_EQ(pollen::Director::getInstance()->getRunningScene()->getClassName(),
                  "HNYTopScene");
        // Quitting ends the recording with a background line. The store is read after it, so that
        // it holds what the replay will hold after that same line.
        session.quit();
        diamondsAfter = pollen::UserDefault::getInstance()->getIntegerForKey("dia_money", 0);
        played = pollen::UserDefault::getInstance()->getAllEntries();
        // The loop holds the host's view, so the window goes before the host shuts down.
        window.reset();
        host.shutDown();
        OsUtils::setSharedUtils(nullptr);
        resetSingletons();
    }
    // The Back key that came before the launch's frame asked too, after it.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"アプリの終了", "アプリの終了"}));
    // Makes sure that the purchase really took place; two stores without it would be equal as well
    // and prove less.
    EXPECT_GT(diamondsAfter, diamondsBefore);
    const std::string text = recording.str();
    // The line ends around each text make it match whole lines, so back is not found inside
    // background.
    for (const char* wanted : {"\ndialog no\n", "\npurchase ok\n", "\nads-close\n",
                               "\naway 7200\nforeground\n", "\nback\n"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << " not in\n" << text;
    EXPECT_EQ(linesOf(text).back(), "background");

    const desktop::ScriptParseResult parsed = desktop::parseScript(text);
    // Stops here with the whole recording as the message, since a script that does not parse has
    // no lines to replay.
    ASSERT_EQ(parsed.errorLine, 0) << parsed.error << "\n" << text;
    StoreEntries replayed;
    {
        pollen::HeadlessHost host(options("replayed"));
        std::string error;
        ASSERT_TRUE(host.prepare(error)) << error;
        // The same starting records as in the played run, but no clock is set here: the clock line
        // at the head of the recording does that.
        seedStore();
        auto utils = std::make_unique<desktop::DesktopUtils>();
        desktop::DesktopUtils& platform = *utils;
        // No dialog hook and no interactive mode this time; the answers come from the recorded
        // lines.
        OsUtils::setSharedUtils(std::move(utils));
        desktop::ScriptRunner runner(host, platform,
                                     [] { return std::make_unique<AppDelegate>(); });
        // Every recorded line has to find what it acts on. A dialog or purchase answer with
        // nothing waiting for it would count as a failure, before the stores are even compared.
        EXPECT_EQ(runner.run(parsed.lines), 0) << text;
        replayed = pollen::UserDefault::getInstance()->getAllEntries();
        host.shutDown();
        OsUtils::setSharedUtils(nullptr);
        resetSingletons();
    }
    EXPECT_EQ(describe(replayed), describe(played)) << text;
}

}  // namespace
