// The script runner driving the engine's own demo scene: input, time, store and node checks.
#include "ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandLine.h"
#include "EngineDemoApp.h"
#include "Script.h"
#include "backend/headless/HeadlessHost.h"

namespace {

// Runs script text on a new headless host and counts the failures. The store goes to a folder of
// the test's own, removed before and after.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Asia/Tokyo", 1);
        // The C library reads TZ again at this call, so that local times in clock lines mean the
        // same on any machine.
        tzset();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's store.
        m_dir = std::filesystem::temp_directory_path() /
                ("buzzkin-runner-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        m_options.dataDir = m_dir.string();
        m_options.seed = 1;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    /// Failures of the script, or -1 when it does not parse.
    int run(const std::string& text) {
        auto parsed = desktop::parseScript(text);
        // A negative result cannot be mistaken for a count of failures, so a test that expects 0
        // or 8 also fails when the script is not even run.
        if (parsed.errorLine != 0) return -1;
        pollen::HeadlessHost host(desktop::headlessOptions(m_options));
        std::string error;
        if (!host.prepare(error)) return -1;
        desktop::PlatformStandIn platform;
        // The runner is given a way to make the application and not a finished one, so it can set
        // the clock before the launch.
        desktop::ScriptRunner runner(host, platform,
                                     [] { return std::make_unique<desktop::EngineDemoApp>(); });
        int failures = runner.run(parsed.lines);
        host.shutDown();
        return failures;
    }

    std::filesystem::path m_dir;
    desktop::Options m_options;
};

// A file that cannot be opened gives an empty text, which the caller has to check for.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ScriptRunnerTest, DemoScriptHoldsEveryExpectation) {
    std::string script = readFile(std::string(BUZZKIN_TEST_DIR) + "/desktop/engine_demo.script");
    ASSERT_FALSE(script.empty());
    // Relative output files land in the data folder.
    std::filesystem::create_directories(m_dir);
    std::filesystem::current_path(m_dir);
    EXPECT_EQ(run(script), 0);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "engine_demo_tree.json"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "engine_demo.png"));
}

TEST_F(ScriptRunnerTest, EachFailedExpectationCounts) {
    // Eight lines, each of which fails once. The total of 8 also shows that a failed line does not
    // stop the script.
    EXPECT_EQ(run("expect-scene HNYGameScene\n"
                  "expect-store demo_taps 1\n"
                  "expect-node 9 visible true\n"
                  "expect-text \"nothing\"\n"
                  "expect-log \"never written\"\n"
                  "tap-node 2/7\n"
                  "tap-frame missing.png\n"
                  "dialog yes\n"),
              8);
}

TEST_F(ScriptRunnerTest, ExpectLogLooksOnlySinceThePreviousOne) {
    // The tap logs its line once. The first expectation finds it and moves the starting point past
    // it, so the second finds nothing new and is the one failure.
    EXPECT_EQ(run("tap 160 240\n"
                  "expect-log \"button tapped (1)\"\n"
                  "expect-log \"button tapped (1)\"\n"),
              1);
}

TEST_F(ScriptRunnerTest, ClockLinesSetTheLaunchTime) {
    // The clock line stands before the first line that needs the running game, and the tap after
    // it must still reach the demo's button.
    EXPECT_EQ(run("clock 2026-04-01 12:00:00\n"
                  "tap 160 240\n"
                  "expect-store demo_taps 1\n"),
              0);
}

}  // namespace
