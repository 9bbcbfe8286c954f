/*
 * Builds and refreshes the children that sale cards have in common. A subclass calls initSaleCard,
 * adds its own children, then calls addSaleChildren. A refresh runs in a fixed order, as in
 * ShopMenuItem: showSaleEntry clears the marks of the last refresh, the subclass sets whether the
 * card is enabled, showAffordable may disable it, and showUnavailableMark runs last. The steps
 * pass results on through the enabled flag and m_isShort, so swapping them picks the wrong mark.
 */
#include "Parts/ShopCardBase.h"

#include "Common/HNYGameManager.h"
#include "Data/SaleDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B PRICE_COLOR{51, 51, 51};
constexpr pollen::Color3B PRICE_TOO_HIGH_COLOR{255, 51, 51};

void addMark(pollen::Node* card, const char* frame, int tag) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName(frame);
    mark->setPosition(40.f, 45.f);
    mark->setVisible(false);
    // The tag doubles as z-order, here and for the other children, so changing a tag's value also
    // changes what is drawn on top.
    card->addChild(mark, tag, tag);
}

}  // namespace

bool ShopCardBase::initSaleCard(pollen::Ref* target, pollen::SEL_MenuHandler selector) {
    return initCard(pollen::Sprite::create(), target, selector, pollen::Size(WIDTH, HEIGHT));
}

void ShopCardBase::addSaleChildren(int newTag) {
    // Kept because each subclass picks its own badge tag and showSaleEntry has to find the badge
    // again.
    m_newTag = newTag;
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
    badge->setScale(0.6f);
    badge->setPosition(40.f, 50.f);
    addChild(badge, newTag, newTag);

    BitmapFontLabel* price = BitmapFontLabel::create("", "fnt_24.fnt");
    price->setScale(0.8f * labelScale);
    // Anchored at the right edge, so a longer price grows to the left and still ends at x 68.
    price->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    price->setPosition(68.f, 15.f);
    addChild(price, TAG_PRICE, TAG_PRICE);

    addOverlay("game_list_make_black.png", TAG_PRESSED);
    addOverlay("game_list_make_white.png", TAG_VEIL);
    addMark(this, markFrameName(CARD_MARK_UNAVAILABLE), TAG_NONE_MARK);
    addMark(this, "game_list_lock.png", TAG_LOCK_MARK);

    pollen::LabelBMFont* lockText = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    lockText->setScale(0.9f * labelScale);
    lockText->setRotation(-15.f);
    lockText->setPosition(40.f, 45.f);
    lockText->setVisible(false);
    addChild(lockText, TAG_LOCK_TEXT, TAG_LOCK_TEXT);
}

void ShopCardBase::showSaleEntry(const SaleDataEntity* entry, const char* frameName,
                                 const char* cardName) {
    auto* image = dynamic_cast<pollen::Sprite*>(getNormalImage());
    // An empty name leaves the previous picture in place; frameName itself must not be null, since
    // its first character is read.
    if (image && *frameName) image->setSpriteFrame(frameName);
    if (!*frameName) pollen::log("%s: no picture for entry %u", cardName, entry->getId());
    getChildByTag(m_newTag)->setVisible(entry->getIsNew());

    getChildByTag(TAG_LOCK_MARK)->setVisible(false);
    getLockLabel()->setVisible(false);
    getChildByTag(TAG_NONE_MARK)->setVisible(false);
    m_isShort = false;
}

unsigned int ShopCardBase::spendable(const HNYMoneyInfoEntity* money) {
    // The clamp has to come before the cast: a usable amount of -5 would turn into 4294967291 and
    // make nearly any price look payable.
    const int usable = money ? money->getUsableMoney() : 0;
    return usable > 0 ? static_cast<unsigned int>(usable) : 0u;
}

void ShopCardBase::showAffordable(bool affordable) {
    m_isShort = false;
    if (affordable) {
        getPriceLabel()->setColor(PRICE_COLOR);
    } else {
        getPriceLabel()->setColor(PRICE_TOO_HIGH_COLOR);
        // Only a card that could be bought otherwise is short of money.
        m_isShort = isEnabled();
        // Must stay after m_isShort is read, or the flag would always end up false.
        setEnabled(false);
    }
}

// Only turns marks on and relies on showSaleEntry having hidden them. A lock wins over a price
// that is too high.
void ShopCardBase::showUnavailableMark(const SaleDataEntity* entry) {
    if (isEnabled()) return;
    if (entry->getLock()) {
        getChildByTag(TAG_LOCK_MARK)->setVisible(true);
        getLockLabel()->setString(entry->getLockComment());
        getLockLabel()->setVisible(true);
    } else {
        // Short of money, or never to be had again: two marks, not one for both.
        auto* mark = static_cast<pollen::Sprite*>(getChildByTag(TAG_NONE_MARK));
        mark->setSpriteFrame(markFrameName(m_isShort ? CARD_MARK_SHORT : CARD_MARK_UNAVAILABLE));
        mark->setVisible(true);
    }
}

BitmapFontLabel* ShopCardBase::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getChildByTag(TAG_PRICE));
}

pollen::LabelBMFont* ShopCardBase::getLockLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_LOCK_TEXT));
}
