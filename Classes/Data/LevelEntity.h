#pragma once
/// One row of the level table: a level and the total experience at which it is reached.

#include "core/Ref.h"

class LevelEntity : public pollen::Ref {
public:
    static LevelEntity* create();
    static LevelEntity* create(int level, long exp);
    LevelEntity() = default;

    virtual bool init() { return true; }
    virtual bool init(int level, long exp);
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int level) { m_level = level; }
    virtual long getExp() const { return m_exp; }
    virtual void setExp(long exp) { m_exp = exp; }

private:
    int m_level = 0;
    long m_exp = 0;
};
