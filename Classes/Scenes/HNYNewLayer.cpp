/*
 * Builds a hidden card for a newly found species once, then fills it, pops it in and closes it for
 * each discovery. init creates the nodes with number, name, frame and picture still blank; show
 * takes a species id from the message queue, looks the species up and hands it to updateData,
 * which reaches the nodes by tag, then starts popIn. The button menu is disabled from popIn until
 * onPopInEnd runs as the last step of that action. m_isSnsEnable is settled while init adds the
 * posting buttons and later gates the hint bubble, and m_beeName carries the name from updateData
 * to the text that onItemClick posts.
 */
#include "Scenes/HNYNewLayer.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/MsgManager.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYMsgLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/FileUtils.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/SkeletonNode.h"
#include "core/Sprite.h"

namespace {

constexpr const char FONT[] = "fnt_24.fnt";
constexpr uint8_t BACK_ALPHA = 80;
constexpr uint8_t HINT_OPACITY = 204;
// Subtracted from x after each button that is added, so the row runs from right to left.
constexpr float BUTTON_STEP = 34.f;
const pollen::Vec2 FIRST_BUTTON_POS(108.f, 89.5f);
const pollen::Vec2 CLOSE_POS(0.f, -85.f);
const pollen::Vec2 NUMBER_OFFSET(-110.f, 91.f);
// Counted from the number label, not from the screen centre: the name starts at (-110 + 22, 91) =
// (-88, 91) from the centre and moves along when NUMBER_OFFSET changes.
const pollen::Vec2 NAME_OFFSET(22.f, 0.f);
const pollen::Vec2 FRAME_OFFSET(0.f, 4.f);
const pollen::Vec2 HINT_OFFSET(26.f, 11.f);
const pollen::Vec2 ANIMATION_OFFSET(0.f, 150.f);
constexpr const char ANIMATION_NAME[] = "new_bee";
// Tag of the pop-in action, by which popIn and hide find and stop one that is still running.
constexpr int ACTION_POP_IN = 1;
// The backdrop pops with the card: larger than the screen, it covers it at every scale.
constexpr float BACKDROP_OVERSIZE = 1.5f;

}  // namespace

HNYNewLayer* HNYNewLayer::create() {
    return pollen::createWithInit<HNYNewLayer>();
}

bool HNYNewLayer::init() {
    if (!pollen::Layer::init()) return false;
    // Must be false before the buttons are added: addSnsButton only ever turns it on, and the hint
    // below reads the result.
    m_isSnsEnable = false;
    m_beeName.clear();
    const pollen::Vec2 c = Utils::getCenterPos();
    const pollen::Size win = Utils::getScreenSize();
    const float labelScale = HNYGameManager::sharedInstance()->getScale();
    // Scaled about the screen centre for the pop-in.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(pollen::Vec2(0.5f, 0.5f));
    // With the anchor point counted, the position names the middle of the layer, so the centre
    // puts the layer back over the screen. The children are placed around the same c.
    setPosition(c);

    // A dark backdrop that takes every touch and does nothing with it.
    pollen::LayerColor* back =
        pollen::LayerColor::create(pollen::Color4B(0, 0, 0, BACK_ALPHA),
                                   win.width * BACKDROP_OVERSIZE, win.height * BACKDROP_OVERSIZE);
    // Made without a target or selector, so a tap on it calls nothing. At the smallest scale of
    // the pop-in the backdrop still measures 1.5 * 0.8 = 1.2 times the screen.
    pollen::MenuItemSprite* backItem = pollen::MenuItemSprite::create(back, nullptr);
    backItem->setPosition(c);
    pollen::Menu* backMenu = pollen::Menu::create();
    backMenu->setPosition(0.f, 0.f);
    backMenu->setTouchPriority(TOUCH_PRIORITY_BACK);
    backMenu->addChild(backItem, 0, 0);
    addChild(backMenu, 0);

    pollen::Sprite* card = pollen::Sprite::createWithSpriteFrameName("game_new_bee_detail.png");
    card->setPosition(c);
    // Tags double as z-orders here, so a higher tag is drawn further in front: the picture (10)
    // lies over the frame (9), and the animation (12) over both. Renumbering a tag also restacks
    // the card.
    addChild(card, TAG_CARD, TAG_CARD);

    pollen::Menu* menu = pollen::Menu::create();
    menu->setPosition(c);
    // The priority differs from the backdrop's by one (-131 against -130), so that the buttons are
    // offered a touch before the backdrop takes it.
    menu->setTouchPriority(TOUCH_PRIORITY_BUTTONS);
    pollen::MenuItemSprite* close = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_u.png"),
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_d.png"), this,
        POLLEN_MENU_SELECTOR(HNYNewLayer::onCloseClick));
    close->setPosition(CLOSE_POS);
    menu->addChild(close, 0, TAG_CLOSE);
    // Shared by the three calls below: each one that adds a button moves x on for the next. Their
    // order is therefore the order on the card, from the right.
    float x = FIRST_BUTTON_POS.x;
    addSnsButton(menu, TAG_SNS_TWITTER, OsUtils::SNS_TYPE_TWITTER, "game_sns_tw_u.png",
                 "game_sns_tw_d.png", x);
    addSnsButton(menu, TAG_SNS_FACEBOOK, OsUtils::SNS_TYPE_FACEBOOK, "game_sns_fb_u.png",
                 "game_sns_fb_d.png", x);
    addSnsButton(menu, TAG_SNS_LINE, OsUtils::SNS_TYPE_LINE, "game_sns_line_u.png",
                 "game_sns_line_d.png", x);
    addChild(menu, TAG_MENU, TAG_MENU);

    BitmapFontLabel* number = BitmapFontLabel::create("", FONT);
    number->setColor(pollen::Color3B(255, 255, 255));
    number->setScale(1.5f * labelScale);
    number->setAnchorPoint(pollen::Vec2(0.5f, 0.5f));
    number->setPosition(c + NUMBER_OFFSET);
    addChild(number, TAG_NUMBER, TAG_NUMBER);

    BitmapFontLabel* name = BitmapFontLabel::create("", FONT);
    name->setScale(1.2f * labelScale);
    // Anchored at its left edge, so that a long name grows to the right, away from the number.
    name->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    name->setPosition(number->getPosition() + NAME_OFFSET);
    addChild(name, TAG_NAME, TAG_NAME);

    pollen::Sprite* frame = pollen::Sprite::create();
    frame->setPosition(c + FRAME_OFFSET);
    addChild(frame, TAG_FRAME, TAG_FRAME);

    pollen::Sprite* picture = pollen::Sprite::create();
    picture->setPosition(c);
    addChild(picture, TAG_PICTURE, TAG_PICTURE);

    pollen::Sprite* hint = pollen::Sprite::createWithSpriteFrameName("game_sns_comment.png");
    hint->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    hint->setPosition(c + FIRST_BUTTON_POS + HINT_OFFSET);
    hint->setOpacity(HINT_OPACITY);
    // Read after the addSnsButton calls, which set the flag. With no network on offer the bubble
    // would point at an empty corner.
    hint->setVisible(m_isSnsEnable);
    // The four moves add up to zero (-3 + 3 - 3 + 3), so the bubble doesn't drift over time. One
    // round takes 4 * 0.2 + 8 = 8.8 seconds.
    hint->runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        pollen::MoveBy::create(0.2f, pollen::Vec2(0.f, -3.f)),
        pollen::MoveBy::create(0.2f, pollen::Vec2(0.f, 3.f)),
        pollen::MoveBy::create(0.2f, pollen::Vec2(0.f, -3.f)),
        pollen::MoveBy::create(0.2f, pollen::Vec2(0.f, 3.f)), pollen::DelayTime::create(8.f))));
    addChild(hint, TAG_HINT, TAG_HINT);

    pollen::SkeletonNode* animation =
        pollen::SkeletonNode::createWithFile("game_levelup.json", "game_levelup.atlas", 1.f);
    animation->setScale(0.5f);
    animation->setPosition(c + ANIMATION_OFFSET);
    animation->setSkin(ANIMATION_NAME);
    animation->setAnimation(0, ANIMATION_NAME, true);
    animation->setTimeScale(0.8f);
    addChild(animation, TAG_ANIMATION, TAG_ANIMATION);

    setVisible(false);
    return true;
}

void HNYNewLayer::addSnsButton(pollen::Menu* menu, int tag, int snsType, const char* normal,
                               const char* selected, float& x) {
    // An unavailable network returns before x is changed, so it leaves no gap. With Twitter and
    // LINE but no Facebook, the buttons stand at x = 108 and 74.
    if (!OsUtils::sharedUtils()->snsEnable(snsType)) return;
    pollen::MenuItemSprite* button =
        pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(normal),
                                       pollen::Sprite::createWithSpriteFrameName(selected), this,
                                       POLLEN_MENU_SELECTOR(HNYNewLayer::onItemClick));
    button->setPosition(x, FIRST_BUTTON_POS.y);
    // The tag is what getButton searches for and what onItemClick turns back into a network.
    menu->addChild(button, 0, tag);
    x -= BUTTON_STEP;
    m_isSnsEnable = true;
}

pollen::Menu* HNYNewLayer::getMenu() const {
    return dynamic_cast<pollen::Menu*>(getChildByTag(TAG_MENU));
}

pollen::MenuItemSprite* HNYNewLayer::getButton(int tag) const {
    pollen::Menu* menu = getMenu();
    // Null when the network was unavailable and its button was never added, so callers have to
    // check.
    return menu ? dynamic_cast<pollen::MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
}

void HNYNewLayer::show() {
    const int id = MsgManager::sharedInstance()->getNextNewBeeId();
    // An id of zero or less means that there is nothing to present; the card then stays as it was,
    // with no sound.
    if (id <= 0) return;
    BeeDataEntity* bee = BeeDataManager::sharedInstance()->getDataAtId(id);
    if (!bee) {
        pollen::log("HNYNewLayer: no species with id %d to present", id);
        return;
    }
    // Filled before it becomes visible, so that the species shown last time doesn't appear first.
    updateData(bee);
    setVisible(true);
    popIn();
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_LEVEL_UP);
}

void HNYNewLayer::hide() {
    stopActionByTag(ACTION_POP_IN);
    // Stopping the action midway leaves the scale wherever it was, so it is put back to full size.
    // The menu may stay disabled here; the next popIn disables it anyway and its end enables it.
    setScale(1.f);
    setVisible(false);
}

void HNYNewLayer::popIn() {
    // A second call while the card is still popping in must not leave two actions scaling it, or
    // let the earlier one enable the menu too soon.
    stopActionByTag(ACTION_POP_IN);
    if (pollen::Menu* menu = getMenu()) menu->setEnabled(false);
    setScale(POP_START_SCALE);
    // The scale goes from 0.8 to 1 with a slight overshoot in 0.15 seconds, then 0.5 seconds pass,
    // so the menu is enabled about 0.65 seconds after the start. Only the button menu waits; the
    // backdrop menu stays enabled throughout and keeps taking touches.
    pollen::Action* pop = pollen::Sequence::create(
        pollen::EaseBackOut::create(pollen::ScaleTo::create(POP_SECONDS, 1.f)),
        pollen::DelayTime::create(TAP_DELAY_SECONDS),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(HNYNewLayer::onPopInEnd)));
    pop->setTag(ACTION_POP_IN);
    runAction(pop);
}

void HNYNewLayer::onPopInEnd() {
    if (pollen::Menu* menu = getMenu()) menu->setEnabled(true);
}

bool HNYNewLayer::getIsTakingTaps() const {
    pollen::Menu* menu = getMenu();
    return menu && menu->isEnabled();
}

void HNYNewLayer::updateData(BeeDataEntity* bee) {
    if (!bee) {
        pollen::log("HNYNewLayer: no species to show");
        return;
    }
    // Kept for onItemClick, which puts it into the posted text.
    m_beeName = bee->getName();
    if (auto* number = dynamic_cast<BitmapFontLabel*>(getChildByTag(TAG_NUMBER))) {
        number->setString(pollen::stringFormat("%02d", bee->getId()));
    }
    if (auto* name = dynamic_cast<BitmapFontLabel*>(getChildByTag(TAG_NAME))) {
        name->setString(m_beeName);
    }
    if (auto* frame = dynamic_cast<pollen::Sprite*>(getChildByTag(TAG_FRAME))) {
        // The frame depends on the rarity while the picture depends on the id: id 7 with rarity 3
        // gives game_book_detail_frame_03.png and game_buzzkin_07.png. A sprite frame must exist
        // for each pair of digits that the data can produce.
        frame->setSpriteFrame(
            pollen::stringFormat("game_book_detail_frame_%02d.png", bee->getRare()));
    }
    if (auto* picture = dynamic_cast<pollen::Sprite*>(getChildByTag(TAG_PICTURE))) {
        picture->setSpriteFrame(pollen::stringFormat("game_buzzkin_%02d.png", bee->getId()));
    }
    if (pollen::Node* hint = getChildByTag(TAG_HINT)) {
        HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
        // Needs a button to point at, loaded common data and a gift still open today. Evaluated
        // each time the card is filled, since the gift can be used up between two discoveries.
        hint->setVisible(m_isSnsEnable && common && common->isDailySnsPresent());
    }
}

void HNYNewLayer::onItemClick(pollen::Ref* sender) {
    if (!HNYGameScene::sharedInstance()) return;
    auto* button = dynamic_cast<pollen::Node*>(sender);
    if (!button) return;
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->saveAllData();
    // Hidden before the screenshot is requested below. It stays hidden until updateData runs for
    // the next card.
    if (pollen::Node* hint = getChildByTag(TAG_HINT)) hint->setVisible(false);

    OsUtils* bridge = OsUtils::sharedUtils();
    const std::string imagePath =
        pollen::FileUtils::getInstance()->getWritablePath() + bridge->saveScreenShot();
    const std::string text = pollen::stringFormat("%sを見つけたよ！", m_beeName.c_str());

    int snsType = 0;
    // Passed on to getSnsComment: false for Twitter, true for Facebook and LINE.
    bool withRate = false;
    switch (button->getTag()) {
        case TAG_SNS_TWITTER:
            snsType = OsUtils::SNS_TYPE_TWITTER;
            break;
        case TAG_SNS_FACEBOOK:
            snsType = OsUtils::SNS_TYPE_FACEBOOK;
            withRate = true;
            break;
        case TAG_SNS_LINE:
            snsType = OsUtils::SNS_TYPE_LINE;
            withRate = true;
            break;
        default:
            return;
    }
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_OPEN);
    bridge->postSns(snsType, manager->getSnsComment(withRate, text), imagePath);
}

void HNYNewLayer::onCloseClick(pollen::Ref* sender) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    auto* button = dynamic_cast<pollen::Node*>(sender);
    // Only the item tagged TAG_CLOSE may close the card, and only while a game scene exists to do
    // it.
    if (!scene || !button || button->getTag() != TAG_CLOSE) return;
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_CLOSE);
    // The card has to be gone before showMsg is called, because showMsg doesn't start its loop
    // while a new-species card is open.
    scene->hideNewBee();
    // The announcements queued behind the card go on.
    if (HNYMsgLayer* messages = scene->getMsgLayer()) messages->showMsg();
}
