/*
 * Plays the chosen player profiles, each in a forked child, and turns their sessions into a CSV
 * table, a printed summary and a plot. The parent fixes the time zone, opens the table, starts the
 * children side by side and then waits for them one by one. A child plays through simulateProfile
 * and sends its rows back as CSV lines in a temporary file opened before the fork. The time zone
 * has to be set before the first fork, because the children inherit it and the session times are
 * worked out in local time.
 */
#include "BalanceSimulation.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Common/OsUtils.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "DesktopUtils.h"
#include "PlayerBot.h"
#include "ProgressPlot.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Log.h"

namespace desktop {
namespace {

constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 3600;

/// One profile playing in a child process, its rows coming back through a temporary file.
struct ProfileRun {
    // Borrowed, not owned; set before startRun, since the child reads the profile through it.
    const PlayerProfile* profile = nullptr;
    pid_t pid = -1;
    // Opened by startRun and closed by finishRun. Parent and child share the open file, including
    // its position.
    FILE* rows = nullptr;
    std::vector<SessionRow> result;
};

void printDay(const PlayerProfile& profile, int day, int days, const ProgressSnapshot& p) {
    std::printf(
        "simulate %s: day %d/%d, level %d, honey %lld, diamonds %lld, rooms %d, species %d/%d, "
        "items %d/%d\n",
        profile.name.c_str(), day, days, p.level, p.honey, p.diamonds, p.rooms, p.speciesFound,
        static_cast<int>(BeeDataManager::sharedInstance()->getList().size()), p.itemsFound,
        static_cast<int>(TreasureDataManager::sharedInstance()->getList().size()));
    // Side by side with the other profiles: whole lines only.
    std::fflush(stdout);
}

/// Where a save that nobody keeps goes: memory-backed /dev/shm when there is one (the game
/// syncs every save to disk, which a throwaway save does not need), else the temporary folder.
std::filesystem::path throwawayFolder() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    // Making a folder inside another needs both write and search permission on it, hence the two
    // flags.
    if (std::filesystem::is_directory(shm, ec) && access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    // On failure this gives an empty path, so the save folder is then made under the current
    // folder.
    return std::filesystem::temp_directory_path(ec);
}

/// The child's side: a fresh save in a temporary folder, the rows into `out`; never returns.
[[noreturn]] void playInChild(const PlayerProfile& profile, int days, uint32_t seed, FILE* out) {
    pollen::setLogToStdout(false);
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string that lives as
    // long as dir is used.
    std::string pattern = (throwawayFolder() / "buzzkin-simulate-XXXXXX").string();
    // Stays 1 unless rows came back and reached the file, so each early failure reads as a failed
    // run.
    int status = 1;
    if (const char* dir = mkdtemp(pattern.data())) {
        std::string error;
        const std::vector<SessionRow> rows = simulateProfile(profile, days, seed, dir, error);
        if (rows.empty())
            std::fprintf(stderr, "buzzkin: %s: %s\n", profile.name.c_str(), error.c_str());
        for (const SessionRow& row : rows) std::fprintf(out, "%s\n", toCsvLine(row).c_str());
        // _exit does not flush stdio, so rows still in the buffer would be lost without this
        // flush; a flush that fails makes the whole run fail.
        status = rows.empty() || std::fflush(out) != 0 ? 1 : 0;
        std::error_code ignored;
        // Errors are dropped here: a folder that cannot be removed does not spoil rows already
        // written.
        std::filesystem::remove_all(dir, ignored);
    } else {
        std::fprintf(stderr, "buzzkin: cannot make a temporary folder: %s\n", std::strerror(errno));
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The parent's state (and its exit handlers) are not this process's to run.
    _exit(status);
}

// Opens the row file before forking so that both processes hold it. Only the parent returns from
// here, with false when the file or the fork failed.
bool startRun(ProfileRun& run, int days, uint32_t seed) {
    run.rows = std::tmpfile();
    if (!run.rows) return false;
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when the child flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    run.pid = fork();
    if (run.pid == 0) playInChild(*run.profile, days, seed, run.rows);
    return run.pid > 0;
}

// Blocks until the child has ended, then collects its rows. Succeeds only when the child exited
// with 0 and at least one row could be parsed; a child killed by a signal counts as failed.
bool finishRun(ProfileRun& run) {
    int status = 0;
    const bool exited = run.pid > 0 && waitpid(run.pid, &status, 0) == run.pid &&
                        WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.rows) return false;
    // The child's writes moved the shared file position to the end, so reading has to go back to
    // the start.
    std::rewind(run.rows);
    // A row with its newline has to fit in 511 characters, or fgets hands it over in pieces.
    char line[512];
    while (std::fgets(line, sizeof line, run.rows)) {
        SessionRow row;
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (parseCsvLine(text, row)) run.result.push_back(row);
    }
    std::fclose(run.rows);
    run.rows = nullptr;
    return exited && !run.result.empty();
}

// The system counts only children that have been waited for, so the figure is complete only after
// finishRun has run for each of them.
double processorSecondsOfChildren() {
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0) return 0;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// Depends on the process time zone, which runSimulate sets first. Day 31 from a start of 1 April
// gives 31 April, which mktime turns into 1 May.
int64_t simulatedDayStart(int day) {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 2026 and April become 126 and 3.
    local.tm_year = START_DATE[0] - 1900;
    local.tm_mon = START_DATE[1] - 1;
    local.tm_mday = START_DATE[2] + day - 1;  // mktime carries into the next months
    // A negative value lets mktime decide from the zone whether summer time applies.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// The host has to be prepared and the platform utilities installed before the bot plays. Rows
// gather in time order, one per session, and the game stays up between sessions instead of being
// started afresh.
std::vector<SessionRow> simulateProfile(const PlayerProfile& profile, int days, uint32_t seed,
                                        const std::string& dataDir, std::string& error) {
    Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    pollen::HeadlessHost host(headlessOptions(options));
    if (!host.prepare(error)) return {};
    auto utils = std::make_unique<DesktopUtils>();
    // Taken before the move below leaves utils empty; the bot needs the pointer while the shared
    // slot holds the object.
    PlatformStandIn* platform = utils.get();
    OsUtils::setSharedUtils(std::move(utils));
    PlayerBot bot(host, platform);
    bot.setIdleFrameSeconds(SIMULATION_FRAME_SECONDS);

    std::vector<SessionRow> rows;
    for (int day = 1; day <= days; ++day) {
        for (const PlaySession& session : profile.sessions) {
            // A session at 7:30 starts 7 * 3600 + 30 * 60 = 27000 seconds after midnight.
            const int64_t start = simulatedDayStart(day) + session.hour * SECONDS_PER_HOUR +
                                  session.minute * SECONDS_PER_MINUTE;
            // Once the game is launched, the gap since the last session is passed as time away:
            // from 8:10 to 12:00 that is 13800 seconds. Sessions therefore have to be listed in
            // time order and must not overlap, or the gap turns negative. Before the launch there
            // is nothing to be away from, so the clock is simply set.
            if (host.isLaunched()) {
                host.away(static_cast<double>(start - host.clock().now().seconds));
                host.enterForeground();
                host.runFrame();
            } else {
                host.clock().setSeconds(start);
            }
            SessionRow row;
            row.profile = profile.name;
            row.day = day;
            row.hour = session.hour;
            row.minute = session.minute;
            row.honeyWhileAway = bot.startSession();
            // Time used up by startSession counts towards the session: if it took 4 seconds of a
            // 10-minute session, the bot plays 596 more.
            const double played = static_cast<double>(host.clock().now().seconds - start);
            bot.play(session.minutes * SECONDS_PER_MINUTE - played);
            // Taken before the game goes to the background, so the row shows the state at the end
            // of play.
            row.progress = takeProgressSnapshot();
            rows.push_back(row);
            host.enterBackground();
        }
        // The day's last session stands for the day, so a profile needs at least one session.
        printDay(profile, day, days, rows.back().progress);
    }
    const BotTally& t = bot.tally();
    std::printf(
        "simulate %s bought: rooms %d, nest levels %d, flower-field levels %d, diamonds for "
        "honey %d, honey packs %d, item boosts %d, secret recipes %d; buzzkins made %d, daily "
        "gifts taken %d\n",
        profile.name.c_str(), t.rooms, t.nestLevels, t.flowerFieldLevels, t.diamondsForHoney,
        t.honeyPacks, t.itemBoosts, t.secretRecipes, t.buzzkinsMade, t.giftsTaken);
    std::fflush(stdout);
    // The host shuts down while the platform utilities are still installed; only then are they
    // taken away.
    host.shutDown();
    OsUtils::setSharedUtils(nullptr);
    return rows;
}

// Problems with the output folder end the command before any child starts. After that, a failed
// child does not stop the others from being waited for.
int runSimulate(const Options& options) {
    // The 1 overwrites a TZ already in the environment, and tzset makes the C library take it up.
    setenv("TZ", SIMULATION_TZ, 1);
    tzset();
    std::vector<const PlayerProfile*> profiles;
    for (const PlayerProfile& p : playerProfiles())
        if (options.profile.empty() || options.profile == p.name) profiles.push_back(&p);

    const std::string outDir = options.outDir.empty() ? "." : options.outDir;
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "buzzkin: cannot create the output folder %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    const std::string csvPath = outDir + "/progress.csv";
    const std::string pngPath = outDir + "/progress.png";
    // Before any play: an output folder that cannot be written is a bad option.
    std::ofstream csv(csvPath, std::ios::trunc);
    if (!csv) {
        std::fprintf(stderr, "buzzkin: cannot write %s: %s\n", csvPath.c_str(),
                     std::strerror(errno));
        return 2;
    }

    // The same seed goes to each profile, so differences between them come from the profiles and
    // not from the draw.
    const uint32_t seed = options.seed.value_or(DEFAULT_SIMULATION_SEED);
    std::printf(
        "simulate: %d day%s of %zu profile%s from %04d-%02d-%02d, Japan time (TZ=%s), "
        "seed %u\n",
        options.days, options.days == 1 ? "" : "s", profiles.size(),
        profiles.size() == 1 ? "" : "s", START_DATE[0], START_DATE[1], START_DATE[2], SIMULATION_TZ,
        seed);
    const auto began = std::chrono::steady_clock::now();
    std::vector<ProfileRun> runs;
    for (const PlayerProfile* profile : profiles) {
        runs.emplace_back();
        runs.back().profile = profile;
        if (!startRun(runs.back(), options.days, seed)) {
            std::fprintf(stderr, "buzzkin: cannot start the %s simulation: %s\n",
                         profile->name.c_str(), std::strerror(errno));
            runs.pop_back();
            // No more children are started, but those already running are still waited for below;
            // the shorter list then marks the command as failed.
            break;
        }
    }
    bool failed = runs.size() != profiles.size();
    for (ProfileRun& run : runs) {
        if (!finishRun(run)) {
            std::fprintf(stderr, "buzzkin: the %s simulation failed\n", run.profile->name.c_str());
            failed = true;
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Rows are written only when all profiles succeeded, so the table never holds just some of
    // them.
    if (failed) return 1;

    csv << progressCsvHeader() << "\n";
    for (const ProfileRun& run : runs)
        for (const SessionRow& row : run.result) csv << toCsvLine(row) << "\n";
    // Closing flushes the stream, so the check after it also catches errors that show up only when
    // the last data is written.
    csv.close();
    if (!csv) {
        std::fprintf(stderr, "buzzkin: cannot write %s\n", csvPath.c_str());
        return 1;
    }

    // The catalogues' sizes (built in code, nothing loaded).
    const int speciesTotal = static_cast<int>(BeeDataManager::sharedInstance()->getList().size());
    const int itemsTotal =
        static_cast<int>(TreasureDataManager::sharedInstance()->getList().size());
    std::printf("simulate summary:\n");
    for (const ProfileRun& run : runs) {
        const Milestones m = findMilestones(run.result, speciesTotal, itemsTotal);
        std::printf("  %s\n", describeMilestones(m, speciesTotal, itemsTotal).c_str());
    }
    // Processor time can exceed the elapsed time, as the children run side by side.
    std::printf("simulate: %zu profile%s x %d day%s in %.2f s (processor time %.2f s)\n",
                runs.size(), runs.size() == 1 ? "" : "s", options.days,
                options.days == 1 ? "" : "s", wallSeconds, processorSecondsOfChildren());
    std::printf("simulate: wrote %s\n", csvPath.c_str());

    // The plot is given the table's path and not the rows, so the table has to be complete and
    // closed by now.
    ProgressPlotRequest plot;
    plot.csvPath = csvPath;
    plot.pngPath = pngPath;
    for (const ProfileRun& run : runs) plot.profiles.push_back(run.profile->name);
    plot.days = options.days;
    plot.seed = seed;
    plot.speciesTotal = speciesTotal;
    std::string error;
    // A failed picture gives status 1, but the table stays on disk.
    if (!drawProgressPlot(plot, error)) {
        std::fprintf(stderr, "buzzkin: cannot draw %s: %s\n", pngPath.c_str(), error.c_str());
        return 1;
    }
    std::printf("simulate: wrote %s\n", pngPath.c_str());
    return 0;
}

}  // namespace desktop
