/*
 * Builds the stage the game is played on and passes requests between its layers. init creates the
 * layers once, and later calls find them again by tag, so a layer that could not be made turns up
 * as null and its part of the work is skipped. onEnter starts the timers, and onStart opens play
 * shortly after; onExit stops what onEnter started. The tutorial is a counter that moves one step
 * at a time through nextTutorial, pushed on by outside events or by a timer. onGotoTop saves, asks
 * for the title scene and gives up the shared reference.
 */
#include "Scenes/HNYGameScene.h"

#include <iterator>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/NotificationNames.h"
#include "Common/OsUtils.h"
#include "Common/SoundIds.h"
#include "Data/BeeCollection.h"
#include "Data/BeeDataEntity.h"
#include "Data/TreasureDataEntity.h"
#include "Parts/CommentSprite.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameBookDetailBeeLayer.h"
#include "Scenes/HNYGameBookDetailItemLayer.h"
#include "Scenes/HNYGameBookLayer.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameRecipeLayer.h"
#include "Scenes/HNYGameShopLayer.h"
#include "Scenes/HNYMsgLayer.h"
#include "Scenes/HNYNewLayer.h"
#include "Scenes/HNYStatusLayer.h"
#include "Scenes/HNYTopDialogLayer.h"
#include "Scenes/HNYTopScene.h"
#include "Scenes/HNYTutorialLayer.h"
#include "Utils/Utils.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/TextureCache.h"
#include "core/TransitionScene.h"

// [SECTION] Shared instance
// [SECTION] Creation and stage
// [SECTION] Layers
// [SECTION] Panels
// [SECTION] Play, sky and leaving
// [SECTION] Tutorial
// [SECTION] Information bar

namespace {

// Holds one reference of its own: createSharedInstance retains the scene and clearSharedInstance
// releases it, so the two must stay paired.
HNYGameScene* s_sharedInstance = nullptr;

// Callers test the result for null and go on without the player record when there is none.
HNYCommonInfoEntity* commonEt() {
    return HNYGameManager::sharedInstance()->getCommonEt();
}

// Null both when no child has the tag and when the child is of another class, so one test covers
// the two cases.
template <typename T>
T* childAs(const pollen::Node* parent, int tag) {
    return dynamic_cast<T*>(parent->getChildByTag(tag));
}

/// Adds a layer at its tag; one that could not be made is logged and left out.
template <typename T>
T* addLayer(pollen::Node* parent, T* layer, int tag, const char* what) {
    if (!layer) {
        pollen::log("HNYGameScene: no %s", what);
        return nullptr;
    }
    // The tag doubles as the z-order, so the order of the addLayer calls does not decide what is
    // drawn on top; the tag numbers do.
    parent->addChild(layer, tag, tag);
    return layer;
}

}  // namespace

// [SECTION] Shared instance

HNYGameScene* HNYGameScene::sharedInstance() {
    return s_sharedInstance;
}

HNYGameScene* HNYGameScene::createSharedInstance() {
    // The old scene goes before the new one is built. While create runs, sharedInstance()
    // therefore returns null, and layers under construction cannot reach the scene that way. If
    // create fails, no shared scene is left.
    clearSharedInstance();
    HNYGameScene* scene = create();
    if (!scene) return nullptr;
    scene->retain();
    s_sharedInstance = scene;
    return scene;
}

void HNYGameScene::clearSharedInstance() {
    // The pointer is emptied before the release, because the release may destroy the scene, and
    // code run by its destruction must not find a dying object through sharedInstance().
    HNYGameScene* old = s_sharedInstance;
    s_sharedInstance = nullptr;
    if (old) old->release();
}

HNYGameScene* HNYGameScene::create() {
    return pollen::createWithInit<HNYGameScene>();
}

// [SECTION] Creation and stage

HNYGameScene::~HNYGameScene() {
    // A scene destroyed without leaving the stage must not stay an observer.
    if (m_isObserving) pollen::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Fails when the base scene or the home field cannot be made. The other layers are optional, and a
// missing player record just means that no tutorial is offered.
bool HNYGameScene::init() {
    if (!pollen::Scene::init()) return false;
    pollen::TextureCache::getInstance()->preloadImages({std::begin(PICTURES), std::end(PICTURES)});
    m_gameState = GAME_STATE_NONE;
    m_isLeaving = false;
    m_isStarted = false;

    HNYGameMainLayer* main = HNYGameMainLayer::create();
    if (!main) return false;
    addChild(main, TAG_MAIN_LAYER, TAG_MAIN_LAYER);
    addLayers();

    updateLayer(GAME_STATE_NONE);
    // Called directly once so that the sky fits the hour from the start, without waiting for the
    // timer set up on the next line.
    updateSky();
    // Started here and not in onEnter, so onExit does not unschedule it along with the save
    // timers.
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onUpdateSky), SKY_INTERVAL);

    // Offered once per player record, even when the game is closed before the tutorial ends.
    HNYCommonInfoEntity* common = commonEt();
    // The layers must exist by now: startTutorial makes the overlay visible, while addLayers hides
    // it after creating it.
    if (common && common->getTutorialType() < TUTORIAL_TYPE_FIRST) {
        startTutorial(TUTORIAL_TYPE_FIRST);
        common->setTutorialType(TUTORIAL_TYPE_FIRST);
        common->saveData(true);
    }
    return true;
}

// Missing layers do not stop the rest from being built. The background is the one that gets a
// replacement, since bees out in the field need a parent node.
void HNYGameScene::addLayers() {
    addLayer(this, HNYGameInfoLayer::create(), TAG_INFO_LAYER, "information bar");

    if (!addLayer(this, HNYGameBgLayer::create(), TAG_BG_LAYER, "background")) {
        // Buzzkins still need a field to fly in: a bare full-screen layer with the bee area at
        // its origin, so positions in it are screen positions as in the nest bee area.
        pollen::Layer* bg = pollen::Layer::create();
        // Carries the tag that getBgBeeAreaSpr looks for when the background is not an
        // HNYGameBgLayer.
        bg->addChild(pollen::Node::create(), TAG_BG_BEE_AREA, TAG_BG_BEE_AREA);
        addChild(bg, TAG_BG_LAYER, TAG_BG_LAYER);
    }

    // Panels and detail views wait hidden until they are asked for.
    if (HNYGameShopLayer* shop =
            addLayer(this, HNYGameShopLayer::create(), TAG_SHOP_LAYER, "shop panel")) {
        shop->hide();
    }
    if (HNYGameRecipeLayer* recipe =
            addLayer(this, HNYGameRecipeLayer::create(), TAG_RECIPE_LAYER, "recipe panel")) {
        recipe->hide();
    }
    if (HNYGameBookLayer* book =
            addLayer(this, HNYGameBookLayer::create(), TAG_BOOK_LAYER, "book panel")) {
        book->hide();
    }
    if (HNYStatusLayer* status =
            addLayer(this, HNYStatusLayer::create(), TAG_STATUS_LAYER, "status panel")) {
        status->hide();
    }
    if (HNYGameBookDetailBeeLayer* bee = addLayer(this, HNYGameBookDetailBeeLayer::create(),
                                                  TAG_BOOK_DETAIL_BEE_LAYER, "species detail")) {
        bee->hide();
    }
    if (HNYGameBookDetailItemLayer* item = addLayer(this, HNYGameBookDetailItemLayer::create(),
                                                    TAG_BOOK_DETAIL_ITEM_LAYER, "item detail")) {
        item->hide();
    }

    if (HNYTutorialLayer* tutorial =
            addLayer(this, HNYTutorialLayer::create(), TAG_TUTORIAL_LAYER, "tutorial overlay")) {
        tutorial->setVisible(false);
    }
    // Checks the daily gift as it is made.
    addLayer(this, HNYTopDialogLayer::create(), TAG_PRESENT_LAYER, "gift dialog layer");
    addLayer(this, HNYNewLayer::create(), TAG_NEW_BEE_LAYER, "new-species card");
    addLayer(this, HNYMsgLayer::create(), TAG_MSG_LAYER, "message layer");
}

// Can run more than once for the same scene, which is why the observer is guarded by a flag and
// why onStart tells a first start from a later one.
void HNYGameScene::onEnter() {
    pollen::Scene::onEnter();
    OsUtils::sharedUtils()->showAdsIcon(ADS_ICON_HOME);
    if (!m_isObserving) {
        pollen::NotificationCenter::getInstance()->addObserver(
            this, POLLEN_CALLFUNCO_SELECTOR(HNYGameScene::onForeGround),
            NOTIFICATION_ENTER_FOREGROUND, nullptr);
        m_isObserving = true;
    }
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onSaveAllData), SAVE_INTERVAL);
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onSavePlaySec), PLAY_SEC_INTERVAL);
    // Touches that begin before play starts are ignored by the home field.
    scheduleOnce(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onStart), START_DELAY);
}

// Mirrors onEnter. Unscheduling onStart matters when the scene leaves within the 0.2 s delay: play
// would otherwise begin in a scene that is off the stage.
void HNYGameScene::onExit() {
    if (m_isObserving) {
        pollen::NotificationCenter::getInstance()->removeObserver(this,
                                                                  NOTIFICATION_ENTER_FOREGROUND);
        m_isObserving = false;
    }
    unschedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onSaveAllData));
    unschedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onSavePlaySec));
    unschedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onStart));
    OsUtils::sharedUtils()->hideAdsIcon(ADS_ICON_NONE);
    pollen::Scene::onExit();
}

// The app may have been away for hours, so the sky is worked out anew here and does not wait for
// the next tick of its timer.
void HNYGameScene::onForeGround(pollen::Ref* /*object*/) {
    updateSky();
    if (HNYTopDialogLayer* present = getPresentLayer()) present->checkPresent();
}

// Runs after each entry, not just the first: the home field is started every time, but the music
// is restarted only while m_isStarted is still false.
void HNYGameScene::onStart(float /*dt*/) {
    if (HNYGameMainLayer* main = getMainLayer()) main->startGame();
    if (!m_isStarted) {
        HNYSoundManager* sound = HNYSoundManager::sharedInstance();
        sound->stopBgm();
        sound->playBgm(SOUND_MUSIC_GAME);
    }
    m_isStarted = true;
    m_gameState = GAME_STATE_PLAY;
}

void HNYGameScene::onSaveAllData(float /*dt*/) {
    HNYGameManager::sharedInstance()->saveAllData();
}

void HNYGameScene::onSavePlaySec(float /*dt*/) {
    if (HNYCommonInfoEntity* common = commonEt()) common->saveDataForPlaySec(true);
}

void HNYGameScene::onUpdateSky(float /*dt*/) {
    updateSky();
}

// [SECTION] Layers

pollen::Node* HNYGameScene::getBgLayer() const {
    return getChildByTag(TAG_BG_LAYER);
}

HNYGameMainLayer* HNYGameScene::getMainLayer() const {
    // Looked up by tag on every call and not cached, so the child list stays the one record of
    // which layers exist. The getters below work the same way.
    return childAs<HNYGameMainLayer>(this, TAG_MAIN_LAYER);
}

HNYGameInfoLayer* HNYGameScene::getInfoLayer() const {
    return childAs<HNYGameInfoLayer>(this, TAG_INFO_LAYER);
}

HNYGameShopLayer* HNYGameScene::getShopLayer() const {
    return childAs<HNYGameShopLayer>(this, TAG_SHOP_LAYER);
}

HNYGameRecipeLayer* HNYGameScene::getRecipeLayer() const {
    return childAs<HNYGameRecipeLayer>(this, TAG_RECIPE_LAYER);
}

HNYGameBookLayer* HNYGameScene::getBookLayer() const {
    return childAs<HNYGameBookLayer>(this, TAG_BOOK_LAYER);
}

HNYStatusLayer* HNYGameScene::getStatusLayer() const {
    return childAs<HNYStatusLayer>(this, TAG_STATUS_LAYER);
}

HNYGameBookDetailBeeLayer* HNYGameScene::getBookDetailBeeLayer() const {
    return childAs<HNYGameBookDetailBeeLayer>(this, TAG_BOOK_DETAIL_BEE_LAYER);
}

HNYGameBookDetailItemLayer* HNYGameScene::getBookDetailItemLayer() const {
    return childAs<HNYGameBookDetailItemLayer>(this, TAG_BOOK_DETAIL_ITEM_LAYER);
}

HNYNewLayer* HNYGameScene::getNewBeeLayer() const {
    return childAs<HNYNewLayer>(this, TAG_NEW_BEE_LAYER);
}

HNYMsgLayer* HNYGameScene::getMsgLayer() const {
    return childAs<HNYMsgLayer>(this, TAG_MSG_LAYER);
}

HNYTutorialLayer* HNYGameScene::getTutorialLayer() const {
    return childAs<HNYTutorialLayer>(this, TAG_TUTORIAL_LAYER);
}

HNYTopDialogLayer* HNYGameScene::getPresentLayer() const {
    return childAs<HNYTopDialogLayer>(this, TAG_PRESENT_LAYER);
}

pollen::Node* HNYGameScene::getBgBeeAreaSpr() const {
    pollen::Node* bg = getBgLayer();
    if (auto* layer = dynamic_cast<HNYGameBgLayer*>(bg)) return layer->getBeeAreaSpr();
    return bg ? bg->getChildByTag(TAG_BG_BEE_AREA) : nullptr;
}

// [SECTION] Panels
// A panel the scene could not build leaves its operations with a log line and no effect, so
// that nothing half happens (a hidden information bar with no panel to close, say).

void HNYGameScene::showShop() {
    HNYGameShopLayer* shop = getShopLayer();
    if (!shop) {
        pollen::log("HNYGameScene: no shop panel to show");
        return;
    }
    // Stored with the next save: the mark is only a hint.
    HNYCommonInfoEntity* common = commonEt();
    // The mark is cleared before the bar is asked to refresh, and the panel opens last. showRecipe
    // and showBook keep the same order.
    if (common && common->getIsMenuShopNew()) common->setIsMenuShopNew(false);
    updateInfoShopNew(true);
    shop->show();
}

void HNYGameScene::hideShop() {
    // Reached from the shop's close button through HNYGameShopLayer::onCloseClick. The shop leaves
    // the status plate and the advertisement icon alone when it opens, so there is nothing to
    // restore here.
    HNYGameShopLayer* shop = getShopLayer();
    if (!shop) {
        pollen::log("HNYGameScene: no shop panel to hide");
        return;
    }
    shop->hide();
}

void HNYGameScene::showRecipe() {
    HNYGameRecipeLayer* recipe = getRecipeLayer();
    if (!recipe) {
        pollen::log("HNYGameScene: no recipe panel to show");
        return;
    }
    HNYCommonInfoEntity* common = commonEt();
    if (common && common->getIsMenuRecipeNew()) {
        common->setIsMenuRecipeNew(false);
        // Saved at once, unlike the shop's mark in showShop, which waits for the next save.
        common->saveData(true);
    }
    updateInfoRecipeNew(true);
    recipe->show();
}

void HNYGameScene::hideRecipe() {
    HNYGameRecipeLayer* recipe = getRecipeLayer();
    if (!recipe) {
        pollen::log("HNYGameScene: no recipe panel to hide");
        return;
    }
    recipe->hide();
}

void HNYGameScene::showBook() {
    HNYGameBookLayer* book = getBookLayer();
    if (!book) {
        pollen::log("HNYGameScene: no book panel to show");
        return;
    }
    HNYCommonInfoEntity* common = commonEt();
    if (common && common->getIsMenuBookNew()) {
        common->setIsMenuBookNew(false);
        common->saveData(true);
    }
    updateInfoBookNew(true);
    book->show();
    // The book covers the screen: no status plate, and the panel's advertisement icon.
    setInfoVisible(false);
    OsUtils* bridge = OsUtils::sharedUtils();
    // The home icon is taken down before the panel's is put up; hideBook swaps them back in the
    // same order.
    bridge->hideAdsIcon(ADS_ICON_NONE);
    bridge->showAdsIcon(ADS_ICON_PANEL);
}

// Undoes showBook: the home icon and the status plate return, then the panel goes. The early
// return keeps the icon and plate as they are when there is no book to close.
void HNYGameScene::hideBook() {
    HNYGameBookLayer* book = getBookLayer();
    if (!book) {
        pollen::log("HNYGameScene: no book panel to hide");
        return;
    }
    OsUtils* bridge = OsUtils::sharedUtils();
    bridge->hideAdsIcon(ADS_ICON_NONE);
    bridge->showAdsIcon(ADS_ICON_HOME);
    setInfoVisible(true);
    book->hide();
}

void HNYGameScene::showStatus() {
    HNYStatusLayer* status = getStatusLayer();
    if (!status) {
        pollen::log("HNYGameScene: no status panel to show");
        return;
    }
    // Filled before it is shown, so the panel does not open with the figures of its last visit.
    status->updateData();
    status->show();
    setInfoVisible(false);
    OsUtils* bridge = OsUtils::sharedUtils();
    bridge->hideAdsIcon(ADS_ICON_NONE);
    bridge->showAdsIcon(ADS_ICON_PANEL);
}

// Counterpart of showStatus, with the same icon and plate steps as hideBook.
void HNYGameScene::hideStatus() {
    HNYStatusLayer* status = getStatusLayer();
    if (!status) {
        pollen::log("HNYGameScene: no status panel to hide");
        return;
    }
    OsUtils* bridge = OsUtils::sharedUtils();
    bridge->hideAdsIcon(ADS_ICON_NONE);
    bridge->showAdsIcon(ADS_ICON_HOME);
    setInfoVisible(true);
    status->hide();
}

// A null species is handled like a missing view: a log line and no change. The detail has a higher
// tag than the book, so it opens on top while the book stays open beneath, and hideBookDetail
// returns to it.
void HNYGameScene::showBookDetail(BeeDataEntity* bee) {
    HNYGameBookDetailBeeLayer* detail = getBookDetailBeeLayer();
    if (!detail || !bee) {
        pollen::log("HNYGameScene: no species detail to show");
        return;
    }
    detail->updateData(bee);
    detail->show();
}

void HNYGameScene::hideBookDetail() {
    HNYGameBookDetailBeeLayer* detail = getBookDetailBeeLayer();
    if (!detail) {
        pollen::log("HNYGameScene: no species detail to hide");
        return;
    }
    // The entry just seen has lost its new mark.
    if (HNYGameBookLayer* book = getBookLayer()) book->updateList();
    detail->hide();
}

void HNYGameScene::showBookDetailItem(TreasureDataEntity* item) {
    HNYGameBookDetailItemLayer* detail = getBookDetailItemLayer();
    if (!detail || !item) {
        pollen::log("HNYGameScene: no item detail to show");
        return;
    }
    detail->updateData(item);
    detail->show();
}

void HNYGameScene::hideBookDetailItem() {
    HNYGameBookDetailItemLayer* detail = getBookDetailItemLayer();
    if (!detail) {
        pollen::log("HNYGameScene: no item detail to hide");
        return;
    }
    // The book is still open underneath, so its list is refreshed here as it is after a species
    // detail.
    if (HNYGameBookLayer* book = getBookLayer()) book->updateList();
    detail->hide();
}

void HNYGameScene::hideNewBee() {
    if (HNYNewLayer* card = getNewBeeLayer()) card->hide();
}

// [SECTION] Play, sky and leaving

void HNYGameScene::updateLayer(int /*gameState*/) {
    // The state passed in has no influence: the bar is made visible whatever the value.
    if (HNYGameInfoLayer* info = getInfoLayer()) info->setVisible(true);
}

void HNYGameScene::updateSky() {
    // Read once and given to both layers, so background and bar cannot disagree when the hour
    // turns between two calls. The background takes the opacity and the bar takes the fraction.
    const SkyState sky = HNYGameBgLayer::currentSkyState();
    if (auto* bg = dynamic_cast<HNYGameBgLayer*>(getBgLayer()))
        bg->updateSky(sky.type, sky.opacity);
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateSky(sky.type, sky.fraction);
}

void HNYGameScene::onGotoTop() {
    if (m_isLeaving) return;
    // Set first: whatever runs below may ask to leave again.
    m_isLeaving = true;
    // clearSharedInstance at the end drops the shared reference, which may be the last one. This
    // reference keeps the object alive until the method has returned.
    pollen::RefPtr<HNYGameScene> keep(this);

    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // Set before saveAllData below, so that the change is already in the record when everything is
    // saved.
    if (HNYCommonInfoEntity* common = manager->getCommonEt()) common->setIsAdsInterstitial(true);
    OsUtils::sharedUtils()->hideAdsIcon(ADS_ICON_NONE);
    endGame();

    // Saving comes before the ranking and the scene change, so progress is stored whatever happens
    // in the steps after it.
    manager->saveAllData();
    pollen::log("全データを保存しました。(Top)");
    manager->submitRankData();

    if (HNYTopScene* top = HNYTopScene::create()) {
        pollen::Director::getInstance()->replaceScene(manager->getTransition(top));
    } else {
        pollen::log("HNYGameScene: no title scene to go back to");
    }

    stopAllActions();
    // A scene that is not the shared one leaves the shared one alone.
    if (s_sharedInstance == this) clearSharedInstance();
}

void HNYGameScene::endGame() {
    HNYSoundManager::sharedInstance()->stopBgm();
}

void HNYGameScene::setInfoVisible(bool visible) {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->setInfoVisible(visible);
}

// [SECTION] Tutorial

namespace {

// One tutorial bubble; the three values go unchanged to CommentSprite::setString.
struct TutorialStep {
    const char* text;
    int align;
    int body;
};

// Steps 1 to 7; step 8 only ends the tutorial.
const TutorialStep FIRST_TUTORIAL[HNYGameScene::TUTORIAL_LAST_STEP] = {
    {"[レシピ]をタップしよう", COMMENT_ALIGN_CENTER, COMMENT_BODY_POINT},
    {"[コバズキン]を3回タップしよう", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT},
    {"[とじる]をタップしよう", COMMENT_ALIGN_RIGHT, COMMENT_BODY_POINT},
    {"[コバズキン]が帰ってくるまでちょっと待っててね", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT},
    {"帰ってきた[コバズキン]をタップしよう", COMMENT_ALIGN_CENTER, COMMENT_BODY_POINT},
    {"Lvが上がって[新しいレシピ]が増えたよ", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT},
    {"こんな感じで[いろんなバズキン]を見つけていこう", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT},
};

// Steps 6 and 7 have no case of their own and take the default, 32 below the centre.
pollen::Vec2 tutorialPosition(int step) {
    const pollen::Size win = Utils::getScreenSize();
    const pollen::Vec2 c = Utils::getCenterPos();
    switch (step) {
        case 1:
            return pollen::Vec2(c.x, 120.f);
        case 2:
            // Beside the first recipe card and level with its row (on either screen height),
            // clear of the panel's title and bulk switch, which a bubble above the card covered.
            return pollen::Vec2(c.x + 30.f, c.y - 94.f);
        case 3:
            return pollen::Vec2(win.width - 20.f, c.y + 40.f);
        case 4:
            return c;
        case 5:
            // Above the waiting spots, which stand closer together on a short screen.
            return pollen::Vec2(c.x, c.y - (Utils::isScreen4inch() ? 90.f : 46.f));
        default:
            return pollen::Vec2(c.x, c.y - 32.f);
    }
}

}  // namespace

void HNYGameScene::startTutorial(int type) {
    if (type != TUTORIAL_TYPE_FIRST) {
        pollen::log("HNYGameScene: no tutorial of type %d", type);
        return;
    }
    m_tutorialType = type;
    // Reset to 0 so that the request for step 1 passes the check in nextTutorial, which wants
    // exactly the last step plus one.
    m_tutorialStep = 0;
    nextTutorial(type, 1);
    // Shown only after step 1 has set its text and place, so an empty or old bubble does not
    // appear.
    if (HNYTutorialLayer* tutorial = getTutorialLayer()) tutorial->setVisible(true);
}

void HNYGameScene::nextTutorial(int type, int step) {
    // A request for another tutorial than the running one, or one made before any has started,
    // changes nothing.
    if (type != m_tutorialType || type == TUTORIAL_TYPE_NONE) return;
    // Requests that come early, late or twice are ignored: the tutorial waits for its event.
    if (type == TUTORIAL_TYPE_FIRST && step != m_tutorialStep + 1) return;

    // Lifts the limits of the step before, and must come ahead of showTutorialStep, which sets the
    // new ones. Both layers are reset because steps 1, 4 and 5 limit the bar and step 2 limits the
    // recipe panel.
    if (HNYGameInfoLayer* info = getInfoLayer()) info->resetTutorialEnable();
    if (HNYGameRecipeLayer* recipe = getRecipeLayer()) recipe->resetTutorialEnable();
    // Step 8 has no text: it is above TUTORIAL_LAST_STEP (7), so it closes the overlay and never
    // reaches the table.
    if (step > TUTORIAL_LAST_STEP) {
        endTutorial(type);
    } else {
        showTutorialStep(step);
    }
    // Must come before the call for step 5 below: with the counter at 4 that request passes, while
    // at 3 it would be dropped as too early.
    ++m_tutorialStep;
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_MSG);

    // A buzzkin back before this step was shown would never bring the next one, and the
    // step's disabled buttons would stay so for the rest of the game.
    if (type == TUTORIAL_TYPE_FIRST && step == 4 && hasReturnedBee()) nextTutorial(type, 5);
}

bool HNYGameScene::hasReturnedBee() const {
    HNYGameMainLayer* main = getMainLayer();
    if (!main) return false;
    // A bee still arriving counts as well as one already back. Without a home field the answer is
    // no, and the tutorial waits as usual.
    for (const auto& bee : main->getBees()) {
        const int state = bee->getState();
        if (state == BEE_STATE_COLLECTED_IN || state == BEE_STATE_COLLECTED) return true;
    }
    return false;
}

void HNYGameScene::showTutorialStep(int step) {
    if (HNYTutorialLayer* tutorial = getTutorialLayer()) {
        if (CommentSprite* comment = tutorial->getCommentSprite()) {
            // Steps count from 1 and the table from 0: step 1 reads entry 0 and step 7 reads entry
            // 6. nextTutorial lets nothing outside 1 to 7 through to here.
            const TutorialStep& s = FIRST_TUTORIAL[step - 1];
            comment->setString(s.text, s.align, s.body);
            comment->setPosition(tutorialPosition(step));
        }
    }
    HNYGameInfoLayer* info = getInfoLayer();
    // Step 3 falls to the default: only the bubble changes, and no button is limited.
    switch (step) {
        case 1:
        case 4:
        case 5:
            if (info) info->setTutorialEnable(TUTORIAL_TYPE_FIRST, step);
            break;
        case 2:
            if (HNYGameRecipeLayer* recipe = getRecipeLayer()) {
                recipe->setTutorialEnable(TUTORIAL_TYPE_FIRST, step);
            }
            break;
        case 6:
        case 7:
            // These steps wait for no tap. The timer set at step 6 fires after 5 s for step 7 and
            // after 10 s for step 8, which ends the tutorial; the same request made again at step
            // 7 does not add firings.
            setNextInterval(TUTORIAL_NEXT_INTERVAL);
            break;
        default:
            break;
    }
}

void HNYGameScene::endTutorial(int /*type*/) {
    if (HNYTutorialLayer* tutorial = getTutorialLayer()) tutorial->setVisible(false);
}

// Zero or a negative number of seconds is logged and replaced by 1.
void HNYGameScene::setNextInterval(int seconds) {
    if (seconds <= 0) {
        pollen::log("HNYGameScene: tutorial interval %d s, 1 s used", seconds);
        seconds = 1;
    }
    const float interval = static_cast<float>(seconds);
    // Two firings: the first after one interval, then one repeat.
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onSetNextInterval), interval, 1, interval);
}

void HNYGameScene::onSetNextInterval(float /*dt*/) {
    // The step is worked out when the timer fires, not when it was set, so it follows on from
    // wherever the tutorial stands by then.
    nextTutorial(m_tutorialType, m_tutorialStep + 1);
}

// [SECTION] Information bar

void HNYGameScene::updateInfoLevel() {
    HNYCommonInfoEntity* common = commonEt();
    // Without a player record the bar shows level 1.
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateLevel(common ? common->getLevel() : 1);
}

void HNYGameScene::updateInfoNextLevelExpByScale(float scale) {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateNextLevelExpByScale(scale);
}

void HNYGameScene::updateInfoShopNew(bool withSound) {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateShopNew(withSound);
}

void HNYGameScene::updateInfoBookNew(bool withSound) {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateBookNew(withSound);
}

void HNYGameScene::updateInfoRecipeNew(bool withSound) {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateRecipeNew(withSound);
}

void HNYGameScene::updateInfoRooms() {
    if (HNYGameInfoLayer* info = getInfoLayer()) info->updateRooms();
}

void HNYGameScene::showInfoBeeCollection(BeeCollection* collection) {
    if (!collection) return;
    // Kept through a counted reference and stored before the bar is looked up, so
    // getLastBeeCollection works even without a bar. A null collection returns earlier and leaves
    // the last result in place.
    m_lastBeeCollection = collection;
    if (HNYGameInfoLayer* info = getInfoLayer()) info->showBeeCollection(collection);
}
