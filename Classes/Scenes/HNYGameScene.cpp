#include "Scenes/HNYGameScene.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Data/BeeCollection.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "core/Layer.h"
#include "core/Log.h"

namespace {
HNYGameScene* s_sharedInstance = nullptr;

constexpr int kTutorialLastStep = 7;
constexpr int kEffectMsg = 16;
}  // namespace

HNYGameScene* HNYGameScene::sharedInstance() {
    return s_sharedInstance;
}

HNYGameScene* HNYGameScene::createSharedInstance() {
    clearSharedInstance();
    HNYGameScene* scene = create();
    if (!scene) return nullptr;
    scene->retain();
    s_sharedInstance = scene;
    return scene;
}

void HNYGameScene::clearSharedInstance() {
    HNYGameScene* old = s_sharedInstance;
    s_sharedInstance = nullptr;
    if (old) old->release();
}

HNYGameScene* HNYGameScene::create() {
    return pollen::createWithInit<HNYGameScene>();
}

bool HNYGameScene::init() {
    if (!pollen::Scene::init()) return false;
    m_gameState = GAME_STATE_NONE;
    m_isStarted = false;

    HNYGameMainLayer* main = HNYGameMainLayer::create();
    if (!main) return false;
    addChild(main, TAG_MAIN_LAYER, TAG_MAIN_LAYER);

    if (HNYGameInfoLayer* info = HNYGameInfoLayer::create()) {
        addChild(info, TAG_INFO_LAYER, TAG_INFO_LAYER);
    } else {
        pollen::log("HNYGameScene: no information bar");
    }

    if (HNYGameBgLayer* bg = HNYGameBgLayer::create()) {
        addChild(bg, TAG_BG_LAYER, TAG_BG_LAYER);
        return true;
    }

    // Buzzkins still need a field to fly in: a bare full-screen layer with the bee area at its
    // origin, so positions in it are screen positions as in the nest bee area.
    pollen::log("HNYGameScene: no background; the field bee area stands alone");
    pollen::Layer* bg = pollen::Layer::create();
    pollen::Node* beeArea = pollen::Node::create();
    bg->addChild(beeArea, TAG_BG_BEE_AREA, TAG_BG_BEE_AREA);
    addChild(bg, TAG_BG_LAYER, TAG_BG_LAYER);
    return true;
}

void HNYGameScene::onEnter() {
    pollen::Scene::onEnter();
    // Touches that begin before play starts are ignored by the home field.
    scheduleOnce(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onStart), 0.2f);
}

void HNYGameScene::onExit() {
    unschedule(POLLEN_SCHEDULE_SELECTOR(HNYGameScene::onStart));
    pollen::Scene::onExit();
}

void HNYGameScene::onStart(float /*dt*/) {
    if (HNYGameMainLayer* main = getMainLayer()) main->startGame();
    m_isStarted = true;
    m_gameState = GAME_STATE_PLAY;
}

HNYGameMainLayer* HNYGameScene::getMainLayer() const {
    return dynamic_cast<HNYGameMainLayer*>(getChildByTag(TAG_MAIN_LAYER));
}

pollen::Node* HNYGameScene::getBgLayer() const {
    return getChildByTag(TAG_BG_LAYER);
}

HNYGameInfoLayer* HNYGameScene::getInfoLayer() const {
    return dynamic_cast<HNYGameInfoLayer*>(getChildByTag(TAG_INFO_LAYER));
}

pollen::Node* HNYGameScene::getBgBeeAreaSpr() const {
    pollen::Node* bg = getBgLayer();
    if (auto* layer = dynamic_cast<HNYGameBgLayer*>(bg)) return layer->getBeeAreaSpr();
    return bg ? bg->getChildByTag(TAG_BG_BEE_AREA) : nullptr;
}

// [SECTION] Tutorial

void HNYGameScene::startTutorial(int type) {
    m_tutorialType = type;
    m_tutorialStep = 0;
    nextTutorial(type, 1);
}

void HNYGameScene::nextTutorial(int type, int step) {
    if (type != m_tutorialType || type == TUTORIAL_TYPE_NONE) return;
    // Requests that come early, late or twice are ignored: the tutorial waits for its event.
    if (type == TUTORIAL_TYPE_FIRST && step != m_tutorialStep + 1) return;
    pollen::log("HNYGameScene: tutorial %d step %d", type, step);
    if (step > kTutorialLastStep) endTutorial(type);
    ++m_tutorialStep;
    HNYSoundManager::sharedInstance()->playEff(kEffectMsg);
}

void HNYGameScene::endTutorial(int type) {
    pollen::log("HNYGameScene: tutorial %d ends", type);
}

// [SECTION] Information bar

void HNYGameScene::updateInfoLevel() {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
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
    m_lastBeeCollection = collection;
    if (HNYGameInfoLayer* info = getInfoLayer()) info->showBeeCollection(collection);
}
