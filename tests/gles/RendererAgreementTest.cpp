// Every screen the walks and the README's tour reach, drawn by the software renderer and by the
// OpenGL ES renderer: the two pictures agree. After each line that can change what is shown,
// both renderers draw the running scene and the pixels that differ by more than 24 in a channel
// are counted; a screen may have at most 3 % of them. A lost context in the middle of a game
// draws the same picture again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/GameReset.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/OsUtils.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "StoreCommand.h"
#include "backend/gles/GlesHeadlessDrawing.h"
#include "backend/headless/HeadlessHost.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"

namespace fs = std::filesystem;

namespace {

// A share, not a percentage: the messages multiply it by 100. The limit itself still passes, so a
// picture of 153600 pixels may have 4608 that differ.
constexpr double MAX_DIFFERING_SHARE = 0.03;
// In steps of a channel from 0 to 255. The comparison is strict: a difference of 24 is accepted
// and 25 is not.
constexpr int CHANNEL_TOLERANCE = 24;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Lines after which the screen may show something new.
bool changesTheScreen(const desktop::ScriptLine& line) {
    // Built once on first use. A command that alters the picture has to be listed here, otherwise
    // the screens after its lines are never compared and a difference there goes unnoticed.
    static const std::set<std::string> commands = {
        "tap",      "tap-node", "tap-frame", "up",        "back",      "foreground",  "dialog",
        "purchase", "advance",  "reward",    "sns-close", "ads-close", "context-lost"};
    return commands.count(line.command) > 0;
}

// The line number is that of the script, so a failure message can point at file and line.
struct Comparison {
    int line = 0;
    double share = 0;  ///< of the pixels, differing by more than the tolerance
};

// The parameter is a script path relative to the source folder. The OpenGL ES drawing lives as
// long as one case, so each script starts with a context of its own.
class RendererAgreementTest : public ::testing::TestWithParam<const char*> {
protected:
    // The context is started before anything else: where no headless OpenGL ES is to be had, the
    // case is skipped before a data folder is made or the log is silenced.
    void SetUp() override {
        std::string error;
        m_gles = std::make_unique<pollen::GlesHeadlessDrawing>();
        if (!m_gles->start(error)) GTEST_SKIP() << "no headless OpenGL ES: " << error;
        m_data = fs::temp_directory_path() /
                 ("buzzkin-agreement-" + std::to_string(::getpid()) + "-" + GetParam());
        fs::remove_all(m_data);
        // The parameter holds slashes, so the path is several folders deep and a single-level
        // create would fail.
        fs::create_directories(m_data);
        pollen::setLogToStdout(false);
        purgeGameManagers();
    }
    void TearDown() override {
        m_gles.reset();
        pollen::setLogToStdout(true);
        // With an error code the removal cannot throw out of the tear-down.
        std::error_code ec;
        fs::remove_all(m_data, ec);
    }

    /// The software picture of the running scene at the design size.
    static std::vector<uint8_t> drawSoftware() {
        // Needs a running scene; walk() checks for one before it calls this. The renderer is made
        // anew for each picture, so nothing of the previous screen can remain in it.
        pollen::Director* director = pollen::Director::getInstance();
        pollen::SoftwareRenderer software(director->getWinSize(), 1.f);
        software.beginFrame(pollen::Color4B(0, 0, 0, 255));
        director->getRunningScene()->visit(&software, pollen::AffineTransform::IDENTITY);
        software.endFrame();
        return software.getPixels();
    }

    double differingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // Pictures of different sizes count as wholly different. The check for an empty picture
        // also keeps the division at the end away from zero.
        if (a.size() != b.size() || a.empty()) return 1.0;
        size_t over = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            for (int c = 0; c < 4; ++c) {
                // The bytes are widened to int before the subtraction, so 10 against 40 gives -30
                // and counts as 30, not as a wrapped byte.
                if (std::abs(a[i + c] - b[i + c]) > CHANNEL_TOLERANCE) {
                    ++over;
                    // A pixel counts once, however many of its channels are off.
                    break;
                }
            }
        }
        return static_cast<double>(over) / (a.size() / 4);
    }

    /// Runs the script (with its seed and options beside it), comparing after every line that
    /// can change the screen.
    void walk(const fs::path& script, std::vector<Comparison>& comparisons, int& contextChecks) {
        // The script's path without its extension; the optional files with the stored values and
        // the extra options differ from the script only in their ending.
        const fs::path base = script.parent_path() / script.stem();
        if (fs::exists(base.string() + ".seed")) {
            std::istringstream seed(readFile(base.string() + ".seed"));
            std::string key, type, value;
            while (seed >> key >> type) {
                // The value is the rest of the line after the blanks, so it may contain spaces
                // itself.
                std::getline(seed >> std::ws, value);
                if (key.empty() || key[0] == '#') continue;
                ASSERT_EQ(pollen::runStoreCommand({"set", key, type, value}, m_data.string()), 0)
                    << key;
            }
        }
        std::vector<std::string> args = {"script",        script.string(), "--data",
                                         m_data.string(), "--seed",        "1"};
        if (fs::exists(base.string() + ".options")) {
            std::istringstream options(readFile(base.string() + ".options"));
            for (std::string word; options >> word;) args.push_back(word);
        }
        desktop::ParseResult options = desktop::parseCommandLine(args);
        ASSERT_TRUE(options.error.empty()) << options.error;
        pollen::Application::setTargetPlatform(options.options.platform == "ios"
                                                   ? pollen::TARGET_PLATFORM_IPHONE
                                                   : pollen::TARGET_PLATFORM_ANDROID);
        desktop::ScriptParseResult parsed = desktop::parseScript(readFile(script));
        ASSERT_EQ(parsed.errorLine, 0) << parsed.error;

        pollen::HeadlessHost host(desktop::headlessOptions(options.options));
        std::string error;
        ASSERT_TRUE(host.prepare(error)) << error;
        // The OpenGL ES drawing has to take its loss of context first; only then is the game told
        // that there is a new one.
        host.onSurfaceRecreated = [this] {
            std::string problem;
            EXPECT_TRUE(m_gles->contextLost(problem)) << problem;
            NativeInit::contextRecreated();
        };
        auto utils = std::make_unique<desktop::DesktopUtils>();
        // Taken before the pointer is moved away. The object itself stays where it is, so the
        // runner can go on using it.
        desktop::DesktopUtils& platform = *utils;
        OsUtils::setSharedUtils(std::move(utils));
        {
            // The inner block ends the runner's life before the host is shut down below.
            desktop::ScriptRunner runner(host, platform,
                                         [] { return std::make_unique<AppDelegate>(); });
            // Screenshot lines succeed without writing a picture.
            runner.setScreenshotWriter([](const std::string&) { return true; });
            for (const desktop::ScriptLine& line : parsed.lines) {
                // The lines are run one by one, with the same runner, so that both renderers can
                // draw between two of them. A failing line is reported and the walk goes on.
                EXPECT_EQ(runner.run({line}), 0) << script.filename() << ":" << line.number;
                if (!changesTheScreen(line) || !pollen::Director::getInstance()->getRunningScene())
                    continue;
                ASSERT_TRUE(m_gles->drawRunningScene());
                // Kept as a copy of its own, because the picture is needed again after the context
                // has been lost and redrawn.
                const std::vector<uint8_t> gles = m_gles->getPixels();
                comparisons.push_back({line.number, differingShare(gles, drawSoftware())});
                if (line.command == "context-lost") continue;
                // Half-way through a game the surface goes and comes back: the same picture.
                if (comparisons.size() == 40) {
                    host.contextLost();
                    ASSERT_TRUE(m_gles->drawRunningScene());
                    // No tolerance here: the same renderer draws the same scene, and no script
                    // line has run in between.
                    EXPECT_TRUE(m_gles->getPixels() == gles)
                        << script.filename() << ":" << line.number
                        << ": another picture after the context was made again";
                    ++contextChecks;
                }
            }
        }
        host.shutDown();
        NativeInit::reset();
        purgeGameManagers();
    }

    std::unique_ptr<pollen::GlesHeadlessDrawing> m_gles;
    fs::path m_data;
};

TEST_P(RendererAgreementTest, EveryScreenLooksTheSameOnBothRenderers) {
    const fs::path script = fs::path(BUZZKIN_SOURCE_DIR) / GetParam();
    std::vector<Comparison> comparisons;
    int contextChecks = 0;
    walk(script, comparisons, contextChecks);
    // A failed assertion in walk() leaves only walk(), so this is reached even then. It also
    // guards the use of the worst element, which an empty list does not have.
    ASSERT_FALSE(comparisons.empty());
    const auto worst = std::max_element(
        comparisons.begin(), comparisons.end(),
        [](const Comparison& a, const Comparison& b) { return a.share < b.share; });
    std::printf("%s: %zu screens compared, worst %.2f %% of pixels (line %d)\n", GetParam(),
                comparisons.size(), worst->share * 100, worst->line);
    for (const Comparison& c : comparisons)
        EXPECT_LE(c.share, MAX_DIFFERING_SHARE)
            << script.filename() << ":" << c.line << ": " << c.share * 100 << " % differ";
    if (comparisons.size() > 40) {
        EXPECT_EQ(contextChecks, 1);
    }
}

// The file stem names the case, as in "tour", because a test name cannot hold slashes or dots. Two
// scripts with the same stem would clash.
INSTANTIATE_TEST_SUITE_P(Walks, RendererAgreementTest,
                         ::testing::Values("tests/scripts/walk_first_play.script",
                                           "tests/scripts/walk_later_game.script",
                                           "tests/scripts/walk_top_player.script",
                                           "tests/scripts/walk_ios_retina.script",
                                           "docs/screenshots/tour.script"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

}  // namespace
