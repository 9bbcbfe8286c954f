#pragma once
/// One buzzkin being raised: its species, birth time, trip length, taps and the room and
/// waiting spot it occupies. Held by the raising list of BeeDataManager.

#include <string>

#include "Utils/StoreKey.h"
#include "core/Clock.h"
#include "core/Ref.h"

class BeeCreateEntity : public pollen::Ref {
public:
    static BeeCreateEntity* create();
    /// A record for a buzzkin created now; `interval` is the species' trip length in seconds.
    static BeeCreateEntity* create(int id, const pollen::TimeValue& bornTime, int interval);
    /// A record restored from the keys under `key`; it is marked for a catch-up placement.
    static BeeCreateEntity* createWithLoadData(const std::string& key);

    bool init() { return true; }

    virtual int getId() const { return m_id; }
    virtual void setId(int id) { m_id = id; }
    virtual const pollen::TimeValue& getBornTime() const { return m_bornTime; }
    virtual void setBornTime(const pollen::TimeValue& bornTime) { m_bornTime = bornTime; }
    virtual int getInterval() const { return m_interval; }
    virtual void setInterval(int interval) { m_interval = interval; }
    virtual int getTouchCnt() const { return m_touchCnt; }
    virtual void setTouchCnt(int touchCnt) { m_touchCnt = touchCnt; }
    virtual int getRoomIdx() const { return m_roomIdx; }
    virtual void setRoomIdx(int roomIdx) { m_roomIdx = roomIdx; }
    virtual int getWaitIdx() const { return m_waitIdx; }
    virtual void setWaitIdx(int waitIdx) { m_waitIdx = waitIdx; }
    /// True for a record restored from the store: place it by the time passed, no birth.
    virtual bool getIsTimeUpdate() const { return m_isTimeUpdate; }
    virtual void setIsTimeUpdate(bool isTimeUpdate) { m_isTimeUpdate = isTimeUpdate; }
    virtual void saveData(const std::string& key, bool flush);
    virtual void loadData(const std::string& key);

private:
    int m_id = 0;
    pollen::TimeValue m_bornTime;
    int m_interval = 0;
    int m_touchCnt = 0;
    int m_roomIdx = -1;
    int m_waitIdx = -1;
    bool m_isTimeUpdate = false;
    StoreKey m_saveKey;
};
