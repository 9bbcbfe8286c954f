/*
 * Builds the how-to picture with a menu of two buttons, of which init leaves one visible. The
 * choice comes from isHowtoBeforeGame in the game manager's common entity, which init reads and
 * clears, so the flag must be set before the layer is created. A tap plays the click sound,
 * replaces the running scene through the manager's transition and sets m_isLeaving, after which
 * further taps do nothing.
 */
#include "Scenes/HNYHowtoLayer.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Scenes/HNYTopScene.h"
#include "Utils/Utils.h"
#include "core/Director.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"
#include "core/TransitionScene.h"

namespace {

pollen::MenuItemSprite* makeButton(const char* normal, const char* selected, HNYHowtoLayer* target,
                                   pollen::SEL_MenuHandler handler) {
    auto* item = pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(normal),
                                                pollen::Sprite::createWithSpriteFrameName(selected),
                                                target, handler);
    item->setAnchorPoint({0.5f, 1.f});
    // Both buttons take the same place, since only one is shown. With the menu at -240 from the
    // centre, the anchored edge lands at 106 - 240 = -134.
    item->setPosition(0.f, 106.f);
    return item;
}

void changeScene(pollen::Scene* next) {
    if (!next) return;
    pollen::Director::getInstance()->replaceScene(
        HNYGameManager::sharedInstance()->getTransition(next));
}

}  // namespace

HNYHowtoLayer* HNYHowtoLayer::create() {
    return pollen::createWithInit<HNYHowtoLayer>();
}

bool HNYHowtoLayer::init() {
    if (!HNYBaseLayer::init()) return false;
    m_isLeaving = false;
    m_centerPos = Utils::getCenterPos();

    auto* background = pollen::Sprite::create("howto_bg.png");
    background->setPosition(m_centerPos);
    addChild(background, 0, TAG_BACKGROUND);

    auto* start = makeButton("zav_btn_start_u.png", "zav_btn_start_d.png", this,
                             POLLEN_MENU_SELECTOR(HNYHowtoLayer::onStartTapped));
    start->setTag(TAG_START_BUTTON);
    auto* top = makeButton("zav_btn_top_u.png", "zav_btn_top_d.png", this,
                           POLLEN_MENU_SELECTOR(HNYHowtoLayer::onTopTapped));
    top->setTag(TAG_TOP_BUTTON);
    auto* menu = pollen::Menu::create(start, top);
    menu->setPosition(m_centerPos + pollen::Vec2(0.f, -240.f));
    addChild(menu, 0, TAG_MENU);

    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (common->isHowtoBeforeGame) {
        top->setVisible(false);
        // Clearing the flag makes it count for one opening: the next layer shows the top button
        // unless it is set again.
        common->isHowtoBeforeGame = false;
    } else {
        start->setVisible(false);
    }
    return true;
}

void HNYHowtoLayer::onStartTapped(pollen::Ref* sender) {
    // The layer can still be on stage during the transition, where a second tap would start
    // another scene change.
    if (m_isLeaving) return;
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CLICK);
    changeScene(HNYTopScene::createGameScene());
    m_isLeaving = true;
}

void HNYHowtoLayer::onTopTapped(pollen::Ref* sender) {
    if (m_isLeaving) return;
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CLICK);
    changeScene(HNYTopScene::create());
    m_isLeaving = true;
}
