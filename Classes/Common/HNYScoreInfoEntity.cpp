/*
 * Moves the score record between its fields and the key-value store, under keys that start with
 * the prefix given at init. Loading passes the field's current value as the default for its key.
 * Nothing here compares or adds up scores.
 */
#include "Common/HNYScoreInfoEntity.h"

#include "core/UserDefault.h"

using pollen::UserDefault;

HNYScoreInfoEntity* HNYScoreInfoEntity::create(const std::string& prefix) {
    return pollen::createWithInit<HNYScoreInfoEntity>(prefix);
}

bool HNYScoreInfoEntity::init(const std::string& prefix) {
    m_prefix = prefix;
    return true;
}

// The values reach the store even when flush is false, so several records can be written first and
// share one later flush.
void HNYScoreInfoEntity::saveData(bool flush) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey(key(DEFAULTS_KEY_PLAY_COUNT), m_playCount);
    store->setDoubleForKey(key(DEFAULTS_KEY_HIGH_SCORE), m_highScore);
    store->setDoubleForKey(key(DEFAULTS_KEY_TOTAL_SCORE), m_totalScore);
    store->setDoubleForKey(key(DEFAULTS_KEY_SUBMITED_SCORE), m_submitedScore);
    if (flush) store->flushInBackground();
}

void HNYScoreInfoEntity::loadData() {
    UserDefault* store = UserDefault::getInstance();
    m_playCount = store->getIntegerForKey(key(DEFAULTS_KEY_PLAY_COUNT), m_playCount);
    m_highScore = store->getDoubleForKey(key(DEFAULTS_KEY_HIGH_SCORE), m_highScore);
    m_totalScore = store->getDoubleForKey(key(DEFAULTS_KEY_TOTAL_SCORE), m_totalScore);
    m_submitedScore = store->getDoubleForKey(key(DEFAULTS_KEY_SUBMITED_SCORE), m_submitedScore);
}
