#include "CommandLine.h"

#include <gtest/gtest.h>

using desktop::Command;
using desktop::parseCommandLine;

TEST(CommandLine, DefaultsToPlayWithDesignedDefaults) {
    auto r = parseCommandLine({});
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.options.command, Command::PLAY);
    EXPECT_EQ(r.options.zoom, 2);
    EXPECT_EQ(r.options.platform, "android");
    EXPECT_EQ(r.options.frameWidth, 320);
    EXPECT_EQ(r.options.frameHeight, 480);
    EXPECT_FALSE(r.options.dataDir.empty());
}

TEST(CommandLine, ScriptWithOptions) {
    auto r = parseCommandLine({"script", "a.script", "--platform", "ios", "--frame", "640x1136",
                               "--seed", "7", "--data", "/tmp/x", "--renderer", "gles"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.command, Command::SCRIPT);
    EXPECT_EQ(r.options.scriptFile, "a.script");
    EXPECT_EQ(r.options.platform, "ios");
    EXPECT_EQ(r.options.frameWidth, 640);
    EXPECT_EQ(r.options.frameHeight, 1136);
    EXPECT_EQ(r.options.seed.value_or(0), 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.renderer, "gles");
    EXPECT_EQ(parseCommandLine({"script", "a.script"}).options.renderer, "software");
}

TEST(CommandLine, PlayRecordsWithASeedAndMayReplace) {
    auto r = parseCommandLine({"play", "--record", "bug.script", "--seed", "9", "--force"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.command, Command::PLAY);
    EXPECT_EQ(r.options.recordFile, "bug.script");
    EXPECT_EQ(r.options.seed.value_or(0), 9u);
    EXPECT_TRUE(r.options.force);
    EXPECT_FALSE(parseCommandLine({"--record", "a.script"}).options.force);
}

TEST(CommandLine, DemoMinutesArePlainDecimals) {
    auto r = parseCommandLine({"demo", "--minutes", "1.5"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_DOUBLE_EQ(r.options.minutes, 1.5);
    EXPECT_NE(parseCommandLine({"demo", "--minutes", "0x10"}).error.find("--minutes"),
              std::string::npos);
}

TEST(CommandLine, StoreKeepsItsOperands) {
    auto r = parseCommandLine({"store", "set", "money_money", "int", "5"});
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.options.storeArgs, (std::vector<std::string>{"set", "money_money", "int", "5"}));
}

TEST(CommandLine, RejectsWhatItDoesNotKnow) {
    const std::vector<std::vector<std::string>> bad = {
        {"fly"},
        {"play", "--colour", "red"},
        {"play", "--zoom"},
        {"play", "--zoom", "0"},
        {"play", "--frame", "320by480"},
        {"play", "--platform", "windows"},
        {"script"},
        {"script", "a", "b"},
        {"demo", "--minutes", "-1"},
        {"script", "a.script", "--renderer", "vulkan"},
        {"store"},
        {"play", "--record"},
        {"play", "--force"},
        {"script", "a.script", "--record", "b.script"},
        {"play", "--data", ""},
        {"demo", "--minutes", "0x10"},
        {"demo", "--minutes", "1e3"},
        {"demo", "--minutes", "inf"},
        {"demo", "--minutes", "nan"},
        {"demo", "--minutes", "1.5.2"},
        {"demo", "--minutes", "0"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
}
