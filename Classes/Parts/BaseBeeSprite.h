#pragma once
/// One buzzkin on the home field and its life cycle: born in a room, grown, out to the flower
/// field, back to a waiting spot, thrown into the pot and gone. The stage is recomputed every
/// 0.04 s from the raising record's clock (birth, interval, taps) and the player's boosts, so
/// time passed while the game was closed is caught up in one jump. Holds a reference to its
/// raising record; draws nothing itself, only its skeleton child (tag 0).

#include "Data/BeeCreateEntity.h"
#include "core/Action.h"
#include "core/ActionInterval.h"
#include "core/SkeletonNode.h"
#include "core/Sprite.h"

class HNYGameMainLayer;
class RoomSprite;
class WaitEntity;

enum BeeState {
    BEE_STATE_NOT_STARTED = 0,
    BEE_STATE_GROW_BABY = 1,
    BEE_STATE_GROW_CHILD = 2,
    BEE_STATE_COLLECT_OUT = 3,
    BEE_STATE_COLLECTING_IN = 4,
    BEE_STATE_COLLECTING = 5,
    BEE_STATE_COLLECTING_OUT = 6,
    BEE_STATE_COLLECTED_IN = 7,
    BEE_STATE_COLLECTED = 8,
    BEE_STATE_THROW = 9,
    BEE_STATE_BYE_BYE = 10,
};

enum BeeSkinType {
    BEE_SKIN_TYPE_NONE = 0,
    BEE_SKIN_TYPE_BABY = 1,
    BEE_SKIN_TYPE_ADULT = 2,
};

enum BeeSpeedType {
    BEE_SPEED_TYPE_NORMAL = 0,
    BEE_SPEED_TYPE_BOOSTED = 1,
};

/// Where a buzzkin is drawn: by its room in the nest, out in the field, or by its waiting spot.
enum OrderType {
    ORDER_TYPE_NONE = 0,
    ORDER_TYPE_NEST_BY_ROOM = 1,
    ORDER_TYPE_FIELD = 2,
    ORDER_TYPE_NEST_BY_WAIT = 3,
};

class BaseBeeSprite : public pollen::Sprite {
public:
    static constexpr int TAG_SKELETON = 0;
    static constexpr int TAG_ACTION_SPEED = 1;
    static constexpr int TAG_ACTION_BOUNCE = 2;
    static constexpr float TICK_INTERVAL = 0.04f;

    /// Null when `createEt` is null.
    static BaseBeeSprite* create(BeeCreateEntity* createEt);

    BaseBeeSprite() = default;
    ~BaseBeeSprite() override;

    virtual bool init(BeeCreateEntity* createEt);
    virtual bool getIsTimeUpdate() const { return m_isTimeUpdate; }
    /// True makes the next tick a catch-up tick.
    virtual void setIsTimeUpdate(bool isTimeUpdate) { m_isTimeUpdate = isTimeUpdate; }
    virtual BeeSkinType getSkinType() const { return m_skinType; }
    virtual int getOrderType() const { return m_orderType; }
    virtual BeeSpeedType getSpeedType() const { return m_speedType; }
    virtual BeeCreateEntity* getCreateEt() const { return m_createEt.get(); }
    virtual void setCreateEt(BeeCreateEntity* createEt) { m_createEt = createEt; }
    virtual int getState() const { return m_state; }
    virtual bool getIsTired() const { return m_isTired; }

    /// The tick (scheduled every 0.04 s).
    void update(float dt) override;

    /// A tap while growing or out (states 1..6); false when this touch already tapped it.
    bool runTouch();
    void clearTouch() { m_isTouched = false; }
    bool getIsTouched() const { return m_isTouched; }
    /// Collected: flies to the honey pot, throws and leaves (states 9 and 10).
    void runThrow();

    /// Seconds since birth by the wall clock.
    float getTimeElapsed() const;
    /// The trip's length in seconds.
    float getTimeDef() const;
    /// Trip length minus the time since birth, never below 0.
    float getTimeLeft() const;
    float getSpeedRate() const { return m_speedType == BEE_SPEED_TYPE_BOOSTED ? 2.0f : 1.0f; }
    /// Effective age computed by the last tick: time since birth, speed-boost time once more
    /// and 0.2 s per tap.
    double getElapsedTotal() const { return m_elapsedTotal; }
    float getBaseScale() const { return m_baseScale; }
    pollen::SkeletonNode* getBeeSkelton() const;

private:
    // Entry actions, one per state.
    void runGrowBaby();
    void runGrowChild();
    void runCollectOut();
    void runCollectingIn();
    void runCollecting();
    void runCollectingOut();
    void runCollectedIn();
    void runCollected();
    void runByeBye();
    void runCollectedTired();

    // Ends of flights and loops (action callbacks).
    void onRunCollectOutEnd();
    void onRunCollectingInEnd();
    void onRunCollectingOutEnd();
    void onRunCollectedInEnd();
    void onRunCollecting();
    void onRunCollected();
    void runCollectedCycle(int phase);
    void onRunThrow();
    void onRunThrowSound();
    void onRunThrowEnd();
    void onRunByeByeEnd();

    void tick();
    /// The stage a buzzkin of this age is in: `total` its effective age (boosts and taps
    /// counted), `interval` its species' trip, `elapsed` the real time since birth. Sets
    /// `tired` when it has waited long enough without an energy boost running.
    int computeState(double total, double interval, double elapsed, bool energyRunning,
                     bool& tired) const;
    void changeState(int state);
    void updateOrder();
    void updateScale(float scale);
    void changeSkin(BeeSkinType skin);
    void setFacingRight(bool right);
    void setAnimation(const char* name, bool loop);
    void addAnimation(const char* name, bool loop);
    /// Runs `action` inside the speed wrapper (tag 1) at the current rate.
    void runWithSpeed(pollen::Action* action);
    /// Runs a kept speed wrapper (tag 1) again at the current rate.
    void runKeptWithSpeed(pollen::Speed* speed);
    /// The kept slot to run next: one that no action manager or pool holds any more.
    template <typename Slot>
    Slot& freeSlot(Slot (&slots)[2]);
    void applySpeedType(BeeSpeedType type);

    HNYGameMainLayer* getMainLayer() const;
    RoomSprite* getRoomSprite() const;
    WaitEntity* getWaitEt() const;
    pollen::Vec2 getRoomPosition() const;
    /// The recorded spot's position; without a spot (damaged data) the first spot's.
    pollen::Vec2 getWaitPosition() const;

    int m_lastState = BEE_STATE_NOT_STARTED;
    int m_lastOrderType = ORDER_TYPE_NONE;
    bool m_isTouched = false;
    float m_baseScale = 1.0f;
    double m_elapsedTotal = 0.0;
    bool m_isTimeUpdate = false;
    BeeSkinType m_skinType = BEE_SKIN_TYPE_NONE;
    int m_orderType = ORDER_TYPE_NONE;
    BeeSpeedType m_speedType = BEE_SPEED_TYPE_NORMAL;
    pollen::RefPtr<BeeCreateEntity> m_createEt;
    int m_state = BEE_STATE_NOT_STARTED;
    bool m_isTired = false;

    // The wander in the field and the bob at the waiting spot run one leg after another, each
    // started from the end of the one before, so they are kept and run again rather than
    // built for every leg. Two of each, used in turn: a leg starts while the previous one
    // still finishes. Their callbacks do not retain this sprite, which owns them.
    struct WanderLeg {
        pollen::RefPtr<pollen::Speed> speed;
        pollen::RefPtr<pollen::Sequence> sequence;
        pollen::RefPtr<pollen::MoveTo> move;
        pollen::RefPtr<pollen::DelayTime> pause;
    };
    struct BobCycle {
        pollen::RefPtr<pollen::Speed> speed;
    };
    WanderLeg m_wanderLegs[2];
    BobCycle m_bobCycles[2];
};
