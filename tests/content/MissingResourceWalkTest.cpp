// The completeness walks fail on any log line that matches WALK_MISSING_PATTERN. This test
// keeps that pattern honest: the first-play walk runs against a copy of the content with one
// resource of every kind taken away, and each one must show up in a matching line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/OsUtils.h"
#include "DesktopUtils.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "backend/headless/HeadlessHost.h"
#include "core/FileUtils.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// One resource taken away: the file deleted (empty `from`), or `from` replaced by `to` in it.
struct Removal {
    const char* kind;
    const char* file;
    const char* from;
    const char* to;
    /// What the matching log line must name.
    const char* named;
};

// Each of these is asked for during a first play on Android.
const Removal REMOVALS[] = {
    {"font", "sd/fnt_version.fnt", "", "", "fnt_version.fnt"},
    // バ on the recipe card's name label; U+E000 never appears in a text.
    {"glyph", "sd/fnt_24_b_stroke.fnt", "char id=12496 ", "char id=57344 ", "U+30D0"},
    {"sprite frame", "sd/other_parts_1.plist", "<key>game_btn_help_u.png</key>",
     "<key>gone_game_btn_help_u.png</key>", "game_btn_help_u.png"},
    {"picture", "sd/howto_bg.png", "", "", "howto_bg.png"},
    {"skin", "sd/game_buzzkin.json", "\"01_adult\"", "\"gone_01_adult\"", "01_adult"},
    {"animation", "sd/game_buzzkin.json", "\"fly_throw\"", "\"gone_fly_throw\"", "fly_throw"},
    {"sound", "game_daily.mp3", "", "", "game_daily.mp3"},
};

class MissingResourceWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        m_dir = fs::temp_directory_path() / ("buzzkin-walk-control-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        fs::copy(BUZZKIN_RESOURCE_DIR, m_dir / "Resources", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    /// Applies one removal to the copy; false when the content no longer has what it names.
    bool take(const Removal& r) {
        fs::path file = m_dir / "Resources" / r.file;
        if (!fs::exists(file)) return false;
        if (*r.from == '\0') return fs::remove(file);
        std::string text = readFile(file);
        size_t at = text.find(r.from);
        if (at == std::string::npos) return false;
        text.replace(at, std::string(r.from).size(), r.to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return true;
    }

    /// Runs a walk on the copy and returns every log line written.
    std::vector<std::string> walk(const std::string& scriptPath) {
        auto parsed = desktop::parseScript(readFile(scriptPath));
        EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
        desktop::Options options;
        options.dataDir = (m_dir / "data").string();
        options.seed = 1;
        pollen::HeadlessHost host(desktop::headlessOptions(options));
        std::string error;
        EXPECT_TRUE(host.prepare(error)) << error;
        pollen::FileUtils::getInstance()->setResourceRoot((m_dir / "Resources").string());

        std::vector<std::string> lines;
        pollen::setLogToStdout(false);
        int sink = pollen::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
        auto utils = std::make_unique<desktop::DesktopUtils>();
        desktop::DesktopUtils& platform = *utils;
        OsUtils::setSharedUtils(std::move(utils));
        {
            desktop::ScriptRunner runner(host, platform,
                                         [] { return std::make_unique<AppDelegate>(); });
            // Expectations may fail once pictures are gone; only the log matters here.
            runner.run(parsed.lines);
        }
        host.shutDown();
        OsUtils::setSharedUtils(nullptr);
        pollen::removeLogSink(sink);
        pollen::setLogToStdout(true);
        return lines;
    }

    fs::path m_dir;
};

TEST_F(MissingResourceWalkTest, EveryKindOfMissingResourceFailsTheWalk) {
    for (const Removal& r : REMOVALS) ASSERT_TRUE(take(r)) << r.kind << ": " << r.file;
    std::vector<std::string> lines =
        walk(std::string(BUZZKIN_TEST_DIR) + "/scripts/walk_first_play.script");

    const std::regex pattern(WALK_MISSING_PATTERN);
    std::vector<std::string> reported;
    for (const std::string& line : lines)
        if (std::regex_search(line, pattern)) reported.push_back(line);

    for (const Removal& r : REMOVALS) {
        bool named = false;
        for (const std::string& line : reported)
            named = named || line.find(r.named) != std::string::npos;
        EXPECT_TRUE(named) << "the missing " << r.kind << " " << r.named
                           << " is in no line matching \"" << WALK_MISSING_PATTERN << "\"";
    }
}

}  // namespace
