// Silent damage: one bit flipped anywhere in a closed store file, 400 times at seeded random
// places. SQLite checks its structure but not the values; the store's checksum covers them.
// Each flip must leave the values as they were, or be found (the file kept aside and the
// good copy restored, whole); none may change a value unnoticed.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "StoreGenerations.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using namespace pollen;
using reliability::StoreGenerations;

namespace {

constexpr int GENERATION = 5;
constexpr int FLIPS = 400;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(StoreBitFlipTest, EveryFlipLeavesTheValuesOrIsFound) {
    char pattern[] = "/tmp/store-bit-flip-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/" + UserDefault::FILE_NAME;
    const std::string good = path + UserDefault::GOOD_COPY_SUFFIX;
    std::vector<std::string> log;
    setLogToStdout(false);
    const int sink = addLogSink([&](const std::string& line) { log.push_back(line); });

    UserDefault* store = UserDefault::getInstance();
    ASSERT_TRUE(store->open(path));
    StoreGenerations::apply(store, GENERATION);
    store->close();  // folded into the file, and copied
    const std::string pristine = readBytes(path);
    const std::string copy = readBytes(good);
    ASSERT_FALSE(pristine.empty());

    std::mt19937 random(20261225);
    std::uniform_int_distribution<size_t> bit(0, pristine.size() * 8 - 1);
    int unchanged = 0;
    int found = 0;
    int silent = 0;
    for (int flip = 0; flip < FLIPS; ++flip) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path(), ec);
        const size_t at = bit(random);
        std::string bytes = pristine;
        bytes[at / 8] = static_cast<char>(bytes[at / 8] ^ (1 << (at % 8)));
        writeBytes(path, bytes);
        writeBytes(good, copy);
        log.clear();

        store->open(path);
        std::string problem;
        const int loaded = StoreGenerations::match(store->getAllEntries(), problem);
        store->close();
        bool damaged = false;
        for (const std::string& line : log) damaged |= line.find("damaged") != std::string::npos;
        if (damaged) {
            ++found;
            EXPECT_EQ(loaded, GENERATION) << "byte " << at / 8 << ": the good copy, whole";
        } else if (loaded == GENERATION) {
            ++unchanged;
        } else {
            ++silent;
            ADD_FAILURE() << "the flip of bit " << at % 8 << " of byte " << at / 8
                          << " changed the values unnoticed: " << problem;
        }
    }
    std::printf(
        "bit flips %d in a %zu-byte file: %d left the values as they were, %d found "
        "(good copy restored), %d changed a value unnoticed\n",
        FLIPS, pristine.size(), unchanged, found, silent);
    EXPECT_EQ(silent, 0);
    EXPECT_GT(found, 0);

    removeLogSink(sink);
    setLogToStdout(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
