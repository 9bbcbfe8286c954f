#pragma once
/// One entry bought with diamonds: a honey pack, a timed boost or a secret recipe.

#include "Data/SaleDataEntity.h"

class DiaUseDataEntity : public SaleDataEntity {
public:
    static DiaUseDataEntity* create();

    bool init() override { return SaleDataEntity::init(); }
    virtual unsigned int getDiamond() const { return m_diamond; }
    virtual void setDiamond(unsigned int diamond) { m_diamond = diamond; }

private:
    unsigned int m_diamond = 0;
};
