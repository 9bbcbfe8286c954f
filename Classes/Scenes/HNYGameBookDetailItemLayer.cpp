/*
 * Shows one item on a detail page whose labels and picture are built once in init, hidden, and
 * rewritten by updateData for each item. Whether the item has been found decides between real
 * values and placeholders. The item shown is kept in m_treEt, the starting point for paging, and
 * each page turn goes through updateData again.
 */
#include "Scenes/HNYGameBookDetailItemLayer.h"

#include "Common/HNYGameManager.h"
#include "Data/TreasureDataManager.h"
#include "Scenes/BookDetailFrame.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Sprite.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
// Black tint that reduces the picture of an undiscovered item to its outline.
constexpr pollen::Color3B SILHOUETTE{0, 0, 0};

const std::string UNKNOWN = "？？？";
const std::string NONE = "---";

}  // namespace

HNYGameBookDetailItemLayer* HNYGameBookDetailItemLayer::create() {
    return pollen::createWithInit<HNYGameBookDetailItemLayer>();
}

// Defined here because the header knows TreasureDataEntity only by a forward declaration, and the
// RefPtr member has to release it.
HNYGameBookDetailItemLayer::~HNYGameBookDetailItemLayer() = default;

bool HNYGameBookDetailItemLayer::init() {
    if (!Layer::init()) return false;
    const pollen::Vec2 c = Utils::getCenterPos();
    addBookDetailFrame(this, "game_book_detail_item.png",
                       POLLEN_MENU_SELECTOR(HNYGameBookDetailItemLayer::onItemClick));
    // The number label is created by addBookDetailFrame, so this lookup has to come after that
    // call.
    const pollen::Vec2 number = getChildByTag(BOOK_DETAIL_TAG_NUMBER)->getPosition();
    const pollen::Vec2 left(0.f, 0.5f);
    const pollen::Vec2 right(1.f, 0.5f);

    addBookDetailLabel(this, TAG_NAME, 1.2f, left, number + pollen::Vec2(22, 0));
    pollen::Sprite* picture = pollen::Sprite::create();
    picture->setPosition(c + pollen::Vec2(-67, 40));
    addChild(picture, TAG_PICTURE, TAG_PICTURE);
    addBookDetailNewMark(this, TAG_NEW);

    // The three values form one right-aligned column, each placed from the one above: y +76, then
    // +49 and -1 from the centre.
    BitmapFontLabel* count =
        addBookDetailLabel(this, TAG_COUNT, 1.2f, right, c + pollen::Vec2(120, 76));
    BitmapFontLabel* total = addBookDetailLabel(this, TAG_TOTAL_COUNT, 1.2f, right,
                                                count->getPosition() + pollen::Vec2(0, -27));
    addBookDetailLabel(this, TAG_EXP, 1.2f, right, total->getPosition() + pollen::Vec2(0, -50));
    // The top left anchor keeps the first line in place however many lines the comment wraps to.
    addBookDetailLabel(this, TAG_COMMENT, 1.f, pollen::Vec2(0.f, 1.f), c + pollen::Vec2(-115, -49))
        ->setWidth(BOOK_DETAIL_COMMENT_WIDTH / HNYGameManager::sharedInstance()->getScale());
    // Hidden until the book opens an entry.
    hide();
    return true;
}

void HNYGameBookDetailItemLayer::settreEt(TreasureDataEntity* treEt) {
    m_treEt = treEt;
}

// Callers use the result without a null check, so pass only tags of labels that init has created.
BitmapFontLabel* HNYGameBookDetailItemLayer::getLabel(int tag) const {
    return getBookDetailLabel(this, tag);
}

void HNYGameBookDetailItemLayer::show() {
    setVisible(true);
}

void HNYGameBookDetailItemLayer::hide() {
    setVisible(false);
}

// Needs init to have run, since it looks up its children by tag. A null item is logged and the
// page keeps what it showed before.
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
    // Set on both paths, because a sprite left black by an undiscovered item would stay black
    // after paging to a found one.
    picture->setColor(discovered ? WHITE : SILHOUETTE);
    getChildByTag(TAG_NEW)->setVisible(treEt->getIsNew());

    // The amount held reads "---" until the item is found, whereas the total below is printed in
    // any state.
    getLabel(TAG_COUNT)->setString(discovered ? pollen::stringFormat("%u", treEt->getCount())
                                              : NONE);
    getLabel(TAG_TOTAL_COUNT)->setString(pollen::stringFormat("%u", treEt->getTotalCount()));
    getLabel(TAG_EXP)->setString(discovered ? pollen::stringFormat("%d", treEt->getExp())
                                            : UNKNOWN);
    getLabel(TAG_COMMENT)->setString(discovered ? treEt->getComment() : UNKNOWN);

    // With id 1 there is no previous item; testing that first also keeps the unsigned subtraction
    // from wrapping at 0. A gap in the ids ends paging in that direction, as only the direct
    // neighbour is tried.
    setBookDetailPaging(this, items->getDataAtId(id + 1) != nullptr,
                        id > 1 && items->getDataAtId(id - 1) != nullptr);
    settreEt(treEt);

    // Done last, after the mark's visibility was taken from the same flag; clearing it earlier
    // would hide the mark on first view. An item already seen causes no save.
    if (treEt->getIsNew()) {
        treEt->setIsNew(false);
        treEt->setIsUpdated(true);
        treEt->saveData(true);
    }
}

void HNYGameBookDetailItemLayer::onItemClick(pollen::Ref* sender) {
    // The id to open is chosen by the shared handler from the current item; the first callback
    // returns false if there is no such item, and the page then stays unchanged.
    handleBookDetailClick(
        sender, m_treEt.get(),
        [this](unsigned int id) {
            TreasureDataEntity* neighbour = TreasureDataManager::sharedInstance()->getDataAtId(id);
            if (neighbour) updateData(neighbour);
            return neighbour != nullptr;
        },
        [] { HNYGameScene::sharedInstance()->hideBookDetailItem(); });
}
