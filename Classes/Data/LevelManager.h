#pragma once
/// The level table: maps accumulated experience to a level. Owned by the common player
/// record, which fills it; starts with level 1 at 0 experience.

#include <vector>

#include "Data/LevelEntity.h"
#include "core/Ref.h"

class LevelManager : public pollen::Ref {
public:
    static LevelManager* create();
    LevelManager() = default;

    virtual bool init();
    virtual int getMinLevel() const { return m_minLevel; }
    virtual void setMinLevel(int minLevel) { m_minLevel = minLevel; }
    virtual int getMaxLevel() const { return m_maxLevel; }
    virtual void setMaxLevel(int maxLevel) { m_maxLevel = maxLevel; }

    /// Appends the row (null is ignored) and widens the level range.
    void addLevelEt(LevelEntity* row);
    /// First row with that level, or null.
    LevelEntity* getLevelEtByLevel(int level) const;
    /// Highest row reached with `exp`, walking in list order; null below the first row.
    LevelEntity* getLevelEtByExp(long exp) const;

    const std::vector<pollen::RefPtr<LevelEntity>>& getList() const { return m_list; }

private:
    std::vector<pollen::RefPtr<LevelEntity>> m_list;
    int m_minLevel = 0;
    int m_maxLevel = 0;
};
