// Kills a saving process with SIGKILL at random (seeded) moments and checks after every kill
// that the store opens as exactly one generation's full set, never a mixture, never damaged,
// and never older than a save the child saw complete.
//
//   store_crash_harness [--kills N] [--seed S] [--max-delay-us U] [--dir DIR] [--torn-saves]
//   Without --kills, BUZZKIN_CRASH_KILLS=N (else 100) sets the number of kills. --torn-saves makes
//   the child save each generation in two flushes, which the checks must catch (the harness's own
//   test).

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "StoreGenerations.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using pollen::UserDefault;
using reliability::StoreEntries;
using reliability::StoreGenerations;

namespace {

struct Options {
    int kills = 100;
    unsigned seed = 1;
    int maxDelayUs = 25000;
    std::string dir;
    bool tornSaves = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    if (const char* fromEnvironment = std::getenv("BUZZKIN_CRASH_KILLS")) {
        options.kills = std::atoi(fromEnvironment);
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--torn-saves") {
            options.tornSaves = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--kills") {
            options.kills = std::atoi(value.c_str());
        } else if (arg == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--max-delay-us") {
            options.maxDelayUs = std::atoi(value.c_str());
        } else if (arg == "--dir") {
            options.dir = value;
        } else {
            return false;
        }
    }
    return options.kills > 0 && options.maxDelayUs > 0;
}

// The child: saves generation after generation, starting after the one it finds, and tells
// the parent through the pipe which ones flush reported as saved. Most generations are only
// handed to the writer thread, as the game's saves are; every fourth waits for the disk and is
// reported.
[[noreturn]] void saveForever(const std::string& path, int reportFd, bool tornSaves) {
    pollen::setLogToStdout(false);
    UserDefault* store = UserDefault::getInstance();
    // Frequent copies, so kills land inside them too.
    store->setGoodCopyInterval(4, 60);
    store->open(path);
    int generation = static_cast<int>(store->getInteger64ForKey("generation", 0));
    if (tornSaves) {
        // Ready: on a slow machine (an emulator) opening can outlast every delay, and a kill
        // that never lands in a save cannot show a torn one.
        ssize_t written = write(reportFd, &generation, sizeof generation);
        (void)written;
    }
    for (;;) {
        if (tornSaves) {
            StoreGenerations::apply(store, generation + 1, StoreGenerations::KEYS / 2);
            store->flush();
        }
        StoreGenerations::apply(store, ++generation);
        if (generation % 4 != 0) {
            store->flushInBackground();
        } else if (store->flush()) {
            ssize_t written = write(reportFd, &generation, sizeof generation);
            (void)written;
        }
    }
}

// Every whole int the child wrote; the last one is the newest save it saw complete.
int lastReported(int readFd, int previous) {
    int value = 0;
    int last = previous;
    while (read(readFd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: store_crash_harness [--kills N] [--seed S] [--max-delay-us U] "
                     "[--dir DIR] [--torn-saves]\n");
        return 2;
    }
    bool ownDir = options.dir.empty();
    if (ownDir) {
        char pattern[] = "/tmp/store-crash-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        options.dir = pattern;
    }
    const std::string path = options.dir + "/" + UserDefault::FILE_NAME;

    std::vector<std::string> logLines;
    pollen::setLogToStdout(false);
    int sink = pollen::addLogSink([&](const std::string& line) { logLines.push_back(line); });
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> delay(0, options.maxDelayUs);
    UserDefault* store = UserDefault::getInstance();

    int kills = 0;
    int loadsChecked = 0;
    int copiesChecked = 0;
    int failures = 0;
    int lastLoaded = 0;
    int saved = 0;
    auto fail = [&](int round, const std::string& what) {
        ++failures;
        std::fprintf(stderr, "kill %d: %s\n", round, what.c_str());
    };

    for (int round = 1; round <= options.kills; ++round) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            close(fds[0]);
            saveForever(path, fds[1], options.tornSaves);
        }
        close(fds[1]);
        if (options.tornSaves) {
            int ready = 0;
            ssize_t got = read(fds[0], &ready, sizeof ready);
            (void)got;  // at the end of the pipe the child is gone already
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ++kills;
        saved = lastReported(fds[0], saved);
        close(fds[0]);

        logLines.clear();
        if (!store->open(path)) fail(round, "the store did not open");
        std::string problem;
        int loaded = StoreGenerations::match(store->getAllEntries(), problem);
        ++loadsChecked;
        if (loaded < 0) fail(round, "not one whole generation: " + problem);
        if (loaded >= 0 && loaded < saved) {
            fail(round, "generation " + std::to_string(loaded) + " loaded, but " +
                            std::to_string(saved) + " had been saved");
        }
        if (loaded >= 0 && loaded < lastLoaded) {
            fail(round, "went back from generation " + std::to_string(lastLoaded) + " to " +
                            std::to_string(loaded));
        }
        for (const std::string& line : logLines) {
            if (line.find("damaged") != std::string::npos ||
                line.find("restored") != std::string::npos) {
                fail(round, "a kill damaged the store: " + line);
            }
        }
        const std::string good = path + UserDefault::GOOD_COPY_SUFFIX;
        if (fs::exists(good)) {
            StoreEntries copy;
            int copied = -1;
            if (StoreGenerations::readFile(good, copy, problem)) {
                copied = StoreGenerations::match(copy, problem);
            }
            ++copiesChecked;
            if (copied < 0) fail(round, "the good copy is not one whole generation: " + problem);
            if (copied > loaded && loaded >= 0) fail(round, "the good copy is ahead of the file");
        }
        if (loaded > lastLoaded) lastLoaded = loaded;
        store->close();
    }
    pollen::removeLogSink(sink);

    std::printf("kills %d, loads checked %d, failures %d\n", kills, loadsChecked, failures);
    std::printf("(seed %u, good copies checked %d, newest generation loaded %d)\n", options.seed,
                copiesChecked, lastLoaded);
    if (ownDir && (failures == 0 || options.tornSaves)) {
        std::error_code ec;
        fs::remove_all(options.dir, ec);
    } else if (failures > 0) {
        std::printf("store files kept in %s\n", options.dir.c_str());
    }
    return failures == 0 ? 0 : 1;
}
