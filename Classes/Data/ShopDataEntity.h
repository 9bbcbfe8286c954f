#pragma once
/// One honey-shop entry: its price, sub-title, lock and lock text, recomputed from the player
/// record on every refresh of the shop list.

#include <string>

#include "Data/DataEntity.h"

enum ShopDataState {
    SHOP_DATA_STATE_NONE = 0,
    SHOP_DATA_STATE_NORMAL = 1,
};

class ShopDataEntity : public DataEntity {
public:
    static ShopDataEntity* create();

    bool init() override { return DataEntity::init(); }
    virtual int getState() const { return m_state; }
    virtual void setState(int state) { m_state = state; }
    /// False once the entry can never be bought again (an upgrade at its top).
    virtual bool getEnable() const { return m_enable; }
    virtual void setEnable(bool enable) { m_enable = enable; }
    /// The entry cannot be bought now (level too low or no room left).
    virtual bool getLock() const { return m_lock; }
    virtual void setLock(bool lock) { m_lock = lock; }
    virtual const std::string& getLockComment() const { return m_lockComment; }
    virtual void setLockComment(const std::string& text) { m_lockComment = text; }
    virtual unsigned int getHoney() const { return m_honey; }
    virtual void setHoney(unsigned int honey) { m_honey = honey; }
    virtual const std::string& getSubName() const { return m_subName; }
    virtual void setSubName(const std::string& subName) { m_subName = subName; }
    /// Player level from which the entry is unlocked; 0 means always.
    virtual int getReleaseLevel() const { return m_releaseLevel; }
    virtual void setReleaseLevel(int level) { m_releaseLevel = level; }
    virtual bool getIsNew() const { return m_isNew; }
    virtual void setIsNew(bool isNew) { m_isNew = isNew; }

private:
    int m_state = SHOP_DATA_STATE_NONE;
    bool m_enable = true;
    bool m_lock = false;
    std::string m_subName;
    unsigned int m_honey = 0;
    std::string m_lockComment;
    int m_releaseLevel = 0;
    bool m_isNew = false;
};
