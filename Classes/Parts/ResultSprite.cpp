/*
 * Builds a one-time pop-up from a collection's honey, experience and items, then moves it upward
 * and takes it off the screen. init copies the values into labels and icons and keeps no pointer
 * to the collection, so later changes to it do not show. show starts a fixed sequence whose last
 * action calls onShowEnd, which removes the sprite from its parent. A caller should therefore not
 * use its pointer after that unless it holds a reference of its own.
 */
#include "Parts/ResultSprite.h"

#include "Common/HNYGameManager.h"
#include "Data/BeeCollection.h"
#include "Utils/BitmapFontLabel.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/SpriteBatchNode.h"

namespace {
constexpr const char FONT[] = "fnt_24.fnt";
constexpr unsigned int BATCH_CAPACITY = 10;
const pollen::Vec2 HONEY_POS(72.f, 36.f);
constexpr float EXP_DROP = 10.f;
constexpr float ITEMS_DROP = 11.f;
constexpr float ITEMS_GAP = 2.f;
constexpr float ITEM_SCALE = 0.8f;
}  // namespace

ResultSprite* ResultSprite::create(BeeCollection* collection) {
    return pollen::createWithInit<ResultSprite>(collection);
}

bool ResultSprite::init(BeeCollection* collection) {
    if (!collection) {
        pollen::log("ResultSprite: no collection to show");
        return false;
    }
    if (!initWithSpriteFrameName("game_exp.png")) return false;
    const float scale = 0.7f * HNYGameManager::sharedInstance()->getScale();

    BitmapFontLabel* honey =
        BitmapFontLabel::create(pollen::stringFormat("%d", collection->getHoney()), FONT);
    honey->setScale(scale);
    // Both numbers are anchored at their right edge, so they stay aligned at x = 72 and grow to
    // the left.
    honey->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    honey->setPosition(HONEY_POS);
    addChild(honey, TAG_HONEY, TAG_HONEY);

    BitmapFontLabel* exp =
        BitmapFontLabel::create(pollen::stringFormat("%ld", collection->getExp()), FONT);
    exp->setScale(scale);
    exp->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    // The experience stands 10 below the honey, at (72, 26), and the item row takes its position
    // from it in turn.
    exp->setPosition(HONEY_POS - pollen::Vec2(0.f, EXP_DROP));
    addChild(exp, TAG_EXP, TAG_EXP);

    pollen::SpriteBatchNode* batch =
        pollen::SpriteBatchNode::create("game_parts_2.png", BATCH_CAPACITY);
    batch->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    const BeeCollection::TreasureArr& items = collection->getTreasureArr();
    int index = 0;
    for (const auto& item : items) {
        // Empty entries do not advance the index, so the icons close up without gaps.
        if (!item) continue;
        pollen::Sprite* icon = pollen::Sprite::createWithSpriteFrameName(
            pollen::stringFormat("game_item_%02d.png", item->getId()));
        icon->setScale(ITEM_SCALE);
        icon->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
        // The index counts icons placed, not entries read: they stand at x = 0, 12, 24 within the
        // batch.
        icon->setPosition(ITEM_STEP * index, 0.f);
        batch->addChild(icon);
        ++index;
    }
    // The icons end just left of the experience value.
    batch->setPosition(exp->getPosition() +
                       pollen::Vec2(-ITEM_STEP * index - ITEMS_GAP, -ITEMS_DROP));
    // With two icons the batch stands at (46, 15), from 72 - 24 - 2 and 26 - 11. It is added even
    // when no icon was placed, so getItemBatch finds it for a trip without items.
    addChild(batch, TAG_ITEMS, TAG_ITEMS);
    return true;
}

pollen::LabelBMFont* ResultSprite::getHoneyLabel() const {
    return dynamic_cast<pollen::LabelBMFont*>(getChildByTag(TAG_HONEY));
}

pollen::LabelBMFont* ResultSprite::getExpLabel() const {
    return dynamic_cast<pollen::LabelBMFont*>(getChildByTag(TAG_EXP));
}

pollen::SpriteBatchNode* ResultSprite::getItemBatch() const {
    return dynamic_cast<pollen::SpriteBatchNode*>(getChildByTag(TAG_ITEMS));
}

// The moves are relative, so the pop-up rises from wherever it was placed, by 20 + 5 + 10 = 35
// points in all. The callback must stay last, since it ends the sprite's time on screen.
void ResultSprite::show() {
    runAction(pollen::Sequence::create(
        pollen::EaseSineOut::create(pollen::MoveBy::create(0.25f, pollen::Vec2(0.f, 20.f))),
        pollen::MoveBy::create(0.8f, pollen::Vec2(0.f, 5.f)),
        pollen::EaseSineIn::create(pollen::MoveBy::create(0.25f, pollen::Vec2(0.f, 10.f))),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(ResultSprite::onShowEnd))));
}

// The parent may hold the last reference, so nothing should touch this object after the removal.
void ResultSprite::onShowEnd() {
    removeFromParentAndCleanup(true);
}
