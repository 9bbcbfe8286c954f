/*
 * Fills a detail page for one species out of labels and sprites that init creates once and
 * updateData later rewrites. Children are found again by tag, so each tag that updateData reads
 * has to be created in init first. The species' state decides what shows: the recipe needs a state
 * other than locked, while name, status values and comment need the collected state. The species
 * shown is kept in m_beeEt, from which the click handler works out the neighbours, and paging runs
 * back through updateData.
 */
#include "Scenes/HNYGameBookDetailBeeLayer.h"

#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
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
// Row spacing in points, shared by the status values and the rows of brought items.
constexpr float VALUE_STEP = 17.f;

// UNKNOWN stands for something that exists but is still hidden from the player; NONE marks a row
// with nothing in it.
const std::string UNKNOWN = "？？？";
const std::string NONE = "---";

// The tag doubles as the z-order, so a higher tag is drawn over a lower one: the rarity frame (15)
// lies over the picture (14). The sprite starts without an image; updateData gives it a frame.
pollen::Sprite* addSprite(pollen::Layer* view, int tag, const pollen::Vec2& anchor,
                          const pollen::Vec2& position, float scale = 1.f) {
    pollen::Sprite* sprite = pollen::Sprite::create();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setScale(scale);
    view->addChild(sprite, tag, tag);
    return sprite;
}

}  // namespace

HNYGameBookDetailBeeLayer* HNYGameBookDetailBeeLayer::create() {
    return pollen::createWithInit<HNYGameBookDetailBeeLayer>();
}

// Defined here, where BeeDataEntity is a complete type, because the header only forward-declares
// what the RefPtr member releases.
HNYGameBookDetailBeeLayer::~HNYGameBookDetailBeeLayer() = default;

bool HNYGameBookDetailBeeLayer::init() {
    if (!Layer::init()) return false;
    const pollen::Vec2 c = Utils::getCenterPos();
    // Adds the shared parts, whose buttons all report to onItemClick.
    addBookDetailFrame(this, "game_book_detail.png",
                       POLLEN_MENU_SELECTOR(HNYGameBookDetailBeeLayer::onItemClick));
    const pollen::Vec2 left(0.f, 0.5f);
    const pollen::Vec2 right(1.f, 0.5f);

    BitmapFontLabel* name =
        addBookDetailLabel(this, TAG_NAME, 1.2f, left, c + pollen::Vec2(-88, 142));
    addSprite(this, TAG_STARS, left, name->getPosition() + pollen::Vec2(0, -16));
    addBookDetailNewMark(this, TAG_NEW);

    pollen::Sprite* picture =
        addSprite(this, TAG_PICTURE, pollen::Vec2(0.5f, 0.5f), c + pollen::Vec2(-68, 35));
    addSprite(this, TAG_RARITY_FRAME, pollen::Vec2(0.5f, 0.5f),
              picture->getPosition() + pollen::Vec2(0, 4));

    // Honey, item, speed, luck and the trip count, each one row lower.
    const int valueTags[] = {TAG_HONEY, TAG_ITEM, TAG_SPEED, TAG_LUCK, TAG_COUNT};
    // Right-aligned at x +120 from the centre, the rows fall at y +89, +72, +55, +38 and +21.
    pollen::Vec2 valuePosition = c + pollen::Vec2(120, 89);
    for (int tag : valueTags) {
        addBookDetailLabel(this, tag, 1.f, right, valuePosition);
        valuePosition.y -= VALUE_STEP;
    }
    // The item rows hang from the trip count, so moving the value column moves them too. With the
    // count at (+120, +21) from the centre, the icons stand at x +10 and y -18, -35, -52 and -69.
    const pollen::Vec2 count = getChildByTag(TAG_COUNT)->getPosition();
    for (int i = 0; i < ITEM_ROWS; ++i) {
        pollen::Sprite* icon =
            addSprite(this, TAG_ITEM_ICON + i, left,
                      pollen::Vec2(count.x - 110, count.y - 39 - VALUE_STEP * i), 0.8f);
        addBookDetailLabel(this, TAG_ITEM_NAME + i, 1.f, left,
                           icon->getPosition() + pollen::Vec2(16, 1));
    }

    // The honey label anchors the recipe block: the item's icon, name and count are placed
    // relative to it, one 17-point row below.
    BitmapFontLabel* honey =
        addBookDetailLabel(this, TAG_RECIPE_HONEY, 1.f, right, c + pollen::Vec2(-15, -52));
    pollen::Sprite* recipeIcon = addSprite(this, TAG_RECIPE_ITEM_ICON, left,
                                           honey->getPosition() + pollen::Vec2(-110, -17), 0.8f);
    addBookDetailLabel(this, TAG_RECIPE_ITEM_NAME, 1.f, left,
                       recipeIcon->getPosition() + pollen::Vec2(16, 1));
    addBookDetailLabel(this, TAG_RECIPE_ITEM_COUNT, 1.f, right,
                       honey->getPosition() + pollen::Vec2(0, -17));
    // Anchored at its top left corner, so a longer comment grows downwards. The wrap width is
    // divided by the manager's scale: at a scale of 2 the label gets half the constant.
    addBookDetailLabel(this, TAG_COMMENT, 1.f, pollen::Vec2(0.f, 1.f), c + pollen::Vec2(-115, -90))
        ->setWidth(BOOK_DETAIL_COMMENT_WIDTH / HNYGameManager::sharedInstance()->getScale());
    // Hidden until the book opens an entry.
    hide();
    return true;
}

void HNYGameBookDetailBeeLayer::setBeeEt(BeeDataEntity* beeEt) {
    m_beeEt = beeEt;
}

BitmapFontLabel* HNYGameBookDetailBeeLayer::getLabel(int tag) const {
    return getBookDetailLabel(this, tag);
}

void HNYGameBookDetailBeeLayer::show() {
    setVisible(true);
}

void HNYGameBookDetailBeeLayer::hide() {
    setVisible(false);
}

// Rewrites the whole page from the entity, so nothing of the species shown before is left over. A
// null species is logged and leaves the page as it was. It does not make the layer visible; that
// is up to show.
void HNYGameBookDetailBeeLayer::updateData(BeeDataEntity* beeEt) {
    if (!beeEt) {
        pollen::log("HNYGameBookDetailBeeLayer: no species to show");
        return;
    }
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    const unsigned int id = beeEt->getId();
    // Two separate thresholds: a species that is neither locked nor collected shows its recipe,
    // but still has a hidden name and a black picture.
    const bool open = beeEt->getState() != BEE_DATA_STATE_LOCKED;
    const bool discovered = beeEt->getState() == BEE_DATA_STATE_COLLECTED;

    getLabel(BOOK_DETAIL_TAG_NUMBER)->setString(pollen::stringFormat("%02u", id));

    BeeRecipe* recipe = beeEt->getRecipe();
    getLabel(TAG_RECIPE_HONEY)
        ->setString(open && recipe ? pollen::stringFormat("%d", recipe->getHoney()) : UNKNOWN);
    // The item part of the recipe is blanked first and filled in below only if there is an item to
    // show. A recipe of honey alone therefore shows no item row, and neither does a locked
    // species.
    getLabel(TAG_RECIPE_ITEM_NAME)->setString("");
    auto* recipeIcon = static_cast<pollen::Sprite*>(getChildByTag(TAG_RECIPE_ITEM_ICON));
    recipeIcon->setVisible(false);
    getLabel(TAG_RECIPE_ITEM_COUNT)->setVisible(false);
    BeeTreasure* need = recipe ? recipe->getTreasure() : nullptr;
    if (open && need && need->getId() > 0) {
        TreasureDataEntity* item = items->getDataAtId(static_cast<unsigned int>(need->getId()));
        // An id without an entry in the item data falls back to the unknown name and image 00,
        // while the count is still shown.
        getLabel(TAG_RECIPE_ITEM_NAME)->setString(item ? item->getName() : UNKNOWN);
        recipeIcon->setSpriteFrame(item ? pollen::stringFormat("game_item_%02d.png", need->getId())
                                        : "game_item_00.png");
        recipeIcon->setVisible(true);
        getLabel(TAG_RECIPE_ITEM_COUNT)->setString(pollen::stringFormat("%d", need->getCount()));
        getLabel(TAG_RECIPE_ITEM_COUNT)->setVisible(true);
    }

    getLabel(TAG_NAME)->setString(discovered ? beeEt->getName() : UNKNOWN);
    // Star image 00 is used while the species is undiscovered, so its rarity is not given away.
    static_cast<pollen::Sprite*>(getChildByTag(TAG_STARS))
        ->setSpriteFrame(
            pollen::stringFormat("game_star_%02d.png", discovered ? beeEt->getRare() : 0));
    auto* rarity = static_cast<pollen::Sprite*>(getChildByTag(TAG_RARITY_FRAME));
    // The frame image is changed only for a discovered species; otherwise the sprite may keep an
    // older frame, which is why it is hidden as well.
    if (discovered)
        rarity->setSpriteFrame(
            pollen::stringFormat("game_book_detail_frame_%02d.png", beeEt->getRare()));
    rarity->setVisible(discovered);
    auto* picture = static_cast<pollen::Sprite*>(getChildByTag(TAG_PICTURE));
    picture->setSpriteFrame(pollen::stringFormat("game_buzzkin_%02u.png", id));
    // Tinting with black leaves just the outline of the picture. White restores the colours, which
    // is needed because the same sprite is reused when paging.
    picture->setColor(discovered ? WHITE : SILHOUETTE);
    // Read before the mark is cleared at the end of this method, so the mark is still visible the
    // first time the species is shown.
    getChildByTag(TAG_NEW)->setVisible(beeEt->getIsBeeNew());
    getLabel(TAG_COUNT)->setString(pollen::stringFormat("%d", beeEt->getCount()));

    // Honey and luck are converted from their own full marks, so 100 honey and 64 luck both read
    // 255. Item and speed are printed as stored.
    if (discovered) {
        getLabel(TAG_HONEY)->setString(pollen::stringFormat(
            "%d", getBookDetailScaledValue(beeEt->getStatusHoney(), HONEY_FULL)));
        getLabel(TAG_ITEM)->setString(pollen::stringFormat("%d", beeEt->getStatusItem()));
        getLabel(TAG_SPEED)->setString(pollen::stringFormat("%d", beeEt->getStatusSpeed()));
        getLabel(TAG_LUCK)->setString(pollen::stringFormat(
            "%d", getBookDetailScaledValue(beeEt->getStatusRuckey(), LUCK_FULL)));
    } else {
        for (int tag : {TAG_HONEY, TAG_ITEM, TAG_SPEED, TAG_LUCK})
            getLabel(tag)->setString(UNKNOWN);
    }

    const BeeDataEntity::TreasureList& brought = beeEt->getTreasureList();
    for (int i = 0; i < ITEM_ROWS; ++i) {
        auto* icon = static_cast<pollen::Sprite*>(getChildByTag(TAG_ITEM_ICON + i));
        BitmapFontLabel* label = getLabel(TAG_ITEM_NAME + i);
        // Each row starts out empty, so rows past the end of the list, or with a null entry, can
        // simply be skipped.
        icon->setVisible(false);
        label->setString(NONE);
        if (static_cast<size_t>(i) >= brought.size() || !brought[i]) continue;
        BeeTreasureData* entry = brought[i].get();
        TreasureDataEntity* item =
            entry->getId() > 0 ? items->getDataAtId(static_cast<unsigned int>(entry->getId()))
                               : nullptr;
        // An entry the species can bring but has not brought yet (count below 1), or one whose id
        // is not in the item data, takes up its row without revealing its name.
        if (entry->getCount() < 1 || !item) {
            icon->setSpriteFrame("game_item_00.png");
            label->setString(UNKNOWN);
        } else {
            icon->setSpriteFrame(pollen::stringFormat("game_item_%02d.png", entry->getId()));
            label->setString(item->getName());
        }
        icon->setVisible(true);
    }

    getLabel(TAG_COMMENT)->setString(discovered ? beeEt->getComment() : UNKNOWN);
    // A direction is offered only if the neighbouring id has data. The check for id above 1 comes
    // first because the id is unsigned: 0 - 1 would wrap round to a huge number, and species 1 has
    // no predecessor.
    setBookDetailPaging(this, bees->getDataAtId(id + 1) != nullptr,
                        id > 1 && bees->getDataAtId(id - 1) != nullptr);
    setBeeEt(beeEt);

    // Storing happens only if the mark was set, so looking at the same species again writes
    // nothing.
    if (beeEt->getIsBeeNew()) {
        beeEt->setIsBeeNew(false);
        beeEt->setIsUpdated(true);
        beeEt->saveData(true);
    }
}

void HNYGameBookDetailBeeLayer::onItemClick(pollen::Ref* sender) {
    // The shared handler gets the current species, a callback that opens an id and reports whether
    // it exists, and a callback that closes the page through the scene. An id without data leaves
    // the current species on show.
    handleBookDetailClick(
        sender, m_beeEt.get(),
        [this](unsigned int id) {
            BeeDataEntity* neighbour = BeeDataManager::sharedInstance()->getDataAtId(id);
            if (neighbour) updateData(neighbour);
            return neighbour != nullptr;
        },
        [] { HNYGameScene::sharedInstance()->hideBookDetail(); });
}
