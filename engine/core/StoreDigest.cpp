#include "core/StoreDigest.h"

#include <cstring>

namespace pollen {
namespace storedigest {
namespace {

constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

uint64_t addBytes(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= FNV_PRIME;
    }
    return hash;
}

// Little-endian whatever the processor, so a file keeps its checksum on another machine.
uint64_t addNumber(uint64_t hash, uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return addBytes(hash, bytes, sizeof bytes);
}

// Lengths go in before the bytes, so ("ab", "c") and ("a", "bc") differ.
uint64_t addText(uint64_t hash, std::string_view text) {
    return addBytes(addNumber(hash, text.size()), text.data(), text.size());
}

// FNV alone spreads a change of the last byte poorly over the high bits; the sum needs every
// bit of each row's hash to depend on every byte.
uint64_t finish(uint64_t hash) {
    hash ^= hash >> 30;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 27;
    hash *= 0x94d049bb133111ebull;
    hash ^= hash >> 31;
    return hash;
}

}  // namespace

uint64_t rowHash(std::string_view key, StoreType type, int64_t integer, double real,
                 std::string_view text) {
    uint64_t hash = addText(FNV_OFFSET, key);
    hash = addNumber(hash, static_cast<uint64_t>(type));
    switch (type) {
        case STORE_TYPE_BOOL:
        case STORE_TYPE_INT:
            hash = addNumber(hash, static_cast<uint64_t>(integer));
            break;
        case STORE_TYPE_DOUBLE: {
            uint64_t bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            hash = addNumber(hash, bits);
            break;
        }
        case STORE_TYPE_STRING:
            hash = addText(hash, text);
            break;
    }
    return finish(hash);
}

uint64_t rawRowHash(std::string_view key, std::string_view typeText, int storageClass,
                    const void* bytes, size_t size) {
    // Marked apart from rowHash's type numbers, which are small.
    uint64_t hash = addText(FNV_OFFSET, key);
    hash = addNumber(hash, 0x100u + static_cast<uint64_t>(storageClass));
    hash = addText(hash, typeText);
    hash = addText(hash, std::string_view(static_cast<const char*>(bytes), bytes ? size : 0));
    return finish(hash);
}

}  // namespace storedigest
}  // namespace pollen
