#include "Scenes/HNYGameBookDetailItemLayer.h"

#include "Common/HNYSoundManager.h"
#include "Data/TreasureDataManager.h"
#include "Scenes/BookDetailFrame.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Sprite.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B SILHOUETTE{0, 0, 0};

const std::string UNKNOWN = "？？？";
const std::string NONE = "---";

}  // namespace

HNYGameBookDetailItemLayer* HNYGameBookDetailItemLayer::create() {
    return pollen::createWithInit<HNYGameBookDetailItemLayer>();
}

HNYGameBookDetailItemLayer::~HNYGameBookDetailItemLayer() = default;

bool HNYGameBookDetailItemLayer::init() {
    if (!Layer::init()) return false;
    const pollen::Vec2 c = Utils::getCenterPos();
    addBookDetailFrame(this, "game_book_detail_item.png",
                       POLLEN_MENU_SELECTOR(HNYGameBookDetailItemLayer::onItemClick));
    const pollen::Vec2 number = getChildByTag(BOOK_DETAIL_TAG_NUMBER)->getPosition();
    const pollen::Vec2 left(0.f, 0.5f);
    const pollen::Vec2 right(1.f, 0.5f);

    addBookDetailLabel(this, TAG_NAME, 1.2f, left, number + pollen::Vec2(22, 0));
    pollen::Sprite* picture = pollen::Sprite::create();
    picture->setPosition(c + pollen::Vec2(-67, 40));
    addChild(picture, TAG_PICTURE, TAG_PICTURE);
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName("game_new_detail.png");
    mark->setAnchorPoint(left);
    mark->setPosition(number + pollen::Vec2(180, -2));
    addChild(mark, TAG_NEW, TAG_NEW);

    BitmapFontLabel* count =
        addBookDetailLabel(this, TAG_COUNT, 1.2f, right, c + pollen::Vec2(120, 76));
    BitmapFontLabel* total = addBookDetailLabel(this, TAG_TOTAL_COUNT, 1.2f, right,
                                                count->getPosition() + pollen::Vec2(0, -27));
    addBookDetailLabel(this, TAG_EXP, 1.2f, right, total->getPosition() + pollen::Vec2(0, -50));
    addBookDetailLabel(this, TAG_COMMENT, 1.f, pollen::Vec2(0.f, 1.f), c + pollen::Vec2(-115, -49));
    // Hidden until the book opens an entry.
    hide();
    return true;
}

BitmapFontLabel* HNYGameBookDetailItemLayer::getLabel(int tag) const {
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(tag));
}

void HNYGameBookDetailItemLayer::show() {
    setVisible(true);
}

void HNYGameBookDetailItemLayer::hide() {
    setVisible(false);
}

void HNYGameBookDetailItemLayer::updateData(TreasureDataEntity* treEt) {
    if (!treEt) {
        pollen::log("HNYGameBookDetailItemLayer: no item to show");
        return;
    }
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    const unsigned int id = treEt->getId();
    const bool discovered = treEt->getState() == TREASURE_DATA_STATE_FOUND;

    getLabel(BOOK_DETAIL_TAG_NUMBER)->setString(pollen::stringFormat("%02u", id));
    getLabel(TAG_NAME)->setString(discovered ? treEt->getName() : UNKNOWN);
    auto* picture = static_cast<pollen::Sprite*>(getChildByTag(TAG_PICTURE));
    picture->setSpriteFrame(pollen::stringFormat("game_book_detail_item_%02u.png", id));
    picture->setColor(discovered ? WHITE : SILHOUETTE);
    getChildByTag(TAG_NEW)->setVisible(treEt->getIsNew());

    getLabel(TAG_COUNT)->setString(discovered ? pollen::stringFormat("%u", treEt->getCount())
                                              : NONE);
    getLabel(TAG_TOTAL_COUNT)->setString(pollen::stringFormat("%u", treEt->getTotalCount()));
    getLabel(TAG_EXP)->setString(discovered ? pollen::stringFormat("%d", treEt->getExp())
                                            : UNKNOWN);
    getLabel(TAG_COMMENT)->setString(discovered ? treEt->getComment() : UNKNOWN);

    setBookDetailPaging(this, items->getDataAtId(id + 1) != nullptr,
                        id > 1 && items->getDataAtId(id - 1) != nullptr);
    settreEt(treEt);

    if (treEt->getIsNew()) {
        treEt->setIsNew(false);
        treEt->setIsUpdated(true);
        treEt->saveData(true);
    }
}

void HNYGameBookDetailItemLayer::onItemClick(pollen::Ref* sender) {
    if (!HNYGameScene::sharedInstance()) return;
    auto* button = dynamic_cast<pollen::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    if (tag == BOOK_DETAIL_TAG_VEIL_ITEM) return;
    if (tag == BOOK_DETAIL_TAG_NEXT || tag == BOOK_DETAIL_TAG_PREVIOUS) {
        if (!m_treEt) return;
        const unsigned int id = m_treEt->getId();
        const unsigned int target = tag == BOOK_DETAIL_TAG_NEXT ? id + 1 : id - 1;
        TreasureDataEntity* neighbour =
            target > 0 ? TreasureDataManager::sharedInstance()->getDataAtId(target) : nullptr;
        if (!neighbour) return;
        updateData(neighbour);
        HNYSoundManager::sharedInstance()->playEff(EFFECT_OPEN);
        return;
    }
    HNYSoundManager::sharedInstance()->playEff(EFFECT_CLOSE);
    HNYGameScene::sharedInstance()->hideBookDetailItem();
}
