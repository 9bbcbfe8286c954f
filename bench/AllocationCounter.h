#pragma once
/// Counts heap allocations at the C library's level: malloc, calloc, realloc and the aligned
/// forms are replaced in the benchmark executable and handed on to glibc's own, so whatever
/// operator new, the C library and SQLite ask for is counted. Include it in exactly one file of
/// a benchmark executable (each bench/*.cpp is an executable of its own).
///
/// g_allocations counts the main thread's allocations while g_counting is set (the frame);
/// g_otherThreadAllocations counts every other thread's (the store's writer, the picture
/// decoders) while g_countingOtherThreads is set, since those run between frames too.

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<bool> g_countingOtherThreads{false};
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_otherThreadAllocations{0};
// Set before main, on the main thread; allocations made before it count as nobody's.
const pthread_t g_mainThread = pthread_self();

inline void countAllocation() {
    if (pthread_equal(pthread_self(), g_mainThread)) {
        if (g_counting.load(std::memory_order_relaxed))
            g_allocations.fetch_add(1, std::memory_order_relaxed);
    } else if (g_countingOtherThreads.load(std::memory_order_relaxed)) {
        g_otherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}

// A realloc may move the block: it counts as an allocation, a shrink to nothing does not.
void* realloc(void* p, size_t size) {
    if (size) countAllocation();
    return __libc_realloc(p, size);
}

void free(void* p) {
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    countAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    countAllocation();
    return __libc_memalign(static_cast<size_t>(getpagesize()), size);
}

void* pvalloc(size_t size) {
    countAllocation();
    const size_t page = static_cast<size_t>(getpagesize());
    return __libc_memalign(page, (size + page - 1) & ~(page - 1));
}

}  // extern "C"
