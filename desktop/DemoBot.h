#pragma once
/// `buzzkin demo`: a small bot that plays headless over virtual time. It starts the game from
/// the title, makes buzzkins from the best recipe it can pay for, taps the growing ones,
/// collects the ones that came back, and prints progress and a summary.

#include "CommandLine.h"

namespace pollen {
class HeadlessHost;
}

namespace desktop {

struct DemoSummary {
    int level = 0;
    long long honey = 0;
    int speciesFound = 0;
    int itemsFound = 0;
    int buzzkinsMade = 0;
    int collections = 0;
};

/// Plays `minutes` of virtual time on an already prepared host (launched by the bot).
DemoSummary playDemo(pollen::HeadlessHost& host, double minutes);

/// The whole command: host, platform stand-in, play, summary. Exit status 0, or 2 on setup failure.
int runDemo(const Options& options);

}  // namespace desktop
