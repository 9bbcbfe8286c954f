#pragma once
/// One honey-shop entry: its price, sub-title, lock and lock text, recomputed from the player
/// record on every refresh of the shop list.

#include "Data/SaleDataEntity.h"

/// The entries of the honey shop (their order on screen is the catalogue's).
enum ShopDataId : unsigned int {
    SHOP_ID_ROOM = 1,
    SHOP_ID_NEST = 2,
    SHOP_ID_GROUND = 3,
    SHOP_ID_REWARD = 4,
    SHOP_ID_DIAMOND = 5,
};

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
