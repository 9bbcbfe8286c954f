#pragma once
/// One waiting spot of the home field, where a returned buzzkin hovers until it is collected.
/// Positions are screen points; a higher order draws in front.

#include "core/Ref.h"
#include "core/Types.h"

enum WaitState {
    WAIT_STATE_FREE = 1,
    WAIT_STATE_TAKEN = 2,
};

class WaitEntity : public pollen::Ref {
public:
    static WaitEntity* create();

    virtual bool init();
    virtual int getIndex() const { return m_index; }
    virtual void setIndex(int index) { m_index = index; }
    virtual int getOrder() const { return m_order; }
    virtual void setOrder(int order) { m_order = order; }
    virtual const pollen::Vec2& getPosition() const { return m_position; }
    virtual int getState() const { return m_state; }

    void setPosition(const pollen::Vec2& position) { m_position = position; }
    void runWait() { m_state = WAIT_STATE_TAKEN; }
    void runEmpty() { m_state = WAIT_STATE_FREE; }

private:
    int m_index = -1;
    int m_order = 0;
    pollen::Vec2 m_position;
    int m_state = WAIT_STATE_FREE;
};
