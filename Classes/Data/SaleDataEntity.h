#pragma once
/// Base of the shop panel's entries for sale: sub-title, release level, lock and lock text,
/// whether it can be bought at all, and the new badge. Each kind adds its price.

#include <string>

#include "Data/DataEntity.h"

class SaleDataEntity : public DataEntity {
public:
    bool init() override { return DataEntity::init(); }
    /// False once the entry can never be bought again.
    virtual bool getEnable() const { return m_enable; }
    virtual void setEnable(bool enable) { m_enable = enable; }
    /// The entry cannot be bought now (the player's level is too low, or no room is left).
    virtual bool getLock() const { return m_lock; }
    virtual void setLock(bool lock) { m_lock = lock; }
    virtual const std::string& getLockComment() const { return m_lockComment; }
    virtual void setLockComment(const std::string& text) { m_lockComment = text; }
    virtual const std::string& getSubName() const { return m_subName; }
    virtual void setSubName(const std::string& subName) { m_subName = subName; }
    /// Player level from which the entry is unlocked; 0 means always.
    virtual int getReleaseLevel() const { return m_releaseLevel; }
    virtual void setReleaseLevel(int level) { m_releaseLevel = level; }
    virtual bool getIsNew() const { return m_isNew; }
    virtual void setIsNew(bool isNew) { m_isNew = isNew; }

private:
    bool m_enable = true;
    bool m_lock = false;
    std::string m_subName;
    std::string m_lockComment;
    int m_releaseLevel = 0;
    bool m_isNew = false;
};
