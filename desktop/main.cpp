// The `buzzkin` executable: play in a window, run a script or the demo headless, edit a save.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParseResult parsed = desktop::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "buzzkin: %s\n%s", parsed.error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    if (parsed.options.command == desktop::Command::HELP) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "buzzkin: this command is not available yet\n");
    return 2;
}
