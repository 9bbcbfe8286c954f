/*
 * Supplies SQLite's malloc, free and realloc through the function table that install() registers.
 * A request is rounded up to a size class and taken from that class's free list; when the list is
 * empty, or the request is above the largest class, the C library provides a block with a Header
 * in front. That header lets a free find the right list again from the bare pointer. One
 * process-wide Pool, guarded by its mutex, is shared by the threads that use SQLite.
 */
#include "core/StoreMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define POLLEN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested condition because a compiler without __has_feature could not parse the call
// on the same line.
#define POLLEN_ADDRESS_SANITIZER 1
#endif
#endif

namespace pollen {

namespace {

// Size classes: 16-byte steps up to 128, then four steps per doubling up to 256 KB, so a block
// wastes at most a quarter of itself (SQLite's pages, about 4.3 KB, take 5 KB blocks; a new
// connection's first 20 pages come as one block of about 90 KB).
constexpr size_t SMALL_STEP = 16;
constexpr size_t SMALL_LIMIT = 128;
constexpr size_t LARGEST_CLASS = 256 * 1024;
constexpr int SMALL_CLASSES = static_cast<int>(SMALL_LIMIT / SMALL_STEP);  // 16 .. 128
constexpr int STEPS_PER_DOUBLING = 4;
constexpr int DOUBLINGS = 11;  // 128 .. 256 KB
constexpr int CLASS_COUNT = SMALL_CLASSES + DOUBLINGS * STEPS_PER_DOUBLING;
constexpr int LARGE = CLASS_COUNT;  // a block straight from the C library

// In front of every block; 16 bytes keep the block aligned as malloc's are.
struct alignas(16) Header {
    size_t size;  // the class's size, or a large block's own
    int sizeClass;
};

// The link is written into the freed block's own bytes; the smallest class, 16 bytes, has room for
// a pointer.
struct FreeBlock {
    FreeBlock* next;
};

// Class 8 is 128 + 32 = 160 bytes; class 28 is 4096 + 1024 = 5120; the last one, 51, is 131072 + 4
// * 32768 = 256 KB.
size_t classSize(int sizeClass) {
    if (sizeClass < SMALL_CLASSES) return (static_cast<size_t>(sizeClass) + 1) * SMALL_STEP;
    const int k = sizeClass - SMALL_CLASSES;
    const size_t base = SMALL_LIMIT << (k / STEPS_PER_DOUBLING);
    return base + base / STEPS_PER_DOUBLING * (k % STEPS_PER_DOUBLING + 1);
}

// Finds the smallest class that holds `size`: 128 gives class 7, 129 gives class 8. It must agree
// with classSize, or a block would be shorter than its request.
int classFor(size_t size) {
    if (size <= SMALL_LIMIT) return size == 0 ? 0 : static_cast<int>((size - 1) / SMALL_STEP);
    if (size > LARGEST_CLASS) return LARGE;
    int k = 0;
    while (classSize(SMALL_CLASSES + k) < size) ++k;
    return SMALL_CLASSES + k;
}

// The mutex covers the free lists and bytesHeld; libraryAllocations is atomic because it is
// counted outside the lock.
struct Pool {
    std::mutex mutex;
    FreeBlock* free[CLASS_COUNT] = {};
    size_t bytesHeld = 0;
    std::atomic<size_t> libraryAllocations{0};
    bool installed = false;
};

Pool& pool() {
    // Never destroyed: SQLite may free blocks during static destruction.
    static Pool* instance = new Pool();
    return *instance;
}

Header* headerOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

void* poolMalloc(int bytes) {
    if (bytes <= 0) return nullptr;
    const size_t size = static_cast<size_t>(bytes);
    const int sizeClass = classFor(size);
    Pool& p = pool();
    if (sizeClass != LARGE) {
        std::lock_guard<std::mutex> lock(p.mutex);
        // A reused block still has its header from the first allocation, as freeing writes behind
        // the header.
        if (FreeBlock* block = p.free[sizeClass]) {
            p.free[sizeClass] = block->next;
            return block;
        }
    }
    const size_t blockSize = sizeClass == LARGE ? size : classSize(sizeClass);
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + blockSize));
    if (!header) return nullptr;
    p.libraryAllocations.fetch_add(1, std::memory_order_relaxed);
    header->size = blockSize;
    header->sizeClass = sizeClass;
    if (sizeClass != LARGE) {
        std::lock_guard<std::mutex> lock(p.mutex);
        // Large blocks are left out of this sum, since poolFree gives them straight back.
        p.bytesHeld += sizeof(Header) + blockSize;
    }
    return header + 1;
}

void poolFree(void* block) {
    if (!block) return;
    Header* header = headerOf(block);
    if (header->sizeClass == LARGE) {
        std::free(header);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = p.free[header->sizeClass];
    p.free[header->sizeClass] = freed;
}

int poolSize(void* block) {
    return block ? static_cast<int>(headerOf(block)->size) : 0;
}

void* poolRealloc(void* block, int bytes) {
    if (!block) return poolMalloc(bytes);
    const size_t held = headerOf(block)->size;
    // Shrinking, or growing within the class, keeps the block: 4300 to 5000 bytes stays in the
    // same 5120.
    if (bytes > 0 && static_cast<size_t>(bytes) <= held) return block;
    void* moved = poolMalloc(bytes);
    // On failure the old block is neither freed nor changed and still belongs to the caller.
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(held, static_cast<size_t>(bytes)));
    poolFree(block);
    return moved;
}

// Tells SQLite the size poolMalloc would really give, so it can use the slack: 4300 becomes 5120.
int poolRoundup(int bytes) {
    const int sizeClass = classFor(static_cast<size_t>(bytes > 0 ? bytes : 1));
    return sizeClass == LARGE ? bytes : static_cast<int>(classSize(sizeClass));
}

int poolInit(void*) {
    return SQLITE_OK;
}

void poolShutdown(void*) {}

}  // namespace

bool StoreMemory::install() {
#if POLLEN_ADDRESS_SANITIZER
    return false;
#else
    Pool& p = pool();
    if (p.installed) return true;
    static const sqlite3_mem_methods methods = {poolMalloc,  poolFree, poolRealloc,  poolSize,
                                                poolRoundup, poolInit, poolShutdown, nullptr};
    p.installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    return p.installed;
#endif
}

bool StoreMemory::isInstalled() {
    return pool().installed;
}

size_t StoreMemory::libraryAllocations() {
    return pool().libraryAllocations.load(std::memory_order_relaxed);
}

size_t StoreMemory::bytesHeld() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.bytesHeld;
}

}  // namespace pollen
