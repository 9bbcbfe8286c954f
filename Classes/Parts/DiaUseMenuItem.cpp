#include "Parts/DiaUseMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaUseDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B PRICE_COLOR{51, 51, 51};
constexpr pollen::Color3B PRICE_TOO_HIGH_COLOR{255, 51, 51};

void addMark(pollen::Node* card, const char* frame, int tag, bool atOrigin) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName(frame);
    if (atOrigin) {
        mark->setAnchorPoint(pollen::Vec2(0.f, 0.f));
        mark->setPosition(0.f, 0.f);
    } else {
        mark->setPosition(40.f, 45.f);
    }
    mark->setVisible(false);
    card->addChild(mark, tag, tag);
}

/// Spendable diamonds; a negative amount (more reserved than held) counts as none.
unsigned int spendableDiamonds() {
    HNYMoneyInfoEntity* diamonds = HNYGameManager::sharedInstance()->getDiamondEt();
    const int usable = diamonds ? diamonds->getUsableMoney() : 0;
    return usable > 0 ? static_cast<unsigned int>(usable) : 0u;
}

}  // namespace

DiaUseMenuItem* DiaUseMenuItem::create(DiaUseDataEntity* entry, pollen::Ref* target,
                                       pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<DiaUseMenuItem>(entry, target, selector);
}

const char* DiaUseMenuItem::frameNameForId(unsigned int id) {
    switch (id) {
        case 1:
            return "game_list_shop_honey_u.png";
        case 2:
            return "game_list_shop_honey_02_u.png";
        case 3:
            return "game_list_shop_time_u.png";
        case 4:
            return "game_list_shop_item_u.png";
        case 5:
            return "game_list_shop_energy_u.png";
        case 11:
            return "game_list_shop_recipe_01_u.png";
        case 12:
            return "game_list_shop_recipe_02_u.png";
        case 13:
            return "game_list_shop_recipe_03_u.png";
        default:
            return "";
    }
}

unsigned int DiaUseMenuItem::recipeSpeciesForId(unsigned int id) {
    switch (id) {
        case 11:
            return 14;
        case 12:
            return 25;
        case 13:
            return 34;
        default:
            return 0;
    }
}

bool DiaUseMenuItem::initWithDataEt(DiaUseDataEntity* entry, pollen::Ref* target,
                                    pollen::SEL_MenuHandler selector) {
    if (!entry) {
        pollen::log("DiaUseMenuItem: no entry; no card");
        return false;
    }
    if (!initWithNormalSprite(pollen::Sprite::create(), nullptr, nullptr, target, selector))
        return false;
    setContentSize(pollen::Size(WIDTH, HEIGHT));
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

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

void DiaUseMenuItem::updateDataEt(DiaUseDataEntity* entry) {
    if (!entry) {
        pollen::log("DiaUseMenuItem: refresh without an entry ignored");
        return;
    }
    showEntry(entry);
    if (entry->getIsNew()) entry->setIsNew(false);
}

void DiaUseMenuItem::showEntry(DiaUseDataEntity* entry) {
    const unsigned int id = entry->getId();
    const char* frame = frameNameForId(id);
    auto* image = dynamic_cast<pollen::Sprite*>(getNormalImage());
    if (image && *frame) image->setSpriteFrame(frame);
    if (!*frame) pollen::log("DiaUseMenuItem: no picture for entry %u", id);
    getChildByTag(TAG_NEW)->setVisible(entry->getIsNew());

    BitmapFontLabel* price = getPriceLabel();
    price->setString(pollen::stringFormat("%u", entry->getDiamond()));
    pollen::LabelBMFont* lockText = getLockLabel();
    getChildByTag(TAG_LOCK_MARK)->setVisible(false);
    lockText->setVisible(false);
    getChildByTag(TAG_NONE_MARK)->setVisible(false);

    setEnabled(entry->getEnable() && !entry->getLock());
    // A secret recipe sells a species once: after that it is not available.
    if (isEnabled()) {
        if (const unsigned int speciesId = recipeSpeciesForId(id)) {
            BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(speciesId);
            if (!species || species->getState() != BEE_DATA_STATE_LOCKED) setEnabled(false);
        }
    }
    if (isEnabled()) {
        if (entry->getDiamond() <= spendableDiamonds()) {
            price->setColor(PRICE_COLOR);
        } else {
            price->setColor(PRICE_TOO_HIGH_COLOR);
            setEnabled(false);
        }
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

void DiaUseMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(true);
}

void DiaUseMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(false);
}

void DiaUseMenuItem::setEnabled(bool enabled) {
    MenuItemSprite::setEnabled(enabled);
    if (pollen::Node* veil = getChildByTag(TAG_VEIL)) veil->setVisible(!enabled);
}

BitmapFontLabel* DiaUseMenuItem::getPriceLabel() const {
    return static_cast<BitmapFontLabel*>(getChildByTag(TAG_PRICE));
}

pollen::LabelBMFont* DiaUseMenuItem::getLockLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_LOCK_TEXT));
}
