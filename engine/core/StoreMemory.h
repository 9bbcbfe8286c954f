#pragma once
/// SQLite's memory for the store. Blocks SQLite frees are kept by size class and handed out
/// again, so once a save of known keys has run, the next one asks the C library for nothing:
/// no allocation on the writer thread, however often the game saves. The pool keeps what
/// SQLite needed at its busiest (blocks over 256 KB go back to the C library at once).

#include <cstddef>

namespace pollen {

class StoreMemory {
public:
    /// Makes the pool SQLite's allocator; call before SQLite is first used in the process
    /// (later, SQLite refuses and keeps the C library's, which is then reported false).
    /// Under AddressSanitizer it does nothing, so the sanitizer sees every block SQLite uses.
    static bool install();
    /// Whether the pool serves SQLite.
    static bool isInstalled();
    /// Bytes the pool holds from the C library, in use or kept for the next use.
    static size_t bytesHeld();
    /// How many blocks the pool has asked the C library for so far.
    static size_t libraryAllocations();
};

}  // namespace pollen
