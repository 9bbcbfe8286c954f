/*
 * Lets the player bot play for a set stretch of virtual time and reports how far it got. runDemo
 * prepares the host and installs the platform utilities, playDemo drives the bot in chunks with a
 * log line after each, and the results are printed once the game has been shut down.
 */
#include "DemoBot.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Common/OsUtils.h"
#include "DesktopUtils.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Log.h"

namespace desktop {
namespace {

constexpr double PROGRESS_SECONDS = 5 * 60.0;

}  // namespace

// Needs a prepared host and leaves it running, so the caller decides how the game ends. With zero
// minutes nothing is played and the summary shows the state as it was found.
DemoSummary playDemo(pollen::HeadlessHost& host, double minutes, PlatformStandIn* platform,
                     double idleFrameSeconds) {
    PlayerBot bot(host, platform);
    bot.setIdleFrameSeconds(idleFrameSeconds);
    const double total = minutes * 60.0;
    for (double played = 0; played < total;) {
        // The last chunk is cut to what is left: 12 minutes are played as 300, 300 and 120
        // seconds.
        const double chunk = std::min(PROGRESS_SECONDS, total - played);
        bot.play(chunk);
        played += chunk;
        const ProgressSnapshot s = takeProgressSnapshot();
        pollen::log(
            "demo %.0f/%.0f min: level %d, honey %lld, species %d, items %d, made %d, "
            "collected %d",
            played / 60.0, total / 60.0, s.level, s.honey, s.speciesFound, s.itemsFound,
            bot.tally().buzzkinsMade, s.collections);
    }
    return DemoSummary{takeProgressSnapshot(), bot.tally()};
}

int runDemo(const Options& options) {
    pollen::HeadlessHost host(headlessOptions(options));
    std::string error;
    if (!host.prepare(error)) {
        std::fprintf(stderr, "buzzkin: %s\n", error.c_str());
        return 2;
    }
    auto utils = std::make_unique<DesktopUtils>();
    // Kept for the bot, because the move below empties utils.
    PlatformStandIn* platform = utils.get();
    OsUtils::setSharedUtils(std::move(utils));
    std::printf("demo: %.0f minutes of virtual play in %s\n", options.minutes,
                options.dataDir.c_str());
    const DemoSummary s = playDemo(host, options.minutes, platform);
    // Ends as `play` does when its window closes: the game goes to the background and saves.
    host.enterBackground();
    // The utilities are removed only after the host is down, so they are still there while the
    // game saves and closes.
    host.shutDown();
    OsUtils::setSharedUtils(nullptr);
    // The summary was returned by value before the shutdown, so it can be printed without the
    // game.
    const ProgressSnapshot& p = s.progress;
    const BotTally& t = s.tally;
    std::printf(
        "demo summary: level %d, honey %lld, diamonds %lld, species found %d, items found %d, "
        "buzzkins made %d, collections %d, rooms %d, nest level %d, flower-field level %d\n",
        p.level, p.honey, p.diamonds, p.speciesFound, p.itemsFound, t.buzzkinsMade, p.collections,
        p.rooms, p.nestLevel, p.flowerFieldLevel);
    std::printf(
        "demo bought: rooms %d, nest levels %d, flower-field levels %d, diamonds for honey %d, "
        "honey packs %d, item boosts %d, secret recipes %d; daily gifts taken %d\n",
        t.rooms, t.nestLevels, t.flowerFieldLevels, t.diamondsForHoney, t.honeyPacks, t.itemBoosts,
        t.secretRecipes, t.giftsTaken);
    std::printf("demo saved on exit (the application went to the background) in %s\n",
                options.dataDir.c_str());
    return 0;
}

}  // namespace desktop
