/*
 * Takes one buzzkin from birth through the trip out and back to its throw and farewell. A
 * scheduled tick turns real, boosted and tap time into a state; when that differs from the last
 * one handled, changeState() assigns spot and room and starts the matching actions. The trip's
 * flights end in callbacks that only raise m_state, which the next tick picks up. States never go
 * back. For a restored buzzkin the first full tick is a catch-up: it places the sprite where the
 * time says instead of playing the flights leading there.
 */
#include "Parts/BaseBeeSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Parts/RoomSprite.h"
#include "Parts/WaitEntity.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/Utils.h"
#include "core/Action.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Clock.h"
#include "core/Log.h"

// Index:
// [SECTION] Creation and accessors
// [SECTION] The tick
// [SECTION] State change and re-parenting
// [SECTION] Entry actions
// [SECTION] Taps, throw and farewell
// [SECTION] Helpers

namespace {

// Tiredness comes this long (real time) after the interval is over.
constexpr double TIRED_AFTER_SECONDS = 7200.0;
// The normal tick starts the flight out this long before 0.6 D: its length at normal speed.
constexpr double COLLECT_OUT_LEAD = 3.2;
// ... and the flight back this long before D.
constexpr double COLLECTING_OUT_LEAD = 5.0;
// Fifty taps bring the buzzkin home 10 seconds sooner.
constexpr double SECONDS_PER_TAP = 0.2;

// Drawing order of a buzzkin in the nest bee area: above its room's or spot's order.
constexpr int ORDER_OFFSET = 12;

const pollen::Vec2 THROW_POINT(100.f, 196.f);
const pollen::Vec2 THROW_POINT_TIRED(55.f, 191.f);

float screenWidth() {
    return Utils::getScreenSize().width;
}

void playEffect(int id) {
    HNYSoundManager::sharedInstance()->playEff(id);
}

bool isAtLeast(double t, double threshold) {
    return t >= threshold;
}
}  // namespace

// [SECTION] Creation and accessors

BaseBeeSprite* BaseBeeSprite::create(BeeCreateEntity* createEt) {
    return pollen::createWithInit<BaseBeeSprite>(createEt);
}

BaseBeeSprite::~BaseBeeSprite() = default;

bool BaseBeeSprite::init(BeeCreateEntity* createEt) {
    if (!createEt) {
        pollen::log("BaseBeeSprite: no raising record; no buzzkin made");
        return false;
    }
    if (!pollen::Sprite::init()) return false;
    // Has to be read before runGrowBaby() and tick(), which both act differently during a
    // catch-up.
    m_isTimeUpdate = createEt->getIsTimeUpdate();
    if (createEt->getInterval() <= 0) {
        pollen::log("BaseBeeSprite: buzzkin %d has a trip length of %d s; it comes home at once",
                    createEt->getId(), createEt->getInterval());
    }

    pollen::SkeletonNode* skeleton =
        pollen::SkeletonNode::createWithFile("game_buzzkin.json", "game_buzzkin.atlas", 1.0f);
    if (!skeleton) return false;
    skeleton->setScale(0.5f);
    addChild(skeleton, 0, TAG_SKELETON);
    // Hidden until changeState() shows it, so a buzzkin for which no tick can complete yet is not
    // seen.
    setVisible(false);
    // Set before runGrowBaby(), which needs the record for the skin name and the room position.
    m_createEt = createEt;

    // The baby state is started here because changeState() has no action for it; there it only
    // shows the sprite and updates room and order.
    m_state = BEE_STATE_GROW_BABY;
    runGrowBaby();

    schedule(POLLEN_SCHEDULE_SELECTOR(BaseBeeSprite::update), TICK_INTERVAL);
    // Runs one tick at once, so a restored buzzkin takes its proper state without waiting for the
    // first interval.
    tick();
    return true;
}

pollen::SkeletonNode* BaseBeeSprite::getBeeSkelton() const {
    return dynamic_cast<pollen::SkeletonNode*>(getChildByTag(TAG_SKELETON));
}

// Real time only, without the boosts and taps that tick() adds. The microsecond difference may be
// negative and still comes out right: from 10.9 to 12.1 is 2 - 0.8 = 1.2 seconds.
float BaseBeeSprite::getTimeElapsed() const {
    if (!m_createEt) return 0.f;
    const pollen::TimeValue now = pollen::Clock::current()->now();
    const pollen::TimeValue& born = m_createEt->getBornTime();
    return static_cast<float>(static_cast<double>(now.seconds - born.seconds) +
                              static_cast<double>(now.microseconds - born.microseconds) / 1e6);
}

float BaseBeeSprite::getTimeDef() const {
    return m_createEt ? static_cast<float>(m_createEt->getInterval()) : 0.f;
}

float BaseBeeSprite::getTimeLeft() const {
    return std::max(0.f, getTimeDef() - getTimeElapsed());
}

// [SECTION] The tick

void BaseBeeSprite::update(float /*dt*/) {
    tick();
}

// The order matters: time first, then the state, its entry actions, tiredness, parent and drawing
// order, and last the room's display. An early return leaves m_isTimeUpdate set, so the catch-up
// waits until scene, main layer and player record are all there.
void BaseBeeSprite::tick() {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene || !m_createEt) return;
    HNYGameMainLayer* main = scene->getMainLayer();
    if (!main) return;
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (!common) return;
    const pollen::TimeValue nowValue = pollen::Clock::current()->now();
    const long now = static_cast<long>(nowValue.seconds);
    const pollen::TimeValue& born = m_createEt->getBornTime();
    const double elapsed = static_cast<double>(nowValue.seconds - born.seconds) +
                           static_cast<double>(nowValue.microseconds - born.microseconds) / 1e6;
    const double interval = static_cast<double>(m_createEt->getInterval());

    // Time under a speed boost counts twice, but only from the buzzkin's birth second on.
    long boosted = 0;
    const TimeEntityArray& speeds = common->getTimeSpeedArr();
    for (const auto& entry : speeds) {
        if (!entry) continue;
        // Clips each boost to the buzzkin's life so far. Born at second 100, with a boost from 90
        // to 160 and now at 130, it gains 30 extra seconds, making 60 in total.
        const long from = std::max(entry->getStartTime(), static_cast<long>(born.seconds));
        const long to = std::min(entry->getEndTime(), now);
        if (to > from) boosted += to - from;
    }
    // All entries add to the time above, but entry 0 alone decides how fast the sprite moves now.
    if (!speeds.empty() && speeds[0]) {
        applySpeedType(now < speeds[0]->getEndTime() ? BEE_SPEED_TYPE_BOOSTED
                                                     : BEE_SPEED_TYPE_NORMAL);
    }

    // 60 seconds lived, 30 of them boosted, and 10 taps make 60 + 30 + 2 = 92.
    const double total = elapsed + static_cast<double>(boosted) +
                         SECONDS_PER_TAP * static_cast<double>(m_createEt->getTouchCnt());
    m_elapsedTotal = total;

    const TimeEntityArray& energy = common->getTimeEnergyArr();
    // Energy still counts in its end second, whereas a speed boost is already over in its own.
    const bool energyRunning = !energy.empty() && energy[0] && energy[0]->getEndTime() >= now;
    // Worked on as a copy, so that a change against m_isTired can be noticed below and the
    // animation switched once.
    bool tired = m_isTired;
    if (energyRunning) tired = false;

    // From the throw on, the callbacks of runThrow() lead the buzzkin; time no longer has a say.
    if (m_state != BEE_STATE_THROW && m_state != BEE_STATE_BYE_BYE) {
        const int computed = computeState(total, interval, elapsed, energyRunning, tired);
        // Never back, not even below a state a flight's end has set since the last tick
        // (the clock may have moved backwards meanwhile).
        m_state = std::max(computed, m_state);
    }
    // m_lastState has already been carried out, so dropping below it would play an earlier stage
    // again.
    if (m_state < m_lastState) m_state = m_lastState;

    // Kept apart from m_state because an entry action may raise m_state during a catch-up.
    // Remembering the handled value lets the next tick see that difference and enter the following
    // state.
    const int handled = m_state;
    if (handled != m_lastState) changeState(handled);

    // Once thrown, the trip has been booked with the tiredness it had; the throw's look keeps it.
    if (handled < BEE_STATE_THROW && tired != m_isTired) {
        // Comes after changeState(), since runCollected() picks a rested animation that this has
        // to replace.
        m_isTired = tired;
        runCollectedTired();
    }

    // updateOrder() records the type only once it could be applied, so an attempt that failed is
    // repeated on the next tick.
    if (m_orderType != m_lastOrderType) updateOrder();

    if (RoomSprite* current = getRoomSprite()) {
        // A trip length of zero or less counts as finished, which also avoids the division by
        // zero.
        const double progress = interval > 0.0 ? total / interval : 1.0;
        current->updateTimeScale(static_cast<float>(progress),
                                 m_speedType == BEE_SPEED_TYPE_BOOSTED);
    }

    m_lastState = handled;
    // The catch-up lasts for a single completed tick; after it, flights are played normally.
    m_isTimeUpdate = false;
}

// Tests the latest threshold first. With an interval of 100, the child stage starts at 20, the
// flight out at 56.8 and the flight back at 95. A catch-up also lands directly in the stages
// starting at 60, 70, 100 and 110. A normal tick does not: it only starts a flight and leaves the
// stages after it to the flight's callback.
int BaseBeeSprite::computeState(double total, double interval, double elapsed, bool energyRunning,
                                bool& tired) const {
    const bool catchUp = m_isTimeUpdate;
    const int state = m_state;
    // Both values start the flight if the buzzkin is still before it, and otherwise keep the
    // present state so that a flight under way is not restarted.
    const int flyingBack = state <= BEE_STATE_COLLECTING ? BEE_STATE_COLLECTING_OUT : state;
    const int flyingOut = state <= BEE_STATE_GROW_CHILD ? BEE_STATE_COLLECT_OUT : state;

    if (isAtLeast(total, 1.1 * interval)) {
        // Measured in real time, so boosts and taps do not bring tiredness closer: with an
        // interval of 600 it comes 7800 seconds after birth. Running energy holds it off.
        if (!energyRunning && !m_isTired && elapsed >= interval + TIRED_AFTER_SECONDS) tired = true;
        return catchUp ? BEE_STATE_COLLECTED : flyingBack;
    }
    if (isAtLeast(total, interval)) return catchUp ? BEE_STATE_COLLECTED_IN : flyingBack;
    // Tested before the 0.6 and 0.7 marks, so it wins on short trips: with an interval of 10 the
    // flight back starts at 5, not after 6.
    if (isAtLeast(total, interval - COLLECTING_OUT_LEAD)) return flyingBack;
    if (isAtLeast(total, 0.7 * interval)) return catchUp ? BEE_STATE_COLLECTING : flyingOut;
    if (isAtLeast(total, 0.6 * interval)) return catchUp ? BEE_STATE_COLLECTING_IN : flyingOut;
    if (isAtLeast(total, 0.6 * interval - COLLECT_OUT_LEAD)) return flyingOut;
    if (isAtLeast(total, 0.2 * interval)) return BEE_STATE_GROW_CHILD;
    return BEE_STATE_GROW_BABY;
}

// [SECTION] State change and re-parenting

void BaseBeeSprite::changeState(int state) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    HNYGameMainLayer* main = scene ? scene->getMainLayer() : nullptr;
    setVisible(true);

    if (state == BEE_STATE_COLLECTED_IN || state == BEE_STATE_COLLECTED) {
        // A spot already held is kept, as when moving from the flight in to waiting. A stored
        // index that leads to no spot is logged and replaced by a free one.
        WaitEntity* wait = getWaitEt();
        if (!wait && main) {
            if (m_createEt->getWaitIdx() >= 0) {
                pollen::log("BaseBeeSprite: waiting spot %d of buzzkin %d does not exist",
                            m_createEt->getWaitIdx(), m_createEt->getId());
            }
            wait = main->getEmptyWaitEt();
            if (wait) {
                m_createEt->setWaitIdx(wait->getIndex());
            } else {
                // Without a spot the index becomes -1 and getWaitPosition() supplies a substitute
                // place.
                m_createEt->setWaitIdx(-1);
                pollen::log("BaseBeeSprite: no free waiting spot for buzzkin %d",
                            m_createEt->getId());
            }
        }
        if (wait) wait->runWait();
    } else if (state == BEE_STATE_THROW || state == BEE_STATE_BYE_BYE) {
        // The spot must be freed before its index is cleared, since getWaitEt() finds it by that
        // index.
        if (WaitEntity* wait = getWaitEt()) wait->runEmpty();
        m_createEt->setWaitIdx(-1);
    }

    // Looked up once, before the last branch clears the index; afterwards the room could no longer
    // be set to empty.
    RoomSprite* room = getRoomSprite();
    if (state <= BEE_STATE_GROW_CHILD) {
        if (room) room->setState(ROOM_STATE_OCCUPIED);
    } else if (state <= BEE_STATE_COLLECTED_IN) {
        if (room) room->setState(ROOM_STATE_AWAY);
    } else if (state == BEE_STATE_COLLECTED) {
        if (room) room->setState(ROOM_STATE_RETURNED);
    } else {
        if (room) room->setState(ROOM_STATE_EMPTY);
        m_createEt->setRoomIdx(-1);
    }

    // The flight out still belongs to the nest area; only when entering the field does the sprite
    // change parents, and it changes back for the flight home.
    if (state <= BEE_STATE_COLLECT_OUT) {
        m_orderType = ORDER_TYPE_NEST_BY_ROOM;
    } else if (state <= BEE_STATE_COLLECTING_OUT) {
        m_orderType = ORDER_TYPE_FIELD;
    } else {
        m_orderType = ORDER_TYPE_NEST_BY_WAIT;
    }

    switch (state) {
        case BEE_STATE_GROW_CHILD:
            runGrowChild();
            break;
        case BEE_STATE_COLLECT_OUT:
            runCollectOut();
            break;
        case BEE_STATE_COLLECTING_IN:
            runCollectingIn();
            break;
        case BEE_STATE_COLLECTING:
            runCollecting();
            break;
        case BEE_STATE_COLLECTING_OUT:
            runCollectingOut();
            break;
        case BEE_STATE_COLLECTED_IN:
            runCollectedIn();
            break;
        case BEE_STATE_COLLECTED:
            runCollected();
            break;
        // Nothing to start for the baby, whose actions init() began, nor for throw and farewell,
        // which runThrow() has already set going.
        default:
            break;
    }

    if (state >= BEE_STATE_COLLECTED_IN && scene) scene->nextTutorial(TUTORIAL_TYPE_FIRST, 5);
}

void BaseBeeSprite::updateOrder() {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    HNYGameMainLayer* main = scene ? scene->getMainLayer() : nullptr;
    if (!main) return;

    pollen::Node* area =
        m_orderType == ORDER_TYPE_FIELD ? scene->getBgBeeAreaSpr() : main->getBeeAreaSpr();
    if (!area) return;
    if (getParent() != area) {
        // Without cleanup: the flight in progress goes on in the new area.
        pollen::RefPtr<BaseBeeSprite> keep(this);
        if (getParent()) getParent()->removeChild(this, false);
        area->addChild(this);
    }

    switch (m_orderType) {
        case ORDER_TYPE_NEST_BY_ROOM:
            // Retried every tick until the room exists.
            if (RoomSprite* room = getRoomSprite()) {
                area->reorderChild(this, room->getOrder() + ORDER_OFFSET);
                m_lastOrderType = m_orderType;
            }
            break;
        case ORDER_TYPE_FIELD:
            m_lastOrderType = m_orderType;
            break;
        case ORDER_TYPE_NEST_BY_WAIT:
            // As with the room, a missing spot leaves m_lastOrderType alone, so the order is tried
            // again.
            if (WaitEntity* wait = getWaitEt()) {
                area->reorderChild(this, wait->getOrder() + ORDER_OFFSET);
                m_lastOrderType = m_orderType;
            }
            break;
        default:
            break;
    }
}

// [SECTION] Entry actions

void BaseBeeSprite::runGrowBaby() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_BABY);
    setAnimation("grow_baby", true);
    if (pollen::SkeletonNode* skeleton = getBeeSkelton()) skeleton->update(0.f);
    const pollen::Vec2 position = getRoomPosition() + pollen::Vec2(0.f, -10.f);
    setPosition(position);
    // Restored buzzkins start with a catch-up tick, so no birth jump or sound.
    if (m_isTimeUpdate) return;
    // The birth pop grows from 0.8 to the resting 1.0, so a tap's bounce comes back to 1.0.
    updateScale(1.0f);
    setScale(0.8f);
    runWithSpeed(pollen::Spawn::create(pollen::JumpTo::create(0.5f, position, 8.f, 1),
                                       pollen::ScaleTo::create(0.3f, 1.0f)));
    playEffect(SOUND_EFFECT_BEE_BORN);
}

void BaseBeeSprite::runGrowChild() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation(Utils::getRandom01() == 0 ? "grow_adult_01" : "grow_adult_02", true);
    updateScale(0.9f);
    // The pop below ends at 0.9, the base scale just set, and is left out during a catch-up
    // together with the sound.
    if (m_isTimeUpdate) return;
    runWithSpeed(pollen::Sequence::create(pollen::ScaleTo::create(0.1f, 1.1f),
                                          pollen::ScaleTo::create(0.1f, 0.9f)));
    playEffect(SOUND_EFFECT_BEE_GROW);
}

// The flight takes 0.2 + 1 + 2 = 3.2 seconds, the same as COLLECT_OUT_LEAD, so at normal speed it
// ends about when 0.6 of the interval is reached. Changing one means changing the other.
void BaseBeeSprite::runCollectOut() {
    stopAllActions();
    updateScale(0.9f);
    setFacingRight(true);
    changeSkin(BEE_SKIN_TYPE_ADULT);
    const float w = screenWidth();
    if (m_isTimeUpdate) {
        setAnimation("fly", true);
        setPosition(getRoomPosition() + pollen::Vec2(w + 50.f, 0.f));
        // Placed off screen as if the flight were over; the next tick enters this state and flies
        // the buzzkin into the field.
        m_state = BEE_STATE_COLLECTING_IN;
        return;
    }
    setAnimation("fly_ready", false);
    addAnimation("fly", true);
    runWithSpeed(pollen::Sequence::create(
        pollen::DelayTime::create(0.2f), pollen::MoveBy::create(1.f, pollen::Vec2(0.f, 30.f)),
        pollen::MoveBy::create(2.f, pollen::Vec2(w + 50.f, 0.f)),
        pollen::CallFunc::create(this,
                                 POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunCollectOutEnd))));
    playEffect(SOUND_EFFECT_BEE_GROW);
}

void BaseBeeSprite::runCollectingIn() {
    stopAllActions();
    updateScale(0.5f);
    setFacingRight(false);
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation("fly", true);
    const float w = screenWidth();
    const pollen::Vec2 centre = Utils::getCenterPos();
    const pollen::Vec2 from(w + 50.f, centre.y - 100.f + static_cast<float>(Utils::getRandom(50)));
    const pollen::Vec2 to(centre.x - 50.f + static_cast<float>(Utils::getRandom(100)), from.y);
    // Skips the flight in. runCollecting() then picks the position itself, as the catch-up is
    // still on.
    if (m_isTimeUpdate) {
        m_state = BEE_STATE_COLLECTING;
        runCollecting();
        return;
    }
    setPosition(from);
    // Keeps the speed the same for any distance: on a screen 320 wide, 210 points take 5 * 210 /
    // 370, about 2.8 seconds.
    const float duration = 5.f * from.distance(to) / (w + 50.f);
    runWithSpeed(pollen::Sequence::create(
        pollen::MoveTo::create(duration, to),
        pollen::CallFunc::create(this,
                                 POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunCollectingInEnd))));
}

void BaseBeeSprite::runCollecting() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation("fly", true);
    // After a normal flight in, the buzzkin stays where it arrived; only a catch-up has to choose
    // a place.
    if (m_isTimeUpdate) {
        const pollen::Vec2 centre = Utils::getCenterPos();
        const float x = centre.x - 50.f + static_cast<float>(Utils::getRandom(100));
        const float y = centre.y - 100.f + static_cast<float>(Utils::getRandom(50));
        setPosition(x, y);
    }
    updateScale(0.5f);
    onRunCollecting();
}

void BaseBeeSprite::runCollectingOut() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation("fly_collect_01", true);
    updateScale(0.5f);
    setFacingRight(true);
    const pollen::Vec2 to = getPosition() + pollen::Vec2(screenWidth() + 50.f, 0.f);
    // What is left of the trip, counting boosts and taps. It can be below zero when the state is
    // entered late.
    const float rest = static_cast<float>(getTimeDef() - m_elapsedTotal);
    pollen::CallFunc* end = pollen::CallFunc::create(
        this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunCollectingOutEnd));
    if (m_isTimeUpdate) {
        setPosition(to);
        // Already out of sight, so it just waits out the rest before coming home.
        runWithSpeed(pollen::Sequence::create(pollen::DelayTime::create(std::max(rest, 0.f)), end));
        return;
    }
    // Started with 5 seconds left, it flies for 4 and waits off screen for 1. With only 2 left the
    // flight still takes its 4 seconds, followed by the minimum wait of 0.01, so the return comes
    // a little late.
    runWithSpeed(pollen::Spawn::create(
        pollen::Sequence::create(pollen::MoveTo::create(4.f, to),
                                 pollen::DelayTime::create(std::max(rest - 4.f, 0.01f)), end),
        pollen::Sequence::create(pollen::ScaleTo::create(0.1f, 0.7f),
                                 pollen::ScaleTo::create(0.1f, 0.5f))));
}

void BaseBeeSprite::runCollectedIn() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation("fly_collect_01", true);
    updateScale(1.0f);
    setFacingRight(false);
    const pollen::Vec2 spot = getWaitPosition();
    if (m_isTimeUpdate) {
        setPosition(spot);
        // The next tick enters this state and starts the bobbing.
        m_state = BEE_STATE_COLLECTED;
        return;
    }
    const float w = screenWidth();
    // The time is worked out from a point 50 beyond the right edge at the spot's height, not from
    // the present position. For a spot at x 100 on a screen 320 wide it is 3 * 270 / 370, about
    // 2.2 seconds.
    const float duration = 3.f * pollen::Vec2(w + 50.f, spot.y).distance(spot) / (w + 50.f);
    runWithSpeed(pollen::Sequence::create(
        pollen::MoveTo::create(duration, spot),
        pollen::CallFunc::create(this,
                                 POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunCollectedInEnd))));
}

void BaseBeeSprite::runCollected() {
    stopAllActions();
    changeSkin(BEE_SKIN_TYPE_ADULT);
    setAnimation(Utils::getRandom01() == 0 ? "fly_collect_02" : "fly_collect_01", true);
    updateScale(1.0f);
    setFacingRight(false);
    // Puts the sprite exactly on the spot, since the bobbing moves are relative and would carry
    // any offset along.
    setPosition(getWaitPosition());
    // A restored buzzkin starts bobbing from a random point of the cycle, so that several
    // restored at once do not bob in step.
    runCollectedCycle(m_isTimeUpdate ? Utils::getRandom(2) : 0);
}

// Replaces the animation only; the bobbing action goes on undisturbed.
void BaseBeeSprite::runCollectedTired() {
    if (m_isTired) {
        setAnimation("fly_collect_tired", true);
    } else {
        setAnimation(Utils::getRandom01() == 0 ? "fly_collect_02" : "fly_collect_01", true);
    }
}

// This callback and the three after it run between ticks and change nothing but m_state. tick()
// keeps the higher value and calls changeState() for it.
void BaseBeeSprite::onRunCollectOutEnd() {
    m_state = BEE_STATE_COLLECTING_IN;
}

void BaseBeeSprite::onRunCollectingInEnd() {
    m_state = BEE_STATE_COLLECTING;
}

void BaseBeeSprite::onRunCollectingOutEnd() {
    m_state = BEE_STATE_COLLECTED_IN;
}

void BaseBeeSprite::onRunCollectedInEnd() {
    m_state = BEE_STATE_COLLECTED;
}

// Flies one short leg sideways, pauses, and is called again by the end of its own sequence, until
// stopAllActions() breaks the chain.
void BaseBeeSprite::onRunCollecting() {
    const float w = screenWidth();
    int d = Utils::getRandom(30, 60);
    if (Utils::getRandom01() == 1) d = -d;
    // Keeps the buzzkin 20 points inside either edge. The duration below uses the unclamped
    // distance, so a leg cut short by the edge is flown more slowly.
    const float x = std::clamp(getPositionX() + static_cast<float>(d), 20.f, w - 20.f);
    setFacingRight(d >= 0);
    const float duration = 5.f * static_cast<float>(std::abs(d)) / (w + 50.f);
    const float pause = 0.4f + 0.1f * static_cast<float>(Utils::getRandom(4));
    // The leg that has just ended is still held while its callback runs, so the next one needs a
    // second slot. The two then take turns, and no new actions are made for each leg.
    WanderLeg& leg = freeSlot(m_wanderLegs);
    if (!leg.speed) {
        leg.move = pollen::MoveTo::create(duration, pollen::Vec2(x, getPositionY()));
        leg.pause = pollen::DelayTime::create(pause);
        // The lambda holds a bare pointer to the sprite. A counted reference would form a ring, as
        // the sprite itself owns this sequence, and neither would ever be freed.
        leg.sequence =
            pollen::Sequence::create(leg.move.get(), leg.pause.get(),
                                     pollen::CallFunc::create([this] { onRunCollecting(); }));
        leg.speed = pollen::Speed::create(leg.sequence.get(), getSpeedRate());
    } else {
        leg.move->init(duration, pollen::Vec2(x, getPositionY()));
        leg.pause->init(pause);
        // The sequence has its length from its old parts and must work it out again after they
        // were given new durations.
        leg.sequence->refreshDuration();
    }
    runKeptWithSpeed(leg.speed.get());
}

void BaseBeeSprite::onRunCollected() {
    runCollectedCycle(0);
}

// A full cycle is up 4, down 8, up 4 over 4 seconds, ending where it began. Phase 1 starts at the
// top and phase 2 at the bottom, each playing only the remaining moves; onRunCollected() then goes
// on with full cycles.
void BaseBeeSprite::runCollectedCycle(int phase) {
    if (phase <= 0) {
        // The whole cycle, the same every time.
        BobCycle& cycle = freeSlot(m_bobCycles);
        if (!cycle.speed) {
            cycle.speed = pollen::Speed::create(
                pollen::Sequence::create(
                    pollen::EaseSineOut::create(
                        pollen::MoveBy::create(1.f, pollen::Vec2(0.f, 4.f))),
                    pollen::EaseSineInOut::create(
                        pollen::MoveBy::create(2.f, pollen::Vec2(0.f, -8.f))),
                    pollen::EaseSineIn::create(pollen::MoveBy::create(1.f, pollen::Vec2(0.f, 4.f))),
                    pollen::CallFunc::create([this] { onRunCollected(); })),
                getSpeedRate());
        }
        runKeptWithSpeed(cycle.speed.get());
        return;
    }
    const pollen::Vec2 spot = getWaitPosition();
    std::vector<pollen::FiniteTimeAction*> moves;
    if (phase == 1) {
        setPosition(spot + pollen::Vec2(0.f, 4.f));
    } else if (phase == 2) {
        setPosition(spot + pollen::Vec2(0.f, -4.f));
    }
    if (phase <= 0) {
        moves.push_back(
            pollen::EaseSineOut::create(pollen::MoveBy::create(1.f, pollen::Vec2(0.f, 4.f))));
    }
    if (phase <= 1) {
        moves.push_back(
            pollen::EaseSineInOut::create(pollen::MoveBy::create(2.f, pollen::Vec2(0.f, -8.f))));
    }
    moves.push_back(
        pollen::EaseSineIn::create(pollen::MoveBy::create(1.f, pollen::Vec2(0.f, 4.f))));
    moves.push_back(
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunCollected)));
    // Built afresh and not kept in a slot, because a partial cycle is played only once after a
    // restore.
    runWithSpeed(pollen::Sequence::createWithVector(moves));
}

// [SECTION] Taps, throw and farewell

bool BaseBeeSprite::runTouch() {
    if (m_isTouched) return false;
    // Taps count from birth until the flight back; once the buzzkin is coming home there is no
    // trip time left to shorten.
    if (m_state < BEE_STATE_GROW_BABY || m_state > BEE_STATE_COLLECTING_OUT) return false;
    if (!m_createEt) return false;
    m_createEt->setTouchCnt(m_createEt->getTouchCnt() + 1);

    // A bounce still running is replaced, not added to. All sizes derive from the base scale: at
    // 0.5 it goes 0.575, 0.7, 0.4 and back to 0.5. It has its own tag and no speed wrapper, so the
    // trip's action is untouched.
    stopActionByTag(TAG_ACTION_BOUNCE);
    setScale(1.15f * m_baseScale);
    pollen::Action* bounce =
        pollen::Sequence::create(pollen::ScaleTo::create(0.1f, 1.4f * m_baseScale),
                                 pollen::ScaleTo::create(0.2f, 0.8f * m_baseScale),
                                 pollen::ScaleTo::create(0.1f, m_baseScale));
    bounce->setTag(TAG_ACTION_BOUNCE);
    runAction(bounce);

    if (RoomSprite* room = getRoomSprite()) room->showBounce();
    playEffect(SOUND_EFFECT_BEE_GROW);
    m_isTouched = true;
    return true;
}

void BaseBeeSprite::runThrow() {
    // Makes a second call harmless while the throw or the farewell is under way.
    if (m_state >= BEE_STATE_THROW) return;
    stopAllActions();
    const pollen::Vec2 target = m_isTired ? THROW_POINT_TIRED : THROW_POINT;
    // Measures from the spot's own position where there is one, so the bobbing does not alter the
    // flight time.
    const pollen::Vec2 from = getWaitEt() ? getWaitEt()->getPosition() : getPosition();
    const float duration = 3.f * from.distance(target) / (screenWidth() + 50.f);
    runWithSpeed(pollen::Sequence::create(
        pollen::MoveTo::create(duration, target),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunThrow))));
    updateScale(1.0f);
    // Set here and not by tick(), whose next run then frees the room and the waiting spot.
    m_state = BEE_STATE_THROW;
}

void BaseBeeSprite::onRunThrow() {
    changeSkin(BEE_SKIN_TYPE_ADULT);
    updateScale(1.0f);
    const bool tired = m_isTired;
    setAnimation(tired ? "fly_throw_tired" : "fly_throw", false);
    addAnimation(tired ? "fly_away_tired" : "fly_away", true);
    // The sound comes at 0.4 seconds for a tired buzzkin and at 0.65 otherwise; either way the
    // farewell starts after 1 second.
    runWithSpeed(pollen::Sequence::create(
        pollen::DelayTime::create(tired ? 0.4f : 0.65f),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunThrowSound)),
        pollen::DelayTime::create(tired ? 0.6f : 0.35f),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunThrowEnd))));
}

void BaseBeeSprite::onRunThrowSound() {
    playEffect(SOUND_EFFECT_POT);
}

void BaseBeeSprite::onRunThrowEnd() {
    runByeBye();
}

void BaseBeeSprite::runByeBye() {
    changeSkin(BEE_SKIN_TYPE_ADULT);
    pollen::CallFunc* end =
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(BaseBeeSprite::onRunByeByeEnd));
    // A tired buzzkin leaves in a single move of 0.8 seconds. A rested one moves aside, waits half
    // a second while the farewell animation plays, and leaves after 2.1 seconds.
    if (m_isTired) {
        const float up = 20.f + static_cast<float>(Utils::getRandom(20));
        runWithSpeed(
            pollen::Sequence::create(pollen::MoveBy::create(0.8f, pollen::Vec2(-130.f, up)), end));
    } else {
        setAnimation("fly_away", false);
        addAnimation("fly_byebye", false);
        addAnimation("fly_away", true);
        const float a = static_cast<float>(Utils::getRandom(20));
        const float b = static_cast<float>(Utils::getRandom(20));
        const float up = 20.f + static_cast<float>(Utils::getRandom(20));
        runWithSpeed(pollen::Sequence::create(
            pollen::MoveBy::create(0.8f, pollen::Vec2(-30.f - a, 30.f + b)),
            pollen::DelayTime::create(0.5f), pollen::MoveBy::create(0.8f, pollen::Vec2(-100.f, up)),
            end));
    }
    updateScale(1.0f);
    m_state = BEE_STATE_BYE_BYE;
}

void BaseBeeSprite::onRunByeByeEnd() {
    // Cleanup also ends the tick's schedule.
    if (getParent()) {
        // Has to stay the last step: the parent may hold the last reference, so the sprite may no
        // longer exist afterwards.
        removeFromParentAndCleanup(true);
    } else {
        cleanup();
    }
}

// [SECTION] Helpers

void BaseBeeSprite::updateScale(float scale) {
    if (scale == m_baseScale) return;
    m_baseScale = scale;
    stopActionByTag(TAG_ACTION_BOUNCE);
    setScale(scale);
}

// Skins are named by two-digit id, such as "03_baby" for id 3. Calls with the present skin cost
// nothing, so the entry actions can ask for one freely.
void BaseBeeSprite::changeSkin(BeeSkinType skin) {
    if (skin == m_skinType) return;
    m_skinType = skin;
    pollen::SkeletonNode* skeleton = getBeeSkelton();
    if (!skeleton || !m_createEt) return;
    const char* format = skin == BEE_SKIN_TYPE_BABY ? "%02d_baby" : "%02d_adult";
    skeleton->setSkin(pollen::stringFormat(format, m_createEt->getId()));
    // The slots would otherwise go on showing attachments of the previous skin.
    skeleton->setSlotsToSetupPose();
}

void BaseBeeSprite::setFacingRight(bool right) {
    // The art faces left.
    if (pollen::SkeletonNode* skeleton = getBeeSkelton()) skeleton->setScaleX(right ? -0.5f : 0.5f);
}

void BaseBeeSprite::setAnimation(const char* name, bool loop) {
    if (pollen::SkeletonNode* skeleton = getBeeSkelton()) skeleton->setAnimation(0, name, loop);
}

void BaseBeeSprite::addAnimation(const char* name, bool loop) {
    if (pollen::SkeletonNode* skeleton = getBeeSkelton()) skeleton->addAnimation(0, name, loop);
}

// Wraps the action so its rate can be changed while it runs. The tag is how applySpeedType() finds
// it, which is why only one such action should be running at a time.
void BaseBeeSprite::runWithSpeed(pollen::Action* action) {
    if (!action) return;
    pollen::Speed* speed = pollen::Speed::create(action, getSpeedRate());
    if (!speed) return;
    speed->setTag(TAG_ACTION_SPEED);
    runAction(speed);
}

void BaseBeeSprite::runKeptWithSpeed(pollen::Speed* speed) {
    if (!speed) return;
    // A kept action still has the rate of its last run, and a boost may have begun or ended since.
    speed->setSpeed(getSpeedRate());
    speed->setTag(TAG_ACTION_SPEED);
    runAction(speed);
}

// A count of 1 means that only the slot still refers to the action, so it has finished and can be
// reused.
template <typename Slot>
Slot& BaseBeeSprite::freeSlot(Slot (&slots)[2]) {
    for (Slot& slot : slots) {
        if (!slot.speed || slot.speed->getReferenceCount() == 1) return slot;
    }
    // Both still held (stopped and started again within one frame): the first is left to its
    // holders and built anew.
    slots[0] = Slot();
    return slots[0];
}

// Changes the rate of the running action and the skeleton in place, so a flight goes on from where
// it is. Actions started later read the rate themselves.
void BaseBeeSprite::applySpeedType(BeeSpeedType type) {
    if (type == m_speedType) return;
    m_speedType = type;
    if (auto* speed = dynamic_cast<pollen::Speed*>(getActionByTag(TAG_ACTION_SPEED))) {
        speed->setSpeed(getSpeedRate());
    }
    if (pollen::SkeletonNode* skeleton = getBeeSkelton()) skeleton->setTimeScale(getSpeedRate());
}

HNYGameMainLayer* BaseBeeSprite::getMainLayer() const {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    return scene ? scene->getMainLayer() : nullptr;
}

// Looked up by index on each call instead of keeping a pointer, so a room that is not there simply
// gives null; callers have to expect that.
RoomSprite* BaseBeeSprite::getRoomSprite() const {
    HNYGameMainLayer* main = getMainLayer();
    return main && m_createEt ? main->getRoomSpriteByIdx(m_createEt->getRoomIdx()) : nullptr;
}

WaitEntity* BaseBeeSprite::getWaitEt() const {
    HNYGameMainLayer* main = getMainLayer();
    return main && m_createEt ? main->getWaitEtByIdx(m_createEt->getWaitIdx()) : nullptr;
}

pollen::Vec2 BaseBeeSprite::getRoomPosition() const {
    if (RoomSprite* room = getRoomSprite()) return room->getPosition();
    // A buzzkin without a room (damaged data) is born at the nest.
    return Utils::getCenterPos() + pollen::Vec2(0.f, 99.f);
}

// Falls back from the buzzkin's own spot to the first one, then to where the sprite is now, so a
// missing spot does not stop the return.
pollen::Vec2 BaseBeeSprite::getWaitPosition() const {
    if (WaitEntity* wait = getWaitEt()) return wait->getPosition();
    HNYGameMainLayer* main = getMainLayer();
    if (WaitEntity* first = main ? main->getWaitEtByIdx(0) : nullptr) return first->getPosition();
    return getPosition();
}
