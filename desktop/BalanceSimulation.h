#pragma once
/// `buzzkin simulate`: the player bot plays profiles of players over days of sessions,
/// headless and without drawing, with the application in the background between sessions so
/// that the game's own catch-up decides what came back. Each profile plays in a process of its
/// own (a fresh game, and the profiles side by side); the rows go to DIR/progress.csv and the
/// picture to DIR/progress.png, with a progress line per simulated day and a summary.
///
/// Runs are repeatable: the wall clock is virtual and starts at local midnight of
/// START_DATE, local time is Japan's (the command sets TZ itself, whatever the machine's), and
/// the game's random source is seeded (--seed, 1 by default).

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PlayerProfile.h"
#include "ProgressTable.h"

namespace desktop {

/// Japan Standard Time as a POSIX TZ value: no table of zones needed, no summer time.
constexpr const char* SIMULATION_TZ = "JST-9";
/// Day 1 (year, month, day), for the calendar the daily gift and the sky follow.
constexpr int START_DATE[3] = {2026, 4, 1};
/// Frames between the bot's touches: the game's clocks need no smooth motion, and its timers
/// fire once per interval passed whatever a frame's length.
constexpr double SIMULATION_FRAME_SECONDS = 0.5;
constexpr uint32_t DEFAULT_SIMULATION_SEED = 1;

/// Local midnight of simulated day `day` (from 1), in seconds since the epoch.
int64_t simulatedDayStart(int day);

/// Plays one profile in this process on a fresh save in `dataDir`: one row per session and a
/// progress line per day on standard output. Empty with `error` when the host cannot start.
std::vector<SessionRow> simulateProfile(const PlayerProfile& profile, int days, uint32_t seed,
                                        const std::string& dataDir, std::string& error);

/// The whole command. Exit status 0; 1 when a profile or the picture failed; 2 for an output
/// folder that cannot be written.
int runSimulate(const Options& options);

}  // namespace desktop
