/*
 * Runs the playing field: the nest's rooms, the waiting spots and the buzzkin sprites held in
 * m_bees, each tied to a stored record. init builds the field, onEnter puts sprites on the stored
 * records and buyBee adds new ones, both through createBee, which settles the room. Touches go
 * through collectBees, which hands buzzkins that are ready to collectBee; that books experience
 * and honey and then drops sprite and record together. Changes are written to the player's records
 * first, and the scene is then told which display to refresh.
 */
#include "Scenes/HNYGameMainLayer.h"

#include <algorithm>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/NotificationNames.h"
#include "Common/OsUtils.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/MsgManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/Utils.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/SpriteBatchNode.h"
#include "core/Touch.h"

// Index:
// [SECTION] Layout
// [SECTION] Creation and stage
// [SECTION] Rooms, spots and nest
// [SECTION] Buzzkins
// [SECTION] Touches
// [SECTION] Collection
// [SECTION] Promotion sprite

namespace {
constexpr int REVIEW_LEVEL = 10;

// Honeycomb cell of each room index; the first rooms sit in the middle of the nest.
constexpr int ROOM_CELLS[HNYGameMainLayer::ROOM_COUNT] = {2, 3, 6,  7,  8,  12, 13, 1,  5,  11,
                                                          4, 9, 14, 16, 17, 18, 0,  10, 15, 19};

// The shown and hidden places differ only in x, 30 against -30, so the slide between them is
// level.
pollen::Vec2 prShownPosition() {
    return {30.f, Utils::getScreenSize().height - 75.f};
}
pollen::Vec2 prHiddenPosition() {
    return {-30.f, Utils::getScreenSize().height - 75.f};
}

HNYCommonInfoEntity* commonRecord() {
    return HNYGameManager::sharedInstance()->getCommonEt();
}

// Looks only at the first entry; an empty list or a null first entry counts as not running.
bool isFirstRunning(const TimeEntityArray& arr, long now) {
    return !arr.empty() && arr[0] && arr[0]->isRunning(now);
}
}  // namespace

// [SECTION] Layout

pollen::Vec2 HNYGameMainLayer::getRoomPosition(int index) {
    if (index < 0 || index >= ROOM_COUNT) return {};
    // Each cell from 0 to 19 occurs once in ROOM_CELLS; a repeated one would stack two rooms. Room
    // indices are kept in the buzzkins' records, so reordering the table would move stored
    // buzzkins to other cells.
    const int cell = ROOM_CELLS[index];
    const int column = cell % 5;
    const int row = cell / 5;
    const pollen::Vec2 centre = Utils::getCenterPos();
    // Five cells a row, 48 points apart, with odd rows shifted by half a cell to form the comb.
    // Index 2 is cell 6, so column 1 and row 1: x is centre - 105 + 48 + 24 = centre - 33, and y
    // is centre + 65 + 32 = centre + 97.
    return {centre.x - 105.f + 48.f * static_cast<float>(column) + (row % 2 == 1 ? 24.f : 0.f),
            centre.y + 65.f + 32.f * static_cast<float>(row)};
}

// Cell 0 gets 20 and cell 19 gets 1, so each row lies in front of the one above it. An index out
// of range gets 0, behind all rooms.
int HNYGameMainLayer::getRoomOrder(int index) {
    if (index < 0 || index >= ROOM_COUNT) return 0;
    return 20 - ROOM_CELLS[index];
}

// Five spots a row, counted from the bottom left. Index 7 is column 2, row 1: x 200 and y 183, or
// y 195 on a 4-inch screen. The index is not checked here; initWait passes 0 to WAIT_COUNT - 1.
pollen::Vec2 HNYGameMainLayer::getWaitPosition(int index) {
    const int column = index % 5;
    const int row = index / 5;
    const float rowStep = Utils::isScreen4inch() ? 40.f : 28.f;
    return {120.f + 40.f * static_cast<float>(column), 155.f + static_cast<float>(row) * rowStep};
}

// Row 0 spans the orders 15 to 19 and row 1 the orders 10 to 14, so rows do not mix. Index 7 gives
// 15 - 5 + 2 = 12.
int HNYGameMainLayer::getWaitOrder(int index) {
    const int column = index % 5;
    const int row = index / 5;
    // The lowest row, and within a row the right-hand spots, in front.
    return 15 - 5 * row + column;
}

// [SECTION] Creation and stage

HNYGameMainLayer* HNYGameMainLayer::create() {
    return pollen::createWithInit<HNYGameMainLayer>();
}

// Covers a layer destroyed without onExit having removed its foreground observer.
HNYGameMainLayer::~HNYGameMainLayer() {
    pollen::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool HNYGameMainLayer::init() {
    if (!pollen::Layer::init()) return false;
    m_bees.clear();
    m_rooms.clear();
    m_waits.clear();

    NestSprite* nest = NestSprite::create();
    // The nest is required and its absence makes init fail, while the promotion sprite further
    // down may be missing.
    if (!nest) return false;
    nest->setPosition(Utils::getCenterPos() + pollen::Vec2(0.f, 99.f));
    addChild(nest, TAG_NEST, TAG_NEST);
    if (HNYCommonInfoEntity* common = commonRecord()) nest->updateNest(common->getNestLevel());

    // The batch must be a child before initRooms runs, which looks it up by tag and hangs the
    // rooms in it.
    pollen::SpriteBatchNode* batch = pollen::SpriteBatchNode::create("game_parts_1.png", 100);
    addChild(batch, TAG_ROOM_BATCH, TAG_ROOM_BATCH);
    initRooms();
    initWait();

    addChild(pollen::Node::create(), TAG_BEE_AREA, TAG_BEE_AREA);

    PrSprite* pr = PrSprite::create();
    if (pr) {
        // Starts at the hidden place; updatePr slides it in once a buzzkin gives reason to show
        // it.
        pr->setPosition(prHiddenPosition());
        addChild(pr, TAG_PR, TAG_PR);
    }
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameMainLayer::updatePr), 1.0f);

    setTouchEnabled(true);
    return true;
}

void HNYGameMainLayer::initRooms() {
    pollen::Node* batch = getChildByTag(TAG_ROOM_BATCH);
    m_rooms.clear();
    for (int i = 0; i < ROOM_COUNT; ++i) {
        RoomSprite* room = RoomSprite::create();
        if (!room) continue;
        if (batch) batch->addChild(room);
        room->setIndex(i);
        room->setOrder(getRoomOrder(i));
        room->setPosition(getRoomPosition(i));
        m_rooms.emplace_back(room);
    }
    // Comes after the loop because it sets the states by walking the finished m_rooms.
    updateRooms(false);
}

void HNYGameMainLayer::initWait() {
    m_waits.clear();
    for (int i = 0; i < WAIT_COUNT; ++i) {
        WaitEntity* wait = WaitEntity::create();
        wait->setIndex(i);
        wait->setOrder(getWaitOrder(i));
        wait->setPosition(getWaitPosition(i));
        m_waits.emplace_back(wait);
    }
    // A negative spot means that the buzzkin holds none. This pass runs in init, so the stored
    // spots are dealt with before onEnter creates the sprites.
    for (const auto& record : BeeDataManager::sharedInstance()->getCreateList()) {
        if (!record || record->getWaitIdx() < 0) continue;
        if (WaitEntity* wait = getWaitEtByIdx(record->getWaitIdx())) {
            wait->runWait();
        } else {
            pollen::log("HNYGameMainLayer: stored waiting spot %d does not exist; ignored",
                        record->getWaitIdx());
        }
    }
}

void HNYGameMainLayer::onEnter() {
    pollen::Layer::onEnter();
    pollen::NotificationCenter::getInstance()->addObserver(
        this, POLLEN_CALLFUNCO_SELECTOR(HNYGameMainLayer::onForeGround),
        NOTIFICATION_ENTER_FOREGROUND, nullptr);

    // A copy: a buzzkin's first tick must not be able to disturb the walk.
    const BeeDataManager::CreateList records = BeeDataManager::sharedInstance()->getCreateList();
    for (const auto& record : records) {
        if (!record) continue;
        // Entering the stage again must not put a second buzzkin on the same record.
        const bool shown = std::any_of(m_bees.begin(), m_bees.end(), [&](const auto& bee) {
            // Compares the record itself and not its id: the id is the species, which several
            // buzzkins can share.
            return bee->getCreateEt() == record.get();
        });
        if (shown) continue;
        // Set before createBee, so the flag is already on the record when the sprite is made from
        // it.
        record->setIsTimeUpdate(true);
        createBee(record.get());
    }
}

// Only the observer goes. The sprites in m_bees stay, which is why onEnter looks for records
// already shown.
void HNYGameMainLayer::onExit() {
    pollen::NotificationCenter::getInstance()->removeObserver(this, NOTIFICATION_ENTER_FOREGROUND);
    pollen::Layer::onExit();
}

void HNYGameMainLayer::onForeGround(pollen::Ref* /*object*/) {
    // Coming back to the foreground is treated like entering the stage: the buzzkins get the same
    // flag that onEnter sets on the records.
    for (const auto& bee : m_bees) bee->setIsTimeUpdate(true);
}

void HNYGameMainLayer::startGame() {
    resumeSchedulerAndActions();
}

NestSprite* HNYGameMainLayer::getNestSprite() const {
    return dynamic_cast<NestSprite*>(getChildByTag(TAG_NEST));
}

PrSprite* HNYGameMainLayer::getPrSprite() const {
    return dynamic_cast<PrSprite*>(getChildByTag(TAG_PR));
}

// [SECTION] Rooms, spots and nest

void HNYGameMainLayer::updateRooms(bool /*animated*/) {
    HNYCommonInfoEntity* common = commonRecord();
    if (!common) return;
    const int maxRoom = common->getMaxRoom();
    const int built = common->getRoom();
    // Rooms only move forward here, from hidden to unbuilt to empty, and an occupied one is left
    // alone. The state is read again for the second test, so a room can take both steps in one
    // pass. With a maximum of 7 and 5 built, hidden rooms 1 to 5 become empty, 6 and 7 unbuilt,
    // and the rest stay hidden. The count starts at 1 to compare with those totals.
    for (int i = 1; i <= static_cast<int>(m_rooms.size()); ++i) {
        RoomSprite* room = m_rooms[static_cast<size_t>(i - 1)].get();
        if (room->getState() == ROOM_STATE_HIDDEN && i <= maxRoom) {
            room->setState(ROOM_STATE_UNBUILT);
        }
        if (room->getState() == ROOM_STATE_UNBUILT && i <= built) room->setState(ROOM_STATE_EMPTY);
    }
}

void HNYGameMainLayer::updateNest() {
    HNYCommonInfoEntity* common = commonRecord();
    NestSprite* nest = getNestSprite();
    if (common && nest) nest->updateNest(common->getNestLevel());
    // Called even when the nest sprite is missing, so the rooms still follow the record.
    updateRooms(true);
}

// Searches by index, so the middle cells of the nest fill first. Null means that no built room is
// free, which buyBee takes as a refusal.
RoomSprite* HNYGameMainLayer::getEmptyRoom() const {
    for (const auto& room : m_rooms) {
        if (room->getState() == ROOM_STATE_EMPTY) return room.get();
    }
    return nullptr;
}

// Checks the range because callers pass indices that come from stored records.
RoomSprite* HNYGameMainLayer::getRoomSpriteByIdx(int index) const {
    if (index < 0 || index >= static_cast<int>(m_rooms.size())) return nullptr;
    return m_rooms[static_cast<size_t>(index)].get();
}

WaitEntity* HNYGameMainLayer::getEmptyWaitEt() const {
    for (const auto& wait : m_waits) {
        if (wait->getState() == WAIT_STATE_FREE) return wait.get();
    }
    return nullptr;
}

WaitEntity* HNYGameMainLayer::getWaitEtByIdx(int index) const {
    if (index < 0 || index >= static_cast<int>(m_waits.size())) return nullptr;
    return m_waits[static_cast<size_t>(index)].get();
}

// [SECTION] Buzzkins

bool HNYGameMainLayer::isRoomHeldByOther(int roomIdx, const BeeCreateEntity* createEt) const {
    // Asks the other sprites and not the room's state, because the state does not tell who
    // occupies the room.
    return std::any_of(m_bees.begin(), m_bees.end(), [&](const auto& bee) {
        const BeeCreateEntity* other = bee->getCreateEt();
        return other && other != createEt && other->getRoomIdx() == roomIdx;
    });
}

// Settles the room before the sprite is made. A stored room is kept if it is built and no other
// sprite has it; otherwise the index goes back to -1 and the second block treats the buzzkin like
// a new one. If two records name room 3, the one handled first keeps it and the other gets the
// first empty room. With no empty room the record stays at -1 and the sprite is still created.
void HNYGameMainLayer::createBee(BeeCreateEntity* createEt) {
    if (!createEt) return;
    int roomIdx = createEt->getRoomIdx();
    if (roomIdx >= 0) {
        // Damaged saves can name a room that is not built or that another buzzkin holds.
        RoomSprite* room = getRoomSpriteByIdx(roomIdx);
        if (!room || room->getState() < ROOM_STATE_EMPTY || isRoomHeldByOther(roomIdx, createEt)) {
            pollen::log("HNYGameMainLayer: stored room %d of buzzkin %d cannot be used", roomIdx,
                        createEt->getId());
            createEt->setRoomIdx(-1);
        }
    }
    if (createEt->getRoomIdx() < 0) {
        if (RoomSprite* room = getEmptyRoom()) {
            // Marked at once, so the next search cannot hand out the same room.
            room->setState(ROOM_STATE_OCCUPIED);
            createEt->setRoomIdx(room->getIndex());
        } else {
            pollen::log("HNYGameMainLayer: no empty room for buzzkin %d", createEt->getId());
        }
    }
    BaseBeeSprite* bee = BaseBeeSprite::create(createEt);
    if (bee) m_bees.emplace_back(bee);
}

// The lookups and tests come before the payment, so a refusal up to that point changes nothing.
// After it the needed item is used up, then the sprite and the stored record are made.
bool HNYGameMainLayer::buyBee(int speciesId) {
    if (!getEmptyRoom()) return false;

    BeeDataManager* bees = BeeDataManager::sharedInstance();
    // The id is tested before the cast, since a negative one would turn into a very large unsigned
    // number.
    BeeDataEntity* species =
        speciesId > 0 ? bees->getDataAtId(static_cast<unsigned int>(speciesId)) : nullptr;
    if (!species) {
        pollen::log("HNYGameMainLayer: unknown species %d; nothing bought", speciesId);
        return false;
    }
    BeeRecipe* recipe = species->getRecipe();
    if (!recipe) {
        pollen::log("HNYGameMainLayer: species %d has no recipe; nothing bought", speciesId);
        return false;
    }
    HNYMoneyInfoEntity* money = HNYGameManager::sharedInstance()->getMoneyEt();
    if (!money) return false;

    if (BeeTreasure* need = recipe->getTreasure()) {
        TreasureDataEntity* item = need->getId() > 0
                                       ? TreasureDataManager::sharedInstance()->getDataAtId(
                                             static_cast<unsigned int>(need->getId()))
                                       : nullptr;
        if (!item) {
            pollen::log("HNYGameMainLayer: recipe of species %d needs unknown item %d", speciesId,
                        need->getId());
            return false;
        }
        // A negative count is taken as 0. Cast to unsigned for useCount, -3 would otherwise ask
        // for billions of items.
        const int count = std::max(0, need->getCount());
        if (static_cast<int>(item->getCount()) < count) return false;
        if (!money->canUseMoney(recipe->getHoney())) return false;
        if (!money->useMoney(recipe->getHoney())) return false;
        // Only now that the honey is paid.
        item->useCount(static_cast<unsigned int>(count));
        item->setIsUpdated(true);
    } else if (!money->useMoney(recipe->getHoney())) {
        return false;
    }

    BeeCreateEntity* record =
        BeeCreateEntity::create(speciesId, pollen::Clock::current()->now(), species->getInterval());
    if (!record) return false;
    // createBee writes the room into the record, so the record enters the list with its room
    // already settled.
    createBee(record);
    bees->addCreateEntity(record);

    // Buying a species takes away its recipe's new flag; the species is marked as updated only
    // when there was a flag to clear.
    if (species->getIsRecipeNew()) {
        species->setIsRecipeNew(false);
        species->setIsUpdated(true);
    }
    // Has to follow addCreateEntity, because the buzzkin count on the status plate is the length
    // of that list.
    if (HNYGameScene* scene = HNYGameScene::sharedInstance()) scene->updateInfoRooms();
    return true;
}

// [SECTION] Touches

void HNYGameMainLayer::touchesBegan(const std::vector<pollen::Touch*>& touches) {
    // Only the first touch is used, here as well as while moving and at the end.
    if (touches.empty() || !touches[0]) return;
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene || scene->getGameState() != GAME_STATE_PLAY) return;
    const pollen::Vec2 point = touches[0]->getLocation();
    // The promotion sprite takes the tap for itself: this event then reaches no buzzkin near it
    // and draws no ripple.
    if (PrSprite* pr = getPrSprite()) {
        if (point.distance(pr->getPosition()) <= TOUCH_RADIUS) {
            OsUtils::sharedUtils()->showAdsWall();
            return;
        }
    }
    collectBees(point);
    showRipple(point);
}

void HNYGameMainLayer::touchesMoved(const std::vector<pollen::Touch*>& touches) {
    if (touches.empty() || !touches[0]) return;
    // A finger drawn across the field collects at each reported point, so one stroke can gather
    // several buzzkins.
    collectBees(touches[0]->getLocation());
}

void HNYGameMainLayer::touchesEnded(const std::vector<pollen::Touch*>& touches) {
    if (touches.empty() || !touches[0]) return;
    // The order matters: the release point is collected first, the touch marks are then cleared
    // for the next stroke, and the review check comes last because that collection may have
    // emptied the field.
    collectBees(touches[0]->getLocation());
    clearTouches();
    checkReview();
}

void HNYGameMainLayer::touchesCancelled(const std::vector<pollen::Touch*>& /*touches*/) {
    clearTouches();
}

void HNYGameMainLayer::clearTouches() {
    for (const auto& bee : m_bees) bee->clearTouch();
}

void HNYGameMainLayer::checkReview() {
    HNYCommonInfoEntity* common = commonRecord();
    if (!common || common->isReview) return;
    // Waits until no buzzkin is left on the field; at level 10 with one still there, nothing is
    // asked yet.
    if (common->getLevel() < REVIEW_LEVEL || !m_bees.empty()) return;
    HNYGameManager::sharedInstance()->showReviewView();
    // Asked once only; stored with the record's next save.
    common->isReview = true;
}

void HNYGameMainLayer::showRipple(const pollen::Vec2& point) {
    pollen::Sprite* ripple = pollen::Sprite::createWithSpriteFrameName("game_ripple.png");
    ripple->setPosition(point);
    ripple->setScale(0.2f);
    addChild(ripple, TAG_RIPPLE, TAG_RIPPLE);
    // Grows from 0.2 to 1.3 while fading out over the same 0.35 s, quickly at first and then
    // slower. Removal is the last link of the sequence, so ripples do not pile up however often
    // the player taps.
    ripple->runAction(pollen::Sequence::create(
        pollen::Spawn::create(pollen::EaseOut::create(pollen::ScaleTo::create(0.35f, 1.3f), 2.f),
                              pollen::EaseOut::create(pollen::FadeTo::create(0.35f, 0), 2.f)),
        pollen::RemoveSelf::create(true)));
}

// A buzzkin's position is relative to its parent, while the touch point is not, so it is converted
// before a distance is measured. Without a parent its own position is used as it is.
pollen::Vec2 HNYGameMainLayer::getBeeWorldPosition(BaseBeeSprite* bee) const {
    pollen::Node* parent = bee->getParent();
    return parent ? parent->convertToWorldSpace(bee->getPosition()) : bee->getPosition();
}

// [SECTION] Collection

void HNYGameMainLayer::collectBees(const pollen::Vec2& point) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    HNYCommonInfoEntity* common = commonRecord();
    if (!common) return;
    // Read once, so all buzzkins collected by this touch get the same boost.
    const bool isItemBoost = isFirstRunning(common->getTimeItemArr(), pollen::Clock::nowSeconds());

    int collected = 0;
    // Walks backwards because collectBee erases from m_bees: with three entries the order is 2, 1,
    // 0, and erasing entry 1 shifts only the one already visited. The size test covers a step that
    // shortens the list by more than one.
    for (size_t i = m_bees.size(); i-- > 0;) {
        if (i >= m_bees.size()) continue;
        pollen::RefPtr<BaseBeeSprite> bee = m_bees[i];
        const int state = bee->getState();
        // Every buzzkin within the radius is handled, not just the nearest. A state that fits
        // neither of the two later tests is passed over without effect.
        if (getBeeWorldPosition(bee.get()).distance(point) > TOUCH_RADIUS) {
            // A finger that leaves a buzzkin may tap it again when it comes back.
            bee->clearTouch();
        } else if (state == BEE_STATE_COLLECTED || state == BEE_STATE_COLLECTED_IN) {
            collectBee(bee.get(), isItemBoost);
            ++collected;
        } else if (state <= BEE_STATE_COLLECTING_OUT) {
            if (bee->runTouch()) showRipple(getBeeWorldPosition(bee.get()));
        }
    }
    // One sound for the whole touch, whether one buzzkin was collected or five.
    if (collected > 0) HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_BEE_COLLECT);

    // Asked at each touch, also when nothing was collected. The record's flag is set before the
    // scene is told, because the mark on the recipe button is drawn from that flag.
    if (BeeDataManager::sharedInstance()->updateState()) {
        common->setIsMenuRecipeNew(true);
        scene->updateInfoRecipeNew(true);
    }
}

void HNYGameMainLayer::collectBee(BaseBeeSprite* bee, bool isItemBoost) {
    // Leaving m_bees and the create list may drop the other references to the sprite and its
    // record; these two keep both alive until the method ends.
    pollen::RefPtr<BaseBeeSprite> keep(bee);
    pollen::RefPtr<BeeCreateEntity> record(bee->getCreateEt());
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    HNYCommonInfoEntity* common = commonRecord();
    HNYMoneyInfoEntity* money = HNYGameManager::sharedInstance()->getMoneyEt();
    BeeDataManager* bees = BeeDataManager::sharedInstance();

    const int speciesId = record ? record->getId() : 0;
    BeeDataEntity* species =
        speciesId > 0 ? bees->getDataAtId(static_cast<unsigned int>(speciesId)) : nullptr;
    pollen::RefPtr<BeeCollection> collection;
    if (!species) {
        // Nothing to book, but the buzzkin still leaves and frees its room and spot.
        pollen::log("HNYGameMainLayer: collected buzzkin of unknown species %d; nothing booked",
                    speciesId);
    } else {
        collection = species->getCollection(bee->getIsTired(), isItemBoost);
    }

    if (collection && common && money) {
        // Experience is added before updateLevel is asked, and the gauge fraction is read after
        // it, so the gauge shows progress within the level just reached.
        common->addExp(collection->getExp());
        money->addMoney(collection->getHoney());

        if (common->updateLevel()) {
            if (scene) scene->updateInfoLevel();
            MsgManager::sharedInstance()->addType(MSG_TYPE_LEVEL_UP);
            // Both release checks are called on their own and not inside the ||, which would skip
            // the second whenever the first returned true and leave its tab flag unset.
            const bool shopNew = ShopDataManager::sharedInstance()->updateRelease();
            if (shopNew) common->setIsTabShopNew(true);
            const bool diaUseNew = DiaUseDataManager::sharedInstance()->updateRelease();
            if (diaUseNew) common->setIsTabDiaUseNew(true);
            if (shopNew || diaUseNew) {
                common->setIsMenuShopNew(true);
                if (scene) scene->updateInfoShopNew(true);
            }
            if (scene) scene->nextTutorial(TUTORIAL_TYPE_FIRST, 6);
        }
        if (scene) scene->updateInfoNextLevelExpByScale(common->getNextLevelScale());

        species->addCollection(collection.get());

        // Only for a species not yet marked as collected. The state is set before getCollectRate
        // is asked, so the species just gained can complete the collection and add that message to
        // the one for the new buzzkin.
        if (species->getState() != BEE_DATA_STATE_COLLECTED) {
            species->setState(BEE_DATA_STATE_COLLECTED);
            species->setIsBeeNew(true);
            species->setIsUpdated(true);
            common->setIsMenuBookNew(true);
            common->setIsTabBeeNew(true);
            if (scene) scene->updateInfoBookNew(true);
            MsgManager::sharedInstance()->addNewBeeId(speciesId);
            MsgManager::sharedInstance()->addType(MSG_TYPE_NEW_BEE);
            if (bees->getCollectRate() >= 1.0f) {
                MsgManager::sharedInstance()->addType(MSG_TYPE_COMPLETE);
            }
        }
    }

    bee->runThrow();
    // Out of m_bees, the buzzkin gets no more touches and no longer counts for the promotion
    // sprite, the review check or the test of who holds a room.
    auto it = std::find_if(m_bees.begin(), m_bees.end(),
                           [&](const auto& held) { return held.get() == bee; });
    if (it != m_bees.end()) m_bees.erase(it);
    if (record) bees->removeCreateEntity(record.get());

    if (scene) {
        if (collection) scene->showInfoBeeCollection(collection.get());
        // Comes after the record's removal, so the buzzkin count is already one lower.
        scene->updateInfoRooms();
    }
}

// [SECTION] Promotion sprite

void HNYGameMainLayer::updatePr(float /*dt*/) {
    // One buzzkin at or before the outgoing collecting state is enough to show the sprite; an
    // empty field hides it.
    const bool show = std::any_of(m_bees.begin(), m_bees.end(), [](const auto& bee) {
        return bee->getState() <= BEE_STATE_COLLECTING_OUT;
    });
    // Goes on only when the answer changes, so a slide in progress is not restarted every second.
    if (show == m_isPrShown) return;
    m_isPrShown = show;
    PrSprite* pr = getPrSprite();
    if (!pr) return;
    const pollen::Vec2 target = show ? prShownPosition() : prHiddenPosition();
    // A full slide of 60 points lasts 1 s; one turned back half-way takes half as long.
    const float duration = pr->getPosition().distance(target) / 60.f;
    // The earlier slide has to be stopped first, or two moves would act on the position at once.
    pr->stopAllActions();
    pr->runAction(pollen::MoveTo::create(duration, target));
}
