// Cuts the power under a saving store at random (seeded) moments, through PowerCutVfs, and
// checks after every cut that the next open reads exactly one generation's full set, never a
// mixture, never older than the last save reported done and never newer than the one being
// written, and never nothing while a good copy existed; the good copy must be whole too.
//
//   store_power_cut_harness [--cuts N] [--seed S] [--max-calls C] [--dir DIR] [--lying-syncs]
//   Without --cuts, BUZZKIN_POWER_CUTS=N (else 300) sets the number of cuts. A cut comes at a
//   random one of the next C (default 150) writes, truncates and syncs, which spans several
//   saves and good copies. --lying-syncs makes the disk keep nothing at a sync, which the
//   checks must catch (the harness's own test).

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "PowerCutVfs.h"
#include "StoreGenerations.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using pollen::UserDefault;
using reliability::PowerCutVfs;
using reliability::StoreEntries;
using reliability::StoreGenerations;

namespace {

struct Options {
    int cuts = 300;
    unsigned seed = 1;
    int maxCalls = 150;
    std::string dir;
    bool lyingSyncs = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    if (const char* fromEnvironment = std::getenv("BUZZKIN_POWER_CUTS")) {
        options.cuts = std::atoi(fromEnvironment);
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--lying-syncs") {
            options.lyingSyncs = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--cuts") {
            options.cuts = std::atoi(value.c_str());
        } else if (arg == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (arg == "--max-calls") {
            options.maxCalls = std::atoi(value.c_str());
        } else if (arg == "--dir") {
            options.dir = value;
        } else {
            return false;
        }
    }
    return options.cuts > 0 && options.maxCalls > 0;
}

int generationInFile(const std::string& path, std::string& problem) {
    StoreEntries entries;
    if (!StoreGenerations::readFile(path, entries, problem)) return -1;
    return StoreGenerations::match(entries, problem);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: store_power_cut_harness [--cuts N] [--seed S] [--max-calls C] "
                     "[--dir DIR] [--lying-syncs]\n");
        return 2;
    }
    const bool ownDir = options.dir.empty();
    if (ownDir) {
        char pattern[] = "/tmp/store-power-cut-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        options.dir = pattern;
    }
    const std::string path = options.dir + "/" + UserDefault::FILE_NAME;
    const std::string good = path + UserDefault::GOOD_COPY_SUFFIX;

    std::vector<std::string> logLines;
    pollen::setLogToStdout(false);
    int sink = pollen::addLogSink([&](const std::string& line) { logLines.push_back(line); });
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> when(1, options.maxCalls);
    PowerCutVfs& vfs = PowerCutVfs::instance();
    UserDefault* store = UserDefault::getInstance();
    // Frequent copies, so cuts land inside them too.
    store->setGoodCopyInterval(4, 60);

    int loadsChecked = 0;
    int copiesChecked = 0;
    int failures = 0;
    int restores = 0;
    int newestLoaded = 0;
    int saved = 0;  // the newest generation a flush reported saved
    int cutDuringOpen = 0;
    auto fail = [&](int round, const std::string& what) {
        ++failures;
        if (failures <= 20) std::fprintf(stderr, "cut %d: %s\n", round, what.c_str());
    };

    for (int round = 1; round <= options.cuts; ++round) {
        if (round % 100 == 0) {
            std::printf("... %d cuts, %d failures\n", round, failures);
            std::fflush(stdout);
        }
        vfs.arm(when(random), static_cast<uint32_t>(random()), options.lyingSyncs);
        store->open(path, PowerCutVfs::NAME);
        std::string problem;
        int generation = StoreGenerations::match(store->getAllEntries(), problem);
        if (generation < 0) generation = saved;  // the check below reports it
        if (vfs.isCut()) ++cutDuringOpen;
        int attempted = generation;
        for (int step = 0; step < 10000 && !vfs.isCut(); ++step) {
            StoreGenerations::apply(store, ++attempted);
            if (store->flush()) saved = attempted;
        }
        store->close();
        vfs.restore();

        // Power is back: the next launch, on the plain disk.
        logLines.clear();
        const bool copyExisted = fs::exists(good);
        store->open(path);
        int loaded = StoreGenerations::match(store->getAllEntries(), problem);
        ++loadsChecked;
        bool restored = false;
        for (const std::string& line : logLines) {
            restored |= line.find("restored") != std::string::npos;
            if (line.find("damaged") != std::string::npos) {
                fail(round, "a cut damaged the store: " + line);
                if (failures <= 20) {
                    for (const std::string& said : logLines) {
                        std::fprintf(stderr, "  %s\n", said.c_str());
                    }
                }
            }
        }
        restores += restored;
        if (loaded < 0) {
            fail(round, "not one whole generation: " + problem);
        } else {
            if (loaded < saved) {
                fail(round, "generation " + std::to_string(loaded) + " loaded, but " +
                                std::to_string(saved) + " had been saved");
            }
            if (loaded > attempted) {
                fail(round, "generation " + std::to_string(loaded) + " loaded, newer than " +
                                std::to_string(attempted) + ", the last one written");
            }
            if (loaded == 0 && copyExisted) {
                fail(round, "nothing loaded while a good copy existed");
            }
            saved = loaded;  // what the next round builds on
            if (loaded > newestLoaded) newestLoaded = loaded;
        }
        if (fs::exists(good)) {
            ++copiesChecked;
            const int copied = generationInFile(good, problem);
            if (copied < 0) fail(round, "the good copy is not one whole generation: " + problem);
            if (loaded >= 0 && copied > loaded) fail(round, "the good copy is ahead of the file");
        }
        store->close();
    }
    pollen::removeLogSink(sink);

    const PowerCutVfs::Figures figures = vfs.figures();
    std::printf("power cuts %d, loads checked %d, failures %d\n", options.cuts, loadsChecked,
                failures);
    std::printf(
        "(seed %u; written pieces at the cuts: %ld kept their old bytes, %ld their new ones, %ld "
        "turned to garbage; %ld truncations undone; %d cuts during open; %d restores from the "
        "good copy; good copies checked %d; newest generation %d)\n",
        options.seed, figures.piecesOld, figures.piecesNew, figures.piecesGarbage,
        figures.truncationsUndone, cutDuringOpen, restores, copiesChecked, newestLoaded);
    if (ownDir && (failures == 0 || options.lyingSyncs)) {
        std::error_code ec;
        fs::remove_all(options.dir, ec);
    } else if (failures > 0) {
        std::printf("store files kept in %s\n", options.dir.c_str());
    }
    return failures == 0 ? 0 : 1;
}
