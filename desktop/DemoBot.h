#pragma once
/// `buzzkin demo`: the player bot plays headless over virtual time from a launch: the title,
/// the tutorial, the daily gift, buzzkins made, tapped and collected, purchases in the shop.
/// Prints progress every five minutes and a summary of where it got and what it bought; the
/// command saves on exit by sending the application to the background.

#include "CommandLine.h"
#include "PlayerBot.h"
#include "ProgressSnapshot.h"
#include "backend/headless/HeadlessHost.h"

namespace desktop {

class PlatformStandIn;

struct DemoSummary {
    ProgressSnapshot progress;
    BotTally tally;
};

/// Plays `minutes` of virtual time on a prepared host (launched by the bot). Between touches
/// frames last `idleFrameSeconds` (the phone's 1/60 s unless a caller needs only the clocks).
DemoSummary playDemo(pollen::HeadlessHost& host, double minutes,
                     PlatformStandIn* platform = nullptr,
                     double idleFrameSeconds = pollen::HeadlessHost::FRAME_SECONDS);

/// The whole command: host, platform stand-in, play, summary. Exit status 0, or 2 on setup failure.
int runDemo(const Options& options);

}  // namespace desktop
