#pragma once
/// One typed value of the key-value store.

#include <cstdint>
#include <string>

namespace pollen {

enum StoreType {
    STORE_TYPE_BOOL,
    STORE_TYPE_INT,
    STORE_TYPE_DOUBLE,
    STORE_TYPE_STRING,
};

/// One stored value. Only the member matching `type` is meaningful (bools live in `integer`).
struct StoreValue {
    StoreType type = STORE_TYPE_STRING;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;

    /// "bool", "int", "double" or "string".
    static const char* typeName(StoreType type);
    /// Accepts the names typeName gives.
    static bool parseTypeName(const std::string& name, StoreType& out);
    /// Text form as the store tool prints it: true/false, decimal, shortest round-trip double, raw
    /// text.
    std::string toString() const;
    /// Rounds to the nearest integer; false when the double has no int64 counterpart.
    static bool roundToInt64(double value, int64_t& out);
};

}  // namespace pollen
