/*
 * Builds a tree of tagged children in init and afterwards, apart from the collection results, only
 * changes their text, colour, scale, place or visibility, finding each by its tag. The update
 * methods read the current values from the shared player records, so the same methods serve the
 * first fill and later refreshes. The honey and diamond labels also follow notifications, observed
 * between onEnter and onExit. The boost column is driven by a tick that stops itself when no boost
 * is left. Button taps are passed on to the game scene, which may be absent.
 */
#include "Scenes/HNYGameInfoLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Data/BeeCollection.h"
#include "Data/BeeDataManager.h"
#include "Parts/ResultSprite.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/ActionInterval.h"
#include "core/Clock.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/NotificationCenter.h"
#include "core/Sprite.h"

// [SECTION] Layout

namespace {

constexpr const char FONT[] = "fnt_24.fnt";
constexpr const char TIME_FONT[] = "fnt_24_b_stroke.fnt";
constexpr float BUTTON_Y = 50.f;
// The boost timers stand in a column in the top right corner, beside the status plate: from
// nest level 5 the nest's top row reaches up to the plate, and a row under it would cover the
// rooms and run off the right edge.
constexpr float TIME_COLUMN_X = 240.f;
constexpr float TIME_TOP_DROP = 10.f;
// With the drop of 10, a screen 480 points high gets its rows at y 470, 454 and 438.
constexpr float TIME_ROW_STEP = 16.f;
const pollen::Vec2 POT_POS(34.f, 107.f);
const pollen::Vec2 RESULT_OFFSET(15.f, 20.f);
// Measured from the left end of the hours label and not from its text width, so the seconds keep
// their place however wide the digits beside them are.
const pollen::Vec2 SECONDS_OFFSET(36.f, -1.5f);

// setTutorialEnable walks this list; a button missing from it would be neither locked nor released
// by the tutorial.
const int ALL_BUTTONS[] = {HNYGameInfoLayer::TAG_BTN_HOME, HNYGameInfoLayer::TAG_BTN_SHOP,
                           HNYGameInfoLayer::TAG_BTN_MAKE, HNYGameInfoLayer::TAG_BTN_BOOK,
                           HNYGameInfoLayer::TAG_BTN_HELP};

// Asked only while labels are being built; nothing here rescales them afterwards.
float labelScale() {
    return HNYGameManager::sharedInstance()->getScale();
}

// May be null. Callers then use defaults such as level 1, 0 rooms and hidden marks, or skip their
// update.
HNYCommonInfoEntity* commonEt() {
    return HNYGameManager::sharedInstance()->getCommonEt();
}

// Creates the label empty, with its tag also as its z-order; the text comes later through
// setLabelText. Returns null and adds nothing when the label cannot be made.
BitmapFontLabel* addLabel(pollen::Node* parent, int tag, const char* font, float scale,
                          const pollen::Vec2& anchor, const pollen::Vec2& position) {
    BitmapFontLabel* label = BitmapFontLabel::create("", font);
    if (!label) return nullptr;
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label, tag, tag);
    return label;
}

// Writes only a changed text. The boost tick comes here ten times a second while the time shown
// changes once a second, so most of its calls end at the comparison. A null label is accepted,
// which lets callers pass on a failed lookup.
void setLabelText(BitmapFontLabel* label, const std::string& text) {
    if (label && label->getString() != text) label->setString(text);
}

}  // namespace

HNYGameInfoLayer* HNYGameInfoLayer::create() {
    return pollen::createWithInit<HNYGameInfoLayer>();
}

HNYGameInfoLayer::~HNYGameInfoLayer() {
    // A layer destroyed without leaving the stage must not stay an observer.
    if (m_isObserving) pollen::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool HNYGameInfoLayer::init() {
    if (!HNYBaseLayer::init()) return false;

    const pollen::Size win = Utils::getScreenSize();
    m_centerPos = Utils::getCenterPos();
    const float timeY = win.height - TIME_TOP_DROP;
    m_timePositions = {pollen::Vec2(TIME_COLUMN_X, timeY),
                       pollen::Vec2(TIME_COLUMN_X, timeY - TIME_ROW_STEP),
                       pollen::Vec2(TIME_COLUMN_X, timeY - 2.f * TIME_ROW_STEP)};

    // Starts fully transparent, so no colour shows until updateSky sets an opacity.
    pollen::LayerColor* tint = pollen::LayerColor::create(
        pollen::Color4B(TINT_DAY_COLOR.r, TINT_DAY_COLOR.g, TINT_DAY_COLOR.b, 0));
    addChild(tint, TAG_TINT, TAG_TINT);

    pollen::Sprite* pot = pollen::Sprite::createWithSpriteFrameName("game_pot_01_front.png");
    pot->setPosition(POT_POS);
    addChild(pot, TAG_POT_FRONT, TAG_POT_FRONT);

    pollen::Sprite* banner = pollen::Sprite::createWithSpriteFrameName("game_banner.png");
    banner->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    banner->setPosition(pollen::Vec2(0.f, 0.f));
    addChild(banner, TAG_BANNER, TAG_BANNER);

    pollen::Sprite* status = pollen::Sprite::createWithSpriteFrameName("game_status.png");
    status->setAnchorPoint(pollen::Vec2(0.f, 1.f));
    status->setPosition(pollen::Vec2(0.f, win.height));
    addChild(status, TAG_STATUS, TAG_STATUS);
    // Anchored at the left middle: updateNextLevelExpByScale shrinks the bar by its x scale, and
    // with this anchor the left end stays put while the right end moves. The frame has the higher
    // tag and so lies over the bar.
    const pollen::Vec2 gaugeAnchor(0.f, 0.5f);
    const pollen::Vec2 gaugePos(48.f, 36.f);
    for (const auto& [tag, frame] :
         {std::pair<int, const char*>{TAG_EXP_BAR, "game_home_room_bar.png"},
          {TAG_EXP_BAR_FRAME, "game_home_room_bar_frame.png"}}) {
        pollen::Sprite* part = pollen::Sprite::createWithSpriteFrameName(frame);
        part->setAnchorPoint(gaugeAnchor);
        part->setPosition(gaugePos);
        status->addChild(part, tag, tag);
    }
    const float s = labelScale();
    // Labels are pinned by their right bottom corner, so longer numbers grow to the left. The
    // buzzkin count ends at x 76 and the room total at x 97, almost on one line, which reads as "7
    // / 12", for example.
    const pollen::Vec2 right(1.f, 0.f);
    addLabel(status, TAG_LEVEL_LABEL, FONT, s, right, pollen::Vec2(97.f, 30.f));
    // Smaller than the count beside it, but still about 9 points tall at 320 × 480.
    addLabel(status, TAG_ROOMS_LABEL, FONT, 0.75f * s, right, pollen::Vec2(97.f, 12.f));
    addLabel(status, TAG_BEE_COUNT_LABEL, FONT, s, right, pollen::Vec2(76.f, 11.f));
    addLabel(status, TAG_DIAMOND_LABEL, FONT, s, right, pollen::Vec2(206.f, 30.f));
    addLabel(status, TAG_HONEY_LABEL, FONT, s, right, pollen::Vec2(206.f, 11.f));

    addTimer(TAG_TIME_SPEED, "game_time.png");
    addTimer(TAG_TIME_ITEM, "game_time_item.png");
    addTimer(TAG_TIME_ENERGY, "game_time_energy.png");

    pollen::Menu* menu = pollen::Menu::create();
    menu->setPosition(pollen::Vec2(0.f, 0.f));
    addChild(menu, TAG_MENU, TAG_MENU);
    const float cx = m_centerPos.x;
    addButton(menu, TAG_BTN_HOME, "game_btn_home_u.png", "game_btn_home_unable.png", cx - 130.f);
    addButton(menu, TAG_BTN_SHOP, "game_btn_shop_u.png", "game_btn_shop_unable.png", cx - 70.f);
    addButton(menu, TAG_BTN_MAKE, "game_btn_make_u.png", "game_btn_make_unable.png", cx);
    addButton(menu, TAG_BTN_BOOK, "game_btn_book_u.png", "game_btn_book_unable.png", cx + 70.f);
    addButton(menu, TAG_BTN_HELP, "game_btn_help_u.png", "game_btn_help_unable.png", cx + 130.f);

    // The marks come after the buttons because each takes its place from its button.
    addNewMark(TAG_RECIPE_NEW, TAG_BTN_MAKE, 60.f);
    addNewMark(TAG_BOOK_NEW, TAG_BTN_BOOK, 46.f);
    addNewMark(TAG_SHOP_NEW, TAG_BTN_SHOP, 46.f);

    // The tree is complete from here on, which the update methods need: they find their labels by
    // tag and would silently write nothing if called earlier. Without a player record the plate
    // starts at level 1 with an empty gauge.
    HNYCommonInfoEntity* common = commonEt();
    updateLevel(common ? common->getLevel() : 1);
    updateNextLevelExpByScale(common ? common->getNextLevelScale() : 0.f);
    updateMoney();
    updateDiamond();
    updateRooms();
    updateTime();
    // A restored game's marks appear without the sound.
    updateRecipeNew(false);
    updateBookNew(false);
    updateShopNew(false);
    return true;
}

// The two labels are children of the icon, so moving or hiding the icon in updateTimer takes them
// along. Their tags are the timer's plus 1 and 2; the timer tags lie 3 apart (20, 23, 26), so the
// numbers do not overlap.
void HNYGameInfoLayer::addTimer(int tag, const char* frame) {
    pollen::Sprite* timer = pollen::Sprite::createWithSpriteFrameName(frame);
    timer->setVisible(false);
    addChild(timer, tag, tag);
    const pollen::Size size = timer->getContentSize();
    const float s = labelScale();
    const pollen::Vec2 left(0.f, 0.5f);
    const pollen::Vec2 hoursPos(size.width - 2.f, size.height / 2.f);
    BitmapFontLabel* hours = addLabel(timer, tag + TIME_LABEL_HOURS, TIME_FONT, s, left, hoursPos);
    BitmapFontLabel* seconds = addLabel(timer, tag + TIME_LABEL_SECONDS, TIME_FONT, 0.7f * s, left,
                                        hoursPos + SECONDS_OFFSET);
    if (hours) hours->setColor(pollen::Color3B::WHITE);
    if (seconds) seconds->setColor(pollen::Color3B::WHITE);
}

// The normal frame serves for the pressed state too; only the disabled state has its own. The item
// is anchored at its bottom middle, so x is the button's centre and BUTTON_Y its lower edge.
// onItemClicked later tells the buttons apart by this tag.
void HNYGameInfoLayer::addButton(pollen::Menu* menu, int tag, const char* normal,
                                 const char* disabled, float x) {
    pollen::MenuItemSprite* item =
        pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(normal),
                                       pollen::Sprite::createWithSpriteFrameName(normal),
                                       pollen::Sprite::createWithSpriteFrameName(disabled), this,
                                       POLLEN_MENU_SELECTOR(HNYGameInfoLayer::onItemClicked));
    if (!item) return;
    item->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    item->setPosition(pollen::Vec2(x, BUTTON_Y));
    menu->addChild(item, tag, tag);
}

// The button's position can be used directly because the menu lies at (0, 0), so its coordinates
// match the layer's. With BUTTON_Y at 50, a rise of 60 puts the recipe mark's lower edge at y 110.
// A mark starts hidden, and updateNewMark compares the flag with that state.
void HNYGameInfoLayer::addNewMark(int tag, int buttonTag, float rise) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName("game_new_tab.png");
    mark->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    pollen::MenuItemSprite* button = getButton(buttonTag);
    const pollen::Vec2 base = button ? button->getPosition() : pollen::Vec2();
    mark->setPosition(base + pollen::Vec2(0.f, rise));
    mark->setVisible(false);
    addChild(mark, tag, tag);
}

// [SECTION] Stage and Back key

void HNYGameInfoLayer::onEnter() {
    HNYBaseLayer::onEnter();
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    pollen::NotificationCenter* center = pollen::NotificationCenter::getInstance();
    // The record supplies the name of its own notification; a record that is missing is simply not
    // observed.
    if (HNYMoneyInfoEntity* money = manager->getMoneyEt()) {
        center->addObserver(this, POLLEN_CALLFUNCO_SELECTOR(HNYGameInfoLayer::onUpdateMoney),
                            money->getNotificationNameUpdateMoney(), nullptr);
    }
    if (HNYMoneyInfoEntity* diamond = manager->getDiamondEt()) {
        center->addObserver(this, POLLEN_CALLFUNCO_SELECTOR(HNYGameInfoLayer::onUpdateDiamond),
                            diamond->getNotificationNameUpdateMoney(), nullptr);
    }
    m_isObserving = true;
    // The balances may have changed while the layer was off the stage and not observing, so both
    // labels are read afresh.
    updateMoney();
    updateDiamond();
}

// Mirrors onEnter by removing the observers under the same names. Clearing the flag tells the
// destructor that nothing is left to remove.
void HNYGameInfoLayer::onExit() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    pollen::NotificationCenter* center = pollen::NotificationCenter::getInstance();
    if (HNYMoneyInfoEntity* money = manager->getMoneyEt()) {
        center->removeObserver(this, money->getNotificationNameUpdateMoney());
    }
    if (HNYMoneyInfoEntity* diamond = manager->getDiamondEt()) {
        center->removeObserver(this, diamond->getNotificationNameUpdateMoney());
    }
    m_isObserving = false;
    HNYBaseLayer::onExit();
}

void HNYGameInfoLayer::keyBackClicked() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // The save comes before everything else, so it has been done by the time the player can quit
    // from the dialog.
    manager->saveAllData();
    pollen::log("全データを保存しました。(Back)");
    manager->submitRankData();
    HNYBaseLayer::keyBackClicked();
}

// [SECTION] Buttons and tutorial

void HNYGameInfoLayer::onItemClicked(pollen::Ref* item) {
    auto* node = dynamic_cast<pollen::Node*>(item);
    if (!node) return;
    // For a known button the sound plays even without a scene; each use of the scene is guarded,
    // so the tap then has no further effect.
    HNYSoundManager* sound = HNYSoundManager::sharedInstance();
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    switch (node->getTag()) {
        case TAG_BTN_HOME:
            sound->playEff(SOUND_EFFECT_CONTROL_CLOSE);
            if (scene) scene->onGotoTop();
            break;
        case TAG_BTN_SHOP:
            sound->playEff(SOUND_EFFECT_CONTROL_OPEN);
            if (scene) scene->showShop();
            break;
        case TAG_BTN_MAKE:
            sound->playEff(SOUND_EFFECT_CONTROL_OPEN);
            if (scene) {
                // nextTutorial is called at each tap on this button, also outside the tutorial.
                // Step 2 follows the step in which setTutorialEnable leaves only this button
                // active.
                scene->showRecipe();
                scene->nextTutorial(TUTORIAL_TYPE_FIRST, 2);
            }
            break;
        case TAG_BTN_BOOK:
            sound->playEff(SOUND_EFFECT_CONTROL_OPEN);
            if (scene) scene->showBook();
            break;
        case TAG_BTN_HELP:
            sound->playEff(SOUND_EFFECT_CONTROL_OPEN);
            if (scene) scene->showStatus();
            break;
        default:
            pollen::log("HNYGameInfoLayer: no button with tag %d", node->getTag());
            break;
    }
}

// Starts by enabling every button, so the locks of an earlier step cannot linger. In the first
// tutorial, step 1 then leaves only the recipe button active, steps 4 and 5 leave none, and other
// steps such as 2 or 3 keep all five enabled.
void HNYGameInfoLayer::setTutorialEnable(int tutorialType, int step) {
    for (int tag : ALL_BUTTONS) {
        if (pollen::MenuItemSprite* button = getButton(tag)) button->setEnabled(true);
    }
    if (tutorialType != TUTORIAL_TYPE_FIRST) return;
    // Step 1 leads to the recipe button; steps 4 and 5 wait for a buzzkin to come back.
    const bool onlyMake = step == 1;
    const bool none = step == 4 || step == 5;
    if (!onlyMake && !none) return;
    for (int tag : ALL_BUTTONS) {
        if (onlyMake && tag == TAG_BTN_MAKE) continue;
        if (pollen::MenuItemSprite* button = getButton(tag)) button->setEnabled(false);
    }
}

void HNYGameInfoLayer::resetTutorialEnable() {
    // A type other than the first tutorial makes setTutorialEnable return right after its enabling
    // loop, so the step passed here has no effect.
    setTutorialEnable(TUTORIAL_TYPE_NONE, 0);
}

void HNYGameInfoLayer::updateBtn(int /*touchState*/) {}

// [SECTION] Status plate

void HNYGameInfoLayer::updateLevel(int level) {
    setLabelText(getStatusLabel(TAG_LEVEL_LABEL), pollen::stringFormat("%d", level));
}

void HNYGameInfoLayer::updateNextLevelExpByScale(float x) {
    // Written as a negated range check so that NaN, which fails every comparison, is caught too
    // and ends up as 0. A value of 1.2 becomes 1, and -0.1 becomes 0.
    if (!(x >= 0.f && x <= 1.f)) {
        pollen::log("HNYGameInfoLayer: experience fraction %f out of range, clamped", x);
        x = (x > 1.f) ? 1.f : 0.f;
    }
    pollen::Node* status = getChildByTag(TAG_STATUS);
    pollen::Node* bar = status ? status->getChildByTag(TAG_EXP_BAR) : nullptr;
    if (!bar) return;
    bar->setScaleX(x);
    // Green falls from 200 at an empty gauge to 70 at a full one while red stays at 255; half full
    // gives 200 + floor(-65) = 135. The clamp above keeps the result within 70 to 200, so the cast
    // to a byte loses nothing.
    const int green = 200 + static_cast<int>(std::floor(-130.f * x));
    bar->setColor(pollen::Color3B(255, static_cast<uint8_t>(green), 0));
}

void HNYGameInfoLayer::updateMoney() {
    HNYMoneyInfoEntity* money = HNYGameManager::sharedInstance()->getMoneyEt();
    // Without a record the label keeps the text it has.
    if (!money) return;
    setLabelText(getStatusLabel(TAG_HONEY_LABEL),
                 money->getFormattedMoney(money->getUsableMoney(), true));
}

void HNYGameInfoLayer::updateDiamond() {
    HNYMoneyInfoEntity* diamond = HNYGameManager::sharedInstance()->getDiamondEt();
    if (!diamond) return;
    setLabelText(getStatusLabel(TAG_DIAMOND_LABEL),
                 diamond->getFormattedMoney(diamond->getUsableMoney(), true));
}

// The object sent along is ignored; the balance is read again from the record.
void HNYGameInfoLayer::onUpdateMoney(pollen::Ref* /*object*/) {
    updateMoney();
}

void HNYGameInfoLayer::onUpdateDiamond(pollen::Ref* /*object*/) {
    updateDiamond();
}

void HNYGameInfoLayer::updateRooms() {
    HNYCommonInfoEntity* common = commonEt();
    setLabelText(getStatusLabel(TAG_ROOMS_LABEL),
                 pollen::stringFormat("/ %2d", common ? common->getRoom() : 0));
    // The count is the length of the create list, so a record must be added or removed before this
    // refresh is asked for. A missing player record affects only the total, which then shows 0.
    const size_t count = BeeDataManager::sharedInstance()->getCreateList().size();
    setLabelText(getStatusLabel(TAG_BEE_COUNT_LABEL), pollen::stringFormat("%zu", count));
}

void HNYGameInfoLayer::setInfoVisible(bool visible) {
    // Gauge and labels are children of the plate and go with it. The boost timers, buttons and
    // marks belong to the layer or its menu and stay visible.
    if (pollen::Node* status = getChildByTag(TAG_STATUS)) status->setVisible(visible);
}

// [SECTION] Boost timers

void HNYGameInfoLayer::updateTime() {
    // Scheduled before the first tick is run by hand: if no boost is running, that tick cancels
    // the schedule again at once. The direct call also shows the timers without waiting for the
    // first interval.
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYGameInfoLayer::onUpdateTime), TIME_INTERVAL);
    onUpdateTime(0.f);
}

// Only a timer that is shown takes a place, so the column has no gaps. With item and speed running
// but no energy boost, item stands at place 0 and speed at place 1. When one ends, those after it
// move up at the next tick.
void HNYGameInfoLayer::onUpdateTime(float /*dt*/) {
    HNYCommonInfoEntity* common = commonEt();
    if (!common) return;
    const long now = static_cast<long>(pollen::Clock::nowSeconds());
    // The places fill in this order: no fatigue first, then item, then speed.
    int place = 0;
    if (updateTimer(TAG_TIME_ENERGY, common->getTimeEnergyArr(), now, place)) ++place;
    if (updateTimer(TAG_TIME_ITEM, common->getTimeItemArr(), now, place)) ++place;
    if (updateTimer(TAG_TIME_SPEED, common->getTimeSpeedArr(), now, place)) ++place;
    // Nothing is left to count down, so the tick ends; updateTime has to be called again when a
    // new boost starts.
    if (place == 0) unschedule(POLLEN_SCHEDULE_SELECTOR(HNYGameInfoLayer::onUpdateTime));
}

// Looks only at the first entry. An empty list or a null entry gives -1 and hides the timer just
// like an expired boost. An end time equal to now still counts as running and shows 00:00 and :00.
bool HNYGameInfoLayer::updateTimer(int tag, const TimeEntityArray& entries, long now, int place) {
    pollen::Sprite* timer = getTimeSpr(tag);
    if (!timer) return false;
    const TimeEntity* first = entries.empty() ? nullptr : entries.front().get();
    const long rest = first ? first->getEndTime() - now : -1;
    if (rest < 0) {
        timer->setVisible(false);
        return false;
    }
    auto* hours = dynamic_cast<BitmapFontLabel*>(timer->getChildByTag(tag + TIME_LABEL_HOURS));
    auto* seconds = dynamic_cast<BitmapFontLabel*>(timer->getChildByTag(tag + TIME_LABEL_SECONDS));
    // The divisions are done on whole numbers before the conversion to double, so %02.0f has
    // nothing to round. With 3725 seconds left this gives 1 hour, 125 / 60 = 2 minutes and 5
    // seconds: "01:02" and ":05".
    setLabelText(hours, pollen::stringFormat("%02.0f:%02.0f", static_cast<double>(rest / 3600),
                                             static_cast<double>((rest % 3600) / 60)));
    setLabelText(seconds, pollen::stringFormat(":%02ld", rest % 60));
    timer->setPosition(getTimePos(place));
    timer->setVisible(true);
    return true;
}

pollen::Vec2 HNYGameInfoLayer::getTimePos(int index) const {
    // An index outside the column gives a default position instead of reading past the array.
    if (index < 0 || index >= static_cast<int>(m_timePositions.size())) return pollen::Vec2();
    return m_timePositions[static_cast<size_t>(index)];
}

// [SECTION] New marks

void HNYGameInfoLayer::updateRecipeNew(bool withSound) {
    // The flag is only read here, so it has to be set in the record before this is called. Without
    // a record it counts as false and the mark is hidden.
    HNYCommonInfoEntity* common = commonEt();
    updateNewMark(TAG_RECIPE_NEW, common && common->getIsMenuRecipeNew(), withSound);
}

void HNYGameInfoLayer::updateBookNew(bool withSound) {
    HNYCommonInfoEntity* common = commonEt();
    updateNewMark(TAG_BOOK_NEW, common && common->getIsMenuBookNew(), withSound);
}

void HNYGameInfoLayer::updateShopNew(bool withSound) {
    HNYCommonInfoEntity* common = commonEt();
    updateNewMark(TAG_SHOP_NEW, common && common->getIsMenuShopNew(), withSound);
}

// Acts only when the visibility changes, so repeated refreshes with the flag still set replay
// neither the pop nor the sound.
void HNYGameInfoLayer::updateNewMark(int tag, bool flag, bool withSound) {
    pollen::Node* mark = getChildByTag(tag);
    if (!mark || mark->isVisible() == flag) return;
    mark->setVisible(flag);
    if (!flag) return;
    // A mark hidden in the middle of its pop could be left partly scaled; stopping the old action
    // and going back to 1 makes each pop start alike.
    mark->stopAllActions();
    mark->setScale(1.f);
    mark->runAction(pollen::Sequence::create(pollen::ScaleTo::create(0.1f, 1.3f),
                                             pollen::ScaleTo::create(0.1f, 1.f)));
    if (withSound) HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_NEW);
}

// [SECTION] Tint and collection result

void HNYGameInfoLayer::updateSky(int type, float x) {
    auto* tint = dynamic_cast<pollen::LayerColor*>(getChildByTag(TAG_TINT));
    if (!tint) return;
    // Negated for the same reason as in the gauge: NaN is caught and becomes 0.
    if (!(x >= 0.f && x <= 1.f)) {
        pollen::log("HNYGameInfoLayer: sky fraction %f out of range, clamped", x);
        x = (x > 1.f) ? 1.f : 0.f;
    }
    // Rounded up, so the value leaves 0 as soon as x does: 0.01 gives 1, 0.5 gives 25 and 1 gives
    // the full 50.
    const int rise = static_cast<int>(std::ceil(TINT_MAX_OPACITY * x));
    // The three phases join without a jump. Day raises the day colour's opacity to 50, evening
    // holds 50 and blends from (220, 140, 50) to (50, 100, 200), and night lowers the opacity to 0
    // in that last colour. At x 0.5 the evening colour is (135, 120, 125). The numbers in the
    // blend repeat the two colour constants, so both must be changed together.
    switch (type) {
        case SKY_TYPE_DAY:
            tint->setColor(TINT_DAY_COLOR);
            tint->setOpacity(static_cast<uint8_t>(rise));
            break;
        case SKY_TYPE_EVENING:
            tint->setColor(pollen::Color3B(static_cast<uint8_t>(220.f - 170.f * x),
                                           static_cast<uint8_t>(140.f - 40.f * x),
                                           static_cast<uint8_t>(50.f + 150.f * x)));
            tint->setOpacity(TINT_MAX_OPACITY);
            break;
        case SKY_TYPE_NIGHT:
            tint->setColor(TINT_NIGHT_COLOR);
            tint->setOpacity(static_cast<uint8_t>(TINT_MAX_OPACITY - rise));
            break;
        default:
            pollen::log("HNYGameInfoLayer: unknown sky type %d", type);
            break;
    }
}

void HNYGameInfoLayer::showBeeCollection(BeeCollection* collection) {
    if (!collection) {
        pollen::log("HNYGameInfoLayer: no collection to show");
        return;
    }
    pollen::Node* pot = getChildByTag(TAG_POT_FRONT);
    // With the pot in its starting place the result stands at (34 + 15, 107 + 20) = (49, 127). Its
    // z-order of 2 puts it above the pot and the tint, so the sky colour does not fall on it, and
    // below the menu.
    const pollen::Vec2 position = (pot ? pot->getPosition() : POT_POS) + RESULT_OFFSET;
    ResultSprite* result = ResultSprite::create(collection);
    if (!result) return;
    result->setPosition(position);
    addChild(result, TAG_RESULT, TAG_RESULT);
    result->show();
}

// [SECTION] Lookups

BitmapFontLabel* HNYGameInfoLayer::getStatusLabel(int tag) const {
    // Null when the plate is missing or the tag belongs to something other than a label, such as
    // the gauge bar.
    pollen::Node* status = getChildByTag(TAG_STATUS);
    return status ? dynamic_cast<BitmapFontLabel*>(status->getChildByTag(tag)) : nullptr;
}

pollen::Sprite* HNYGameInfoLayer::getTimeSpr(int tag) const {
    return dynamic_cast<pollen::Sprite*>(getChildByTag(tag));
}

// Buttons are children of the menu and not of the layer, hence the search in two steps. Callers
// must test for null, since addButton may have added nothing.
pollen::MenuItemSprite* HNYGameInfoLayer::getButton(int tag) const {
    pollen::Node* menu = getChildByTag(TAG_MENU);
    return menu ? dynamic_cast<pollen::MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
}
