/*
 * Derives a store's complete contents from a generation number alone, so a store read back later
 * can be judged without a record of what was written. The same presence and value rules feed both
 * the writing side, which puts a generation into a live store, and the checking side, which
 * rebuilds the expected set and compares it entry by entry. Entries to check may come from the
 * store itself or be read from a file through a separate SQLite connection. Changing a rule
 * changes what earlier files must hold to match.
 */
#include "StoreGenerations.h"

#include <sqlite3.h>

#include <algorithm>

namespace reliability {

using pollen::StoreValue;

namespace {

// Leaves out one key in eleven, and different ones in the next generation: key 4 is absent in
// generation 5 (28 + 5 = 33) but back in 6, where key 7 goes (49 + 6 = 55). So each step deletes
// and inserts rows as well as updating them.
bool present(int key, int generation) {
    return (key * 7 + generation) % 11 != 0;
}

// Lengths vary by generation so rows move between pages, not just change in place.
StoreValue valueOf(int key, int generation) {
    StoreValue v;
    switch (key % 4) {
        case 0:
            v.type = pollen::STORE_TYPE_INT;
            v.integer = static_cast<int64_t>(generation) * 1000 + key;
            break;
        case 1:
            v.type = pollen::STORE_TYPE_STRING;
            // For generation 5 and key 1 this is "g5:k1:" and then 172 times 'f', as 155 + 17 =
            // 172.
            v.text = "g" + std::to_string(generation) + ":k" + std::to_string(key) + ":" +
                     std::string(static_cast<size_t>((generation * 31 + key * 17) % 200),
                                 static_cast<char>('a' + generation % 26));
            break;
        case 2:
            v.type = pollen::STORE_TYPE_DOUBLE;
            // Dividing by a power of two keeps the fraction exact in binary, so sameValue can
            // compare with ==.
            v.real = generation + key / 1024.0;
            break;
        default:
            v.type = pollen::STORE_TYPE_BOOL;
            v.integer = (generation + key) % 2;
            break;
    }
    return v;
}

// Pads to three digits, 7 giving "key007", so that text order is number order. Keys must stay
// below 1000: with a fourth digit the unsigned subtraction wraps.
std::string keyName(int key) {
    std::string digits = std::to_string(key);
    return "key" + std::string(3 - digits.size(), '0') + digits;
}

std::string shortText(const StoreValue& value) {
    std::string text = value.toString();
    return text.size() > 24 ? text.substr(0, 24) + "..." : text;
}

bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case pollen::STORE_TYPE_DOUBLE:
            return a.real == b.real;
        case pollen::STORE_TYPE_STRING:
            return a.text == b.text;
        default:
            // Ints and bools both keep their value in the integer field.
            return a.integer == b.integer;
    }
}

}  // namespace

StoreEntries StoreGenerations::expected(int generation) {
    StoreEntries entries;
    // No generation means no entries, so match accepts an empty store as generation 0.
    if (generation <= 0) return entries;
    StoreValue tag;
    tag.type = pollen::STORE_TYPE_INT;
    tag.integer = generation;
    entries.emplace_back("generation", tag);
    for (int key = 0; key < KEYS; ++key) {
        if (present(key, generation)) entries.emplace_back(keyName(key), valueOf(key, generation));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

void StoreGenerations::apply(pollen::UserDefault* store, int generation, int keyLimit) {
    for (int key = 0; key < keyLimit && key < KEYS; ++key) {
        if (!present(key, generation)) {
            // A key left over from an earlier generation would make match fail, so absence has to
            // be written too.
            store->deleteValueForKey(keyName(key));
            continue;
        }
        StoreValue v = valueOf(key, generation);
        switch (v.type) {
            case pollen::STORE_TYPE_INT:
                store->setInteger64ForKey(keyName(key), v.integer);
                break;
            case pollen::STORE_TYPE_STRING:
                store->setStringForKey(keyName(key), v.text);
                break;
            case pollen::STORE_TYPE_DOUBLE:
                store->setDoubleForKey(keyName(key), v.real);
                break;
            case pollen::STORE_TYPE_BOOL:
                store->setBoolForKey(keyName(key), v.integer != 0);
                break;
        }
    }
    // A partial apply leaves the old tag in place, so new values under it show up as a mixture in
    // match.
    if (keyLimit >= KEYS) store->setInteger64ForKey("generation", generation);
}

// Takes the generation from the tag and demands exactly that set; returns -1 and fills problem
// otherwise. Entries without a tag count as generation 0 and fail unless there are none.
int StoreGenerations::match(const StoreEntries& entries, std::string& problem) {
    int generation = 0;
    for (const auto& [key, value] : entries) {
        if (key == "generation") generation = static_cast<int>(value.integer);
    }
    StoreEntries want = expected(generation);
    StoreEntries have = entries;
    // Callers may pass rows in any order; readFile, for one, selects without ORDER BY.
    std::sort(have.begin(), have.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t i = 0;
    for (; i < want.size() && i < have.size(); ++i) {
        if (want[i].first != have[i].first || !sameValue(want[i].second, have[i].second)) {
            problem = "generation " + std::to_string(generation) + ": key '" + have[i].first +
                      "' holds '" + shortText(have[i].second) + "', expected '" + want[i].first +
                      "' = '" + shortText(want[i].second) + "'";
            return -1;
        }
    }
    // Reached when the shorter list agrees throughout, so only surplus or missing entries at the
    // end are left to catch.
    if (want.size() != have.size()) {
        problem = "generation " + std::to_string(generation) + ": " + std::to_string(have.size()) +
                  " keys, expected " + std::to_string(want.size());
        return -1;
    }
    return generation;
}

bool StoreGenerations::readFile(const std::string& path, StoreEntries& out, std::string& problem) {
    out.clear();
    sqlite3* db = nullptr;
    // Read-write only so a WAL file can be read; nothing is written.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A missing file ends here too, because the open flags do not include creation.
        problem = "cannot open " + path;
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM store", -1, &select, nullptr);
    // Lets the loop take its first step; a failed prepare, such as for a missing table, keeps its
    // error code and skips the loop.
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        StoreValue v;
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        StoreValue::parseTypeName(type ? type : "", v.type);
        v.integer = sqlite3_column_int64(select, 2);
        v.real = sqlite3_column_double(select, 2);
        // The text is fetched after the numbers because SQLite may convert the column in place,
        // and before its byte count, which then measures this text.
        const unsigned char* text = sqlite3_column_text(select, 2);
        if (text)
            v.text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 2));
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        out.emplace_back(key ? key : "", v);
    }
    // Only reaching the end of the rows is success. After an error midway, out still holds the
    // rows read so far.
    bool ok = rc == SQLITE_DONE;
    if (!ok) problem = path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return ok;
}

}  // namespace reliability
