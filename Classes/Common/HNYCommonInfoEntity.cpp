/*
 * Keeps the player's progress in memory and moves it to and from the key-value store. Times come
 * from one clock helper; day checks, play time and boosts compare them with stored stamps.
 * Experience is added first and turned into a level by a separate step, using a table built in the
 * constructor. Saving and loading walk the same table of keys and member pointers, while play time
 * and experience are handled beside it. Loading repairs or ignores values out of range, so that
 * later arithmetic stays within its types.
 */
#include "Common/HNYCommonInfoEntity.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/UserDefault.h"

using pollen::UserDefault;

namespace {

long nowSeconds() {
    return static_cast<long>(pollen::Clock::nowSeconds());
}

// Only the format part sees the index; the prefix is joined afterwards. With the prefix "p_",
// "tiArr%dTime" and 2 give "p_tiArr2Time".
std::string indexedKey(const std::string& prefix, const char* format, int index) {
    return prefix + pollen::stringFormat(format, index);
}

// Times are kept as decimal text because the store's integer calls are used with int here, which
// can be narrower than long. loadTimeText is the reader.
std::string timeText(long seconds) {
    return pollen::stringFormat("%ld", seconds);
}

// Bounds of stored times: a boost of at most a century of hours, and times before the year
// 10000. Both far past anything real, and their sums stay far inside long.
constexpr int MAX_TIME_HOURS = 24 * 365 * 100;
constexpr long MAX_TIME_START = 253402300799L;

// Levels, rooms, counts and pieces outside the game's ranges are kept as stored (the screens
// cope with them), but not near the ends of int: the +1 and -1 steps on them would overflow.
constexpr int MAX_STORED_MAGNITUDE = 1000000;

// A missing key gives back `current`. A value too large goes to the nearer bound, not to the
// default: 2000000000 becomes 1000000, while -5 is kept. The repair reaches the store with the
// next save.
int loadBoundedInt(const std::string& fullKey, int current) {
    const int stored = UserDefault::getInstance()->getIntegerForKey(fullKey, current);
    if (stored < -MAX_STORED_MAGNITUDE || stored > MAX_STORED_MAGNITUDE) {
        const int repaired = stored < 0 ? -MAX_STORED_MAGNITUDE : MAX_STORED_MAGNITUDE;
        pollen::log("保存データが壊れています: %s = %d (%d にします)", fullKey.c_str(), stored,
                    repaired);
        return repaired;
    }
    return stored;
}

// Rooms allowed for nest levels 1 to 6.
constexpr int MAX_ROOM_BY_NEST_LEVEL[] = {4, 7, 10, 13, 16, 20};

}  // namespace

// From level 3 on, the step from level l to l + 1 costs 30 * l * l: level 3 needs 5*2*3*5 + 30 =
// 180, level 4 needs 450, a step of 270. Level 2 has its own value because the formula would give
// 60. Level 99 needs 9556500, which is below MAX_EXP, so the top level can be reached.
long HNYCommonInfoEntity::getLevelExp(int level) {
    if (level < 1 || level > MAX_LEVEL) return 0;
    if (level == 1) return 0;
    if (level == 2) return 30;
    const long l = level;
    return 5 * (l - 1) * l * (2 * l - 1) + 30;
}

HNYCommonInfoEntity* HNYCommonInfoEntity::create() {
    return pollen::createWithInit<HNYCommonInfoEntity>();
}

HNYCommonInfoEntity::HNYCommonInfoEntity() {
    // Without this mark getPlaySec would count from 1970 on a fresh record.
    lastPlayTime = nowSeconds();
    m_levelManager = LevelManager::create();
    // The thresholds are rebuilt on each construction and never stored, so a changed curve also
    // applies to existing saves.
    for (int level = 2; level <= MAX_LEVEL; ++level) {
        m_levelManager->addLevelEt(LevelEntity::create(level, getLevelExp(level)));
    }
}

// --- Play time ---------------------------------------------------------------------------

long HNYCommonInfoEntity::getPlaySec() const {
    // Reads without changing anything: with playSec 100 and a mark 60 seconds old it gives 160.
    // saveDataForPlaySec is what folds the gap into playSec.
    return playSec + (nowSeconds() - lastPlayTime);
}

void HNYCommonInfoEntity::updateLastPlayTime() {
    // Drops the seconds since the old mark instead of adding them to playSec. To keep them, call
    // saveDataForPlaySec, which moves the mark as well.
    lastPlayTime = nowSeconds();
}

// --- Daily gifts -------------------------------------------------------------------------

bool HNYCommonInfoEntity::isNewDay(long storedTime, const char* logFormat) const {
    // A stamp of 0, as on a new record, falls in 1970 or just before it in local time, so the
    // first check finds a new day. From 31 January to 1 February the month decides; from 5 March
    // back to 20 February the day of month does; from 5 March back to 4 March nothing is smaller
    // and the answer is false.
    const std::tm stored = pollen::Clock::localTime(storedTime);
    const std::tm now = pollen::Clock::localTime(nowSeconds());
    pollen::log(logFormat, stored.tm_year + 1900, stored.tm_mon + 1, stored.tm_mday,
                now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    // Each field on its own, not as one date: a clock set back still finds a new day
    // whenever the month or the day of month is smaller than today's.
    return stored.tm_year < now.tm_year || stored.tm_mon < now.tm_mon ||
           stored.tm_mday < now.tm_mday;
}

bool HNYCommonInfoEntity::isDailyLogin() const {
    // Asking does not use the gift up: the answer stays true for the day until updateLoginTime
    // moves the stamp.
    return isNewDay(m_lastLoginTime, "ログインチェック： %d/%d/%d -> %d/%d/%d");
}

void HNYCommonInfoEntity::updateLoginTime() {
    m_lastLoginTime = nowSeconds();
}

int HNYCommonInfoEntity::addLoginCnt() {
    // Returns the count with this login included, so the first one gives 1.
    return ++m_loginCnt;
}

bool HNYCommonInfoEntity::isDailySnsPresent() const {
    // Has its own stamp, so taking the login gift does not affect this one.
    return isNewDay(m_lastSnsPresentTime, "SNSプレゼントチェック： %d/%d/%d -> %d/%d/%d");
}

void HNYCommonInfoEntity::updateSnsPresentTime() {
    m_lastSnsPresentTime = nowSeconds();
}

// --- Experience and level ----------------------------------------------------------------

void HNYCommonInfoEntity::addExp(long n) {
    // The cap also keeps the experience small enough for the int it is stored as. 9999990 plus 50
    // ends at 9999999.
    const long sum = m_exp + n;
    m_exp = sum > MAX_EXP ? MAX_EXP : sum;
}

bool HNYCommonInfoEntity::updateLevel() {
    // Call this after addExp, which leaves the level alone. One call can jump several levels: 500
    // experience at level 1 leads straight to 4, and the caller still gets a single true. A level
    // above what the experience reaches is kept, not lowered.
    LevelEntity* reached = m_levelManager->getLevelEtByExp(m_exp);
    if (!reached || reached->getLevel() <= m_level) return false;
    m_level = reached->getLevel();
    return true;
}

int HNYCommonInfoEntity::getNextLevelExp() const {
    // The constructor's table ends at 99, so the top level has no next entry. At level 2 with 100
    // experience the result is 180 - 100 = 80.
    LevelEntity* next = m_levelManager->getLevelEtByLevel(m_level + 1);
    if (!next) return 0;
    return static_cast<int>(next->getExp() - m_exp);
}

float HNYCommonInfoEntity::getNextLevelScale() const {
    // At level 2 with 100 experience this is (100 - 30) / (180 - 30), about 0.47. The fraction
    // stays below 1 only if updateLevel has run since the experience last grew.
    LevelEntity* current = m_levelManager->getLevelEtByLevel(m_level);
    LevelEntity* next = m_levelManager->getLevelEtByLevel(m_level + 1);
    if (!current || !next) return 0.f;
    const long span = next->getExp() - current->getExp();
    if (span <= 0) return 0.f;
    return static_cast<float>(m_exp - current->getExp()) / static_cast<float>(span);
}

// --- Nest, rooms and flower field --------------------------------------------------------

bool HNYCommonInfoEntity::addNestLevel() {
    // The last raise is from 5 to 6, which matches the six entries of MAX_ROOM_BY_NEST_LEVEL.
    if (m_nestLevel > 5) return false;
    ++m_nestLevel;
    return true;
}

int HNYCommonInfoEntity::getMaxRoom() const {
    // Loading keeps odd nest levels as stored, so the index must be checked before the table is
    // read. The 0 also makes addRoom refuse for any room count from 0 up.
    if (m_nestLevel < 1 || m_nestLevel > 6) return 0;
    return MAX_ROOM_BY_NEST_LEVEL[m_nestLevel - 1];
}

bool HNYCommonInfoEntity::addRoom() {
    // A new record has 3 rooms and nest level 1 allows 4, so one room can be added before the nest
    // must grow.
    if (m_room >= getMaxRoom()) return false;
    ++m_room;
    return true;
}

bool HNYCommonInfoEntity::addGroundLevel() {
    if (m_groundLevel > 5) return false;
    ++m_groundLevel;
    return true;
}

float HNYCommonInfoEntity::getGroundLevelPlusRate() const {
    // Level 1 gives 0 and level 6, the highest addGroundLevel reaches, gives 0.5.
    return static_cast<float>(m_groundLevel - 1) * 0.1f;
}

// --- Diamond pieces ----------------------------------------------------------------------

void HNYCommonInfoEntity::addDiamondPiece(int n) {
    m_diamondPiece += n;
}

bool HNYCommonInfoEntity::changeDiamondFromPiece() {
    // One call stands for one diamond. With 7 pieces two calls succeed and 1 piece is left over.
    if (m_diamondPiece < 3) return false;
    m_diamondPiece -= 3;
    return true;
}

// --- Timed boosts ------------------------------------------------------------------------

void HNYCommonInfoEntity::addTimeSpeed(int hours) {
    addTime(m_timeSpeedArr, hours);
}
void HNYCommonInfoEntity::addTimeItem(int hours) {
    addTime(m_timeItemArr, hours);
}
void HNYCommonInfoEntity::addTimeEnergy(int hours) {
    addTime(m_timeEnergyArr, hours);
}

void HNYCommonInfoEntity::addTime(TimeEntityArray& arr, int hours) {
    const long now = nowSeconds();
    // The newest entry is at the front, so it is the only one that can be extended. Its start is
    // kept: 3 hours added to a 2-hour boost that began an hour ago make 5 hours in total, 4 of
    // them still to come.
    if (!arr.empty() && arr.front()->isRunning(now)) {
        arr.front()->setTimeHours(arr.front()->getTimeHours() + hours);
        return;
    }
    TimeEntity* entry = TimeEntity::create();
    entry->setStartTime(now);
    entry->setTimeHours(hours);
    arr.insert(arr.begin(), pollen::RefPtr<TimeEntity>(entry));
    // Expired entries stay until the limit pushes them out; readers look only at the first.
    while (arr.size() > MAX_TIME_ENTRIES) arr.pop_back();
}

void HNYCommonInfoEntity::replaceArray(TimeEntityArray& target, const TimeEntityArray& arr) {
    // A setter may be handed the very reference its getter returned; there is nothing to do then.
    if (&target == &arr) return;
    // Copies references, not entries, so a later change to an entry shows in both arrays.
    target = arr;
}

// --- Store -------------------------------------------------------------------------------

void HNYCommonInfoEntity::saveTimeArray(const TimeEntityArray& arr, const char* cntKey,
                                        const char* timeKey, const char* hoursKey) const {
    UserDefault* store = UserDefault::getInstance();
    // Keys of a formerly longer array stay in the store, but loading stops at this count and does
    // not read them.
    store->setIntegerForKey(key(cntKey), static_cast<int>(arr.size()));
    for (size_t i = 0; i < arr.size(); ++i) {
        const int index = static_cast<int>(i);
        store->setStringForKey(indexedKey(m_prefix, timeKey, index),
                               timeText(arr[i]->getStartTime()));
        store->setIntegerForKey(indexedKey(m_prefix, hoursKey, index), arr[i]->getTimeHours());
    }
}

// A new stored field needs one row in the matching list, and saving and loading both pick it up.
// The type of the field decides the list, and with it how the value is written and checked.
struct HNYCommonInfoEntity::StoredFields {
    struct Flag {
        const char* key;
        bool HNYCommonInfoEntity::*field;
    };
    struct Number {
        const char* key;
        int HNYCommonInfoEntity::*field;
    };
    struct Time {
        const char* key;
        long HNYCommonInfoEntity::*field;
    };
    // The count key is used as it is; the other two are patterns whose %d takes the entry's index.
    struct Boosts {
        const char* countKey;
        const char* timeKey;
        const char* hoursKey;
        TimeEntityArray HNYCommonInfoEntity::*field;
    };
    std::vector<Flag> flags;
    std::vector<Number> numbers;
    std::vector<Time> times;
    std::vector<Boosts> boosts;
};

// Built on the first call and shared by all records, since it holds member pointers and no values.
// Fields without a row, such as the shop badges and m_isAdsInterstitial, start from their defaults
// in a new record.
const HNYCommonInfoEntity::StoredFields& HNYCommonInfoEntity::storedFields() {
    using E = HNYCommonInfoEntity;
    // clang-format off
    static const StoredFields fields = {
        {
            {DEFAULTS_KEY_IS_SOUND,               &E::isSound},
            {DEFAULTS_KEY_IS_EXPLAIN,             &E::isExplain},
            {DEFAULTS_KEY_IS_SNS_POSTED,          &E::isSnsPosted},
            {DEFAULTS_KEY_IS_REVIEW,              &E::isReview},
            {DEFAULTS_KEY_IS_FIRST_LOGIN,         &E::m_isFirstLogin},
            {DEFAULTS_KEY_IS_MENU_RECIPE_NEW,     &E::m_isMenuRecipeNew},
            {DEFAULTS_KEY_IS_MENU_BOOK_NEW,       &E::m_isMenuBookNew},
            {DEFAULTS_KEY_IS_TAB_BEE_NEW,         &E::m_isTabBeeNew},
            {DEFAULTS_KEY_IS_TAB_TREASURE_NEW,    &E::m_isTabTreasureNew},
            {DEFAULTS_KEY_IS_BULK,                &E::m_isBulk},
        },
        {
            {DEFAULTS_KEY_LOGIN_CNT,              &E::m_loginCnt},
            {DEFAULTS_KEY_LEVEL,                  &E::m_level},
            {DEFAULTS_KEY_NEST_LEVEL,             &E::m_nestLevel},
            {DEFAULTS_KEY_ROOM,                   &E::m_room},
            {DEFAULTS_KEY_GROUND_LEVEL,           &E::m_groundLevel},
            {DEFAULTS_KEY_TUTORIAL_TYPE,          &E::m_tutorialType},
            {DEFAULTS_KEY_DIAMOND_PIECE,          &E::m_diamondPiece},
        },
        {
            {DEFAULTS_KEY_LAST_LOGIN_TIME,        &E::m_lastLoginTime},
            {DEFAULTS_KEY_LAST_SNS_PRESENT_TIME,  &E::m_lastSnsPresentTime},
        },
        {
            {DEFAULTS_KEY_QUICK_TIME_ARR_CNT, DEFAULTS_KEY_QUICK_TIME_ARR_TIME,
             DEFAULTS_KEY_QUICK_TIME_ARR_HOURS,   &E::m_timeSpeedArr},
            {DEFAULTS_KEY_TI_ARR_CNT, DEFAULTS_KEY_TI_ARR_TIME,
             DEFAULTS_KEY_TI_ARR_HOURS,           &E::m_timeItemArr},
            {DEFAULTS_KEY_TE_ARR_CNT, DEFAULTS_KEY_TE_ARR_TIME,
             DEFAULTS_KEY_TE_ARR_HOURS,           &E::m_timeEnergyArr},
        },
    };
    // clang-format on
    return fields;
}

void HNYCommonInfoEntity::saveData(bool flush) {
    UserDefault* store = UserDefault::getInstance();
    const StoredFields& fields = storedFields();
    for (const auto& f : fields.flags) store->setBoolForKey(key(f.key), this->*f.field);
    for (const auto& f : fields.numbers) store->setIntegerForKey(key(f.key), this->*f.field);
    for (const auto& f : fields.times) store->setStringForKey(key(f.key), timeText(this->*f.field));
    for (const auto& f : fields.boosts)
        saveTimeArray(this->*f.field, f.countKey, f.timeKey, f.hoursKey);
    store->setIntegerForKey(key(DEFAULTS_KEY_EXP), static_cast<int>(m_exp));
    // Passes false so that the store is flushed at most once, below, after every key has been set.
    saveDataForPlaySec(false);
    if (flush) store->flushInBackground();
}

void HNYCommonInfoEntity::saveDataForPlaySec(bool flush) {
    // Must come before the mark is moved: getPlaySec measures from the old mark, and the other
    // order would lose the seconds in between.
    playSec = getPlaySec();
    lastPlayTime = nowSeconds();
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey(key(DEFAULTS_KEY_PLAY_SEC), timeText(playSec));
    if (flush) store->flushInBackground();
}

void HNYCommonInfoEntity::loadTimeText(const char* name, long& field) const {
    const std::string fullKey = key(name);
    const std::string text = UserDefault::getInstance()->getStringForKey(fullKey, "");
    // Empty text stands for a missing key here, so it is no damage and is not logged.
    if (text.empty()) return;
    // strtol sets errno on overflow but does not reset it on success, so an older error would look
    // like damage.
    errno = 0;
    char* end = nullptr;
    // `end` shows how far the number went: at the start of the text there were no digits, before
    // its end something follows them. "12x" is refused as a whole, not read as 12.
    const long value = std::strtol(text.c_str(), &end, 10);
    // Before 1970 or after the year 9999 is damage too, and would overflow the sums on it.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < 0 || value > MAX_TIME_START) {
        pollen::log("保存データが壊れています: %s = \"%s\" (%ld のままにします)", fullKey.c_str(),
                    text.c_str(), field);
        return;
    }
    field = value;
}

void HNYCommonInfoEntity::loadTimeArray(TimeEntityArray& arr, const char* cntKey,
                                        const char* timeKey, const char* hoursKey) {
    UserDefault* store = UserDefault::getInstance();
    int count = store->getIntegerForKey(key(cntKey), 0);
    // Saves never hold more than the limit; a larger count is damage and must not make the
    // launch read (or allocate) without end.
    if (count > static_cast<int>(MAX_TIME_ENTRIES)) {
        pollen::log("保存データが壊れています: %s = %d (%d 件だけ読み込みます)",
                    key(cntKey).c_str(), count, static_cast<int>(MAX_TIME_ENTRIES));
        count = static_cast<int>(MAX_TIME_ENTRIES);
    }
    // A negative count needs no repair, as the loop then does not run.
    for (int i = 0; i < count; ++i) {
        TimeEntity* entry = TimeEntity::create();
        long startTime = 0;
        // The name goes in without the prefix because loadTimeText adds it; the hours key below is
        // read directly and needs it. Damaged text leaves the start at 0, and the entry is still
        // added.
        loadTimeText(pollen::stringFormat(timeKey, i).c_str(), startTime);
        const std::string fullHoursKey = indexedKey(m_prefix, hoursKey, i);
        int hours = store->getIntegerForKey(fullHoursKey, 0);
        // The end time and later purchases add to the hours; damaged values must not overflow.
        if (hours < 0 || hours > MAX_TIME_HOURS) {
            const int repaired = hours < 0 ? 0 : MAX_TIME_HOURS;
            pollen::log("保存データが壊れています: %s = %d (%d にします)", fullHoursKey.c_str(),
                        hours, repaired);
            hours = repaired;
        }
        entry->setStartTime(startTime);
        entry->setTimeHours(hours);
        // Stored order is kept, so the newest entry stays in front as addTime expects. The array
        // is not emptied first, and a second load would append the entries again.
        arr.emplace_back(entry);
    }
}

void HNYCommonInfoEntity::loadData() {
    UserDefault* store = UserDefault::getInstance();
    const StoredFields& fields = storedFields();
    for (const auto& f : fields.flags)
        this->*f.field = store->getBoolForKey(key(f.key), this->*f.field);
    for (const auto& f : fields.numbers)
        this->*f.field = loadBoundedInt(key(f.key), this->*f.field);
    for (const auto& f : fields.times) loadTimeText(f.key, this->*f.field);
    for (const auto& f : fields.boosts)
        loadTimeArray(this->*f.field, f.countKey, f.timeKey, f.hoursKey);
    // Only the sum is restored. The mark keeps the time set in the constructor, so the time
    // between two runs is not counted as played.
    loadTimeText(DEFAULTS_KEY_PLAY_SEC, playSec);
    // The level was read on its own above and is not worked out again from the experience here.
    const long exp = store->getIntegerForKey(key(DEFAULTS_KEY_EXP), static_cast<int>(m_exp));
    if (exp > MAX_EXP) {
        m_exp = MAX_EXP;
    } else if (exp < 0) {
        pollen::log("保存データが壊れています: %s = %ld (0 にします)",
                    key(DEFAULTS_KEY_EXP).c_str(), exp);
        m_exp = 0;
    } else {
        m_exp = exp;
    }
}
