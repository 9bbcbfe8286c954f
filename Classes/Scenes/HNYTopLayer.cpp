/*
 * Builds the title screen in init and answers its buttons. Two fixed menus, a sound overlay and a
 * balloon are placed around the screen centre, while the social menu is filled only with networks
 * the phone reports as enabled. Entering and leaving the screen switches the banner on and off.
 * Starting a game or opening the how-to replaces the scene and sets a shared flag that blocks a
 * second scene change; the other buttons act in place. Sound and how-to choices live in the common
 * record of the game manager.
 */
#include "Scenes/HNYTopLayer.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Common/SoundIds.h"
#include "Scenes/HNYHowtoScene.h"
#include "Scenes/HNYTopScene.h"
#include "Utils/Utils.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/LabelBMFont.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"
#include "core/TransitionScene.h"

namespace {

constexpr uint8_t SNS_COMMENT_OPACITY = 204;

// The position is relative to the menu the item is later put in, not to the screen.
pollen::MenuItemSprite* makeButton(const char* normal, const char* selected,
                                   const pollen::Vec2& anchor, const pollen::Vec2& position,
                                   HNYTopLayer* target, pollen::SEL_MenuHandler handler) {
    auto* item = pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(normal),
                                                pollen::Sprite::createWithSpriteFrameName(selected),
                                                target, handler);
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    return item;
}

struct SnsButton {
    int type;
    const char* normal;
    const char* selected;
};

constexpr SnsButton SNS_BUTTONS[] = {
    {OsUtils::SNS_TYPE_TWITTER, "zav_icon_tw_u.png", "zav_icon_tw_d.png"},
    {OsUtils::SNS_TYPE_FACEBOOK, "zav_icon_fb_u.png", "zav_icon_fb_d.png"},
    {OsUtils::SNS_TYPE_LINE, "zav_icon_line_u.png", "zav_icon_line_d.png"},
};

void playClick() {
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CLICK);
}

}  // namespace

HNYTopLayer* HNYTopLayer::create() {
    return pollen::createWithInit<HNYTopLayer>();
}

bool HNYTopLayer::init() {
    if (!HNYBaseLayer::init()) return false;
    m_isLeaving = false;
    m_centerPos = Utils::getCenterPos();
    HNYGameManager* manager = HNYGameManager::sharedInstance();

    auto* background = pollen::Sprite::create("top_bg.png");
    background->setPosition(m_centerPos);
    addChild(background, 0, TAG_BACKGROUND);

    auto* rank = makeButton("zav_btn_rank_and_u.png", "zav_btn_rank_and_d.png", {0.5f, 0.f},
                            {0.f, 62.f}, this, POLLEN_MENU_SELECTOR(HNYTopLayer::onRankTapped));
    rank->setTag(TAG_RANK_BUTTON);
    auto* start = makeButton("zav_btn_start_u.png", "zav_btn_start_d.png", {0.5f, 0.f},
                             {0.f, 114.f}, this, POLLEN_MENU_SELECTOR(HNYTopLayer::onGameTapped));
    start->setTag(TAG_START_BUTTON);
    auto* mainMenu = pollen::Menu::create(rank, start);
    // Item offsets add to this: the start button's bottom edge sits at -240 + 114 = -126 from the
    // centre, the ranking button's at -178.
    mainMenu->setPosition(m_centerPos + pollen::Vec2(0.f, -240.f));
    addChild(mainMenu, 0, TAG_MAIN_MENU);

    auto* sound = makeButton("zav_icon_sound_u.png", "zav_icon_sound_d.png", {0.f, 0.f},
                             {10.f, 0.f}, this, POLLEN_MENU_SELECTOR(HNYTopLayer::onSoundTapped));
    sound->setTag(TAG_SOUND_BUTTON);
    auto* howto = makeButton("zav_icon_howto_u.png", "zav_icon_howto_d.png", {0.f, 0.f},
                             {60.f, 0.f}, this, POLLEN_MENU_SELECTOR(HNYTopLayer::onHowtoTapped));
    howto->setTag(TAG_HOWTO_BUTTON);
    auto* iconMenu = pollen::Menu::create(sound, howto);
    iconMenu->setPosition(m_centerPos + pollen::Vec2(-150.f, -60.f));
    addChild(iconMenu, 0, TAG_ICON_MENU);

    auto* soundStatus = pollen::Sprite::create();
    soundStatus->setAnchorPoint(sound->getAnchorPoint());
    // The overlay is a child of the layer, not of the menu, so the menu's and the item's positions
    // are added: (-150 + 10, -60) from the centre. Sharing the button's anchor makes both start at
    // the same corner.
    soundStatus->setPosition(iconMenu->getPosition() + sound->getPosition());
    addChild(soundStatus, 0, TAG_SOUND_STATUS);
    // The overlay sprite is created without an image and gets its first frame here, from the
    // stored setting.
    updateSoundStatus(manager->getCommonEt()->isSound);

    auto* snsMenu = pollen::Menu::create();
    snsMenu->setPosition(m_centerPos + pollen::Vec2(150.f, -60.f));
    addChild(snsMenu, 0, TAG_SNS_MENU);
    // Counts the social buttons really created; it spaces them out and later decides whether the
    // balloon has anything to point at.
    int made = 0;
    addSnsButtons(snsMenu, made);

    auto* comment = pollen::Sprite::createWithSpriteFrameName("game_sns_comment.png");
    comment->setAnchorPoint({1.f, 0.5f});
    comment->setPosition(snsMenu->getPosition() + pollen::Vec2(2.f, 56.f));
    comment->setOpacity(SNS_COMMENT_OPACITY);
    // Decided once, while the layer is built; the balloon needs at least one social button as well
    // as an open gift for today.
    comment->setVisible(made > 0 && manager->getCommonEt()->isDailySnsPresent());
    // The four moves of 3 points cancel out, so the balloon doesn't drift however often the loop
    // runs. One round takes 0.8 seconds of bobbing and 8 seconds of rest.
    comment->runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        {pollen::MoveBy::create(0.2f, {0.f, -3.f}), pollen::MoveBy::create(0.2f, {0.f, 3.f}),
         pollen::MoveBy::create(0.2f, {0.f, -3.f}), pollen::MoveBy::create(0.2f, {0.f, 3.f}),
         pollen::DelayTime::create(8.f)})));
    addChild(comment, TAG_SNS_COMMENT, TAG_SNS_COMMENT);

    auto* version = pollen::LabelBMFont::create(VERSION, "fnt_version.fnt");
    version->setScale(manager->getScale());
    version->setAnchorPoint({1.f, 1.f});
    version->setPosition(m_centerPos + pollen::Vec2(140.f, 76.f));
    addChild(version, 0, TAG_VERSION);
    return true;
}

void HNYTopLayer::addSnsButtons(pollen::Menu* menu, int& made) {
    OsUtils* os = OsUtils::sharedUtils();
    for (const SnsButton& b : SNS_BUTTONS) {
        // A network that is not enabled is skipped without raising the count, so the row has no
        // gap. With only the second and third enabled, they stand at x = -10 and x = -60, growing
        // leftwards from the menu's position.
        if (!os->snsEnable(b.type)) continue;
        auto* item = makeButton(b.normal, b.selected, {1.f, 0.f},
                                {-10.f - 50.f * static_cast<float>(made), 0.f}, this,
                                POLLEN_MENU_SELECTOR(HNYTopLayer::onSnsTapped));
        // The tag carries the network number, which onSnsTapped reads back to know where to post.
        item->setTag(b.type);
        menu->addChild(item);
        ++made;
    }
}

void HNYTopLayer::onEnter() {
    HNYBaseLayer::onEnter();
    OsUtils* os = OsUtils::sharedUtils();
    os->showMyBanner();
    os->hideAdsIcon(ADS_ICON_NONE);
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    // The request is cleared as soon as it is served, so coming back to this screen shows no
    // further interstitial until the flag is set again.
    if (common->getIsAdsInterstitial()) {
        os->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
        common->setIsAdsInterstitial(false);
    }
}

void HNYTopLayer::onExit() {
    // Pairs with showMyBanner in onEnter, so the banner doesn't stay over the next scene.
    OsUtils::sharedUtils()->hideMyBanner();
    HNYBaseLayer::onExit();
}

void HNYTopLayer::updateSoundStatus(bool isSound) {
    auto* status = static_cast<pollen::Sprite*>(getChildByTag(TAG_SOUND_STATUS));
    if (!status) return;
    status->setSpriteFrame(isSound ? "zav_icon_sound_on.png" : "zav_icon_sound_off.png");
}

// --- Buttons -----------------------------------------------------------------------------

void HNYTopLayer::onGameTapped(pollen::Ref* sender) {
    // While the transition runs this layer can still receive taps; the flag keeps a second tap
    // from replacing the scene again. onHowtoTapped shares it, so the two buttons also block each
    // other.
    if (m_isLeaving) return;
    playClick();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    pollen::Scene* next = nullptr;
    if (common->isExplain) {
        next = HNYTopScene::createGameScene();
    } else {
        // The first start of the game always passes through the how-to screen.
        common->isExplain = true;
        // Tells the how-to screen that it was opened on the way into the game; onHowtoTapped sets
        // the same flag to false. It is set before the scene is created, so it already holds when
        // that scene is built.
        common->isHowtoBeforeGame = true;
        next = HNYHowtoScene::create();
    }
    if (next) pollen::Director::getInstance()->replaceScene(manager->getTransition(next));
    m_isLeaving = true;
}

void HNYTopLayer::onHowtoTapped(pollen::Ref* sender) {
    if (m_isLeaving) return;
    playClick();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->getCommonEt()->isHowtoBeforeGame = false;
    pollen::Director::getInstance()->replaceScene(manager->getTransition(HNYHowtoScene::create()));
    m_isLeaving = true;
}

void HNYTopLayer::onRankTapped(pollen::Ref* sender) {
    playClick();
    HNYGameManager::sharedInstance()->showRankView();
}

void HNYTopLayer::onSoundTapped(pollen::Ref* sender) {
    // The click comes first, so it is heard when sound goes off and not when it comes on.
    playClick();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    common->isSound = !common->isSound;
    // Saved right after the switch, so the choice outlasts this screen; the overlay is then
    // redrawn from the same value.
    manager->saveAllData();
    updateSoundStatus(common->isSound);
}

void HNYTopLayer::onSnsTapped(pollen::Ref* sender) {
    // Hidden before the screenshot so the balloon is not in the picture.
    if (pollen::Node* comment = getChildByTag(TAG_SNS_COMMENT)) comment->setVisible(false);
    OsUtils* os = OsUtils::sharedUtils();
    // saveScreenShot returns a path relative to the writable folder, so the folder is put in front
    // to form the full path for the post.
    const std::string imagePath =
        pollen::FileUtils::getInstance()->getWritablePath() + os->saveScreenShot();
    auto* item = dynamic_cast<pollen::Node*>(sender);
    const int type = item ? item->getTag() : 0;
    // Tags outside the range of known networks post nothing and make no click.
    if (type < OsUtils::SNS_TYPE_TWITTER || type > OsUtils::SNS_TYPE_LINE) return;
    playClick();
    // Passed to getSnsComment as false for Twitter and true for the other networks.
    const bool withRate = type != OsUtils::SNS_TYPE_TWITTER;
    os->postSns(type, HNYGameManager::sharedInstance()->getSnsComment(withRate, "おすすめアプリ！"),
                imagePath);
}
