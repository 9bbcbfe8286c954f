#pragma once
/// One item: its fixed design data (name, experience, flavour text) and the player's progress
/// on it (found or not, amount held, total ever found, new mark), kept in the store.

#include <string>

#include "Data/DataEntity.h"

enum TreasureDataState {
    TREASURE_DATA_STATE_NONE = 0,
    TREASURE_DATA_STATE_FOUND = 1,
};

class TreasureDataEntity : public DataEntity {
public:
    /// Amounts held and found are both capped here.
    static constexpr unsigned int MAX_COUNT = 9999;

    static TreasureDataEntity* create();

    bool init() override;
    virtual int getState() const { return m_state; }
    virtual void setState(int state) { m_state = state; }
    virtual const std::string& getComment() const { return m_comment; }
    virtual void setComment(const std::string& comment) { m_comment = comment; }
    virtual int getExp() const { return m_exp; }
    virtual void setExp(int exp) { m_exp = exp; }
    virtual bool getIsUpdated() const { return m_isUpdated; }
    virtual void setIsUpdated(bool isUpdated) { m_isUpdated = isUpdated; }
    virtual unsigned int getCount() const { return m_count; }
    virtual void setCount(unsigned int count) { m_count = count; }
    virtual unsigned int getTotalCount() const { return m_totalCount; }
    virtual void setTotalCount(unsigned int totalCount) { m_totalCount = totalCount; }
    /// Adds to the amount held and to the total, each capped at MAX_COUNT. Marks nothing.
    virtual void addCount(unsigned int n);
    /// Takes from the amount held; never below 0. Marks nothing.
    virtual void useCount(unsigned int n);
    virtual bool getIsNew() const { return m_isNew; }
    virtual void setIsNew(bool isNew) { m_isNew = isNew; }
    /// Writes the progress keys only when something changed since the last save.
    virtual void saveData(bool flush);
    virtual void loadData();

    /// "treData_dataList<id>_": the start of every key of this item.
    std::string getKeyStem() const;

private:
    int m_state = TREASURE_DATA_STATE_NONE;
    std::string m_comment;
    int m_exp = 0;
    bool m_isUpdated = false;
    unsigned int m_count = 0;
    unsigned int m_totalCount = 0;
    bool m_isNew = false;
};
