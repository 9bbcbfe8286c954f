#pragma once
/// One entry bought with diamonds: a honey pack, a timed boost or a secret recipe.

#include "Data/SaleDataEntity.h"

/// The entries bought with diamonds.
enum DiaUseDataId : unsigned int {
    DIA_USE_ID_HONEY_500 = 1,
    DIA_USE_ID_HONEY_5500 = 2,
    DIA_USE_ID_SPEED = 3,
    DIA_USE_ID_ITEM = 4,
    DIA_USE_ID_ENERGY = 5,
    DIA_USE_ID_RECIPE_14 = 11,
    DIA_USE_ID_RECIPE_25 = 12,
    DIA_USE_ID_RECIPE_34 = 13,
};

class DiaUseDataEntity : public SaleDataEntity {
public:
    static DiaUseDataEntity* create();

    bool init() override { return SaleDataEntity::init(); }
    virtual unsigned int getDiamond() const { return m_diamond; }
    virtual void setDiamond(unsigned int diamond) { m_diamond = diamond; }

private:
    unsigned int m_diamond = 0;
};
