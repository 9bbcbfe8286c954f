/*
 * Shows one species' recipe as a menu card that is enabled only while the recipe can be made.
 * initWithDataEt builds the nodes once and then calls updateDataEt, which reads rooms, honey and
 * items afresh from the shared managers and writes the result into nodes found by tag. Nothing
 * here listens for changes, so updateDataEt has to be called again when one of those amounts
 * changes. The card does not store the entity; it is passed in each time.
 */
#include "Parts/RecipeMenuItem.h"

#include <algorithm>
#include <climits>

#include "Common/HNYGameManager.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B MET_COLOR{51, 51, 51};
constexpr pollen::Color3B UNMET_COLOR{255, 51, 51};
constexpr pollen::Color3B BULK_COLOR{255, 0, 0};

// The tag is also the z-order, so nodes with higher tags are drawn over lower ones.
BitmapFontLabel* addLabel(pollen::Node* card, int tag, float scale, const pollen::Vec2& anchor,
                          const pollen::Vec2& position) {
    BitmapFontLabel* label = BitmapFontLabel::create("", "fnt_24.fnt");
    label->setScale(scale * HNYGameManager::sharedInstance()->getScale());
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    card->addChild(label, tag, tag);
    return label;
}

// Each entry of the create list takes one room: 5 rooms with 3 entries leave 2. Without a common
// record there are no rooms, and the result can then be zero or negative.
int freeRooms() {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    const int rooms = common ? common->getRoom() : 0;
    return rooms - static_cast<int>(BeeDataManager::sharedInstance()->getCreateList().size());
}

// Reserved honey does not count: 500 with 120 reserved gives 380. The result is not clamped, so
// callers must cope with a negative one.
int spendableHoney() {
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    return honey ? honey->getMoney() - honey->getReservedMoney() : 0;
}

}  // namespace

RecipeMenuItem* RecipeMenuItem::create(BeeDataEntity* entity, pollen::Ref* target,
                                       pollen::SEL_MenuHandler selector) {
    return pollen::createWithInit<RecipeMenuItem>(entity, target, selector);
}

bool RecipeMenuItem::initWithDataEt(BeeDataEntity* entity, pollen::Ref* target,
                                    pollen::SEL_MenuHandler selector) {
    // Checked before anything is built, because the picture's frame name needs the species' id.
    if (!entity) {
        pollen::log("RecipeMenuItem: no species; no card");
        return false;
    }
    if (!initCard(pollen::Sprite::create(), target, selector, pollen::Size(WIDTH, HEIGHT)))
        return false;
    addPictureChildren(pollen::stringFormat("game_buzzkin_%02u.png", entity->getId()), 60.f, 44.f,
                       78.f);
    // The costs are anchored at their right edge, so the honey and item amounts line up at x = 68
    // whatever their length.
    addLabel(this, TAG_HONEY, 0.8f, pollen::Vec2(1.f, 0.5f), pollen::Vec2(68.f, 29.5f));

    pollen::Sprite* icon = pollen::Sprite::create();
    icon->setScale(0.8f);
    icon->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    icon->setPosition(7.5f, 14.5f);
    addChild(icon, TAG_ITEM_ICON, TAG_ITEM_ICON);

    addLabel(this, TAG_ITEM_NEED, 0.8f, pollen::Vec2(1.f, 0.5f), pollen::Vec2(68.f, 14.5f));
    // Large enough to read, so it stands further left, clear of the count it is compared with.
    addLabel(this, TAG_ITEM_OWNED, 0.75f, pollen::Vec2(1.f, 0.f), pollen::Vec2(50.f, 10.f));
    addLabel(this, TAG_BULK_COUNT, 0.8f, pollen::Vec2(1.f, 0.5f), pollen::Vec2(71.f, 78.f))
        ->setColor(BULK_COLOR);

    addOverlay("game_list_make_black.png", TAG_PRESSED);
    addOverlay("game_list_make_white.png", TAG_VEIL);
    pollen::Sprite* mark =
        pollen::Sprite::createWithSpriteFrameName(markFrameName(CARD_MARK_UNAVAILABLE));
    mark->setPosition(40.f, 45.f);
    mark->setVisible(false);
    addChild(mark, TAG_NONE_MARK, TAG_NONE_MARK);

    // This has to follow the creation of all the children, since updateDataEt uses most of them
    // without a null check.
    updateDataEt(entity);
    // updateDataEt returns early for a locked species without recording its state, so it is
    // recorded here for that case.
    m_state = entity->getState();
    return true;
}

void RecipeMenuItem::updateDataEt(BeeDataEntity* entity) {
    if (!entity) {
        pollen::log("RecipeMenuItem: refresh without a species ignored");
        return;
    }
    // A locked species only hides the card; its texts, colours and m_state stay as they were until
    // a refresh finds it unlocked.
    if (entity->getState() == BEE_DATA_STATE_LOCKED) {
        setVisible(false);
        return;
    }
    setVisible(true);

    const int rooms = freeRooms();
    const int spendable = spendableHoney();
    BeeRecipe* recipe = entity->getRecipe();
    const int honeyCost = recipe ? recipe->getHoney() : 0;
    const bool discovered = entity->getState() == BEE_DATA_STATE_COLLECTED;

    getChildByTag(TAG_NEW)->setVisible(entity->getIsRecipeNew());
    showPicture(entity->getId(), entity->getName(), discovered);
    getLabel(TAG_HONEY)->setString(pollen::stringFormat("%d", honeyCost));

    // A free recipe is limited by the rooms alone.
    int count = honeyCost > 0 ? std::max(0, spendable) / honeyCost : INT_MAX;
    // The count is the smallest of the limits: 380 honey at 100 each allows 3, but 2 free rooms
    // bring it down to 2.
    count = std::min(count, rooms);

    bool itemsMet = true;
    BeeTreasure* need = recipe ? recipe->getTreasure() : nullptr;
    auto* icon = static_cast<pollen::Sprite*>(getChildByTag(TAG_ITEM_ICON));
    BitmapFontLabel* needLabel = getLabel(TAG_ITEM_NEED);
    BitmapFontLabel* ownedLabel = getLabel(TAG_ITEM_OWNED);
    if (need) {
        // Ids below 1 are not looked up; a negative one would turn into a huge number when
        // converted to unsigned.
        TreasureDataEntity* item = need->getId() > 0
                                       ? TreasureDataManager::sharedInstance()->getDataAtId(
                                             static_cast<unsigned int>(need->getId()))
                                       : nullptr;
        if (!item)
            pollen::log("RecipeMenuItem: species %u needs unknown item %d", entity->getId(),
                        need->getId());
        const int owned = item ? static_cast<int>(item->getCount()) : 0;
        const int required = need->getCount();
        icon->setSpriteFrame(pollen::stringFormat("game_item_%02d.png", need->getId()));
        icon->setVisible(true);
        needLabel->setString(pollen::stringFormat("%d", required));
        ownedLabel->setString(pollen::stringFormat("(%d)", owned));
        // An item that is not found counts as not met even when the required amount is 0, so the
        // card ends up disabled.
        itemsMet = item && owned >= required;
        const pollen::Color3B& colour = itemsMet ? MET_COLOR : UNMET_COLOR;
        needLabel->setColor(colour);
        ownedLabel->setColor(colour);
        needLabel->setVisible(true);
        ownedLabel->setVisible(true);
        // The stock is a further limit: 5 owned at 3 each allows 1. A required amount of 0 sets no
        // limit, which also avoids dividing by it.
        if (!item)
            count = 0;
        else if (required > 0)
            count = std::min(count, owned / required);
    } else {
        icon->setVisible(false);
        needLabel->setVisible(false);
        ownedLabel->setVisible(false);
    }

    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    BitmapFontLabel* bulk = getLabel(TAG_BULK_COUNT);
    // The count is only information for bulk mode and does not decide whether the card is enabled.
    // It is clamped because free rooms can be negative.
    if (common && common->getIsBulk()) {
        bulk->setString(pollen::stringFormat("×%d", std::max(0, count)));
        bulk->setVisible(true);
    } else {
        bulk->setVisible(false);
    }

    // An undiscovered species that needs an item gets game_list_make_new_02_u.png; a discovered
    // one without an item gets game_list_make_01_u.png.
    setCardImage(pollen::stringFormat("game_list_make%s_%02d_u.png", discovered ? "" : "_new",
                                      need ? 2 : 1));

    // The unclamped amount is compared, so with negative spendable honey even a free recipe is not
    // met.
    const bool honeyMet = spendable >= honeyCost;
    getLabel(TAG_HONEY)->setColor(honeyMet ? MET_COLOR : UNMET_COLOR);
    // A full nest and a short purse each have their own mark; the nest is told first, as
    // no honey helps while it is full.
    auto* mark = static_cast<pollen::Sprite*>(getChildByTag(TAG_NONE_MARK));
    mark->setSpriteFrame(markFrameName(rooms < 1 ? CARD_MARK_NO_ROOM : CARD_MARK_SHORT));
    // All three conditions must hold. Missing items alone also disable the card, and it then shows
    // the CARD_MARK_SHORT frame.
    setEnabled(rooms >= 1 && honeyMet && itemsMet);
    m_state = entity->getState();
}

void RecipeMenuItem::setEnabled(bool enabled) {
    PictureCardBase::setEnabled(enabled);
    // The mark is added late in initWithDataEt, so a call before that finds none.
    if (pollen::Node* mark = getChildByTag(TAG_NONE_MARK)) mark->setVisible(!enabled);
}

// The result is null both for an unused tag and for a node of another type, such as the sprite
// under TAG_ITEM_ICON.
BitmapFontLabel* RecipeMenuItem::getLabel(int tag) const {
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(tag));
}
