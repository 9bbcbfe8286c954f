/*
 * Keeps one item's amounts in range and moves its progress between memory and the key-value store.
 * The id is part of each key, so it has to be set before saving or loading: item 7's held amount
 * is under "treData_dataList7_cnt". Neither the setters for progress nor addCount() and useCount()
 * raise the updated flag; a caller must do so, or saveData() writes nothing.
 */
#include "Data/TreasureDataEntity.h"

#include <algorithm>
#include <cstdint>

#include "core/Log.h"
#include "core/UserDefault.h"

namespace {

const char* const DEF_KEY_TRE_PREFIX = "treData_";
const char* const DEF_KEY_TRE_DATA_LIST = "dataList%d_";
const char* const DEF_KEY_TRE_DATA_STATE = "state";
const char* const DEF_KEY_TRE_DATA_CNT = "cnt";
const char* const DEF_KEY_TRE_DATA_TOTAL_CNT = "totalCnt";
const char* const DEF_KEY_TRE_DATA_IS_NEW = "isNew";

// Adds in 64 bits, since a 32-bit sum could wrap to a small number before the cap is applied: 9990
// + 20 gives 9999.
unsigned int addCapped(unsigned int value, unsigned int n) {
    uint64_t sum = static_cast<uint64_t>(value) + n;
    return static_cast<unsigned int>(std::min<uint64_t>(sum, TreasureDataEntity::MAX_COUNT));
}

// Stored amounts come back as signed ints; anything outside 0..MAX_COUNT is damage or an old
// overflow, so it is pulled back into range rather than wrapping to a huge unsigned value.
unsigned int loadCount(const std::string& key, unsigned int current) {
    int stored =
        pollen::UserDefault::getInstance()->getIntegerForKey(key, static_cast<int>(current));
    if (stored < 0) {
        pollen::log("アイテムの保存値が不正です。0として扱います。 (%s = %d)", key.c_str(), stored);
        return 0;
    }
    return std::min(static_cast<unsigned int>(stored), TreasureDataEntity::MAX_COUNT);
}

}  // namespace

TreasureDataEntity* TreasureDataEntity::create() {
    return pollen::createWithInit<TreasureDataEntity>();
}

bool TreasureDataEntity::init() {
    return DataEntity::init();
}

void TreasureDataEntity::addCount(unsigned int n) {
    // Capped separately: holding 5 with a total of 9998, adding 3 gives 8 and 9999.
    m_count = addCapped(m_count, n);
    m_totalCount = addCapped(m_totalCount, n);
}

void TreasureDataEntity::useCount(unsigned int n) {
    if (n > m_count) {
        // Callers check the amount first; wrapping around here would hand out thousands of items.
        pollen::log("アイテムが足りません。 (id=%u 所持=%u 使用=%u)", m_id, m_count, n);
        m_count = 0;
        return;
    }
    m_count -= n;
}

std::string TreasureDataEntity::getKeyStem() const {
    return std::string(DEF_KEY_TRE_PREFIX) +
           pollen::stringFormat(DEF_KEY_TRE_DATA_LIST, static_cast<int>(m_id));
}

void TreasureDataEntity::saveData(bool flush) {
    if (!m_isUpdated) return;
    auto* store = pollen::UserDefault::getInstance();
    const std::string stem = getKeyStem();
    store->setIntegerForKey(stem + DEF_KEY_TRE_DATA_STATE, m_state);
    store->setIntegerForKey(stem + DEF_KEY_TRE_DATA_CNT, static_cast<int>(m_count));
    store->setIntegerForKey(stem + DEF_KEY_TRE_DATA_TOTAL_CNT, static_cast<int>(m_totalCount));
    store->setBoolForKey(stem + DEF_KEY_TRE_DATA_IS_NEW, m_isNew);
    if (flush) store->flushInBackground();
    // Cleared even without a flush, as the values have been handed to the store by then.
    m_isUpdated = false;
}

// The values in memory serve as defaults, so a missing key changes nothing. Corrected values are
// not marked as updated and reach the store only with a later flagged save.
void TreasureDataEntity::loadData() {
    auto* store = pollen::UserDefault::getInstance();
    const std::string stem = getKeyStem();
    const std::string stateKey = stem + DEF_KEY_TRE_DATA_STATE;
    int state = store->getIntegerForKey(stateKey, m_state);
    if (state != TREASURE_DATA_STATE_NONE && state != TREASURE_DATA_STATE_FOUND) {
        pollen::log("アイテムの保存値が不正です。 (%s = %d)", stateKey.c_str(), state);
        state = m_state;
    }
    m_state = state;
    m_count = loadCount(stem + DEF_KEY_TRE_DATA_CNT, m_count);
    m_totalCount = loadCount(stem + DEF_KEY_TRE_DATA_TOTAL_CNT, m_totalCount);
    m_isNew = store->getBoolForKey(stem + DEF_KEY_TRE_DATA_IS_NEW, m_isNew);
}
