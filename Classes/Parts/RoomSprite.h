#pragma once
/// One room of the nest: its sign (unbuilt, empty, occupied, away, returned) and the progress
/// gauge of the buzzkin raised in it. Lives in the home field's room batch node.

#include "core/Sprite.h"

enum RoomState {
    ROOM_STATE_HIDDEN = 0,
    ROOM_STATE_UNBUILT = 1,
    ROOM_STATE_EMPTY = 2,
    ROOM_STATE_OCCUPIED = 3,
    ROOM_STATE_AWAY = 4,
    ROOM_STATE_RETURNED = 5,
};

class RoomSprite : public pollen::Sprite {
public:
    static constexpr int TAG_BAR_BG = 2;
    static constexpr int TAG_BAR = 3;
    static constexpr int TAG_BAR_FRAME = 4;

    static RoomSprite* create();

    bool init() override;
    virtual int getId() const { return m_id; }
    virtual int getIndex() const { return m_index; }
    virtual void setIndex(int index) { m_index = index; }
    virtual int getOrder() const { return m_order; }
    virtual void setOrder(int order) { m_order = order; }
    virtual RoomState getState() const { return m_state; }

    /// Shows the room with the look of `state`; entering ROOM_STATE_EMPTY pops it.
    void setState(RoomState state);
    /// The gauge at `progress` (0..1): pale to green, or pale to blue under a speed boost.
    void updateTimeScale(float progress, bool boosted);
    /// The gauge frame's bounce for one tap on the room's buzzkin.
    void showBounce();

    pollen::Node* getBarFrame() const { return getChildByTag(TAG_BAR_FRAME); }
    pollen::Node* getBar() const;

private:
    static int s_nextId;

    int m_id = 0;
    int m_index = -1;
    int m_order = 0;
    RoomState m_state = ROOM_STATE_HIDDEN;
};
