/*
 * Turns a typed value into its type name or its text, finds a type by its name, and rounds doubles
 * to integers with a range check.
 */
#include "core/StoreValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pollen {

const char* StoreValue::typeName(StoreType type) {
    switch (type) {
        case STORE_TYPE_BOOL:
            return "bool";
        case STORE_TYPE_INT:
            return "int";
        case STORE_TYPE_DOUBLE:
            return "double";
        case STORE_TYPE_STRING:
            return "string";
    }
    return "string";
}

bool StoreValue::parseTypeName(const std::string& name, StoreType& out) {
    // Compares against typeName itself, so both directions share one list of names; `out` is
    // untouched when nothing matches.
    for (StoreType type : {STORE_TYPE_BOOL, STORE_TYPE_INT, STORE_TYPE_DOUBLE, STORE_TYPE_STRING}) {
        if (name == typeName(type)) {
            out = type;
            return true;
        }
    }
    return false;
}

std::string StoreValue::toString() const {
    switch (type) {
        case STORE_TYPE_BOOL:
            return integer != 0 ? "true" : "false";
        case STORE_TYPE_INT:
            return std::to_string(integer);
        case STORE_TYPE_DOUBLE: {
            char buffer[40];
            // Takes the fewest digits that read back as the same double: 0.1 stops at one digit,
            // while 17 are enough for any finite value. NaN equals nothing, so it runs through to
            // the last pass.
            for (int precision = 1; precision <= 17; ++precision) {
                std::snprintf(buffer, sizeof buffer, "%.*g", precision, real);
                if (std::strtod(buffer, nullptr) == real) break;
            }
            return buffer;
        }
        case STORE_TYPE_STRING:
            return text;
    }
    return text;
}

bool StoreValue::roundToInt64(double value, int64_t& out) {
    // 2^63 is exactly representable; anything at or above it overflows.
    constexpr double LIMIT = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= LIMIT || value < -LIMIT) return false;
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    out = std::llround(value);
    return true;
}

}  // namespace pollen
