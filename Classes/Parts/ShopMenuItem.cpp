#include "Parts/ShopMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/ShopDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B PRICE_COLOR{51, 51, 51};
constexpr pollen::Color3B PRICE_TOO_HIGH_COLOR{255, 51, 51};
constexpr unsigned int REWARD_ID = 4;
constexpr unsigned int DIAMOND_ID = 5;

pollen::Sprite* addMark(pollen::Node* card, const char* frame, int tag, bool atOrigin) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName(frame);
    if (atOrigin) {
        mark->setAnchorPoint(pollen::Vec2(0.f, 0.f));
        mark->setPosition(0.f, 0.f);
    } else {
        mark->setPosition(40.f, 45.f);
    }
    mark->setVisible(false);
    card->addChild(mark, tag, tag);
    return mark;
}

/// Spendable honey; a negative amount (more reserved than held) counts as none.
unsigned int spendableHoney() {
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    const int usable = honey ? honey->getUsableMoney() : 0;
    return usable > 0 ? static_cast<unsigned int>(usable) : 0u;
}

}  // namespace

ShopMenuItem* ShopMenuItem::create(ShopDataEntity* entry, pollen::Ref* target,
                                   pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<ShopMenuItem>(entry, target, selector);
}

const char* ShopMenuItem::frameNameForId(unsigned int id) {
    switch (id) {
        case 1:
            return "game_list_shop_room_u.png";
        case 2:
            return "game_list_shop_home_u.png";
        case 3:
            return "game_list_shop_flower_u.png";
        case 4:
            return "game_list_shop_reward_u.png";
        case 5:
            return "game_list_shop_diamond_u.png";
        default:
            return "";
    }
}

bool ShopMenuItem::initWithDataEt(ShopDataEntity* entry, pollen::Ref* target,
                                  pollen::SEL_MenuHandler selector) {
    if (!entry) {
        pollen::log("ShopMenuItem: no entry; no card");
        return false;
    }
    if (!initWithNormalSprite(pollen::Sprite::create(), nullptr, nullptr, target, selector))
        return false;
    setContentSize(pollen::Size(WIDTH, HEIGHT));
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::LabelBMFont* subTitle = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    subTitle->setScale(0.75f * labelScale);
    subTitle->setPosition(40.f, 30.f);
    addChild(subTitle, TAG_SUB_TITLE, TAG_SUB_TITLE);

    pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
    badge->setScale(0.6f);
    badge->setPosition(40.f, 50.f);
    addChild(badge, TAG_NEW, TAG_NEW);

    BitmapFontLabel* price = BitmapFontLabel::create("", "fnt_24.fnt");
    price->setScale(0.8f * labelScale);
    price->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    price->setPosition(68.f, 15.f);
    addChild(price, TAG_PRICE, TAG_PRICE);

    addMark(this, "game_list_make_black.png", TAG_PRESSED, true);
    addMark(this, "game_list_make_white.png", TAG_VEIL, true);
    addMark(this, "game_list_none.png", TAG_NONE_MARK, false);
    addMark(this, "game_list_lock.png", TAG_LOCK_MARK, false);

    pollen::LabelBMFont* lockText = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    lockText->setScale(0.9f * labelScale);
    lockText->setRotation(-15.f);
    lockText->setPosition(40.f, 45.f);
    lockText->setVisible(false);
    addChild(lockText, TAG_LOCK_TEXT, TAG_LOCK_TEXT);

    showEntry(entry);
    return true;
}

void ShopMenuItem::updateDataEt(ShopDataEntity* entry) {
    if (!entry) {
        pollen::log("ShopMenuItem: refresh without an entry ignored");
        return;
    }
    showEntry(entry);
    if (entry->getIsNew()) entry->setIsNew(false);
    m_state = entry->getState();
}

void ShopMenuItem::showEntry(ShopDataEntity* entry) {
    const unsigned int id = entry->getId();
    const char* frame = frameNameForId(id);
    auto* image = dynamic_cast<pollen::Sprite*>(getNormalImage());
    if (image && *frame) image->setSpriteFrame(frame);
    if (!*frame) pollen::log("ShopMenuItem: no picture for entry %u", id);
    getChildByTag(TAG_NEW)->setVisible(entry->getIsNew());

    pollen::LabelBMFont* subTitle = getSubTitleLabel();
    if (id == DIAMOND_ID) {
        subTitle->setVisible(false);
    } else {
        subTitle->setString(entry->getSubName());
        subTitle->setVisible(true);
    }

    BitmapFontLabel* price = getPriceLabel();
    price->setString(id == REWARD_ID ? std::string()
                                     : pollen::stringFormat("%u", entry->getHoney()));

    pollen::LabelBMFont* lockText = getLockLabel();
    getChildByTag(TAG_LOCK_MARK)->setVisible(false);
    lockText->setVisible(false);
    getChildByTag(TAG_NONE_MARK)->setVisible(false);

    setEnabled(entry->getEnable() && !entry->getLock());
    if (entry->getHoney() <= spendableHoney()) {
        price->setColor(PRICE_COLOR);
    } else {
        price->setColor(PRICE_TOO_HIGH_COLOR);
        setEnabled(false);
    }

    if (isEnabled()) return;
    if (entry->getLock()) {
        getChildByTag(TAG_LOCK_MARK)->setVisible(true);
        lockText->setString(entry->getLockComment());
        lockText->setVisible(true);
    } else {
        getChildByTag(TAG_NONE_MARK)->setVisible(true);
    }
}

void ShopMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(true);
}

void ShopMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(false);
}

void ShopMenuItem::setEnabled(bool enabled) {
    MenuItemSprite::setEnabled(enabled);
    if (pollen::Node* veil = getChildByTag(TAG_VEIL)) veil->setVisible(!enabled);
}

pollen::LabelBMFont* ShopMenuItem::getSubTitleLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_SUB_TITLE));
}

BitmapFontLabel* ShopMenuItem::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getChildByTag(TAG_PRICE));
}

pollen::LabelBMFont* ShopMenuItem::getLockLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_LOCK_TEXT));
}
