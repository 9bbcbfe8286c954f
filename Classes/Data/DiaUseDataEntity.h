#pragma once
/// One entry bought with diamonds: a honey pack, a timed boost or a secret recipe.

#include <string>

#include "Data/DataEntity.h"

class DiaUseDataEntity : public DataEntity {
public:
    static DiaUseDataEntity* create();

    bool init() override { return DataEntity::init(); }
    virtual bool getEnable() const { return m_enable; }
    virtual void setEnable(bool enable) { m_enable = enable; }
    /// The player's level is below the release level.
    virtual bool getLock() const { return m_lock; }
    virtual void setLock(bool lock) { m_lock = lock; }
    virtual const std::string& getLockComment() const { return m_lockComment; }
    virtual void setLockComment(const std::string& text) { m_lockComment = text; }
    virtual unsigned int getDiamond() const { return m_diamond; }
    virtual void setDiamond(unsigned int diamond) { m_diamond = diamond; }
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
    unsigned int m_diamond = 0;
    std::string m_lockComment;
    int m_releaseLevel = 0;
    bool m_isNew = false;
};
