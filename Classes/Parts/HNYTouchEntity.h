#pragma once
/// One sample of a moving finger: when (wall clock, with microseconds) and where (points).

#include "core/Clock.h"
#include "core/Ref.h"
#include "core/Types.h"

class HNYTouchEntity : public pollen::Ref {
public:
    static HNYTouchEntity* create();

    virtual bool init();
    virtual const pollen::TimeValue& getTime() const { return m_time; }
    virtual void setTime(const pollen::TimeValue& time) { m_time = time; }
    virtual const pollen::Vec2& getPosition() const { return m_position; }

    void setPosition(const pollen::Vec2& position) { m_position = position; }
    /// Stamps the sample with the current wall-clock time.
    void setNowTime() { m_time = pollen::Clock::current()->now(); }

private:
    pollen::TimeValue m_time;
    pollen::Vec2 m_position;
};
