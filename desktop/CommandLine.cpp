/*
 * Turns the program's arguments into Options, or into an error text for the first problem met.
 * parseCommandLine takes an optional command word, then goes through options and operands in one
 * pass, and only afterwards checks what the command needs and which options go together. Callers
 * have to look at the error first, since the options may be half filled when it is set. The rest
 * supplies the usage text, the default data folder and the host's settings.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "PlayerProfile.h"

namespace desktop {
namespace {

// Accepts a decimal number within min and max, both included, and leaves out untouched on failure.
bool parseInt(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise make a
    // good number fail.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer has to reach the end of the text, which turns away "12x".
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// A plain decimal such as 90 or 1.5: strtod alone would also take signs, exponents, hex,
// "inf" and "nan".
bool parseDecimal(const std::string& text, double& out) {
    // "90" and "1.5" pass; "-1" and "1e3" fail on their characters, "1.2.3" on its second point,
    // and "." because it holds no digit.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".")
        return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

// Splits at the first x, so "320x480" gives 320 and 480, while "320x480x2" fails because "480x2"
// is not a number. Both sides have to be good before either is stored.
bool parseFrame(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    if (!parseInt(text.substr(0, x), 1, 16384, lw) || !parseInt(text.substr(x + 1), 1, 16384, lh))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

std::string usageText() {
    return "usage:\n"
           "  buzzkin [play] [--data DIR] [--zoom N] [--platform android|ios] [--frame WxH]\n"
           "               [--seed N] [--record FILE.script [--force]]\n"
           "  buzzkin script FILE [--data DIR] [--platform P] [--frame WxH] [--seed N]\n"
           "                 [--renderer software|gles] [--check-layout] [--draw-frames]\n"
           "  buzzkin demo [--data DIR] [--minutes N] [--seed N]\n"
           "  buzzkin simulate --days N [--profile " +
           playerProfileNames() +
           "] [--seed S] [--out DIR]\n"
           "  buzzkin store dump|get KEY|set KEY TYPE VALUE|delete KEY [--data DIR]\n";
}

// A variable that is set but empty counts as unset. With neither of them the path starts at the
// current folder.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/buzzkin";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/buzzkin";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    size_t i = 0;
    // rfind with position 0 tests whether the text begins with "--". When the first argument is an
    // option, the command stays PLAY and nothing is consumed.
    if (i < args.size() && args[i].rfind("--", 0) != 0) {
        const std::string& c = args[i++];
        if (c == "play")
            o.command = Command::PLAY;
        else if (c == "script")
            o.command = Command::SCRIPT;
        else if (c == "demo")
            o.command = Command::DEMO;
        else if (c == "simulate")
            o.command = Command::SIMULATE;
        else if (c == "store")
            o.command = Command::STORE;
        else if (c == "help")
            o.command = Command::HELP;
        else {
            result.error = "unknown command: " + c;
            return result;
        }
    }
    std::vector<std::string> operands;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parse at once: later arguments are not looked at and the checks below are
        // skipped.
        if (a == "--help" || a == "-h") {
            o.command = Command::HELP;
            return result;
        }
        // Operands are only gathered here, as whether they are allowed depends on the command.
        if (a.rfind("--", 0) != 0) {
            operands.push_back(a);
            continue;
        }
        // Options without a value have to be handled before the check below, which takes the next
        // argument as the value.
        if (a == "--check-layout") {
            o.checkLayout = true;
            continue;
        }
        if (a == "--draw-frames") {
            o.drawFrames = true;
            continue;
        }
        if (a == "--force") {
            o.force = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            result.error = "missing value for " + a;
            return result;
        }
        const std::string& v = args[++i];
        // Stays 0 when parseInt fails, so the casts below always work on a set value.
        long n = 0;
        // Branches may store a bad value before ok is looked at; that does no harm, because a
        // false ok always ends in an error. Seeds cover the whole of uint32_t, up to 4294967295,
        // and minutes run from above 0 to 525600, a year.
        bool ok = true;
        bool known = true;
        if (a == "--data") {
            o.dataDir = v;
            // An empty name must not get through, since the end of the parse reads it as a request
            // for the default folder.
            if (v.empty()) {
                result.error = "bad value for --data: the folder name is empty";
                return result;
            }
        } else if (a == "--zoom")
            ok = parseInt(v, 1, 8, n), o.zoom = static_cast<int>(n);
        else if (a == "--platform")
            ok = (v == "android" || v == "ios"), o.platform = v;
        else if (a == "--renderer")
            ok = (v == "software" || v == "gles"), o.renderer = v;
        else if (a == "--record")
            ok = !v.empty(), o.recordFile = v;
        else if (a == "--frame")
            ok = parseFrame(v, o.frameWidth, o.frameHeight);
        else if (a == "--seed")
            ok = parseInt(v, 0, 4294967295L, n), o.seed = static_cast<uint32_t>(n);
        else if (a == "--minutes")
            ok = parseDecimal(v, o.minutes) && o.minutes > 0 && o.minutes <= 60 * 24 * 365;
        else if (a == "--days") {
            // Reports its own error so that the message can name the allowed range.
            ok = parseInt(v, 1, MAX_SIMULATED_DAYS, n), o.days = static_cast<int>(n);
            if (!ok) {
                result.error = "bad value for --days: " + v + " (a whole number from 1 to " +
                               std::to_string(MAX_SIMULATED_DAYS) + ")";
                return result;
            }
        } else if (a == "--profile") {
            // Only the name is kept; runSimulate matches it against the profiles again.
            ok = findPlayerProfile(v) != nullptr, o.profile = v;
            if (!ok) {
                result.error = "unknown profile: " + v + " (" + playerProfileNames() + ")";
                return result;
            }
        } else if (a == "--out") {
            ok = !v.empty(), o.outDir = v;
        } else
            known = false;
        // Tested before ok, which is still true for an option that no branch took.
        if (!known) {
            result.error = "unknown option: " + a;
            return result;
        }
        if (!ok) {
            result.error = "bad value for " + a + ": " + v;
            return result;
        }
    }
    switch (o.command) {
        case Command::SCRIPT:
            if (operands.size() != 1) {
                result.error = "script needs exactly one FILE";
                return result;
            }
            o.scriptFile = operands[0];
            break;
        case Command::STORE:
            if (operands.empty()) {
                result.error = "store needs a sub-command";
                return result;
            }
            o.storeArgs = operands;
            break;
        case Command::SIMULATE:
            // --days accepts nothing below 1, so 0 can only mean that it was not given.
            if (o.days == 0) {
                result.error = "simulate needs --days N";
                return result;
            }
            // simulate takes no operands either, so it shares the check below.
            [[fallthrough]];
        default:
            if (!operands.empty()) {
                result.error = "unexpected argument: " + operands[0];
                return result;
            }
    }
    // An option given to a command that does not use it is an error and is not silently ignored.
    if (o.checkLayout && o.command != Command::SCRIPT) {
        result.error = "--check-layout is for script";
        return result;
    }
    if (o.drawFrames && o.command != Command::SCRIPT) {
        result.error = "--draw-frames is for script";
        return result;
    }
    // Has to wait until the pass is over, since --renderer may come after --draw-frames.
    if (o.drawFrames && o.renderer == "gles") {
        result.error =
            "--draw-frames is for the software renderer; --renderer gles draws every "
            "frame already";
        return result;
    }
    if (!o.recordFile.empty() && o.command != Command::PLAY) {
        result.error = "--record goes with play";
        return result;
    }
    // With the check above, this also limits --force to play.
    if (o.force && o.recordFile.empty()) {
        result.error = "--force goes with --record";
        return result;
    }
    // Filled in last, so a folder given with --data always wins over the environment.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return result;
}

// Copies the folder as it stands: options that did not come from parseCommandLine have to set it
// themselves, as simulateProfile does. A seed that was not given is passed on as unset.
pollen::HeadlessOptions headlessOptions(const Options& options) {
    pollen::HeadlessOptions headless;
    headless.dataDir = options.dataDir;
    headless.resourceDir = BUZZKIN_RESOURCE_DIR;
    headless.frameWidth = options.frameWidth;
    headless.frameHeight = options.frameHeight;
    headless.seed = options.seed;
    return headless;
}

}  // namespace desktop
