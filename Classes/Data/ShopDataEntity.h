#pragma once
/// One honey-shop entry: its price, sub-title, lock and lock text, recomputed from the player
/// record on every refresh of the shop list.

#include "Data/SaleDataEntity.h"

enum ShopDataState {
    SHOP_DATA_STATE_NONE = 0,
    SHOP_DATA_STATE_NORMAL = 1,
};

class ShopDataEntity : public SaleDataEntity {
public:
    static ShopDataEntity* create();

    bool init() override { return SaleDataEntity::init(); }
    virtual int getState() const { return m_state; }
    virtual void setState(int state) { m_state = state; }
    virtual unsigned int getHoney() const { return m_honey; }
    virtual void setHoney(unsigned int honey) { m_honey = honey; }

private:
    int m_state = SHOP_DATA_STATE_NONE;
    unsigned int m_honey = 0;
};
