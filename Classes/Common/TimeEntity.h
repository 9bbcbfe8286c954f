#pragma once
/// One timed boost bought with diamonds: when it began and how many hours it lasts. Times are
/// whole seconds since the epoch.

#include <vector>

#include "core/Ref.h"

class TimeEntity : public pollen::Ref {
public:
    static TimeEntity* create();
    TimeEntity() = default;

    virtual bool init() { return true; }
    virtual long getStartTime() const { return m_startTime; }
    virtual void setStartTime(long startTime) { m_startTime = startTime; }
    virtual int getTimeHours() const { return m_timeHours; }
    virtual void setTimeHours(int timeHours) { m_timeHours = timeHours; }

    long getEndTime() const { return m_startTime + static_cast<long>(m_timeHours) * 3600; }
    /// Running while the end is not earlier than `now`.
    bool isRunning(long now) const { return getEndTime() >= now; }

private:
    long m_startTime = 0;
    int m_timeHours = 0;
};

/// Boosts of one kind, newest first.
using TimeEntityArray = std::vector<pollen::RefPtr<TimeEntity>>;
