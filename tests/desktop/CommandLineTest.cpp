/*
 * Turns argument lists into options through parseCommandLine and checks either the fields or the
 * error text of the result. An empty error means the line was accepted, so the tests of valid
 * lines assert that before they read any option. The lists begin with the command word, without a
 * program name, and no state is shared between the calls. Limits are pinned from both sides: a
 * value at the edge is accepted in one test and its neighbour is refused in the table of bad
 * lines.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using desktop::Command;
using desktop::parseCommandLine;

// With no arguments at all the command is play, and the data folder still gets a value, so callers
// needn't handle an empty one.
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
    // The seed is optional. Since value_or(0) gives 0 for a missing seed, the 7 also shows that
    // one was set.
    EXPECT_EQ(r.options.seed.value_or(0), 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.renderer, "gles");
    // Renderer and frame drawing are parsed again without their options, to show that the values
    // above came from the command line and not from the defaults.
    EXPECT_EQ(parseCommandLine({"script", "a.script"}).options.renderer, "software");
    EXPECT_TRUE(parseCommandLine({"script", "a.script", "--draw-frames"}).options.drawFrames);
    EXPECT_FALSE(parseCommandLine({"script", "a.script"}).options.drawFrames);
}

TEST(CommandLine, PlayRecordsWithASeedAndMayReplace) {
    auto r = parseCommandLine({"play", "--record", "bug.script", "--seed", "9", "--force"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.command, Command::PLAY);
    EXPECT_EQ(r.options.recordFile, "bug.script");
    EXPECT_EQ(r.options.seed.value_or(0), 9u);
    EXPECT_TRUE(r.options.force);
    // A line may start with an option; play is then assumed, so --record is accepted here without
    // the command word.
    EXPECT_FALSE(parseCommandLine({"--record", "a.script"}).options.force);
}

TEST(CommandLine, DemoMinutesArePlainDecimals) {
    auto r = parseCommandLine({"demo", "--minutes", "1.5"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_DOUBLE_EQ(r.options.minutes, 1.5);
    // Some number parsers would read 0x10 as 16. Only digits with a decimal point count here, and
    // the error names the option at fault.
    EXPECT_NE(parseCommandLine({"demo", "--minutes", "0x10"}).error.find("--minutes"),
              std::string::npos);
}

TEST(CommandLine, StoreKeepsItsOperands) {
    auto r = parseCommandLine({"store", "set", "money_money", "int", "5"});
    ASSERT_TRUE(r.error.empty());
    // The operands stay text and keep their order, with the action first; "5" is not turned into a
    // number at this stage.
    EXPECT_EQ(r.options.storeArgs, (std::vector<std::string>{"set", "money_money", "int", "5"}));
}

TEST(CommandLine, RejectsWhatItDoesNotKnow) {
    // Each row breaks one rule: an unknown word or option, a missing, empty or out-of-range value,
    // too few or too many operands, or an option that doesn't go with the command. For example,
    // --force needs --record, and --draw-frames is refused with the gles renderer though the
    // software one takes it.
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
        {"simulate"},
        {"simulate", "--days", "0"},
        {"simulate", "--days", "-3"},
        {"simulate", "--days", "366"},
        {"simulate", "--days", "100000000000"},
        {"simulate", "--days", "ten"},
        {"simulate", "--days", "3", "--profile", "lazy"},
        {"simulate", "--days", "3", "--out", ""},
        {"simulate", "--days", "3", "extra"},
        {"demo", "--draw-frames"},
        {"script", "a.script", "--renderer", "gles", "--draw-frames"},
    };
    // Every row has at least one element, so args[0] can be printed; it names the command of the
    // row that was wrongly accepted.
    for (const auto& args : bad) EXPECT_FALSE(parseCommandLine(args).error.empty()) << args[0];
}

TEST(CommandLine, SimulateTakesDaysProfileSeedAndFolder) {
    auto r = parseCommandLine(
        {"simulate", "--days", "365", "--profile", "idle", "--seed", "9", "--out", "/tmp/sim"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.command, Command::SIMULATE);
    // 365 is the last value allowed, which ties the constant to the 366 refused above.
    EXPECT_EQ(r.options.days, desktop::MAX_SIMULATED_DAYS);
    EXPECT_EQ(r.options.profile, "idle");
    EXPECT_EQ(r.options.seed.value_or(0), 9u);
    EXPECT_EQ(r.options.outDir, "/tmp/sim");
    // Without a profile every profile plays; without a folder the current one is used.
    auto all = parseCommandLine({"simulate", "--days", "1"});
    ASSERT_TRUE(all.error.empty()) << all.error;
    EXPECT_TRUE(all.options.profile.empty());
    EXPECT_TRUE(all.options.outDir.empty());
}

TEST(CommandLine, SimulateErrorsSayWhatIsAllowed) {
    // "-3" is taken as the value of --days and not as another option, so the message can repeat it
    // as typed along with the allowed range.
    EXPECT_EQ(parseCommandLine({"simulate", "--days", "-3"}).error,
              "bad value for --days: -3 (a whole number from 1 to 365)");
    EXPECT_EQ(parseCommandLine({"simulate", "--days", "2", "--profile", "lazy"}).error,
              "unknown profile: lazy (active|casual|idle)");
    EXPECT_EQ(parseCommandLine({"simulate"}).error, "simulate needs --days N");
}
