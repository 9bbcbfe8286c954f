// SQLite's memory for the store: once a save of known keys has run, the next ones take no new
// block from the C library, and blocks handed back and forth keep what they hold.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/StoreMemory.h"
#include "core/UserDefault.h"

namespace fs = std::filesystem;
using namespace pollen;

namespace {

class StoreMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store installs the pool when it is first made, before SQLite's first use.
        UserDefault::getInstance();
        if (!StoreMemory::isInstalled()) {
            GTEST_SKIP() << "SQLite keeps the C library's allocator here (AddressSanitizer, or "
                            "SQLite was started before the store)";
        }
        m_dir = fs::temp_directory_path() / ("buzzkin-store-memory-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        UserDefault::getInstance()->close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path m_dir;
};

TEST_F(StoreMemoryTest, SavesOfKnownKeysTakeNoNewBlocks) {
    UserDefault* store = UserDefault::getInstance();
    store->open((m_dir / UserDefault::FILE_NAME).string());
    const auto setAll = [store](int round) {
        for (int i = 0; i < 150; ++i) {
            const std::string key = "key_" + std::to_string(i);
            store->setIntegerForKey(key, round * 1000 + i);
            if (i % 10 == 0) store->setStringForKey(key + "_name", "name " + std::to_string(round));
        }
    };
    // The first saves make the keys, the copy and every kind of block SQLite needs.
    for (int round = 0; round < 3; ++round) {
        setAll(round);
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->saveGoodCopy());
    }
    const size_t before = StoreMemory::libraryAllocations();
    for (int round = 3; round < 40; ++round) {
        setAll(round);
        ASSERT_TRUE(store->flush());
        if (round % 10 == 0) {
            ASSERT_TRUE(store->saveGoodCopy());
        }
    }
    EXPECT_EQ(StoreMemory::libraryAllocations(), before);
    EXPECT_EQ(store->getIntegerForKey("key_7", -1), 39007);
}

TEST_F(StoreMemoryTest, BlocksKeepTheirBytesWhenTheyGrowOrShrink) {
    struct Case {
        int from, to;
    };
    // Within a class, across classes, to and from a block larger than every class.
    const Case cases[] = {{10, 12}, {10, 3000}, {3000, 40}, {5000, 400000}, {400000, 100}};
    for (const Case& c : cases) {
        auto* block = static_cast<unsigned char*>(sqlite3_malloc(c.from));
        ASSERT_NE(block, nullptr);
        ASSERT_GE(sqlite3_msize(block), static_cast<sqlite3_uint64>(c.from));
        for (int i = 0; i < c.from; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
        block = static_cast<unsigned char*>(sqlite3_realloc(block, c.to));
        ASSERT_NE(block, nullptr);
        EXPECT_GE(sqlite3_msize(block), static_cast<sqlite3_uint64>(c.to));
        int differing = 0;
        for (int i = 0; i < std::min(c.from, c.to); ++i)
            differing += block[i] != static_cast<unsigned char>(i * 7 + 1);
        EXPECT_EQ(differing, 0) << c.from << " -> " << c.to << " bytes";
        sqlite3_free(block);
    }
}

}  // namespace
