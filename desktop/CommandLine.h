#pragma once
/// The `buzzkin` command line: which command runs and with which options.

#include <optional>
#include <string>
#include <vector>

#include "backend/headless/HeadlessHost.h"

namespace desktop {

enum class Command { PLAY, SCRIPT, DEMO, SIMULATE, STORE, HELP };

/// The longest balance simulation, in days.
constexpr int MAX_SIMULATED_DAYS = 365;

struct Options {
    Command command = Command::PLAY;
    std::string scriptFile;              ///< script
    std::vector<std::string> storeArgs;  ///< store: the sub-command and its operands
    std::string dataDir;                 ///< empty: the default folder
    int zoom = 2;
    std::string platform = "android";  ///< android or ios
    int frameWidth = 320;
    int frameHeight = 480;
    std::optional<uint32_t> seed;
    std::string renderer = "software";  ///< script: software or gles
    double minutes = 60.0;              ///< demo
    bool checkLayout = false;           ///< script: the layout check after every advance
    bool drawFrames = false;            ///< script: the software renderer draws every frame
    std::string recordFile;             ///< play: the session is written there as a script
    bool force = false;                 ///< play: --record may replace an existing file
    int days = 0;                       ///< simulate (required)
    std::string profile;                ///< simulate: one profile, or empty for all of them
    std::string outDir;  ///< simulate: where the table and the picture go; empty: "."
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty on success
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
/// The headless backend's options for these: data folder, frame, seed and our content.
pollen::HeadlessOptions headlessOptions(const Options& options);
std::string usageText();
/// `$XDG_DATA_HOME/buzzkin` or `~/.local/share/buzzkin`.
std::string defaultDataDir();

}  // namespace desktop
