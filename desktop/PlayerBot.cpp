#include "PlayerBot.h"

// [SECTION] Turns
// [SECTION] Touches
// [SECTION] Title, dialogs and cards
// [SECTION] Buzzkins
// [SECTION] Shop

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "AppDelegate.h"
#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/BeeRecipe.h"
#include "Data/BeeTreasure.h"
#include "Data/BeeTreasureData.h"
#include "Data/DiaUseDataManager.h"
#include "Data/ShopDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Parts/BaseBeeSprite.h"
#include "Parts/DiaUseMenuItem.h"
#include "Parts/GiftDialogSprite.h"
#include "Parts/MoneyDialogSprite.h"
#include "Parts/PrSprite.h"
#include "Parts/RecipeMenuItem.h"
#include "PlatformStandIn.h"
#include "SceneQuery.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameRecipeLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYGameShopLayer.h"
#include "Scenes/HNYNewLayer.h"
#include "Scenes/HNYTopDialogLayer.h"
#include "Scenes/HNYTutorialLayer.h"
#include "Utils/ScrollSprite.h"
#include "Utils/Utils.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Director.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Scene.h"

namespace desktop {
namespace {

/// Seconds a panel or dialog is given to open or close before the next touch.
constexpr double SETTLE_SECONDS = 0.3;
/// Seconds a finger rests on a list before lifting, so a drag ends without a flick.
constexpr double HOLD_SECONDS = 0.2;
/// Seconds a list is given to come to rest after a drag.
constexpr double LIST_REST_SECONDS = 1.0;
/// A drag: at least this many points a frame, in at most DRAG_MOVES frames (a quick drag;
/// the finger rests before lifting, so the list does not fly on).
constexpr float DRAG_STEP = 48.f;
constexpr float DRAG_MOVES = 3.f;
constexpr int SCROLL_ATTEMPTS = 4;
/// Touches this close to the promotion buzzkin open the advertisement wall instead.
constexpr float PROMOTION_REACH = 36.f;
constexpr const char* START_BUTTON = "zav_btn_start_u.png";

HNYGameManager* manager() {
    return HNYGameManager::sharedInstance();
}

int freeRooms() {
    return manager()->getCommonEt()->getRoom() -
           static_cast<int>(BeeDataManager::sharedInstance()->getCreateList().size());
}

/// What the recipe panel enables a card for: an open recipe whose honey and items are there.
bool canPayRecipe(BeeDataEntity* bee) {
    if (!bee || bee->getState() == BEE_DATA_STATE_LOCKED || !bee->getRecipe()) return false;
    BeeRecipe* recipe = bee->getRecipe();
    if (!manager()->getMoneyEt()->canUseMoney(recipe->getHoney())) return false;
    BeeTreasure* need = recipe->getTreasure();
    if (!need) return true;
    TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(
        static_cast<unsigned int>(need->getId()));
    return item && item->getCount() >= static_cast<unsigned int>(need->getCount());
}

/// The daily gift or a new-species card: each takes every touch until it is closed.
bool isModalShown(HNYGameScene* game) {
    HNYTopDialogLayer* present = game->getPresentLayer();
    GiftDialogSprite* gift = present ? present->getGiftDialog() : nullptr;
    HNYNewLayer* card = game->getNewBeeLayer();
    return (gift && isShownOnScreen(gift)) || (card && isShownOnScreen(card));
}

bool canMakeAny() {
    for (const auto& entry : BeeDataManager::sharedInstance()->getList())
        if (canPayRecipe(static_cast<BeeDataEntity*>(entry.get()))) return true;
    return false;
}

/// Whether the species' trips can bring an item the player has never found.
bool bringsNewItem(BeeDataEntity* bee) {
    for (const auto& treasure : bee->getTreasureList()) {
        TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(
            static_cast<unsigned int>(treasure->getId()));
        if (item && item->getState() == TREASURE_DATA_STATE_NONE) return true;
    }
    return false;
}

/// Honey kept back from upgrades: enough to fill every room with the cheapest open recipe, so
/// that a purchase never leaves a nest that cannot be filled again.
int honeyReserve() {
    int cheapest = 0;
    for (const auto& entry : BeeDataManager::sharedInstance()->getList()) {
        auto* bee = static_cast<BeeDataEntity*>(entry.get());
        BeeRecipe* recipe = bee->getRecipe();
        if (bee->getState() == BEE_DATA_STATE_LOCKED || !recipe || recipe->getTreasure()) continue;
        if (cheapest == 0 || recipe->getHoney() < cheapest) cheapest = recipe->getHoney();
    }
    return cheapest * manager()->getCommonEt()->getRoom();
}

/// Whether a honey-shop entry can be paid and still leave the reserve.
bool leavesReserve(unsigned int id) {
    ShopDataEntity* entry = ShopDataManager::sharedInstance()->getDataAtId(id);
    return entry &&
           static_cast<long long>(manager()->getMoneyEt()->getUsableMoney()) - entry->getHoney() >=
               honeyReserve();
}

/// No buzzkin out and none can be made: only diamonds (a honey pack) can restart the nest.
bool isStuck() {
    return BeeDataManager::sharedInstance()->getCreateList().empty() && !canMakeAny();
}

pollen::MenuItem* infoButton(HNYGameScene* game, int tag) {
    HNYGameInfoLayer* info = game->getInfoLayer();
    pollen::Node* menu = info ? info->getChildByTag(HNYGameInfoLayer::TAG_MENU) : nullptr;
    return menu ? dynamic_cast<pollen::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

bool isUsable(pollen::MenuItem* item) {
    return item && item->isEnabled() && isShownOnScreen(item);
}

pollen::MenuItem* cardWithTag(pollen::Array* cards, int tag) {
    if (!cards) return nullptr;
    for (pollen::Ref* ref : *cards) {
        auto* card = dynamic_cast<pollen::MenuItem*>(ref);
        if (card && card->getTag() == tag) return card;
    }
    return nullptr;
}

/// Whether the node's centre lies inside the list's view.
bool isInView(ScrollSprite* list, pollen::Node* node) {
    float x = 0, y = 0;
    if (!list || !nodeWorldCentre(node, x, y)) return false;
    const pollen::Vec2 local = list->convertToNodeSpace(pollen::Vec2(x, y));
    const pollen::Size& view = list->getViewSize();
    return local.x >= 0.f && local.x <= view.width && local.y >= 0.f && local.y <= view.height;
}

bool isBoostRunning(const TimeEntityArray& boosts) {
    return !boosts.empty() && boosts.front()->isRunning(pollen::Clock::nowSeconds());
}

/// An upgrade that is open and not at its top but costs more honey than there is.
bool isUpgradeWaitingForHoney() {
    const int usable = manager()->getMoneyEt()->getUsableMoney();
    for (unsigned int id : {SHOP_ID_ROOM, SHOP_ID_NEST, SHOP_ID_GROUND}) {
        ShopDataEntity* entry = ShopDataManager::sharedInstance()->getDataAtId(id);
        if (entry && entry->getEnable() && !entry->getLock() &&
            entry->getHoney() > static_cast<unsigned int>(std::max(usable, 0)))
            return true;
    }
    return false;
}

/// The first secret recipe that the level has opened and whose species is still locked.
DiaUseDataEntity* openSecretRecipe() {
    for (unsigned int id : {DIA_USE_ID_RECIPE_14, DIA_USE_ID_RECIPE_25, DIA_USE_ID_RECIPE_34}) {
        DiaUseDataEntity* entry = DiaUseDataManager::sharedInstance()->getDataAtId(id);
        BeeDataEntity* species =
            BeeDataManager::sharedInstance()->getDataAtId(DiaUseMenuItem::recipeSpeciesForId(id));
        if (entry && !entry->getLock() && species && species->getState() == BEE_DATA_STATE_LOCKED)
            return entry;
    }
    return nullptr;
}

}  // namespace

PlayerBot::PlayerBot(pollen::HeadlessHost& host, PlatformStandIn* platform)
    : m_host(host), m_platform(platform), m_idleFrameSeconds(pollen::HeadlessHost::FRAME_SECONDS) {}

// [SECTION] Turns

void PlayerBot::launch() {
    m_host.launch(std::make_unique<AppDelegate>());
    // The first scene starts on the first frame, as on the phone.
    m_host.runFrame();
}

bool PlayerBot::isInGame() const {
    HNYGameScene* game = HNYGameScene::sharedInstance();
    return game && pollen::Director::getInstance()->getRunningScene() == game &&
           game->getGameState() == GAME_STATE_PLAY;
}

double PlayerBot::now() const {
    const pollen::TimeValue t = m_host.clock().now();
    return static_cast<double>(t.seconds) + t.microseconds * 1e-6;
}

void PlayerBot::idle(double seconds) {
    if (seconds <= 0) return;
    // A wait shorter than a frame is one frame of its own length.
    m_host.runFor(seconds, std::min(seconds, m_idleFrameSeconds));
}

void PlayerBot::play(double seconds) {
    if (!m_host.isLaunched()) launch();
    const double end = now() + seconds;
    while (now() < end) {
        const double start = now();
        turn();
        // Nobody reads them here; a long run would keep them all.
        m_host.audio().clearCalls();
        if (m_platform) m_platform->takeCalls();
        const double spent = now() - start;
        if (spent < TURN_SECONDS) idle(std::min(TURN_SECONDS - spent, end - now()));
        m_secondsSinceShop += std::max(spent, TURN_SECONDS);
    }
}

long long PlayerBot::startSession() {
    if (!m_host.isLaunched()) launch();
    // The buzzkins' catch-up ticks, and the daily gift if the day is new.
    idle(TURN_SECONDS);
    visitShopSoon();
    if (!isInGame()) return 0;
    HNYGameScene* game = HNYGameScene::sharedInstance();
    for (int i = 0; i < 4 && closeOverlays(game); ++i) {
    }
    return collectReturned(game);
}

void PlayerBot::turn() {
    if (!isInGame()) {
        pressStart();
        return;
    }
    HNYGameScene* game = HNYGameScene::sharedInstance();
    if (closeOverlays(game)) return;
    // A collection can bring up a new-species card; it is closed at the next turn.
    collectReturned(game);
    if (isModalShown(game)) return;
    tapGrowing(game);
    if (isModalShown(game)) return;
    if ((m_secondsSinceShop >= SHOP_INTERVAL_SECONDS || isStuck()) && visitShop(game))
        m_secondsSinceShop = 0;
    makeBuzzkins(game);
}

// [SECTION] Touches

void PlayerBot::tapAt(float x, float y) {
    m_host.touchDown(x, y);
    m_host.touchUp(x, y);
}

bool PlayerBot::tapNode(pollen::Node* node) {
    float x = 0, y = 0;
    if (!node || !isShownOnScreen(node) || !nodeWorldCentre(node, x, y)) return false;
    tapAt(x, y);
    return true;
}

bool PlayerBot::sweep(const std::vector<pollen::Vec2>& points) {
    if (points.empty()) return false;
    m_host.touchDown(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) m_host.touchMove(points[i].x, points[i].y);
    m_host.touchUp(points.back().x, points.back().y);
    return true;
}

bool PlayerBot::scrollIntoView(ScrollSprite* list, pollen::Node* node) {
    if (!list) return false;
    const pollen::Size& view = list->getViewSize();
    for (int attempt = 0; attempt < SCROLL_ATTEMPTS; ++attempt) {
        if (isInView(list, node)) return true;
        float x = 0, y = 0;
        if (!nodeWorldCentre(node, x, y)) return false;
        const pollen::Vec2 local = list->convertToNodeSpace(pollen::Vec2(x, y));
        // Content below the view is dragged up from the view's bottom, and the other way round.
        const float wanted = view.height * 0.5f - local.y;
        const float distance = std::fabs(wanted);
        const float direction = wanted > 0.f ? 1.f : -1.f;
        const pollen::Vec2 from = list->convertToWorldSpace(pollen::Vec2(
            view.width * 0.5f, direction > 0.f ? view.height * 0.1f : view.height * 0.9f));
        m_host.touchDown(from.x, from.y);
        const float step = std::max(DRAG_STEP, distance / DRAG_MOVES);
        for (float moved = 0.f; moved < distance;) {
            moved = std::min(distance, moved + step);
            m_host.touchMove(from.x, from.y + direction * moved);
        }
        idle(HOLD_SECONDS);
        m_host.touchUp(from.x, from.y + direction * distance);
        idle(LIST_REST_SECONDS);
    }
    return isInView(list, node);
}

// [SECTION] Title, dialogs and cards

bool PlayerBot::pressStart() {
    pollen::Scene* scene = pollen::Director::getInstance()->getRunningScene();
    if (!scene || scene == HNYGameScene::sharedInstance()) return false;
    for (pollen::Node* node : visibleNodesInDrawingOrder(scene))
        if (showsFrame(node, START_BUTTON)) return tapNode(node);
    return false;
}

bool PlayerBot::closeOverlays(HNYGameScene* game) {
    if (HNYTopDialogLayer* present = game->getPresentLayer()) {
        GiftDialogSprite* gift = present->getGiftDialog();
        if (gift && isShownOnScreen(gift) && !gift->getIsClosing()) {
            pollen::Node* picture = gift->getDialogSprite();
            pollen::Node* menu =
                picture ? picture->getChildByTag(GiftDialogSprite::TAG_OK_MENU) : nullptr;
            if (tapNode(menu ? menu->getChildByTag(GiftDialogSprite::TAG_OK_BUTTON) : nullptr)) {
                ++m_tally.giftsTaken;
                idle(SETTLE_SECONDS);
                return true;
            }
        }
    }
    if (HNYNewLayer* card = game->getNewBeeLayer(); card && isShownOnScreen(card)) {
        if (tapNode(card->getButton(HNYNewLayer::TAG_CLOSE))) {
            idle(SETTLE_SECONDS);
            return true;
        }
    }
    if (HNYGameRecipeLayer* recipe = game->getRecipeLayer(); recipe && isShownOnScreen(recipe)) {
        makeInOpenPanel(game);
        closePanel(recipe);
        return true;
    }
    if (HNYGameShopLayer* shop = game->getShopLayer(); shop && isShownOnScreen(shop)) {
        closePanel(shop);
        return true;
    }
    return false;
}

bool PlayerBot::closePanel(TabFrameLayer* panel) {
    if (!panel || !isUsable(panel->getCloseItem()) || !tapNode(panel->getCloseItem())) return false;
    idle(SETTLE_SECONDS);
    return true;
}

// [SECTION] Buzzkins

long long PlayerBot::collectReturned(HNYGameScene* game) {
    HNYGameMainLayer* field = game->getMainLayer();
    if (!field) return 0;
    std::vector<pollen::Vec2> points;
    for (const auto& bee : field->getBees()) {
        const int state = bee->getState();
        if (state == BEE_STATE_COLLECTED_IN || state == BEE_STATE_COLLECTED)
            points.push_back(bee->convertToWorldSpaceAR(pollen::Vec2(0.f, 0.f)));
    }
    // Row by row, left to right: the waiting spots as a finger would pass them.
    std::sort(points.begin(), points.end(), [](const pollen::Vec2& a, const pollen::Vec2& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    // The balance, not the total earned: the total stops at the cap long before the balance.
    HNYMoneyInfoEntity* honey = manager()->getMoneyEt();
    const long long before = honey->getMoney();
    sweep(points);
    return honey->getMoney() - before;
}

void PlayerBot::tapGrowing(HNYGameScene* game) {
    HNYGameMainLayer* field = game->getMainLayer();
    if (!field) return;
    const pollen::Size screen = Utils::getScreenSize();
    const PrSprite* promotion = field->getPrSprite();
    int taps = 0;
    const auto& bees = field->getBees();
    if (bees.size() > GROWING_TAPS_UP_TO_BUZZKINS) return;
    for (size_t n = 0; n < bees.size() && taps < GROWING_TAPS_PER_TURN; ++n) {
        const size_t i = (m_nextGrowingTap + n) % bees.size();
        BaseBeeSprite* bee = bees[i].get();
        const int state = bee->getState();
        if (state < BEE_STATE_GROW_BABY || state > BEE_STATE_COLLECTING_OUT) continue;
        const pollen::Vec2 p = bee->convertToWorldSpaceAR(pollen::Vec2(0.f, 0.f));
        if (!bee->isVisible() || p.x < 0.f || p.x > screen.width || p.y < 0.f ||
            p.y > screen.height)
            continue;
        if (promotion && p.distance(promotion->getPosition()) < PROMOTION_REACH) continue;
        m_nextGrowingTap = i + 1;
        tapAt(p.x, p.y);
        ++taps;
        // A tap may have collected a buzzkin waiting beside this one.
        if (bees.empty() || isModalShown(game)) break;
    }
}

void PlayerBot::makeBuzzkins(HNYGameScene* game) {
    const int rooms = manager()->getCommonEt()->getRoom();
    if (freeRooms() < std::max(1, rooms / ROOMS_PER_REFILL_DIVISOR) || !canMakeAny()) return;
    pollen::MenuItem* make = infoButton(game, HNYGameInfoLayer::TAG_BTN_MAKE);
    if (!isUsable(make) || !tapNode(make)) return;
    idle(SETTLE_SECONDS);
    makeInOpenPanel(game);
    closePanel(game->getRecipeLayer());
}

void PlayerBot::makeInOpenPanel(HNYGameScene* game) {
    HNYGameRecipeLayer* panel = game->getRecipeLayer();
    if (!panel || !isShownOnScreen(panel)) return;
    // Once the tutorial (which asks for three single taps) is over, bulk mode fills every free
    // room with one tap, as a player with a large nest does.
    HNYTutorialLayer* tutorial = game->getTutorialLayer();
    if (!manager()->getCommonEt()->getIsBulk() && !(tutorial && tutorial->isVisible()) &&
        tapNode(panel->getBulkItem()))
        idle(SETTLE_SECONDS);
    const auto& raising = BeeDataManager::sharedInstance()->getCreateList();
    for (int i = 0; i < HNYGameMainLayer::ROOM_COUNT && freeRooms() > 0; ++i) {
        RecipeMenuItem* card = chooseRecipe(panel, i > 0);
        if (!card || !scrollIntoView(panel->getScrollSprite(), card)) return;
        const size_t before = raising.size();
        tapNode(card);
        if (raising.size() <= before) return;
        m_tally.buzzkinsMade += static_cast<int>(raising.size() - before);
    }
}

RecipeMenuItem* PlayerBot::chooseRecipe(HNYGameRecipeLayer* panel, bool preferInView) {
    // A player after the whole book: a species not found yet first, then one that brings an
    // item not found yet, then the dearest (the cards run from the highest species down),
    // which brings back the most experience. Rooms left over after the first choice are
    // filled from the cards in sight when one of them will do.
    struct Choice {
        RecipeMenuItem* card = nullptr;
        int rank = -1;
    };
    Choice anywhere, inView;
    ScrollSprite* list = panel->getScrollSprite();
    for (pollen::Ref* ref : *panel->getRecipeItems()) {
        auto* card = dynamic_cast<RecipeMenuItem*>(ref);
        if (!card || !card->isVisible() || !card->isEnabled()) continue;
        BeeDataEntity* bee = BeeDataManager::sharedInstance()->getDataAtId(
            static_cast<unsigned int>(card->getTag() - HNYGameRecipeLayer::CARD_TAG_BASE));
        if (!bee) continue;
        const int rank =
            (bee->getState() == BEE_DATA_STATE_RELEASED ? 2 : 0) + (bringsNewItem(bee) ? 1 : 0);
        if (rank > anywhere.rank) anywhere = Choice{card, rank};
        if (rank > inView.rank && isInView(list, card)) inView = Choice{card, rank};
    }
    return preferInView && inView.card ? inView.card : anywhere.card;
}

// [SECTION] Shop

bool PlayerBot::visitShop(HNYGameScene* game) {
    pollen::MenuItem* button = infoButton(game, HNYGameInfoLayer::TAG_BTN_SHOP);
    if (!isUsable(button) || !tapNode(button)) return false;
    idle(SETTLE_SECONDS);
    HNYGameShopLayer* shop = game->getShopLayer();
    if (!shop || !isShownOnScreen(shop)) return true;
    buyUpgrades(game);
    const int packs = m_tally.honeyPacks;
    spendDiamonds(game);
    if (m_tally.honeyPacks != packs) buyUpgrades(game);
    closePanel(shop);
    return true;
}

void PlayerBot::buyUpgrades(HNYGameScene* game) {
    // Rooms first (each one holds another buzzkin), then the nest (it allows more rooms),
    // then the flower field (more honey a trip): each as soon as it is open and paid for.
    // Each leaves the honey to fill the nest again.
    auto buy = [&](unsigned int id) {
        return leavesReserve(id) && buyCard(game, SHOP_TYPE_SHOP, id);
    };
    for (int guard = 0; guard < HNYGameMainLayer::ROOM_COUNT; ++guard) {
        if (buy(SHOP_ID_ROOM))
            ++m_tally.rooms;
        else if (buy(SHOP_ID_NEST))
            ++m_tally.nestLevels;
        else if (buy(SHOP_ID_GROUND))
            ++m_tally.flowerFieldLevels;
        else
            break;
    }
    // Honey into diamonds only for a secret recipe it is saving for, and only while no upgrade
    // waits for that honey.
    for (int guard = 0; guard < 100; ++guard) {
        DiaUseDataEntity* recipe = openSecretRecipe();
        if (!recipe ||
            manager()->getDiamondEt()->getUsableMoney() >= static_cast<int>(recipe->getDiamond()))
            break;
        if (isUpgradeWaitingForHoney() || !buy(SHOP_ID_DIAMOND)) break;
        ++m_tally.diamondsForHoney;
    }
}

void PlayerBot::spendDiamonds(HNYGameScene* game) {
    if (isStuck()) {
        if (buyCard(game, SHOP_TYPE_DIA_USE, DIA_USE_ID_HONEY_500)) ++m_tally.honeyPacks;
        return;
    }
    // A secret recipe opens a species no level releases; while one waits for diamonds, they
    // are kept for it.
    for (int guard = 0; guard < 3; ++guard) {
        DiaUseDataEntity* recipe = openSecretRecipe();
        if (!recipe) break;
        if (!buyCard(game, SHOP_TYPE_DIA_USE, recipe->getId())) return;
        ++m_tally.secretRecipes;
    }
    HNYCommonInfoEntity* common = manager()->getCommonEt();
    if (!isBoostRunning(common->getTimeItemArr()) &&
        buyCard(game, SHOP_TYPE_DIA_USE, DIA_USE_ID_ITEM))
        ++m_tally.itemBoosts;
    if (isUpgradeWaitingForHoney() && buyCard(game, SHOP_TYPE_DIA_USE, DIA_USE_ID_HONEY_500))
        ++m_tally.honeyPacks;
}

bool PlayerBot::buyCard(HNYGameScene* game, int tab, unsigned int entryId) {
    HNYGameShopLayer* shop = game->getShopLayer();
    if (!shop || !isShownOnScreen(shop)) return false;
    if (shop->getType() != tab) {
        if (!tapNode(cardWithTag(shop->getTabItems(), tab))) return false;
        idle(SETTLE_SECONDS);
        if (shop->getType() != tab) return false;
    }
    const bool honeyTab = tab == SHOP_TYPE_SHOP;
    pollen::MenuItem* card =
        cardWithTag(honeyTab ? shop->getShopItemList() : shop->getDiaUseItemList(),
                    static_cast<int>(entryId) + HNYGameShopLayer::CARD_TAG_BASE);
    if (!isUsable(card)) return false;
    if (!scrollIntoView(honeyTab ? shop->getScrollSprite() : shop->getDiaUseSprite(), card))
        return false;
    tapNode(card);
    idle(SETTLE_SECONDS);
    MoneyDialogSprite* dialog = shop->getMoneyDialog();
    pollen::Node* buttons = dialog ? dialog->getButtonMenu() : nullptr;
    if (!buttons || !isShownOnScreen(buttons)) return false;
    const int honeyBefore = manager()->getMoneyEt()->getMoney();
    const int diamondsBefore = manager()->getDiamondEt()->getMoney();
    tapNode(buttons->getChildByTag(MoneyDialogSprite::TAG_YES));
    idle(SETTLE_SECONDS);
    return manager()->getMoneyEt()->getMoney() != honeyBefore ||
           manager()->getDiamondEt()->getMoney() != diamondsBefore;
}

}  // namespace desktop
