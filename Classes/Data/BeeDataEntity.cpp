/*
 * Decides when a species' recipe is open, rolls what a trip brings home and books the result.
 * getCollection only computes; addCollection has to follow once per trip, because the trip count
 * it raises decides which items later draws may bring. Progress is stored under keys built from
 * the species id and the item ids, so both must be in place before loadData runs. A changed flag
 * lets saveData skip species without news.
 */
#include "Data/BeeDataEntity.h"

#include <cmath>

#include "Common/HNYGameManager.h"
#include "Data/MsgManager.h"
#include "Data/TreasureDataManager.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/UserDefault.h"

namespace {

const char* const DEF_KEY_PREFIX = "beeData_";
const char* const DEF_KEY_DATA_LIST = "dataList%d_";
const char* const DEF_KEY_BEE_DATA_STATE = "state";
const char* const DEF_KEY_BEE_DATA_CNT = "cnt";
const char* const DEF_KEY_BEE_DATA_TREASURE = "tre%d";
const char* const DEF_KEY_IS_RECIPE_NEW = "isRecipeNew";
const char* const DEF_KEY_IS_BEE_NEW = "isBeeNew";

// Both ends are included: n = 100 gives 101 possible values, 0 to 100. A bound of 0 or less
// returns 0 without using up a random number.
int engineRandom(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(pollen::Random::getInstance()->nextU32() %
                            (static_cast<uint32_t>(n) + 1u));
}

HNYCommonInfoEntity* commonRecord() {
    return HNYGameManager::sharedInstance()->getCommonEt();
}

// Far more trips than anyone makes, and far enough from the end of int for the counting on.
constexpr int MAX_STORED_COUNT = 99999999;

// Trip counts never go below 0; a negative stored value is damage, not progress.
int loadCounter(const std::string& key, int current) {
    int stored = pollen::UserDefault::getInstance()->getIntegerForKey(key, current);
    if (stored < 0) {
        pollen::log("バズキンの保存値が不正です。0として扱います。 (%s = %d)", key.c_str(), stored);
        return 0;
    }
    if (stored > MAX_STORED_COUNT) {
        pollen::log("バズキンの保存値が不正です。 (%s = %d → %d)", key.c_str(), stored,
                    MAX_STORED_COUNT);
        return MAX_STORED_COUNT;
    }
    return stored;
}

}  // namespace

BeeDataEntity* BeeDataEntity::create() {
    return pollen::createWithInit<BeeDataEntity>();
}

bool BeeDataEntity::init() {
    if (!DataEntity::init()) return false;
    m_treasureList.clear();
    m_treasureGetPercentList.clear();
    // A species without a list of its own still draws once per trip.
    setTreasureGetPersent(100, 0, 0, 0, 0);
    return true;
}

// Zeros after the first value are dropped, so 100, 40, 0, 0, 0 leaves two draws per trip. A
// leading 0 stays in the list as a draw that scales every share to 0.
void BeeDataEntity::setTreasureGetPersent(int a, int b, int c, int d, int e) {
    m_treasureGetPercentList.clear();
    m_treasureGetPercentList.push_back(a);
    for (int p : {b, c, d, e}) {
        if (p > 0) m_treasureGetPercentList.push_back(p);
    }
}

void BeeDataEntity::addTreasureData(int id, int percent, int releaseCnt) {
    BeeTreasureData* data = BeeTreasureData::create(id, percent, releaseCnt);
    if (data) m_treasureList.emplace_back(data);
}

bool BeeDataEntity::checkRecipe() {
    if (!m_recipe) return false;
    const int level = commonRecord()->getLevel();
    BeeTreasure* needed = m_recipe->getTreasure();
    if (!needed) return level >= m_recipe->getLevel();
    if (m_recipe->getLevel() > level) return false;
    TreasureDataEntity* item =
        TreasureDataManager::sharedInstance()->getDataAtId(static_cast<unsigned>(needed->getId()));
    if (!item) return false;
    // A negative need is refused before the cast, which would otherwise turn it into a huge
    // unsigned number.
    return needed->getCount() >= 0 && item->getCount() >= static_cast<unsigned>(needed->getCount());
}

BeeCollection* BeeDataEntity::getCollection(bool isTired, bool isItemBoost) {
    return getCollection(isTired, isItemBoost, commonRecord()->getGroundLevelPlusRate(),
                         engineRandom);
}

BeeCollection* BeeDataEntity::getCollection(bool isTired, bool isItemBoost, float groundRate,
                                            const RandomSource& rnd) const {
    // Every product below is single precision on purpose: the stored balances of existing
    // players were earned with exactly this rounding.
    const float rate = groundRate;
    // Example: status honey 9, a luck roll of 1 and a bonus of 0.1 give floor(10 * 1.1) = 11. A
    // recipe honey of 50 makes it 61, and a tired buzzkin brings floor(54.9) = 54. Status honey
    // may be negative, in which case the base lowers the recipe's honey.
    const float luck = static_cast<float>(m_statusHoney + rnd(m_statusRuckey));
    const int base = static_cast<int>(std::floor(luck * (rate + 1.0f)));
    int honey = (m_recipe ? m_recipe->getHoney() : 0) + base;
    if (isTired) honey = static_cast<int>(std::floor(static_cast<float>(honey) * 0.9f));
    // Experience starts from the honey after the tired cut; each item drawn adds its own on top.
    long exp = honey;

    BeeCollection* collection = BeeCollection::create();
    if (!collection) return nullptr;
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    for (int p : m_treasureGetPercentList) {
        const int p2 = isItemBoost ? p * 2 : p;
        // The boost doubles the entry, but the factor stops at 1: 40 acts as 80, while 60 and 100
        // both act as 100.
        const float factor = p2 > 100 ? 1.0f : static_cast<float>(p2) * 0.01f;
        const int r = rnd(100);
        int sum = 0;
        const BeeTreasureData* outcome = nullptr;
        for (const auto& t : m_treasureList) {
            // Shares are stacked and the first one reaching r wins. With shares 60 and 20 at
            // factor 1, r from 0 to 60 picks the first item, 61 to 80 the second, and 81 to 100
            // brings nothing. Rounding up keeps a small share alive at a low factor: 10 % at 0.05
            // still counts as 1.
            sum += static_cast<int>(std::ceil(static_cast<float>(t->getPercent()) * factor));
            if (r <= sum) {
                outcome = t.get();
                break;
            }
        }
        // An entry not yet released ends the draw empty; it does not pass to the next entry.
        if (!outcome || outcome->getReleaseCnt() - 1 > m_count) continue;
        // A release count of 20 passes the check above once 19 trips are booked, so the 20th trip
        // is the first that can bring the item.
        collection->addTreasure(BeeTreasure::create(outcome->getId(), 1));
        if (items) {
            if (TreasureDataEntity* item =
                    items->getDataAtId(static_cast<unsigned>(outcome->getId())))
                exp += item->getExp();
        }
    }
    collection->setHoney(honey);
    collection->setExp(exp);
    return collection;
}

void BeeDataEntity::addCollection(BeeCollection* collection) {
    // The trip counts even when there is no result to book. Honey and experience are not credited
    // here; only counts and item states change.
    ++m_count;
    m_isUpdated = true;
    if (!collection) return;
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    for (const auto& b : collection->getTreasureArr()) {
        for (const auto& t : m_treasureList) {
            if (t->getId() == b->getId()) {
                t->addCount(b->getCount());
                t->setIsUpdated(true);
                break;
            }
        }
        TreasureDataEntity* item =
            items ? items->getDataAtId(static_cast<unsigned>(b->getId())) : nullptr;
        if (!item) continue;
        item->addCount(static_cast<unsigned>(b->getCount() > 0 ? b->getCount() : 0));
        item->setIsUpdated(true);
        // Only the first find of an item changes its state, so the new mark, the tab mark and the
        // message come once per item.
        if (item->getState() == TREASURE_DATA_STATE_NONE) {
            item->setState(TREASURE_DATA_STATE_FOUND);
            item->setIsNew(true);
            commonRecord()->setIsTabTreasureNew(true);
            MsgManager::sharedInstance()->addType(MSG_TYPE_NEW_ITEM);
        }
    }
}

std::string BeeDataEntity::getKeyStem() const {
    return std::string(DEF_KEY_PREFIX) +
           pollen::stringFormat(DEF_KEY_DATA_LIST, static_cast<int>(m_id));
}

void BeeDataEntity::saveData(bool flush) {
    // The setters do not raise this flag. Whoever changes the state or a new mark must also call
    // setIsUpdated(true), or the change is not written.
    if (!m_isUpdated) return;
    auto* store = pollen::UserDefault::getInstance();
    const std::string stem = getKeyStem();
    store->setIntegerForKey(stem + DEF_KEY_BEE_DATA_STATE, m_state);
    store->setIntegerForKey(stem + DEF_KEY_BEE_DATA_CNT, m_count);
    for (const auto& t : m_treasureList) {
        store->setIntegerForKey(stem + pollen::stringFormat(DEF_KEY_BEE_DATA_TREASURE, t->getId()),
                                t->getCount());
    }
    store->setBoolForKey(stem + DEF_KEY_IS_RECIPE_NEW, m_isRecipeNew);
    store->setBoolForKey(stem + DEF_KEY_IS_BEE_NEW, m_isBeeNew);
    if (flush) store->flushInBackground();
    m_isUpdated = false;
}

void BeeDataEntity::loadData() {
    auto* store = pollen::UserDefault::getInstance();
    const std::string stem = getKeyStem();
    const std::string stateKey = stem + DEF_KEY_BEE_DATA_STATE;
    int state = store->getIntegerForKey(stateKey, m_state);
    if (state < BEE_DATA_STATE_LOCKED || state > BEE_DATA_STATE_COLLECTED) {
        pollen::log("バズキンの保存値が不正です。 (%s = %d)", stateKey.c_str(), state);
        // Falls back to the state set before loading, so a damaged value cannot take away a
        // species that was open from the start.
        state = m_state;
    }
    m_state = state;
    m_count = loadCounter(stem + DEF_KEY_BEE_DATA_CNT, m_count);
    for (const auto& t : m_treasureList) {
        t->setCount(loadCounter(stem + pollen::stringFormat(DEF_KEY_BEE_DATA_TREASURE, t->getId()),
                                t->getCount()));
    }
    m_isRecipeNew = store->getBoolForKey(stem + DEF_KEY_IS_RECIPE_NEW, m_isRecipeNew);
    m_isBeeNew = store->getBoolForKey(stem + DEF_KEY_IS_BEE_NEW, m_isBeeNew);
}
