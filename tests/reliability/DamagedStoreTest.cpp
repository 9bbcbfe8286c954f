// Damaged saves: every stored key of the game written with each kind of damage, straight into
// the database file as a broken save would hold it, then a scripted minute of play headless.
// The game must neither crash nor hang (ctest bounds each case's time), must log what it
// refused, and what it loads afterwards must be inside the ranges the game works with.
//
// [SECTION] Keys and damage classes
// [SECTION] Seeding the store
// [SECTION] Playing a minute
// [SECTION] Cases

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameReset.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Data/BeeCreateEntity.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/BeeTreasureData.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataEntity.h"
#include "Data/TreasureDataManager.h"
#include "DesktopUtils.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Ref.h"
#include "core/UserDefault.h"

namespace {

// [SECTION] Keys and damage classes

/// How the game writes a key; decides what each damage class puts there.
enum KeyKind {
    KEY_INT,     ///< int with an upper limit (`cap`)
    KEY_BOOL,    ///< bool
    KEY_TIME,    ///< seconds since the epoch as decimal text
    KEY_DOUBLE,  ///< double
};

// One stored key of the game together with what a damage class must know to write a wrong value
// for it.
struct KeySpec {
    std::string key;
    KeyKind kind;
    // Only the past_cap class reads it. For KEY_BOOL and KEY_TIME the number given in the tables
    // has no effect.
    int64_t cap;  ///< highest value the game uses (KEY_INT and KEY_DOUBLE)
};

/// A value exactly as a row of the store file holds it: the type column and the value column.
struct RawValue {
    // The kind of value that SQLite gets, independent of the type text beside it. The two may
    // contradict each other, such as type "int" with a text value, and several damage classes rely
    // on that.
    enum Column { COLUMN_INT, COLUMN_REAL, COLUMN_TEXT, COLUMN_NULL };
    std::string type;
    Column column = COLUMN_NULL;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// The type defaults to what an int key carries. Bool keys are stored as integers too and pass
// "bool" instead.
RawValue rawInt(int64_t v, const char* type = "int") {
    RawValue r;
    r.type = type;
    r.column = RawValue::COLUMN_INT;
    r.integer = v;
    return r;
}
RawValue rawReal(double v, const char* type = "double") {
    RawValue r;
    r.type = type;
    r.column = RawValue::COLUMN_REAL;
    r.real = v;
    return r;
}
// The default type also serves the times, which are kept as decimal text.
RawValue rawText(const std::string& v, const char* type = "string") {
    RawValue r;
    r.type = type;
    r.column = RawValue::COLUMN_TEXT;
    r.text = v;
    return r;
}
// Has no default type: a null says nothing about the kind of key it belongs to, so the caller
// names it.
RawValue rawNull(const char* type) {
    RawValue r;
    r.type = type;
    r.column = RawValue::COLUMN_NULL;
    return r;
}

// The value is 1099511627776. Its low 32 bits are all zero, so a plain narrowing to a 32-bit int
// would turn it into a harmless-looking 0.
constexpr int64_t kHuge = int64_t{1} << 40;  // beyond int, as an old or foreign save might hold

// One way of spoiling a value. make() is given the key's description and returns the row to write,
// so one class suits every kind of key. The name becomes part of a test name and may hold only
// letters, digits and underscores.
struct DamageClass {
    const char* name;
    std::function<RawValue(const KeySpec&)> make;
    /// Whether the damage is invalid for every key kind, so a log line must name a key.
    bool mustLog;
};

// The list is built once and lives until the program ends. The test cases keep pointers to its
// elements, so it must not be returned by value or changed after it is built.
const std::vector<DamageClass>& damageClasses() {
    static const std::vector<DamageClass> classes = {
        {"negative",
         [](const KeySpec& k) {
             // In this and the following switches the default branch stands for KEY_DOUBLE, so
             // every kind gets a value.
             switch (k.kind) {
                 case KEY_INT:
                     return rawInt(-5);
                 case KEY_BOOL:
                     return rawInt(-1, "bool");
                 case KEY_TIME:
                     // One day before the epoch: well-formed as a number, but negative as a time.
                     return rawText("-86400");
                 default:
                     return rawReal(-1.0e9);
             }
         },
         false},
        {"zero",
         [](const KeySpec& k) {
             // Zero is a proper value for many keys, for example a bool that is off. This class
             // therefore does not demand a log line.
             switch (k.kind) {
                 case KEY_INT:
                     return rawInt(0);
                 case KEY_BOOL:
                     return rawInt(0, "bool");
                 case KEY_TIME:
                     return rawText("0");
                 default:
                     return rawReal(0.0);
             }
         },
         false},
        {"huge",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     return rawInt(kHuge);
                 case KEY_BOOL:
                     return rawInt(kHuge, "bool");
                 case KEY_TIME:
                     // More digits than a signed 64-bit integer can hold, so the conversion of the
                     // text itself runs out of range.
                     return rawText("99999999999999999999999");
                 default:
                     // Finite, yet far beyond every integer type; converting it to one without a
                     // range check is undefined in C++.
                     return rawReal(1.0e308);
             }
         },
         false},
        {"int_extremes",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     // The lowest int has no positive counterpart: negating it or subtracting 1
                     // overflows.
                     return rawInt(INT_MIN);
                 case KEY_BOOL:
                     return rawInt(2, "bool");
                 case KEY_TIME:
                     // The highest signed 64-bit value. It parses without an error, but adding
                     // even one second to it overflows.
                     return rawText("9223372036854775807");
                 default:
                     return rawReal(-std::numeric_limits<double>::max());
             }
         },
         false},
        {"past_cap",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     // Computed in 64 bits, so a cap of INT_MAX becomes 2147483648 instead of
                     // wrapping round. For the nest level, with its cap of 6, this writes 7.
                     return rawInt(k.cap + 1);
                 case KEY_BOOL:
                     // A bool has no cap to step over, so it gets the first integer that is
                     // neither 0 nor 1.
                     return rawInt(2, "bool");
                 case KEY_TIME:
                     return rawText("32503680000");  // the year 3000
                 default:
                     return rawReal(static_cast<double>(k.cap) + 1.0);
             }
         },
         false},
        {"wrong_type",
         [](const KeySpec& k) {
             // From here on the classes hold values that are wrong for every kind of key, and they
             // ask for a log line that names one.
             switch (k.kind) {
                 case KEY_INT:
                     return rawText("たくさん");
                 case KEY_BOOL:
                     return rawText("maybe");
                 case KEY_TIME:
                     // A time is normally text, so for this kind the wrong type is a number.
                     return rawReal(1.5e300);
                 default:
                     return rawText("abc");
             }
         },
         true},
        {"nan",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     // The type column still claims an int while the value is text, so a reader
                     // that trusts the type alone is misled. SQLite turns a bound NaN into NULL,
                     // which is why the word is written as text.
                     return rawText("NaN", "int");
                 case KEY_BOOL:
                     return rawNull("bool");
                 case KEY_TIME:
                     return rawText("nan");
                 default:
                     return rawText("nan", "double");
             }
         },
         true},
        {"infinity",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     // Unlike NaN, an infinity survives as a real value in SQLite, so it can be
                     // bound directly.
                     return rawReal(std::numeric_limits<double>::infinity(), "int");
                 case KEY_BOOL:
                     return rawReal(std::numeric_limits<double>::infinity(), "bool");
                 case KEY_TIME:
                     return rawText("inf");
                 default:
                     return rawReal(-std::numeric_limits<double>::infinity());
             }
         },
         true},
        {"text",
         [](const KeySpec& k) {
             switch (k.kind) {
                 case KEY_INT:
                     // Starts like a number: a lenient conversion such as atoi would take it for
                     // 12. Only a check that the whole text was used notices the rest.
                     return rawText("12abc");
                 case KEY_BOOL:
                     return rawText("");
                 case KEY_TIME:
                     return rawText("昨日 12:00");
                 default:
                     // An exponent without digits: strtod reads 1.5 and stops before the "e".
                     return rawText("1.5e");
             }
         },
         true},
    };
    return classes;
}

// Species ids run from 1 to this number, so 0 and 37 are both unknown.
constexpr int kSpeciesCount = 36;
constexpr int kItemCount = 30;
// The most records the raising list may have after loading.
constexpr int kMaxRaising = 20;
// Places are counted from 0, so 19 is the last valid index and 20 the first one outside. An index
// of -1 means no place.
constexpr int kNestPlaces = 20;  // rooms and waiting spots
// Used both for the records that baseSave() writes and for the record keys that get damaged.
// Keeping the two equal makes sure the damage hits records that are otherwise complete.
constexpr int kSeededRaising = 3;

std::vector<KeySpec> commonKeys() {
    std::vector<KeySpec> keys = {
        {DEFAULTS_KEY_LEVEL, KEY_INT, HNYCommonInfoEntity::MAX_LEVEL},
        {DEFAULTS_KEY_EXP, KEY_INT, HNYCommonInfoEntity::MAX_EXP},
        {DEFAULTS_KEY_NEST_LEVEL, KEY_INT, 6},
        {DEFAULTS_KEY_ROOM, KEY_INT, 20},
        {DEFAULTS_KEY_GROUND_LEVEL, KEY_INT, 6},
        {DEFAULTS_KEY_LOGIN_CNT, KEY_INT, INT_MAX},
        {DEFAULTS_KEY_TUTORIAL_TYPE, KEY_INT, 1},
        {DEFAULTS_KEY_DIAMOND_PIECE, KEY_INT, 2},
    };
    // The flags share one description, so a new one only has to be added to this list.
    for (const char* flag :
         {DEFAULTS_KEY_IS_SOUND, DEFAULTS_KEY_IS_EXPLAIN, DEFAULTS_KEY_IS_SNS_POSTED,
          DEFAULTS_KEY_IS_REVIEW, DEFAULTS_KEY_IS_FIRST_LOGIN, DEFAULTS_KEY_IS_MENU_RECIPE_NEW,
          DEFAULTS_KEY_IS_MENU_BOOK_NEW, DEFAULTS_KEY_IS_TAB_BEE_NEW,
          DEFAULTS_KEY_IS_TAB_TREASURE_NEW, DEFAULTS_KEY_IS_BULK}) {
        keys.push_back({flag, KEY_BOOL, 1});
    }
    return keys;
}

std::vector<KeySpec> timeKeys() {
    return {{DEFAULTS_KEY_LAST_LOGIN_TIME, KEY_TIME, 0},
            {DEFAULTS_KEY_LAST_SNS_PRESENT_TIME, KEY_TIME, 0},
            {DEFAULTS_KEY_PLAY_SEC, KEY_TIME, 0}};
}

// For each kind of boost: the key of the count, then the patterns for the start time and for the
// hours of one entry. The key functions below pick them by position, so the order must stay.
const char* const kBoostKeys[][3] = {
    {DEFAULTS_KEY_QUICK_TIME_ARR_CNT, DEFAULTS_KEY_QUICK_TIME_ARR_TIME,
     DEFAULTS_KEY_QUICK_TIME_ARR_HOURS},
    {DEFAULTS_KEY_TI_ARR_CNT, DEFAULTS_KEY_TI_ARR_TIME, DEFAULTS_KEY_TI_ARR_HOURS},
    {DEFAULTS_KEY_TE_ARR_CNT, DEFAULTS_KEY_TE_ARR_TIME, DEFAULTS_KEY_TE_ARR_HOURS},
};

// The counts form a group apart from the entries. Here the count is wrong and the seeded entry
// intact; in the other group it is the other way round.
std::vector<KeySpec> boostCountKeys() {
    std::vector<KeySpec> keys;
    for (const auto& kind : kBoostKeys) {
        keys.push_back(
            {kind[0], KEY_INT, static_cast<int64_t>(HNYCommonInfoEntity::MAX_TIME_ENTRIES)});
    }
    return keys;
}

std::vector<KeySpec> boostEntryKeys() {
    std::vector<KeySpec> keys;
    for (const auto& kind : kBoostKeys) {
        // Every possible entry is damaged, although the base save counts only one quick-time
        // entry. The others lie in the file beyond the count.
        for (int i = 0; i < static_cast<int>(HNYCommonInfoEntity::MAX_TIME_ENTRIES); ++i) {
            keys.push_back({pollen::stringFormat(kind[1], i), KEY_TIME, 0});
            // The cap is a year in hours, 8760, so the past_cap class writes 8761.
            keys.push_back({pollen::stringFormat(kind[2], i), KEY_INT, 24 * 365});
        }
    }
    return keys;
}

std::vector<KeySpec> accountKeys() {
    std::vector<KeySpec> keys;
    // The two accounts store the same fields under different prefixes, which gives four keys such
    // as "money_money" and "dia_moneyTotal".
    for (const char* prefix : {"money_", "dia_"}) {
        for (const char* name : {DEFAULTS_KEY_MONEY, DEFAULTS_KEY_MONEY_TOTAL}) {
            keys.push_back({std::string(prefix) + name, KEY_INT, HNYMoneyInfoEntity::MAX_MONEY});
        }
    }
    keys.push_back({"normal_playCount", KEY_INT, INT_MAX});
    for (const char* name : {"normal_highScore", "normal_totalScore", "normal_submitedScore"}) {
        keys.push_back({name, KEY_DOUBLE, HNYMoneyInfoEntity::MAX_MONEY});
    }
    return keys;
}

std::vector<KeySpec> speciesKeys() {
    std::vector<KeySpec> keys;
    // The item keys of each species come from its own list, as the game stores them.
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    // Ids start at 1, not at 0, and are part of the key: species 5 has "beeData_dataList5_state".
    for (int id = 1; id <= kSpeciesCount; ++id) {
        const std::string stem = pollen::stringFormat("beeData_dataList%d_", id);
        keys.push_back({stem + "state", KEY_INT, BEE_DATA_STATE_COLLECTED});
        keys.push_back({stem + "cnt", KEY_INT, INT_MAX});
        keys.push_back({stem + "isRecipeNew", KEY_BOOL, 1});
        keys.push_back({stem + "isBeeNew", KEY_BOOL, 1});
        BeeDataEntity* species = bees->getDataAtId(static_cast<unsigned int>(id));
        // Without an entity the item list is unknown, but the four keys above are damaged all the
        // same.
        if (!species) continue;
        for (const auto& t : species->getTreasureList()) {
            keys.push_back({stem + pollen::stringFormat("tre%d", t->getId()), KEY_INT, INT_MAX});
        }
    }
    // The manager was needed only for its item lists. It is dropped before the damaged store is
    // written, so that the game builds a new one from the store instead of keeping this one.
    BeeDataManager::purgeSharedInstance();
    return keys;
}

std::vector<KeySpec> itemKeys() {
    std::vector<KeySpec> keys;
    for (int id = 1; id <= kItemCount; ++id) {
        const std::string stem = pollen::stringFormat("treData_dataList%d_", id);
        keys.push_back({stem + "state", KEY_INT, TREASURE_DATA_STATE_FOUND});
        keys.push_back({stem + "cnt", KEY_INT, TreasureDataEntity::MAX_COUNT});
        keys.push_back({stem + "totalCnt", KEY_INT, TreasureDataEntity::MAX_COUNT});
        keys.push_back({stem + "isNew", KEY_BOOL, 1});
    }
    return keys;
}

// A group of a single key, so the count is wrong while the three records behind it are sound.
std::vector<KeySpec> raisingCountKeys() {
    return {{"beeData_createListCnt", KEY_INT, kMaxRaising}};
}

std::vector<KeySpec> raisingIdKeys() {
    std::vector<KeySpec> keys;
    for (int i = 0; i < kSeededRaising; ++i) {
        keys.push_back(
            {pollen::stringFormat("beeData_createList%d_id", i), KEY_INT, kSpeciesCount});
    }
    return keys;
}

// Without the species ids: a record of no known species is dropped before its other fields
// would be used.
std::vector<KeySpec> raisingFieldKeys() {
    std::vector<KeySpec> keys;
    for (int i = 0; i < kSeededRaising; ++i) {
        const std::string stem = pollen::stringFormat("beeData_createList%d_", i);
        keys.push_back({stem + "bornTimeSec", KEY_DOUBLE, INT_MAX});
        // Microseconds within a second: the past_cap class writes 1000000, a full second that
        // belongs in the seconds field.
        keys.push_back({stem + "bornTimeUsec", KEY_INT, 999999});
        keys.push_back({stem + "interval", KEY_INT, 24 * 3600});
        keys.push_back({stem + "touchCnt", KEY_INT, INT_MAX});
        // With 20 places the cap is 19, so the past_cap class writes 20, the first index outside
        // the nest.
        keys.push_back({stem + "roomIdx", KEY_INT, kNestPlaces - 1});
        keys.push_back({stem + "waitIdx", KEY_INT, kNestPlaces - 1});
    }
    return keys;
}

// Keys that are damaged together in one test. The name is the first half of the test's name.
struct KeyGroup {
    const char* name;
    // A function rather than a finished list: the keys are gathered when the test runs, not when
    // the cases are registered. speciesKeys() needs this, since it asks a game manager for its
    // data.
    std::vector<KeySpec> (*keys)();
};

const KeyGroup kKeyGroups[] = {
    {"common", commonKeys},
    {"times", timeKeys},
    {"boost_counts", boostCountKeys},
    {"boost_entries", boostEntryKeys},
    {"accounts", accountKeys},
    {"species", speciesKeys},
    {"items", itemKeys},
    {"raising_count", raisingCountKeys},
    {"raising_ids", raisingIdKeys},
    {"raising_fields", raisingFieldKeys},
};

// [SECTION] Seeding the store

/// 2026-04-01 12:00:00 in Tokyo: the launch time of every case.
constexpr int64_t kLaunchTime = 1775012400;

// One row to write. In a list of seeds the order matters: a later row replaces an earlier one with
// the same key.
struct Seed {
    std::string key;
    RawValue value;
};

/// A player past the tutorial with three buzzkins on their way, items, honey and boosts, so
/// that every loader has real records around the damaged ones.
std::vector<Seed> baseSave() {
    std::vector<Seed> seeds = {
        {"tutorialType", rawInt(1)},
        {"isExplain", rawInt(1, "bool")},
        {"loginCnt", rawInt(4)},
        {"lastLoginTime", rawText(std::to_string(kLaunchTime - 3600))},
        {"level", rawInt(5)},
        {"exp", rawInt(1000)},
        {"room", rawInt(4)},
        {"money_money", rawInt(4321)},
        {"money_moneyTotal", rawInt(9000)},
        {"dia_money", rawInt(3)},
        {"quickTimeArrCnt", rawInt(1)},
        {"quickTimeArr0Time", rawText(std::to_string(kLaunchTime - 600))},
        {"quickTimeArr0Hours", rawInt(1)},
        {"treData_dataList5_state", rawInt(1)},
        {"treData_dataList5_cnt", rawInt(7)},
        {"treData_dataList5_totalCnt", rawInt(9)},
        {"beeData_createListCnt", rawInt(kSeededRaising)},
    };
    // Born 30, 20 and 5 minutes before the launch: one back, one out, one growing.
    const int ages[kSeededRaising] = {1800, 1200, 300};
    // The ages are counted back from the launch time, which the script sets as its clock. Changing
    // one without the other changes what each buzzkin is doing at the start.
    for (int i = 0; i < kSeededRaising; ++i) {
        const std::string stem = pollen::stringFormat("beeData_createList%d_", i);
        // Species 1, 2 and 3, all of them known, so no record is dropped unless a test damages it.
        seeds.push_back({stem + "id", rawInt(i + 1)});
        seeds.push_back(
            {stem + "bornTimeSec", rawReal(static_cast<double>(kLaunchTime - ages[i]))});
        seeds.push_back({stem + "bornTimeUsec", rawInt(250000)});
        // With 900 s, the first record at 1800 s has two whole intervals behind it, the second at
        // 1200 s is within its second one, and the third at 300 s is still in its first.
        seeds.push_back({stem + "interval", rawInt(900)});
        seeds.push_back({stem + "touchCnt", rawInt(2)});
        seeds.push_back({stem + "roomIdx", rawInt(i)});
        // Only the first record has a waiting spot; -1 marks the others as not waiting.
        seeds.push_back({stem + "waitIdx", rawInt(i == 0 ? 0 : -1)});
    }
    return seeds;
}

/// Writes rows straight into the file, past every check of the store's setters.
bool writeRows(const std::string& path, const std::vector<Seed>& rows, std::string& error) {
    // The store makes its own table first, so the rows land in the layout it reads.
    pollen::UserDefault::getInstance()->open(path);
    // Closed again before SQLite opens the same file below, so the store does not hold it open
    // while the rows are changed behind its back.
    pollen::UserDefault::getInstance()->close();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite normally hands out a connection even when opening fails. The message has to be
        // fetched from it before it is closed, and it must be closed in this case too.
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    // Without the checksum, as saves before it were: these are values the game (or an older
    // version of it) wrote, not damage of the file, which the checksum would catch.
    sqlite3_exec(db, "DROP TABLE store_digest", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Replacing lets the damage simply follow the base save in the same list: the row written last
    // for a key is the one that stays.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO store(key, type, value) VALUES(?1, ?2, ?3)", -1,
                       &insert, nullptr);
    // A statement that could not be prepared is null. The loop then stops before it binds
    // anything, and the function reports failure.
    bool ok = insert != nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const Seed& row : rows) {
        if (!ok) break;
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the row need not outlive
        // the call.
        sqlite3_bind_text(insert, 1, row.key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, row.value.type.c_str(), -1, SQLITE_TRANSIENT);
        // The kind of value alone decides how it is bound; the type text has already gone in as it
        // stands, even if it contradicts the value.
        switch (row.value.column) {
            case RawValue::COLUMN_INT:
                sqlite3_bind_int64(insert, 3, row.value.integer);
                break;
            case RawValue::COLUMN_REAL:
                sqlite3_bind_double(insert, 3, row.value.real);
                break;
            case RawValue::COLUMN_TEXT:
                sqlite3_bind_text(insert, 3, row.value.text.c_str(), -1, SQLITE_TRANSIENT);
                break;
            case RawValue::COLUMN_NULL:
                sqlite3_bind_null(insert, 3);
                break;
        }
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement must be reset before it can be bound and stepped again for the next row.
        sqlite3_reset(insert);
    }
    if (!ok) error = sqlite3_errmsg(db);
    // The statement is finalized before the transaction ends and the connection is closed; an open
    // statement would keep the connection from closing. Finalizing null does nothing.
    sqlite3_finalize(insert);
    // All rows or none: a case never plays on a half-written save.
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// [SECTION] Playing a minute

/// A finger sweeping over the whole field in rows: collects every buzzkin it crosses. It
/// lands in the open field, where no button claims the touch.
std::string sweep() {
    // The finger goes down once and is lifted once, so the whole sweep is a single touch.
    std::string lines = "down 160 200\n";
    bool rightward = true;
    // Thirteen rows from 70 to 430, each with eleven points from 10 to 310, so neighbouring points
    // are 30 apart.
    for (int y = 70; y <= 430; y += 30) {
        for (int step = 0; step <= 10; ++step) {
            const int x = rightward ? 10 + step * 30 : 310 - step * 30;
            lines += pollen::stringFormat("move %d %d\n", x, y);
        }
        // Turning round after each row keeps the path unbroken: a row that ends at x 310 is
        // followed by one that starts there, 30 lower. Starting each row at the left would drag
        // the finger across the field.
        rightward = !rightward;
    }
    return lines + "up 160 430\n";
}

/// Start from the title, close what opens, collect, open each panel, go away and come back,
/// lose the drawing context, and keep playing past the one-minute save. Expectations are left
/// out on purpose: damaged data may change the way through the screens, not whether it holds.
std::string scriptedMinute() {
    // The clock comes first, because the ages in the base save only make sense relative to this
    // time.
    std::string s = pollen::stringFormat("clock %lld\n", static_cast<long long>(kLaunchTime));
    s += "advance 1\ntap 160 138\nadvance 1\ntap 20 20\nadvance 1\n";
    s += "tap-frame game_btn_ok_u.png\nadvance 1\n";
    s += sweep();
    // The same steps for each panel: open it, touch its middle, close it, with half a second after
    // each for the screen to follow.
    for (const char* button : {"game_btn_make_u.png", "game_btn_book_u.png", "game_btn_shop_u.png",
                               "game_btn_help_u.png"}) {
        s += pollen::stringFormat("tap-frame %s\nadvance 0.5\n", button);
        s += "tap 160 240\nadvance 0.5\ntap-frame game_list_close_u.png\nadvance 0.5\n";
    }
    // Two hours away are far more than the 900 s intervals and the one-hour boost of the base
    // save, so all of them run out while the game is in the background.
    s += "background\naway 7200\nforeground\nadvance 5\n";
    s += sweep();
    // The advances of the whole script add up to 66 seconds without the time away, 50 of them in
    // this line. Shortening them can keep the play from reaching its one-minute save.
    s += "context-lost\nadvance 5\nadvance 45\n";
    s += sweep();
    // Back is answered with no, so the game is still running when it goes to the background for
    // the last time.
    s += "back\nadvance 0.5\ndialog no\nadvance 0.5\nbackground\n";
    return s;
}

// The managers go first and the pool is emptied after them, so that objects which the purge leaves
// to the pool are released as well.
void resetSingletons() {
    purgeGameManagers();
    pollen::AutoreleasePool::getInstance()->clear();
}

// Gives each test a store folder and a log of its own. A test calls playWith() once, then looks at
// the log of that play, at the store file, or at what the next launch loads.
class DamagedStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch time is noon in Tokyo. With the zone fixed, the local day and hour are the
        // same on every machine; tzset() makes the C library take up the change.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        // mkdtemp() writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/buzzkin-damage-XXXXXX";
        const char* dir = mkdtemp(pattern);
        // Stops before the assignment below, since a std::string must not be made from a null
        // pointer.
        ASSERT_NE(dir, nullptr);
        m_dataDir = dir;
        pollen::setLogToStdout(false);
        // The sink holds a pointer to this fixture, so it has to be removed before the fixture
        // goes away.
        m_logSink = pollen::addLogSink([this](const std::string& line) { m_log.push_back(line); });
        resetSingletons();
    }

    void TearDown() override {
        // While the managers are purged the sink is still in place, so their last lines reach the
        // log and not a dead object.
        resetSingletons();
        pollen::removeLogSink(m_logSink);
        pollen::setLogToStdout(true);
        // Some tests open the store themselves and leave it open; it is closed here before its
        // folder is removed.
        pollen::UserDefault::getInstance()->close();
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }

    // The same file that the game opens during the play, because the host gets m_dataDir as its
    // data folder.
    std::string storePath() const { return m_dataDir + "/" + pollen::UserDefault::FILE_NAME; }

    /// Seeds the store with the base save and `damage` over it, then plays the minute.
    void playWith(const std::vector<Seed>& damage) {
        std::vector<Seed> rows = baseSave();
        // The damage must come after the base save, because the later row for a key wins. An empty
        // list plays the base save as it is.
        rows.insert(rows.end(), damage.begin(), damage.end());
        std::string error;
        // A failed assertion here returns only from playWith(). The tests therefore ask for
        // HasFatalFailure() before they go on.
        ASSERT_TRUE(writeRows(storePath(), rows, error)) << error;

        auto parsed = desktop::parseScript(scriptedMinute());
        ASSERT_EQ(parsed.errorLine, 0) << parsed.error;
        desktop::Options options;
        options.dataDir = m_dataDir;
        options.seed = 1;
        pollen::HeadlessHost host(desktop::headlessOptions(options));
        ASSERT_TRUE(host.prepare(error)) << error;
        auto utils = std::make_unique<desktop::DesktopUtils>();
        desktop::DesktopUtils& platform = *utils;
        OsUtils::setSharedUtils(std::move(utils));
        desktop::ScriptRunner runner(host, platform,
                                     [] { return std::make_unique<AppDelegate>(); });
        // The result is left aside on purpose: with damaged data a line may fail, for instance
        // because the button it wants is not on the screen. A crash or a hang still ends the test.
        runner.run(parsed.lines);
        host.shutDown();
        // Done before the log is copied, so that lines written while the game is taken down are
        // part of the play's log too.
        resetSingletons();
        // A copy, because m_log keeps growing. The load in expectSaneNextLaunch() may log as well,
        // and its lines must not count as having come from the play.
        m_playLog = m_log;
        EXPECT_FALSE(playLogNames("UserDefault: the store file"))
            << "the seeded save was taken for a damaged file";
        // For reading a case's way through the game by hand.
        if (getenv("BUZZKIN_DAMAGE_LOG")) {
            for (const auto& line : m_playLog) std::printf("%s\n", line.c_str());
        }
    }

    /// Loads the save the minute left behind, as the next launch would, and checks that every
    /// value is one the game can work with.
    void expectSaneNextLaunch() {
        // playWith() has purged the managers, so the ones asked for below are new and take their
        // values from this file.
        pollen::UserDefault::getInstance()->open(storePath());
        HNYGameManager* game = HNYGameManager::sharedInstance();
        game->loadAllData();

        for (HNYMoneyInfoEntity* account : {game->getMoneyEt(), game->getDiamondEt()}) {
            ASSERT_NE(account, nullptr);
            EXPECT_GE(account->getMoney(), 0) << account->getPrefix();
            EXPECT_LE(account->getMoney(), HNYMoneyInfoEntity::MAX_MONEY) << account->getPrefix();
            EXPECT_GE(account->getMoneyTotal(), 0) << account->getPrefix();
            EXPECT_LE(account->getMoneyTotal(), HNYMoneyInfoEntity::MAX_MONEY);
        }
        HNYCommonInfoEntity* common = game->getCommonEt();
        ASSERT_NE(common, nullptr);
        EXPECT_GE(common->getExp(), 0);
        EXPECT_LE(common->getExp(), HNYCommonInfoEntity::MAX_EXP);
        // Kept as stored when out of the game's range, but far from where +1 overflows.
        for (int value : {common->getLevel(), common->getNestLevel(), common->getRoom(),
                          common->getGroundLevel(), common->getLoginCnt(),
                          common->getTutorialType(), common->getDiamondPiece()}) {
            EXPECT_LE(std::abs(value), 1000000);
        }
        EXPECT_GE(common->playSec, 0);
        EXPECT_GE(common->getLastLoginTime(), 0);
        EXPECT_GE(common->getLastSnsPresentTime(), 0);
        for (const TimeEntityArray* boosts :
             {&common->getTimeSpeedArr(), &common->getTimeItemArr(), &common->getTimeEnergyArr()}) {
            EXPECT_LE(boosts->size(), HNYCommonInfoEntity::MAX_TIME_ENTRIES);
            // A zero start time and zero hours are both accepted; what may not appear is a missing
            // entry or a negative value.
            for (const auto& entry : *boosts) {
                ASSERT_NE(entry, nullptr);
                EXPECT_GE(entry->getStartTime(), 0);
                EXPECT_GE(entry->getTimeHours(), 0);
                // Means that the end is not before the start. An end time that had wrapped round
                // would be negative and fail here, while an entry of zero hours, which ends as it
                // starts, passes.
                EXPECT_GT(entry->getEndTime(), entry->getStartTime() - 1);
            }
        }

        BeeDataManager* bees = BeeDataManager::sharedInstance();
        const auto& raising = bees->getCreateList();
        EXPECT_LE(raising.size(), static_cast<size_t>(kMaxRaising));
        for (const auto& record : raising) {
            ASSERT_NE(record, nullptr);
            // A record of an unknown species has to be dropped on loading, so each one still in
            // the list must lead to an entity.
            EXPECT_NE(bees->getDataAtId(static_cast<unsigned int>(record->getId())), nullptr)
                << "species " << record->getId();
            // The lower bound is -1 and not 0, because a buzzkin without a room is a normal state.
            // The same holds for the waiting spot.
            EXPECT_GE(record->getRoomIdx(), -1);
            EXPECT_LT(record->getRoomIdx(), kNestPlaces);
            EXPECT_GE(record->getWaitIdx(), -1);
            EXPECT_LT(record->getWaitIdx(), kNestPlaces);
            EXPECT_GE(record->getTouchCnt(), 0);
            EXPECT_GE(record->getBornTime().microseconds, 0);
            EXPECT_LT(record->getBornTime().microseconds, 1000000);
        }
        for (const auto& data : bees->getList()) {
            // The list hands out its elements by a base type; the cast relies on this manager
            // holding nothing but species.
            auto* species = static_cast<BeeDataEntity*>(data.get());
            EXPECT_GE(species->getState(), BEE_DATA_STATE_LOCKED);
            EXPECT_LE(species->getState(), BEE_DATA_STATE_COLLECTED);
            EXPECT_GE(species->getCount(), 0) << "species " << species->getId();
        }
        for (const auto& data : TreasureDataManager::sharedInstance()->getList()) {
            auto* item = static_cast<TreasureDataEntity*>(data.get());
            EXPECT_LE(item->getCount(), TreasureDataEntity::MAX_COUNT) << "item " << item->getId();
            EXPECT_LE(item->getTotalCount(), TreasureDataEntity::MAX_COUNT);
        }
    }

    bool playLogNames(const std::string& text) const {
        // Looks for the text anywhere in a line, so a part of a key is enough:
        // "beeData_createList1_" finds a line about any field of record 1.
        return std::any_of(m_playLog.begin(), m_playLog.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    std::string m_dataDir;
    std::vector<std::string> m_log;
    // The log as it stood when the play ended; the searches use this one, not m_log.
    std::vector<std::string> m_playLog;
    int m_logSink = 0;
};

// [SECTION] Cases

struct DamageCase {
    // Both pointers lead into tables that live as long as the program, so a case can be copied
    // freely.
    const KeyGroup* group;
    const DamageClass* damage;
};

// Every group with every class: ten groups and nine classes make 90 tests. A new entry in either
// table is picked up here without further work.
std::vector<DamageCase> allDamageCases() {
    std::vector<DamageCase> cases;
    for (const KeyGroup& group : kKeyGroups) {
        for (const DamageClass& damage : damageClasses()) cases.push_back({&group, &damage});
    }
    return cases;
}

// GoogleTest finds this by its name and argument type and prints the two names; without it a
// failing case would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.group->name << " / " << c.damage->name;
}

class EveryKeyDamaged : public DamagedStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(EveryKeyDamaged, PlaysAMinuteAndLoadsSaneValues) {
    const DamageCase& c = GetParam();
    std::vector<Seed> damage;
    // All keys of the group are damaged at once and in the same way, while the keys of the other
    // groups keep the values of the base save.
    for (const KeySpec& key : c.group->keys()) damage.push_back({key.key, c.damage->make(key)});
    ASSERT_FALSE(damage.empty());
    playWith(damage);
    if (HasFatalFailure()) return;
    if (c.damage->mustLog) {
        // One named key is enough. A loader need not read all of them, for example entries that
        // lie beyond a stored count.
        const bool named = std::any_of(damage.begin(), damage.end(),
                                       [&](const Seed& s) { return playLogNames(s.key); });
        EXPECT_TRUE(named) << "no log line names any damaged key of " << c.group->name;
    }
    // The logged text says that all data was saved. Without that save the next launch would read
    // the damage as it was seeded, and the check below would say little about the game.
    EXPECT_TRUE(playLogNames("全データが保存されました")) << "the minute never saved";
    expectSaneNextLaunch();
}

INSTANTIATE_TEST_SUITE_P(Store, EveryKeyDamaged, ::testing::ValuesIn(allDamageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             // Gives names such as "boost_counts_past_cap". They must be unique
                             // and free of spaces and dashes.
                             return std::string(info.param.group->name) + "_" +
                                    info.param.damage->name;
                         });

/// Damage the broad sweep cannot express: one specific value with its expected outcome.
struct PinpointCase {
    const char* name;
    // Written over the base save, so everything that is not named here stays valid.
    std::vector<Seed> damage;
    const char* logText;  ///< part of the log line the loader must write
};

std::vector<PinpointCase> pinpointCases() {
    // Several values sit right at a limit: 21 records for a nest of 20, species 37 of 36, room
    // index 20 where 19 is the last. Room 12 is within the range, but the base save has only 4
    // rooms. The last case combines the latest possible start with the most hours, so that the sum
    // does not fit into 64 bits.
    return {
        {"raising_count_in_millions",
         {{"beeData_createListCnt", rawInt(5000000)}},
         "beeData_createListCnt"},
        {"raising_count_past_the_nest",
         {{"beeData_createListCnt", rawInt(kMaxRaising + 1)}},
         "beeData_createListCnt"},
        {"boost_counts_in_millions",
         {{"quickTimeArrCnt", rawInt(3000000)},
          {"tiArrCnt", rawInt(3000000)},
          {"teArrCnt", rawInt(3000000)}},
         "quickTimeArrCnt"},
        {"raising_species_unknown",
         {{"beeData_createList1_id", rawInt(kSpeciesCount + 1)}},
         "beeData_createList1_"},
        {"raising_species_zero", {{"beeData_createList2_id", rawInt(0)}}, "beeData_createList2_"},
        {"raising_room_out_of_range",
         {{"beeData_createList0_roomIdx", rawInt(kNestPlaces)}},
         "roomIdx"},
        {"raising_room_unbuilt", {{"beeData_createList0_roomIdx", rawInt(12)}}, "room 12"},
        {"raising_rooms_shared",
         {{"beeData_createList1_roomIdx", rawInt(0)}, {"beeData_createList2_roomIdx", rawInt(0)}},
         "room 0"},
        {"raising_wait_out_of_range",
         {{"beeData_createList0_waitIdx", rawInt(INT_MAX)}},
         "waitIdx"},
        {"raising_touches_negative",
         {{"beeData_createList1_touchCnt", rawInt(INT_MIN)}},
         "touchCnt"},
        {"raising_interval_zero", {{"beeData_createList2_interval", rawInt(0)}}, "0 s"},
        {"item_count_negative", {{"treData_dataList5_cnt", rawInt(-3)}}, "treData_dataList5_cnt"},
        {"boost_end_past_the_long_range",
         {{"quickTimeArr0Time", rawText("9223372036854775807")},
          {"quickTimeArr0Hours", rawInt(INT_MAX)}},
         "quickTimeArr0"},
    };
}

void PrintTo(const PinpointCase& c, std::ostream* out) {
    *out << c.name;
}

class PinpointDamage : public DamagedStore, public ::testing::WithParamInterface<PinpointCase> {};

TEST_P(PinpointDamage, IsRepairedWithALogLine) {
    const PinpointCase& c = GetParam();
    playWith(c.damage);
    if (HasFatalFailure()) return;
    // Unlike in the broad sweep, the log must contain one particular text, so each case shows that
    // its own repair took place.
    EXPECT_TRUE(playLogNames(c.logText)) << "no log line with \"" << c.logText << "\"";
    expectSaneNextLaunch();
}

INSTANTIATE_TEST_SUITE_P(Store, PinpointDamage, ::testing::ValuesIn(pinpointCases()),
                         [](const ::testing::TestParamInfo<PinpointCase>& info) {
                             // The name is used unchanged, so each case needs one of its own made
                             // of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A count in the millions must not be walked: every position read without a record of its
// own is logged as skipped, so the log shows how far the launch read.
TEST_F(DamagedStore, HugeRaisingCountReadsNoMoreThanTheNestHolds) {
    playWith({{"beeData_createListCnt", rawInt(5000000)}});
    if (HasFatalFailure()) return;
    // The text says that the species of a raising record is invalid; the loader writes it once for
    // each position without a usable record.
    const auto skipped = std::count_if(m_playLog.begin(), m_playLog.end(), [](const auto& line) {
        return line.find("育成データの種類が不正です") != std::string::npos;
    });
    // Positions 0 to 2 hold the seeded records, so a launch that stops at 20 skips 17. Following
    // the stored count would give 4999997 lines.
    EXPECT_EQ(skipped, kMaxRaising - kSeededRaising);
    expectSaneNextLaunch();
}

// The scripted minute really plays: on an undamaged save the sweep collects the buzzkin that
// was waiting, and its honey is booked.
TEST_F(DamagedStore, UndamagedSaveIsPlayedAndCollected) {
    playWith({});
    if (HasFatalFailure()) return;
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    // Reads the file that the play left behind, without the game's managers and the repairs they
    // make on loading.
    store->open(storePath());
    EXPECT_LT(store->getIntegerForKey("beeData_createListCnt", -1), kSeededRaising);
    // The base save starts with 9000 in total, so any honey from the sweep lifts it above that. A
    // missing key would give -1 and fail.
    EXPECT_GT(store->getIntegerForKey("money_moneyTotal", -1), 9000);
    // The text is the one logged for an invalid stored value. Finding none shows that the base
    // save is valid in itself, so such lines in the other tests come from their damage.
    EXPECT_FALSE(playLogNames("保存値が不正")) << "an undamaged save was reported as damaged";
}

TEST_F(DamagedStore, DroppedRecordsLeaveTheOthersAndTheirItemsAlone) {
    // Two ways to lose a record: an id far beyond the 36 species, and text where an int belongs.
    playWith({{"beeData_createList1_id", rawInt(999)}, {"beeData_createList2_id", rawText("x")}});
    if (HasFatalFailure()) return;
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    store->open(storePath());
    // The first record was back and got collected by the sweep; nothing else was lost.
    EXPECT_GE(store->getIntegerForKey("treData_dataList5_cnt", -1), 7);
    EXPECT_GE(store->getIntegerForKey("money_moneyTotal", -1), 9000);
    // Two of the three records are dropped, and the remaining one may have been collected, so
    // either one or none is left.
    EXPECT_LE(store->getIntegerForKey("beeData_createListCnt", -1), 1);
    expectSaneNextLaunch();
}

}  // namespace
