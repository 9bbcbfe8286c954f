#pragma once
/// Numbered, fully predictable store contents for the reliability tests: generation g sets and
/// deletes a fixed set of keys with values derived from g alone, so a loaded store can be
/// recognised as exactly one generation, or caught as a mixture.

#include <string>
#include <utility>
#include <vector>

#include "core/UserDefault.h"

namespace reliability {

using StoreEntries = std::vector<std::pair<std::string, pollen::StoreValue>>;

class StoreGenerations {
public:
    /// Number of keys a generation may touch (besides "generation" itself).
    static constexpr int KEYS = 150;

    /// Every key of generation `g`, sorted by key; generation 0 is the empty store.
    static StoreEntries expected(int generation);
    /// Sets and deletes in `store` what turns any generation into `generation` (not flushed).
    /// With `keyLimit` below KEYS only the first keys change and the tag stays: half a save,
    /// which the harness uses to show that it catches mixtures.
    static void apply(pollen::UserDefault* store, int generation, int keyLimit = KEYS);
    /// The generation the entries are exactly, or -1 with the first difference in `problem`.
    static int match(const StoreEntries& entries, std::string& problem);
    /// Reads a store file through its own connection (writing nothing); false when it is
    /// unreadable.
    static bool readFile(const std::string& path, StoreEntries& out, std::string& problem);
};

}  // namespace reliability
