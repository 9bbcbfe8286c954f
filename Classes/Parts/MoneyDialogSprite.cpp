/*
 * Asks the player to confirm a purchase and reports a yes to the caller. init builds the labels,
 * buttons and money counter once; each show fills them, remembers the target and callback, starts
 * the counter on the matching account and fades the dialog in. A button tap goes to onButtonClick,
 * which runs or skips the callback and fades out. Meanwhile the counter reports back through
 * onUpdateMoneyEnd, which settles the account recorded in m_account. The base's empty veil handler
 * is kept, so tapping beside the card does not answer.
 */
#include "Parts/MoneyDialogSprite.h"

#include <algorithm>
#include <cstdint>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"

namespace {

constexpr float BUTTON_GAP = 8.f;
constexpr float BUTTON_Y = 20.f;
constexpr float MESSAGE_Y = 139.f;
constexpr float PRICE_RIGHT_OF_CENTRE = 45.f;
constexpr float PRICE_Y = 94.f;
const pollen::Vec2 MONEY_FROM_CENTRE(134.f, 122.f);

// Both buttons share one handler, which tells them apart by the tag they get when added to the
// menu.
pollen::MenuItemSprite* makeButton(const char* normal, const char* pressed,
                                   MoneyDialogSprite* dialog) {
    return pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(normal),
                                          pollen::Sprite::createWithSpriteFrameName(pressed),
                                          dialog,
                                          POLLEN_MENU_SELECTOR(MoneyDialogSprite::onButtonClick));
}

}  // namespace

MoneyDialogSprite* MoneyDialogSprite::create() {
    return pollen::createWithInit<MoneyDialogSprite>();
}

bool MoneyDialogSprite::init() {
    if (!DialogSprite::init()) return false;
    pollen::Sprite* dialog = getDialogSprite();
    if (!dialog) return false;
    dialog->setSpriteFrame("game_dialog.png");
    const pollen::Size size = dialog->getContentSize();
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::MenuItemSprite* yes = makeButton("game_btn_yes_u.png", "game_btn_yes_d.png", this);
    pollen::MenuItemSprite* no = makeButton("game_btn_no_u.png", "game_btn_no_d.png", this);
    if (!yes || !no) return false;
    // Yes is anchored at its right edge and no at its left, so they keep a gap of 16 points around
    // the centre whatever their widths.
    yes->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    yes->setPosition(size.width * 0.5f - BUTTON_GAP, BUTTON_Y);
    no->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    no->setPosition(size.width * 0.5f + BUTTON_GAP, BUTTON_Y);
    pollen::Menu* menu = pollen::Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setTouchPriority(TOUCH_PRIORITY_BUTTON);
    menu->addChild(yes, 0, TAG_YES);
    menu->addChild(no, 0, TAG_NO);
    // This TAG_MENU is 100 and hides the base's constant of the same name, which is 0. The base
    // still looks up its veil menu by its own value, on the dialog node instead of the card.
    dialog->addChild(menu, TAG_MENU, TAG_MENU);

    BitmapFontLabel* message =
        BitmapFontLabel::create("", "fnt_24.fnt", pollen::LabelBMFont::AUTOMATIC_WIDTH,
                                pollen::TEXT_ALIGNMENT_CENTER, pollen::Vec2());
    message->setScale(1.2f * labelScale);
    message->setPosition(size.width * 0.5f, MESSAGE_Y);
    dialog->addChild(message, TAG_MESSAGE, TAG_MESSAGE);

    pollen::Sprite* icon = pollen::Sprite::create();
    icon->setPosition(size.width * 0.5f, size.height * 0.5f);
    dialog->addChild(icon, TAG_ICON, TAG_ICON);

    BitmapFontLabel* price = BitmapFontLabel::create("", "fnt_24.fnt");
    price->setScale(labelScale);
    // The right edge is fixed 45 points right of the centre, so longer prices grow to the left.
    price->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    price->setPosition(size.width * 0.5f + PRICE_RIGHT_OF_CENTRE, PRICE_Y);
    dialog->addChild(price, TAG_PRICE, TAG_PRICE);

    // Placed by the screen, not the card, so it stands by the top-right corner of the screen.
    MoneySprite* money = MoneySprite::create();
    if (!money) return false;
    // Set before any counting starts, so that onUpdateMoneyEnd is received.
    money->setDelegate(this);
    money->setPosition(Utils::getCenterPos() + MONEY_FROM_CENTRE);
    // As a child of the dialog node it neither pops in nor disappears with the card; it stays
    // until onFadeOutEnd hides everything.
    addChild(money, TAG_MONEY, TAG_MONEY);
    return true;
}

// Replaces whatever an earlier opening left, including a callback that was never run because the
// answer was no. The target must outlive the opening, as only a plain pointer is kept.
void MoneyDialogSprite::show(const std::string& text, int type, int price, pollen::Ref* target,
                             pollen::SEL_CallFunc callback) {
    getMessageLabel()->setString(text);
    m_target = target;
    m_callback = callback;

    pollen::Sprite* icon = getIconSprite();
    BitmapFontLabel* priceLabel = getPriceLabel();
    const char* iconFrame = type == MONEY_DIALOG_TYPE_HONEY     ? "game_dialog_honey.png"
                            : type == MONEY_DIALOG_TYPE_DIAMOND ? "game_dialog_diamond.png"
                                                                : nullptr;
    if (iconFrame) {
        icon->setSpriteFrame(iconFrame);
        priceLabel->setString(pollen::stringFormat("%d", price));
    } else {
        pollen::log("MoneyDialogSprite: unknown currency %d; no price shown", type);
    }
    // Set both ways on each opening, so an icon hidden for an unknown currency comes back with the
    // next known one.
    icon->setVisible(iconFrame != nullptr);
    priceLabel->setVisible(iconFrame != nullptr);
    // Any type other than diamond counts the honey account, even one that shows no price.
    showAccount(type == MONEY_DIALOG_TYPE_DIAMOND ? HNYGameManager::sharedInstance()->getDiamondEt()
                                                  : HNYGameManager::sharedInstance()->getMoneyEt());
    fadeIn();
}

void MoneyDialogSprite::showAccount(HNYMoneyInfoEntity* account) {
    MoneySprite* money = getMoneySprite();
    if (!money || !account) return;
    m_account = account;
    money->setAccount(account);
    // The latest change is counted in, as the money displays show a change.
    const int now = account->getUsableMoney();
    // With 500 now and a last change of 120, the counter runs from 380 to 500; after a change of
    // -50 it runs from 550 down to 500. The subtraction is done in 64 bits so that extreme values
    // cannot overflow before the clamp.
    const int64_t before = static_cast<int64_t>(now) - account->getLastChangeMoney();
    // A change larger than the balance starts at 0: 500 now with a change of 700 would otherwise
    // begin at -200.
    updateMoney(static_cast<int>(std::clamp<int64_t>(before, 0, HNYMoneyInfoEntity::MAX_MONEY)),
                now);
}

void MoneyDialogSprite::onButtonClick(pollen::Ref* sender) {
    if (getIsClosing()) return;
    // Set before the callback runs, so another tap during this opening is dropped.
    setIsClosing(true);
    auto* button = dynamic_cast<pollen::Node*>(sender);
    // Any sender that is not a node tagged TAG_YES counts as no.
    if (button && button->getTag() == TAG_YES) {
        // Taken first: the callback may open the dialog again with a new one.
        pollen::Ref* target = m_target;
        pollen::SEL_CallFunc callback = m_callback;
        m_target = nullptr;
        m_callback = nullptr;
        // A yes without a target or callback simply closes the dialog; this branch plays no sound
        // of its own.
        if (target && callback) (target->*callback)();
    } else {
        HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_CLOSE);
    }
    fadeOut();
}

void MoneyDialogSprite::updateMoney(int from, int to) {
    if (MoneySprite* money = getMoneySprite()) money->updateMoney(from, to);
}

void MoneyDialogSprite::onUpdateMoneyEnd() {
    // m_account is null until showAccount has taken an account; the honey account stands in for it
    // then.
    HNYMoneyInfoEntity* account =
        m_account ? m_account : HNYGameManager::sharedInstance()->getMoneyEt();
    // Without this the next opening would count the same change again; with 0 it starts and ends
    // at the current amount.
    if (account) account->setLastChangeMoney(0);
}

pollen::Menu* MoneyDialogSprite::getButtonMenu() const {
    pollen::Sprite* dialog = getDialogSprite();
    return dialog ? dynamic_cast<pollen::Menu*>(dialog->getChildByTag(TAG_MENU)) : nullptr;
}

// Like the icon and price getters, it does not check for a missing card or child, so it may be
// used only after init has succeeded.
BitmapFontLabel* MoneyDialogSprite::getMessageLabel() const {
    return static_cast<BitmapFontLabel*>(getDialogSprite()->getChildByTag(TAG_MESSAGE));
}

pollen::Sprite* MoneyDialogSprite::getIconSprite() const {
    return static_cast<pollen::Sprite*>(getDialogSprite()->getChildByTag(TAG_ICON));
}

BitmapFontLabel* MoneyDialogSprite::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getDialogSprite()->getChildByTag(TAG_PRICE));
}

MoneySprite* MoneyDialogSprite::getMoneySprite() const {
    return dynamic_cast<MoneySprite*>(getChildByTag(TAG_MONEY));
}
