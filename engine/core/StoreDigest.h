#pragma once
/// The store's checksum: one 64-bit hash per row, summed, so that changing one row updates it
/// without reading the others and the order of rows does not matter. SQLite keeps no checksum
/// of the values themselves; this one catches a flipped bit that leaves a readable file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/StoreValue.h"

namespace pollen {
namespace storedigest {

/// A row as the store holds it in memory; only the part of the value its type uses counts.
uint64_t rowHash(std::string_view key, StoreType type, int64_t integer, double real,
                 std::string_view text);
inline uint64_t rowHash(std::string_view key, const StoreValue& value) {
    return rowHash(key, value.type, value.integer, value.real, value.text);
}

/// A row the store could not use (left in the file as it was), from its raw columns: the type
/// text, SQLite's storage class of the value and the value's bytes (an integer or a real as
/// its 8 bytes, little-endian).
uint64_t rawRowHash(std::string_view key, std::string_view typeText, int storageClass,
                    const void* bytes, size_t size);

}  // namespace storedigest
}  // namespace pollen
