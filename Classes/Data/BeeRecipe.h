#pragma once
/// What creating one buzzkin of a species needs: a player level, honey and maybe an item.

#include "Data/BeeTreasure.h"

class BeeRecipe : public pollen::Ref {
public:
    static BeeRecipe* create();
    static BeeRecipe* create(int level, int honey);
    /// `treasure` may be null (no item consumed).
    static BeeRecipe* create(int level, int honey, BeeTreasure* treasure);

    virtual bool init() { return true; }
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }
    virtual int getHoney() const { return m_honey; }
    virtual void setHoney(int honey) { m_honey = honey; }
    virtual BeeTreasure* getTreasure() const { return m_treasure.get(); }
    virtual void setTreasure(BeeTreasure* treasure) { m_treasure = treasure; }

private:
    int m_level = 1;
    int m_honey = 0;
    pollen::RefPtr<BeeTreasure> m_treasure;
};
