/*
 * Creates table rows, either with default zeros or with level and experience handed straight to
 * the matching init().
 */
#include "Data/LevelEntity.h"

LevelEntity* LevelEntity::create() {
    return pollen::createWithInit<LevelEntity>();
}

LevelEntity* LevelEntity::create(int level, long exp) {
    return pollen::createWithInit<LevelEntity>(level, exp);
}

bool LevelEntity::init(int level, long exp) {
    m_level = level;
    m_exp = exp;
    return true;
}
