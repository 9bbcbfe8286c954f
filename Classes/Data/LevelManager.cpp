/*
 * Builds the level table row by row and looks rows up by level or by experience.
 */
#include "Data/LevelManager.h"

LevelManager* LevelManager::create() {
    return pollen::createWithInit<LevelManager>();
}

bool LevelManager::init() {
    m_list.clear();
    addLevelEt(LevelEntity::create(1, 0));
    return true;
}

void LevelManager::addLevelEt(LevelEntity* row) {
    if (!row) return;
    m_list.emplace_back(row);
    const int level = row->getLevel();
    // A minimum of 0 means no row has set it yet.
    if (m_minLevel == 0 || level < m_minLevel) m_minLevel = level;
    if (level > m_maxLevel) m_maxLevel = level;
}

LevelEntity* LevelManager::getLevelEtByLevel(int level) const {
    for (const auto& row : m_list) {
        if (row->getLevel() == level) return row.get();
    }
    return nullptr;
}

LevelEntity* LevelManager::getLevelEtByExp(long exp) const {
    LevelEntity* reached = nullptr;
    for (const auto& row : m_list) {
        // Stopping here needs rows in ascending experience: with rows at 0 and 100, 99 gives the
        // first and 100 the second.
        if (row->getExp() > exp) break;
        reached = row.get();
    }
    return reached;
}
