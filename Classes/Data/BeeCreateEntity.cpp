#include "Data/BeeCreateEntity.h"

#include <cmath>

#include "core/Log.h"
#include "core/UserDefault.h"

namespace {

const char* const DEF_KEY_BEE_CREATE_ID = "id";
const char* const DEF_KEY_BEE_CREATE_BORN_TIME_SEC = "bornTimeSec";
const char* const DEF_KEY_BEE_CREATE_BORN_TIME_USEC = "bornTimeUsec";
const char* const DEF_KEY_BEE_CREATE_INTERVAL = "interval";
const char* const DEF_KEY_BEE_CREATE_TOUCH_CNT = "touchCnt";
const char* const DEF_KEY_BEE_CREATE_ROOM_IDX = "roomIdx";
const char* const DEF_KEY_BEE_CREATE_WAIT_IDX = "waitIdx";

// Far beyond any real birth time, yet safely inside int64 for the conversion.
constexpr double MAX_STORED_SECONDS = 9.0e15;

// The nest has at most 20 rooms and 20 waiting spots; -1 stands for none.
constexpr int MAX_PLACE_INDEX = 19;

// An index outside the nest would be looked up for the whole life of the buzzkin; "none" lets
// the home field give it a free place instead.
int loadPlaceIndex(const std::string& key, int current) {
    const int stored = pollen::UserDefault::getInstance()->getIntegerForKey(key, current);
    if (stored < -1 || stored > MAX_PLACE_INDEX) {
        pollen::log("育成データの保存値が不正です。 (%s = %d)", key.c_str(), stored);
        return -1;
    }
    return stored;
}

}  // namespace

BeeCreateEntity* BeeCreateEntity::create() {
    return pollen::createWithInit<BeeCreateEntity>();
}

BeeCreateEntity* BeeCreateEntity::create(int id, const pollen::TimeValue& bornTime, int interval) {
    BeeCreateEntity* entity = create();
    if (entity) {
        entity->setId(id);
        entity->setInterval(interval);
        entity->setBornTime(bornTime);
    }
    return entity;
}

BeeCreateEntity* BeeCreateEntity::createWithLoadData(const std::string& key) {
    BeeCreateEntity* entity = create();
    if (entity) {
        entity->loadData(key);
        entity->setIsTimeUpdate(true);
    }
    return entity;
}

void BeeCreateEntity::saveData(const std::string& key, bool flush) {
    auto* store = pollen::UserDefault::getInstance();
    StoreKey& at = m_saveKey.stem(key);
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_ID), m_id);
    // A double holds every whole second exactly, far past 32 bits.
    store->setDoubleForKey(at(DEF_KEY_BEE_CREATE_BORN_TIME_SEC),
                           static_cast<double>(m_bornTime.seconds));
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_BORN_TIME_USEC), m_bornTime.microseconds);
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_INTERVAL), m_interval);
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_TOUCH_CNT), m_touchCnt);
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_ROOM_IDX), m_roomIdx);
    store->setIntegerForKey(at(DEF_KEY_BEE_CREATE_WAIT_IDX), m_waitIdx);
    if (flush) store->flushInBackground();
}

void BeeCreateEntity::loadData(const std::string& key) {
    auto* store = pollen::UserDefault::getInstance();
    m_id = store->getIntegerForKey(key + DEF_KEY_BEE_CREATE_ID, m_id);
    const std::string secKey = key + DEF_KEY_BEE_CREATE_BORN_TIME_SEC;
    const double seconds = store->getDoubleForKey(secKey, static_cast<double>(m_bornTime.seconds));
    if (std::isfinite(seconds) && std::fabs(seconds) < MAX_STORED_SECONDS) {
        m_bornTime.seconds = static_cast<int64_t>(seconds);  // drops any fraction
    } else {
        pollen::log("育成データの保存値が不正です。 (%s)", secKey.c_str());
    }
    const std::string usecKey = key + DEF_KEY_BEE_CREATE_BORN_TIME_USEC;
    const int usec = store->getIntegerForKey(usecKey, m_bornTime.microseconds);
    if (usec >= 0 && usec < 1000000) {
        m_bornTime.microseconds = usec;
    } else {
        pollen::log("育成データの保存値が不正です。 (%s = %d)", usecKey.c_str(), usec);
    }
    m_interval = store->getIntegerForKey(key + DEF_KEY_BEE_CREATE_INTERVAL, m_interval);
    const std::string touchKey = key + DEF_KEY_BEE_CREATE_TOUCH_CNT;
    const int touchCnt = store->getIntegerForKey(touchKey, m_touchCnt);
    if (touchCnt >= 0) {
        m_touchCnt = touchCnt;
    } else {
        // Taps only ever add; a negative count would keep the buzzkin a baby for good.
        pollen::log("育成データの保存値が不正です。 (%s = %d)", touchKey.c_str(), touchCnt);
        m_touchCnt = 0;
    }
    m_roomIdx = loadPlaceIndex(key + DEF_KEY_BEE_CREATE_ROOM_IDX, m_roomIdx);
    m_waitIdx = loadPlaceIndex(key + DEF_KEY_BEE_CREATE_WAIT_IDX, m_waitIdx);
}
