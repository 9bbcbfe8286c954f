#include "Parts/TreasureMenuItem.h"

#include "Common/HNYGameManager.h"
#include "Data/TreasureDataEntity.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B SILHOUETTE{0, 0, 0};

}  // namespace

TreasureMenuItem* TreasureMenuItem::create(TreasureDataEntity* entity, pollen::Ref* target,
                                           pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<TreasureMenuItem>(entity, target, selector);
}

bool TreasureMenuItem::initWithDataEt(TreasureDataEntity* entity, pollen::Ref* target,
                                      pollen::SEL_MenuHandler selector) {
    if (!entity) {
        pollen::log("TreasureMenuItem: no item; no card");
        return false;
    }
    if (!initWithNormalSprite(pollen::Sprite::create(), nullptr, nullptr, target, selector))
        return false;
    setContentSize(pollen::Size(WIDTH, HEIGHT));
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::Sprite* picture = pollen::Sprite::createWithSpriteFrameName(
        pollen::stringFormat("game_book_detail_item_%02u.png", entity->getId()));
    picture->setScale(0.45f);
    picture->setPosition(40.f, 45.f);
    addChild(picture, TAG_PICTURE, TAG_PICTURE);

    pollen::LabelBMFont* name = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    name->setScale(0.75f * labelScale);
    name->setPosition(40.f, 25.f);
    addChild(name, TAG_NAME, TAG_NAME);

    pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
    badge->setScale(0.6f);
    badge->setPosition(name->getPosition() + pollen::Vec2(0.f, 10.f));
    addChild(badge, TAG_NEW, TAG_NEW);

    BitmapFontLabel* number = BitmapFontLabel::create("", "fnt_24.fnt");
    number->setColor(WHITE);
    number->setScale(0.8f * labelScale);
    number->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    number->setPosition(7.5f, 58.f);
    addChild(number, TAG_NUMBER, TAG_NUMBER);

    BitmapFontLabel* count = BitmapFontLabel::create("", "fnt_24.fnt");
    count->setScale(0.8f * labelScale);
    count->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    count->setPosition(68.f, 14.f);
    addChild(count, TAG_COUNT, TAG_COUNT);

    pollen::Sprite* pressed = pollen::Sprite::createWithSpriteFrameName("game_list_book_black.png");
    pressed->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    pressed->setPosition(0.f, 0.f);
    pressed->setVisible(false);
    addChild(pressed, TAG_PRESSED, TAG_PRESSED);

    updateDataEt(entity);
    m_state = entity->getState();
    return true;
}

void TreasureMenuItem::updateDataEt(TreasureDataEntity* entity) {
    if (!entity) {
        pollen::log("TreasureMenuItem: refresh without an item ignored");
        return;
    }
    getChildByTag(TAG_NEW)->setVisible(entity->getIsNew());
    static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_COUNT))
        ->setString(pollen::stringFormat("%u", entity->getCount()));
    // Pictures and names are only rebuilt when the item has been found meanwhile.
    if (m_isShown && entity->getState() == m_state) return;

    const bool discovered = entity->getState() == TREASURE_DATA_STATE_FOUND;
    setNormalImage(pollen::Sprite::createWithSpriteFrameName(
        discovered ? "game_list_book_item_u.png" : "game_list_book_item_none_u.png"));
    setContentSize(pollen::Size(WIDTH, HEIGHT));
    static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_NUMBER))
        ->setString(pollen::stringFormat("%02u", entity->getId()));
    static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_NAME))
        ->setString(discovered ? entity->getName() : std::string("？？？"));
    getPictureSprite()->setColor(discovered ? WHITE : SILHOUETTE);
    m_state = entity->getState();
    m_isShown = true;
}

void TreasureMenuItem::selected() {
    MenuItemSprite::selected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(true);
}

void TreasureMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (pollen::Node* pressed = getChildByTag(TAG_PRESSED)) pressed->setVisible(false);
}

pollen::Sprite* TreasureMenuItem::getPictureSprite() const {
    return static_cast<pollen::Sprite*>(getChildByTag(TAG_PICTURE));
}
