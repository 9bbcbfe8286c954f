#pragma once
/// The home field: the nest with its twenty rooms, the twenty waiting spots and every buzzkin
/// being raised. Restores the buzzkins when it enters the stage, makes new ones from recipes,
/// turns touches into taps and collections, and books each collected trip.
/// Holds its buzzkins, rooms and spots; the scene holds the layer (z-order 1, tag 1).

#include <vector>

#include "Parts/BaseBeeSprite.h"
#include "Parts/NestSprite.h"
#include "Parts/PrSprite.h"
#include "Parts/RoomSprite.h"
#include "Parts/WaitEntity.h"
#include "core/Layer.h"

class HNYGameMainLayer : public pollen::Layer {
public:
    static constexpr int ROOM_COUNT = 20;
    static constexpr int WAIT_COUNT = 20;
    static constexpr int TAG_NEST = 2;
    static constexpr int TAG_ROOM_BATCH = 10;
    static constexpr int TAG_RIPPLE = 12;
    static constexpr int TAG_BEE_AREA = 13;
    static constexpr int TAG_PR = 4000;
    /// How near (points) a finger must come to a buzzkin or the promotion sprite.
    static constexpr float TOUCH_RADIUS = 32.f;

    using BeeList = std::vector<pollen::RefPtr<BaseBeeSprite>>;

    static HNYGameMainLayer* create();

    HNYGameMainLayer() = default;
    ~HNYGameMainLayer() override;

    bool init() override;
    virtual void initRooms();
    /// Observer of "notificationEnterForeground": every buzzkin catches up on its next tick.
    virtual void onForeGround(pollen::Ref* object);
    /// Shows the rooms the nest level allows and builds the ones bought. The argument has no
    /// effect.
    virtual void updateRooms(bool animated);
    /// Draws the player's nest level, then updateRooms.
    virtual void updateNest();

    void onEnter() override;
    void onExit() override;
    void touchesBegan(const std::vector<pollen::Touch*>& touches) override;
    void touchesMoved(const std::vector<pollen::Touch*>& touches) override;
    void touchesEnded(const std::vector<pollen::Touch*>& touches) override;
    void touchesCancelled(const std::vector<pollen::Touch*>& touches) override;

    /// Makes a buzzkin of the species in an empty room, paying its recipe; false (nothing
    /// changed) without an empty room, without the recipe's items or honey.
    bool buyBee(int speciesId);
    /// Puts a raising record on the field, in an empty room when it has none.
    void createBee(BeeCreateEntity* createEt);
    /// One touch position: collects the returned buzzkins near it and taps the growing ones.
    void collectBees(const pollen::Vec2& point);
    /// Play has started: the layer's own callbacks and actions run.
    void startGame();

    RoomSprite* getEmptyRoom() const;
    /// Null for an index out of range.
    RoomSprite* getRoomSpriteByIdx(int index) const;
    WaitEntity* getEmptyWaitEt() const;
    /// Null for an index out of range.
    WaitEntity* getWaitEtByIdx(int index) const;
    pollen::Node* getBeeAreaSpr() const { return getChildByTag(TAG_BEE_AREA); }

    const BeeList& getBees() const { return m_bees; }
    bool getIsPrShown() const { return m_isPrShown; }
    NestSprite* getNestSprite() const;
    PrSprite* getPrSprite() const;
    /// Where a room index (0..19) sits: its honeycomb cell's centre.
    static pollen::Vec2 getRoomPosition(int index);
    static int getRoomOrder(int index);
    static pollen::Vec2 getWaitPosition(int index);
    static int getWaitOrder(int index);

private:
    void initWait();
    void showRipple(const pollen::Vec2& point);
    void collectBee(BaseBeeSprite* bee, bool isItemBoost);
    void clearTouches();
    void checkReview();
    void updatePr(float dt);
    pollen::Vec2 getBeeWorldPosition(BaseBeeSprite* bee) const;
    bool isRoomHeldByOther(int roomIdx, const BeeCreateEntity* createEt) const;

    BeeList m_bees;
    std::vector<pollen::RefPtr<RoomSprite>> m_rooms;
    std::vector<pollen::RefPtr<WaitEntity>> m_waits;
    bool m_isPrShown = false;
};
