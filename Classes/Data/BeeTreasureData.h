#pragma once
/// One entry of a species' item list: its share of a draw, the trip it is given from, and
/// how many of it the species has brought home in all.

#include "core/Ref.h"

class BeeTreasureData : public pollen::Ref {
public:
    static BeeTreasureData* create();
    static BeeTreasureData* create(int id, int percent);
    static BeeTreasureData* create(int id, int percent, int releaseCnt);

    virtual bool init() { return true; }
    virtual int getId() const { return m_id; }
    virtual void setId(int id) { m_id = id; }
    virtual int getCount() const { return m_count; }
    virtual void setCount(int count) { m_count = count; }
    virtual int getPercent() const { return m_percent; }
    virtual void setPercent(int percent) { m_percent = percent; }
    /// Trip number from which the entry can be given; 0 and 1 both mean the first trip.
    virtual int getReleaseCnt() const { return m_releaseCnt; }
    virtual void setReleaseCnt(int releaseCnt) { m_releaseCnt = releaseCnt; }
    virtual bool getIsUpdated() const { return m_isUpdated; }
    virtual void setIsUpdated(bool isUpdated) { m_isUpdated = isUpdated; }
    void addCount(int n) { m_count += n; }

private:
    int m_id = 0;
    int m_count = 0;
    int m_percent = 0;
    int m_releaseCnt = 0;
    bool m_isUpdated = false;
};
